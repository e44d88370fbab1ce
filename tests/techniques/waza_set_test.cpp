// The computer's tile choices for the technique in use, on techniques of the
// game's own parameter data.
#include "rules/game_rand.h"
#include "techniques/waza_cpu.h"
#include "techniques/waza_set.h"
#include "waza_fixture.h"

namespace {

// Checks which tiles the computer chooses for the technique in use. use() stores a technique for
// team 0 through cc_set_waza, and choose() then runs cc_waza_set on that stored copy, so the order
// is fixed. The result is the return value plus the selection fields of the team block, which
// blk() exposes. Random choices are checked over a range of seeds, either against a predicted draw
// or by counting results.
class WazaSet : public WazaTable {
 protected:
  // Stores technique id (recoded when code is given) as team 0's technique
  // in use and answers the copy the choice reads.
  waza_rec& use(int id, int code = 0) {
    waza_rec& w = member(0, 0, {id}).waza[0];
    if (code) {
      // Has to happen before the record is stored, because the choice reads the stored copy and
      // not the member's slot.
      w.code = uint16_t(code);
      w.kind = uint16_t(waza_kind_get(code));
    }
    cc_set_waza(&w, &team(0), nullptr, 0);
    // The reference points at the one record in use, so the next call of use() changes what
    // earlier references show.
    return team(0).waza.use.rec;
  }
  int choose(const waza_rec& w) { return cc_waza_set(&w, &team(0), &seat(0), &seat(1), &chr(0)); }
  team_waza_blk& blk() { return team(0).waza; }
  void river(int i, const char* text) {
    for (int k : hand::kinds(text)) push_kawa(i, tile(k));
  }
};

TEST_F(WazaSet, TrapTileWithoutAWaitIsTheFirstRandomKind) {
  const waza_rec& w = use(142);
  std::memset(seat(1).tehai, 0, sizeof seat(1).tehai);
  for (uint16_t v = 1; v < 40; ++v) {
    seed(v);
    const game_rand_state s = game_rand_state_get();
    // The remainder runs from 0 to 34 while tile kinds run from 1 to 34, so a draw of 0 is
    // expected to become kind 1.
    const int first = game_rand() % 35;
    game_rand_state_set(s);
    ASSERT_EQ(choose(w), 1);
    EXPECT_EQ(int(blk().waza_hai), first ? first : 1) << "seed " << v;
  }
}

TEST_F(WazaSet, TrapTileInRiichiPrefersWaitsTheOpponentHolds) {
  set_hand(0, "123m456p789s11z23m");  // waits on 1m and 4m
  // Of the two waits the opponent holds 4m and no 1m.
  set_hand(1, "4m258p369s1234z567z");
  seat(0).riti = 1;
  const waza_rec& w = use(142);
  struct Case {
    uint32_t cpu_flag, strength;
    int min_4m, max_4m;  // of 60 seeds
  };
  // The first two settings must land on 4m in at least 58 of 60 seeds. In the third both waits
  // have to turn up, since neither 0 nor 60 hits is accepted.
  const Case cases[] = {{0, 9, 58, 60}, {1, 0, 58, 60}, {1, 7, 1, 59}};
  for (const Case& c : cases) {
    team(0).cpu_flag = c.cpu_flag;
    team(0).cpu_strength = c.strength;
    int on_4m = 0;
    for (uint16_t v = 1; v <= 60; ++v) {
      seed(v);
      ASSERT_EQ(choose(w), 1);
      const int t = int(blk().waza_hai);
      EXPECT_TRUE(t == 1 || t == 4) << "a wait, seed " << v << " gave " << t;
      on_4m += t == 4;
    }
    EXPECT_GE(on_4m, c.min_4m) << c.cpu_flag << " " << c.strength;
    EXPECT_LE(on_4m, c.max_4m) << c.cpu_flag << " " << c.strength;
  }
}

TEST_F(WazaSet, HandExchangeGivesTheMarkedTiles) {
  set_hand(0, "1m5m9m2p6p11z22z3z3z4z5z");
  const waza_rec& w = use(7);
  // The number of tiles given comes from para[5], so the expected count of 2 depends on this
  // value.
  ASSERT_EQ(w.para[5], 2);
  EXPECT_EQ(choose(w), 1);
  EXPECT_EQ(blk().sel_mode, 2u);
  ASSERT_EQ(blk().sel_num, 2u);
  EXPECT_EQ(blk().sel_a[0], seat(0).tehai[0]);
  EXPECT_EQ(blk().sel_a[1], seat(0).tehai[1]);
  // Written to the stored copy, which is what choose() reads. With nothing to give, the earlier
  // selection of two is cleared as well.
  team(0).waza.use.rec.para[5] = 0;
  EXPECT_EQ(choose(team(0).waza.use.rec), 0);
  EXPECT_EQ(blk().sel_num, 0u);
}

TEST_F(WazaSet, RiverSwapFallsBackToTheLastDiscard) {
  // Two shapes short of ready: the computer finds no exchange of its own.
  set_hand(0, "123m456p789s12z23m9p");
  const waza_rec& w = use(122);
  EXPECT_EQ(choose(w), 0) << "no own discard yet";
  push_kawa(1, tile("7z"));
  EXPECT_EQ(choose(w), 0) << "only the opponent's";
  const pai last = tile("5z");
  // An earlier discard shows that the swap takes the newest tile of the river, not the first.
  push_kawa(0, tile("6z"));
  push_kawa(0, last);
  EXPECT_EQ(choose(w), 0) << "neither a drawn tile nor a chosen slot";
  // sel_a receives the hand tile to give up and sel_b the river tile to take back.
  chr(0).sel_slot = 4;
  ASSERT_EQ(choose(w), 1);
  EXPECT_EQ(blk().sel_num, 1u);
  EXPECT_EQ(blk().sel_a[0], seat(0).tehai[4]);
  EXPECT_EQ(blk().sel_b[0], last);
  // Slot 4 is still selected, but riichi overrules it until the drawn tile in slot 13 is marked as
  // present.
  seat(0).riti = 1;
  EXPECT_EQ(choose(w), 0) << "in riichi only the drawn tile may go";
  blk().tumo_hai_flag = 1;
  ASSERT_EQ(choose(w), 1);
  EXPECT_EQ(blk().sel_a[0], seat(0).tehai[13]);
  EXPECT_EQ(blk().sel_b[0], last);
}

TEST_F(WazaSet, ForbiddenTileIsALoneHonourOrALoneNumber) {
  struct Case {
    const char* hand;
    int ok;
    std::vector<int> kinds;  // what may be forbidden
  };
  // Kinds run m 1 to 9, s 10 to 18, p 19 to 27 and z 28 to 34, so 28 is 1z and 23 is 5p. In the
  // first hand the honour goes before the lone 5p; in the third 5p and 7p are too close to count
  // as alone.
  const Case cases[] = {
      {"5p1z22m456s789s11p33z", 1, {28}},
      {"5p3m22z456s789s11p", 1, {23, 3}},
      {"5p7p22z456s789s11p", 0, {}},
      {"123m456p789s1122z", 0, {}},
      {"1m9m22z", 1, {1, 9}},
  };
  for (const Case& c : cases) {
    reopen();
    const waza_rec& w = use(190);
    set_hand(1, c.hand);
    for (uint16_t v = 1; v < 10; ++v) {
      seed(v);
      EXPECT_EQ(choose(w), c.ok) << c.hand;
      if (!c.ok) continue;
      ASSERT_EQ(blk().sel_num, 1u);
      const int k = pai_kind(blk().sel_b[0]);
      EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), k), c.kinds.end()) << c.hand << " forbade " << k;
    }
  }
  set_hand(1, "1z");
  // The lone 1z would otherwise qualify, so the refusal comes from the running list.
  seat(1).list2_turn = 2;
  EXPECT_EQ(choose(use(190)), 0) << "a forbidden list already holds";
}

TEST_F(WazaSet, PutAwayChoices) {
  struct Case {
    const char* river;
    int limit, already;
    int ok;
    const char* chosen;  // kinds in order
  };
  // Larger groups go first. In the third case the pair of 9m leads, the single tiles follow in
  // river order, and 1p is the eleventh tile for ten places. Tiles already put away count towards
  // the limit, so 2 of 2 leaves no room.
  const Case cases[] = {
      {"111m222p333s444z", 12, 0, 1, "444z222p333s111m"},  // highest kind first
      {"19m19s19p1234567z", 13, 0, 1, "19m19s19p1234567z"},
      {"1234567899m1p", 10, 0, 1, "99m12345678m"},  // by kind count, then river order
      {"555z123m", 3, 0, 1, "555z"},
      {"12m5p", 2, 0, 1, "12m"},
      {"12m5p", 2, 2, 0, ""},
      {"", 5, 0, 0, ""},
  };
  for (const Case& c : cases) {
    reopen();
    use(1, 107);
    river(0, c.river);
    // Four of a kind would lead the order if the opponent's river were read by mistake.
    river(1, "7777z");
    blk().put_num = uint8_t(c.already);
    team(0).waza.use.rec.para[5] = c.limit;
    EXPECT_EQ(choose(team(0).waza.use.rec), c.ok) << c.river;
    std::string got;
    for (int i = c.already; i < blk().put_num; ++i) {
      const int k = pai_kind(blk().put_hai[i]);
      got += char('0' + pai_num(k));
      // The suit number indexes this string, in which s comes before p.
      got += "mspz"[pai_suit_tbl[k]];
    }
    std::string want;
    for (size_t i = 0; c.chosen[i]; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(c.chosen[i]))) continue;
      // Looks ahead to the suit letter behind the digits, so that "444z" expands to "4z4z4z" and
      // matches the form of got.
      size_t j = i;
      while (std::isdigit(static_cast<unsigned char>(c.chosen[j]))) ++j;
      want += c.chosen[i];
      want += c.chosen[j];
    }
    EXPECT_EQ(got, want) << c.river;
    EXPECT_EQ(blk().put_max, uint8_t(c.limit));
  }
}

TEST_F(WazaSet, SlotAndShapeDecisions) {
  set_hand(0, "123m456p789s11z23m9p");
  // Change the discard: needs a slot, and then rolls only for a safe tile.
  const waza_rec& w88 = use(1, 88);
  const game_rand_state s = game_rand_state_get();
  // w88 must be used before the next use() replaces the record it refers to.
  EXPECT_EQ(choose(w88), 0);
  EXPECT_EQ(game_rand_state_get().r100.index, s.r100.index) << "no roll without a slot";
  EXPECT_EQ(choose(use(139)), 0) << "discard bomb without a slot";
  chr(0).sel_slot = 2;
  EXPECT_EQ(choose(use(139)), 1);
  EXPECT_EQ(choose(use(1, 74)), 0);
  seat(1).naki_num = 4;
  EXPECT_EQ(choose(use(1, 74)), 1);
  // A count left from an earlier choice has to be cleared even when the answer is 0.
  blk().sel_num = 3;
  EXPECT_EQ(choose(use(1, 86)), 0);
  EXPECT_EQ(blk().sel_num, 0u);
  EXPECT_EQ(choose(use(1)), 1) << "no choice to make";
}

TEST_F(WazaSet, HandSwapOnlyForAClearlyBetterHand) {
  const waza_rec& w = use(71);
  set_hand(0, "1m5m9m2p6p1z2z3z4z5z7s1s4s");
  set_hand(1, "123m456p789s11z23m");
  // A stale aim belongs to the hand given away, so a successful swap must reset it.
  chr(0).cpu.aim = 7;
  EXPECT_EQ(choose(w), 1);
  EXPECT_EQ(chr(0).cpu.aim, 0u);
  set_hand(1, "1m5m9m2p6p1z2z3z4z5z7s1s4s");
  set_hand(0, "123m456p789s11z23m");
  EXPECT_EQ(choose(w), 0);
  EXPECT_EQ(cc_waza_set(&w, &team(0), &seat(0), nullptr, &chr(0)), 0);
}

}  // namespace
