// The effects by technique family and by effect code, applied through the
// application frame to a dealt two-seat server table of real members: what
// each effect changes, the text it writes, and that every tile keeps exactly
// one place afterwards.
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "rules/hai_check.h"
#include "rules/hai_query.h"
#include "rules/hai_seen.h"
#include "rules/kawa.h"
#include "rules/naki.h"
#include "rules/pai.h"
#include "rules/yama.h"
#include "server_fixture.h"
#include "techniques/kouka_set.h"

namespace {

// Fixture for the effect tests. A test builds a technique with tech, runs it with apply, and
// compares the returned text and the table. Seat 0 is dealt 14 tiles with the drawn one in slot
// 13, and seat 1 is dealt 13.
class KoukaPart : public ServerTable {
 protected:
  void SetUp() override {
    ServerTable::SetUp();
    // The names are set after this call, which puts the real members in place. The expected texts
    // depend on the short names MA and MB.
    real_teams();
    for (int i = 0; i < 2; ++i) {
      btl_member& m = team(i).member[0];
      std::snprintf(m.name, sizeof m.name, "%s", i == 0 ? "MA" : "MB");
    }
    deal();
  }
  // Member 0 of team 0 gets technique `id` with the given family and code,
  // level 1 and the parameters, as its first record.
  waza_rec& tech(int kind, int code, int id, std::initializer_list<std::pair<int, int32_t>> para = {}) {
    btl_member& m = team(0).member[0];
    m.waza_num = 1;
    waza_rec& w = m.waza[0];
    // Each call reuses the first record, so a reference returned earlier then shows the newer
    // technique. Clearing it keeps old parameters from leaking into the next effect.
    w = {};
    w.in_use = 1;
    w.waza_id = int16_t(id);
    w.kind = uint16_t(kind);
    w.code = uint16_t(code);
    w.kouka_lv = 1;
    std::snprintf(w.name, sizeof w.name, "W%d", id);
    for (auto [i, v] : para) w.para[i] = v;
    member_ids(0, 0);
    return w;
  }
  // Runs the technique as team 0 and returns its message as a string of its own, which stays valid
  // when the next effect rewrites the message. The result of waza_kouka_set must be 1 even when
  // the text reports no effect.
  std::string apply(const waza_rec& w) {
    pend(0, w);
    EXPECT_EQ(waza_kouka_set(), 1);
    return team(0).waza.mes.text;
  }
  static void expect_tiles_kept() {
    char why[256] = "";
    // hai_check writes its reason into the buffer, so a failure prints what went wrong.
    EXPECT_EQ(hai_check(why, sizeof why), 1) << why;
  }
  static int hand_count(const seki_rec& s) {
    int n = 0;
    // A zero tile marks an empty slot. Hands can have gaps, so all slots are looked at.
    for (pai x : s.tehai) n += x != 0;
    return n;
  }
  // Compares slot by slot, with order and gaps included, and counts HAND_SLOTS in bytes because a
  // tile is one byte.
  static bool same_hand(const pai* a, const pai* b) { return std::memcmp(a, b, HAND_SLOTS) == 0; }
};

// Families and codes that only arm counters, requests and flags.
struct arm_case {
  const char* what;
  int kind, code, id;
  // The list only views its numbers and does not own them, so a case must not be copied out to
  // outlive the array it was written in.
  std::initializer_list<std::pair<int, int32_t>> para;
  const char* text;
  // Checks the changed state after the effect. It receives a copy of the record taken before the
  // effect ran.
  std::function<bool(const waza_rec&)> done;
};

TEST_F(KoukaPart, ArmingEffectsSetTheirStateAndText) {
  // Looks the team up at the moment of the check. The table is rebuilt for each case, so a
  // reference kept from before would point at the old one.
  auto T = [](int i) -> mjbtlteam& { return team(i); };
  // Lasting effects store their turns in kouka_cnt under the technique's id, on the user's team
  // or, for code 129, on the opponent's. The stored number can differ from the one asked for or
  // shown: code 94 stores 3 while its text says 2, and code 114 turns 2 into 3. Effects for the
  // whole hand store KOUKA_HAND.
  const arm_case cases[] = {
      {"stacking", 7, 12, 60, {}, "MAはCRW60で積み込んだ！！",
       [&](const waza_rec& w) { return T(0).waza.syo_waza == w.inst_id && T(0).waza.str_tumi == 100; }},
      {"stacking with a bonus", 7, 12, 60, {{KP_URA, 10}}, "MAはCRW60で積み込んで、MA達はCR裏ドラが＋１０％された！！",
       [&](const waza_rec&) { return T(0).waza.jk_bonus[JK_URA] == 10; }},
      {"draw change", 14, 34, 61, {}, "MAはCRW61を使用して、ツモ牌に変化が起きた！！",
       [&](const waza_rec&) { return T(0).waza.tumo_req[TREQ_34] == 1; }},
      {"free choice", 15, 19, 62, {{KP_AMOUNT, 3}}, "MA達はCR好きな牌が３回選べるようになった",
       [&](const waza_rec&) { return T(0).waza.free_sel == 3; }},
      {"last draw", 16, 20, 63, {}, "MA達のCRツモ牌に変化が起きた！！",
       [&](const waza_rec&) { return T(0).waza.jk_bonus[JK_TUMO] == 100; }},
      {"view, lasting", 19, 37, 64, {{KP_TURNS, 150}}, "MA達はCRは、相手の牌が見えるようになった！！",
       [&](const waza_rec&) { return T(0).waza.kouka_cnt[64] == 150; }},
      {"halving", 20, 28, 184, {{KP_TURNS, 5}}, "MA達はCR５回ツモる間、相手が上がった時に点数を半減できるようになった！！",
       [&](const waza_rec&) { return T(0).waza.kouka_cnt[184] == 5; }},
      {"double points", 21, 29, 57, {{KP_TUMO, 20}},
       "MA達はCRツモアガリが＋２０％された！！CR相手に上がられると２倍の点数貰うようになった！！",
       [&](const waza_rec&) { return seat(1).double_ten == 1 && T(0).waza.jk_bonus[JK_TUMO] == 20; }},
      {"deal guard", 27, 64, 33, {{KP_TURNS, 4}}, "MA達はCR４回ツモる間、配牌時の破壊されなくなった！！",
       [&](const waza_rec&) { return T(0).waza.kouka_cnt[33] == 4; }},
      {"nullify a pon", 17, 27, 65, {{KP_GAUGE_PCT, 50}}, "MAは相手のポンを無効化した！！CRMB達のＣゲージを５０％削った！！",
       [&](const waza_rec&) { return T(1).waza.nullified == 1; }},
      {"tenhou ban", 0, 79, 66, {{KP_TURNS, 3}}, "MBの天和が１局の間、使用禁止になった",
       [&](const waza_rec&) {
         // Three places change. The seat's ban flag takes effect, the opponent's slot holds it for
         // the hand, and the user's counter keeps the 3 turns given as a parameter.
         return seat(1).bans[BAN_TENHO] == 1 && T(1).waza.kouka_slot[KSLOT_TENHO] == KOUKA_HAND &&
                T(0).waza.kouka_cnt[66] == 3;
       }},
      {"win ban for the hand", 0, 106, 67, {{KP_TURNS, 3}}, "MBの上がりが１局の間、使用禁止になったCR",
       [&](const waza_rec&) { return seat(1).bans[BAN_AGARI] == 1 && T(0).waza.kouka_cnt[67] == KOUKA_HAND; }},
      {"blind", 0, 98, 68, {{KP_TURNS, 4}}, "MBは４ツモ分、捨て牌＆ドラ山が見なくなった！！",
       [&](const waza_rec&) {
         // One slot carries the duration of 4, and three separate bans on the seat go with it.
         return T(1).waza.kouka_slot[KSLOT_BLIND] == 4 && seat(1).bans[BAN_ANKAN] && seat(1).bans[BAN_MINKAN] &&
                seat(1).bans[BAN_DORA];
       }},
      {"forced call", 0, 74, 69, {}, "MBがこの牌で鳴くようになった！！",
       [&](const waza_rec&) { return T(1).waza.kouka_slot[KSLOT_NAKI_FORCE] == 1; }},
      {"tsumogiri, no drawn tile", 0, 94, 70, {{KP_TURNS, 3}}, "MBを２回ツモぎりさせる！！",
       [&](const waza_rec&) { return T(1).waza.kouka_slot[KSLOT_TUMOGIRI] == 3; }},
      {"next draw broken, user barred", 0, 114, 71, {{KP_TURNS, 2}}, "MBの次のツモ牌を破壊する！！",
       [&](const waza_rec&) { return T(1).waza.kouka_slot[KSLOT_TUMO_BRK] == 3 && T(0).member[0].bar[0] == 2; }},
      {"wind draws for the hand", 0, 124, 72, {}, "MA達はCRは、１局の間、東南西北牌しかツモれなくなった！！",
       [&](const waza_rec&) { return T(0).waza.kouka_cnt[72] == KOUKA_HAND; }},
      {"all draws disturbed", 0, 68, 73, {}, "１局の間、全員のツモ牌がおかしくなった！！",
       [&](const waza_rec&) { return ser_tbl->tumo_choice == 1; }},
      {"counter on the opponent", 0, 129, 74, {{KP_TURNS, 6}},
       "MB達はCR６回ツモる間、相手が上がった時に点数が２倍になるようになった！！",
       [&](const waza_rec&) { return T(1).waza.kouka_cnt[74] == 6 && T(0).waza.kouka_cnt[74] == 0; }},
      {"trap", 0, 42, 75, {{KP_SP, 30}}, "MAはCRW75を発動させた！！CR成功した場合、３０ＳＰのダメージを与えます！！",
       [&](const waza_rec&) { return T(1).waza.trap_on == 1 && T(1).waza.trap_para[KP_SP] == 30; }},
      {"discard guard", 0, 108, 108, {{KP_TURNS, 2}}, "MAは２ツモ分捨て牌ガード！！CR",
       [&](const waza_rec&) { return T(0).waza.kouka_cnt[108] == 2; }},
      {"call barred", 0, 111, 76, {}, "MAの捨てた牌が鳴きやロンの対象からはずれた！！",
       [&](const waza_rec&) { return seat(1).waza_stop == 1; }},
  };
  for (const arm_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once, so the old table is freed before a new one is
    // built. The last table is left for the framework's own TearDown.
    TearDown();  // a fresh table for each case
    SetUp();
    // The phase selects the wording of the nullifying case, which reads as a pon in phase 9.
    ser_tbl->phase = 9;
    const waza_rec& w = tech(c.kind, c.code, c.id, c.para);
    // The record lives in the table that the effect changes, so the instance id is compared
    // against a copy made beforehand.
    const waza_rec copy = w;
    EXPECT_EQ(apply(w), c.text);
    EXPECT_TRUE(c.done(copy));
    expect_tiles_kept();
  }
}

TEST_F(KoukaPart, FamiliesThatChangeHandsKeepEveryTile) {
  // Hand exchange of two chosen tiles.
  team(0).waza.sel_num = 2;
  // Selections name tiles by value and not by slot, which is why the tiles themselves are kept for
  // the check below.
  team(0).waza.sel_a[0] = seat(0).tehai[0];
  team(0).waza.sel_a[1] = seat(0).tehai[5];
  const pai gone0 = seat(0).tehai[0], gone5 = seat(0).tehai[5];
  EXPECT_EQ(apply(tech(8, 26, 80)), "MAは、手持ちの牌を、２枚交換した！！");
  for (pai x : seat(0).tehai) EXPECT_TRUE(x != gone0 && x != gone5);
  EXPECT_EQ(hand_count(seat(0)), 14);
  expect_tiles_kept();

  // Breaking the opponent's starting hand replaces all 13 tiles; the revival
  // brings them back from the first copy.
  pai before[HAND_SLOTS];
  std::memcpy(before, seat(1).tehai, sizeof before);
  apply(tech(9, 23, 81, {{KP_AMOUNT, 13}}));
  int kept = 0;
  // The test for a nonzero tile is needed because both hands have an empty slot, and two empty
  // slots would otherwise count as a kept tile.
  for (pai x : seat(1).tehai)
    for (pai y : before) kept += x && x == y;
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(hand_count(seat(1)), 13);
  expect_tiles_kept();
}

TEST_F(KoukaPart, TheFiveTileBreakMarksExactlyFive) {
  pai before[HAND_SLOTS];
  std::memcpy(before, seat(1).tehai, sizeof before);
  // Technique 117 shares family 9 and code 23 with technique 81 but gets no amount here, and still
  // breaks five tiles. That leaves 13 - 5 = 8 of the old ones, and the first copy keeps the whole
  // hand as it was.
  apply(tech(9, 23, 117, {{KP_CHANCE, 0}}));
  int marks = 0, kept = 0;
  for (int i = 0; i < 13; ++i) marks += seat(1).brk_mark[i] != 0;
  for (pai x : seat(1).tehai)
    for (pai y : before) kept += x && x == y;
  EXPECT_EQ(marks, 5);
  EXPECT_EQ(kept, 8);
  EXPECT_TRUE(same_hand(before, seat(1).tehai_cp1));
  expect_tiles_kept();
}

TEST_F(KoukaPart, BreakingIsStoppedByADealGuard) {
  // The guard belongs to the opponent, whose hand is the target. While it is counting, the hand
  // stays identical slot for slot and the message kind becomes KMES_GUARDED.
  team(1).waza.kouka_cnt[WAZA_DEAL_GUARD_A] = 3;
  pai before[HAND_SLOTS];
  std::memcpy(before, seat(1).tehai, sizeof before);
  EXPECT_EQ(apply(tech(9, 23, 81)), "MBは、牌の破壊を防いだ！！");
  EXPECT_EQ(team(0).waza.mes.kind, uint32_t(KMES_GUARDED));
  EXPECT_TRUE(same_hand(before, seat(1).tehai));
}

TEST_F(KoukaPart, RevivalNeedsBrokenMarks) {
  // No slot is marked as broken yet, so the revival has nothing to restore and says so.
  EXPECT_EQ(apply(tech(28, 66, 82)), "MAの配牌に効果がなかった！");
  // Seat 0 with its first copy holding other tiles from the wall.
  const pai x = seat(0).tehai[2];
  // The replacement must be of another kind than x, so kind 2 is asked for when x is of kind 1,
  // and kind 1 otherwise. A result of 0 would mean that no such tile is free.
  const pai y = yama_hai_free(pai_kind(x) == 1 ? 2 : 1);
  ASSERT_NE(y, 0);
  std::memcpy(seat(0).tehai_cp1, seat(0).tehai, HAND_SLOTS);
  seat(0).tehai_cp1[2] = y;
  // The mark tells the revival which slot to take from the first copy. Tile y comes out of the
  // wall and x has to go back there, which the final tile check confirms.
  seat(0).brk_mark[2] = 1;
  EXPECT_EQ(apply(tech(28, 66, 82)), "MAの壊れた牌が復活した！");
  EXPECT_EQ(seat(0).tehai[2], y);
  expect_tiles_kept();
}

TEST_F(KoukaPart, RiverAndDoraWallExchanges) {
  const pai d = seat(1).tehai[0];
  // Seat 1 discards first so that the river holds a tile to take. sel_a then names the tile given
  // from the hand and sel_b the river tile wanted.
  ASSERT_EQ(sute_set(&seat(1), d, 0), 1);
  team(0).waza.sel_num = 1;
  const pai h = seat(0).tehai[3];
  team(0).waza.sel_a[0] = h;
  team(0).waza.sel_b[0] = d;
  EXPECT_EQ(apply(tech(12, 24, 83)), "MAは、捨て牌と手持ちの牌を、１枚交換した！！");
  EXPECT_EQ(seat(0).hand_changed, 1);
  // The given tile takes the place of the last river tile, which was the only one there.
  EXPECT_EQ(ser_tbl->sys.kawa[ser_tbl->sys.kawa_num - 1].hai, h);
  expect_tiles_kept();

  team(0).waza.sel_num = 0;
  EXPECT_EQ(apply(tech(13, 25, 84)), "MAは、ドラ山の牌と交換した！！");
}

TEST_F(KoukaPart, DoraFamiliesAndCodes) {
  ser_tbl->sys.dora_off = 0;
  // Later counts are measured from this one, so the test does not depend on how many indicators
  // the deal shows.
  const int shown = ser_tbl->sys.dora_num;
  EXPECT_EQ(apply(tech(22, 22, 85, {{KP_DORA, 2}})), "MAは、ドラ山を２個めくった！！");
  EXPECT_EQ(ser_tbl->sys.dora_num, shown + 2);
  EXPECT_EQ(team(0).waza.dora_open, 2u);
  expect_tiles_kept();

  EXPECT_EQ(apply(tech(11, 21, 86, {{KP_URA, 5}})), "MAは、ドラ山を破壊して、裏ドラが＋５％");
  EXPECT_EQ(ser_tbl->sys.dora_off, 1);
  // Off for the hand: opening does nothing, but the text still counts.
  EXPECT_EQ(apply(tech(22, 22, 85, {{KP_DORA, 2}})), "MAは、ドラ山を２個めくった！！");
  EXPECT_EQ(ser_tbl->sys.dora_num, shown + 2);
  // Code 63 can bring the dora back after it was switched off by dora_off. Once code 76 has set
  // dora_destroyed, the same technique reports no effect.
  EXPECT_EQ(apply(tech(0, 63, 87)), "MAは、ドラを復活させた！！CR");
  EXPECT_EQ(ser_tbl->sys.dora_off, 0);
  apply(tech(0, 76, 88));
  EXPECT_EQ(ser_tbl->sys.dora_destroyed, 1);
  EXPECT_EQ(apply(tech(0, 63, 87)), "MAはW87を使ったが効果がなかった…");
  EXPECT_EQ(team(0).waza.mes.kind, uint32_t(KMES_NO_EFFECT));
}

TEST_F(KoukaPart, HandCodesKeepEveryTile) {
  // One number up for a chosen number tile below nine.
  int slot = -1;
  for (int i = 0; i < HAND_SLOTS && slot < 0; ++i) {
    const int k = pai_kind(seat(0).tehai[i]);
    // The tile must have a next number, so honours from PAI_TON up and nines are passed over, and
    // the wall must still hold a tile of the next kind to exchange for.
    if (k && k < PAI_TON && pai_num(k) < 9 && hai_in_yama_cnt(k + 1) > 0) slot = i;
  }
  ASSERT_GE(slot, 0);
  const pai a = seat(0).tehai[slot];
  team(0).waza.sel_num = 1;
  team(0).waza.sel_a[0] = a;
  EXPECT_EQ(apply(tech(0, 86, 90)), "MAの牌が変わった！CR");
  int up = 0;
  for (pai x : seat(0).tehai) up += pai_kind(x) == pai_kind(a) + 1;
  // The hand may already hold tiles of the next kind, so the check asks for at least one and not
  // for an exact count.
  EXPECT_GE(up, 1);
  expect_tiles_kept();

  // The drawn tile lands in the opponent's hand.
  const pai drawn = seat(0).tehai[13];
  EXPECT_EQ(apply(tech(0, 127, 91)), "MAは、ツモ牌と相手の手牌の１枚と交換した");
  bool there = false;
  for (pai x : seat(1).tehai) there |= x == drawn;
  EXPECT_TRUE(there);
  // The effect leaves the tile it took in sel_b, which must match what now lies in the drawn slot.
  EXPECT_EQ(team(0).waza.sel_b[0], seat(0).tehai[13]);
  expect_tiles_kept();

  // The drawn tile destroyed and replaced from the wall.
  EXPECT_EQ(apply(tech(0, 78, 92)), "MAの牌が変わった！CR");
  EXPECT_EQ(hand_count(seat(0)), 14);
  expect_tiles_kept();

  // Exchange of hands: the 14-tile hand and the 13-tile hand trade slots.
  pai mine[HAND_SLOTS];
  std::memcpy(mine, seat(0).tehai, sizeof mine);
  EXPECT_EQ(apply(tech(0, 71, 93)), "MAは相手の手牌と自分の手牌をいれかえた！");
  EXPECT_EQ(seat(1).tehai[0], mine[0]);
  expect_tiles_kept();
  // A hand in riichi may not be traded, so the same technique that just worked now fails.
  seat(0).riti = 1;
  EXPECT_EQ(apply(tech(0, 71, 93)), "MAはいれかえに、失敗した！");
}

// Two more copies of a kind of seat 0's hand into seat 1's hand, each
// swapped through the wall with a tile of seat 1; the slot of seat 0's tile
// of that kind, or -1.
int pair_for_call() {
  // True only for a tile that lies face down in the wall and is not a shown dora. Other tiles are
  // in use or visible, and swapping them would disturb the table.
  auto hidden = [](pai x) {
    for (const yama_cell& y : ser_tbl->sys.yama)
      if (y.hai == x) return y.state == YAMA_HIDDEN && !dora_hai_shown(x);
    return false;
  };
  seki_rec& b = ser_tbl->sys.seki[1];
  for (int slot = 0; slot < HAND_SLOTS; ++slot) {
    const pai d = ser_tbl->sys.seki[0].tehai[slot];
    if (!d) continue;
    pai want[2];
    int n = 0;
    // Looks through the four copies of the kind, skips the one seat 0 holds, and stops at two.
    // With fewer than two in the wall, the next slot of the hand is tried.
    for (int c = 0; c < 4 && n < 2; ++c)
      if (const pai x = pai_make(pai_kind(d), c); x != d && hidden(x)) want[n++] = x;
    if (n < 2) continue;
    // The index j moves past tiles of seat 1 that are already of the wanted kind, so none of them
    // is traded away, and past the slot just filled.
    for (int i = 0, j = 0; i < 2; ++i, ++j) {
      while (pai_kind(b.tehai[j]) == pai_kind(d)) ++j;
      // The wall takes seat 1's tile before the hand slot is overwritten. In the other order that
      // tile would be lost and the wanted one would exist twice.
      if (!yama_swap(want[i], b.tehai[j])) return -1;
      b.tehai[j] = want[i];
    }
    return slot;
  }
  return -1;
}

TEST_F(KoukaPart, RiverVanishesIntoTheDestroyedList) {
  // Seat 1 calls a discard of seat 0, then both discard again.
  const int slot = pair_for_call();
  ASSERT_GE(slot, 0);
  ASSERT_EQ(sute_set(&seat(0), seat(0).tehai[slot], 0), 1);
  // Seat 1 now holds two tiles of the discarded kind, so a pon is offered, and the first option is
  // the one taken.
  ASSERT_EQ(pon_opt(&seat(1)), 1);
  naki_set(&seat(1), &seat(1).opt[0]);
  ASSERT_EQ(seat(1).naki_num, 1);
  // Seat 1 discards first because it has just called, then seat 0. Slots can be empty, so the
  // first filled one is used.
  for (int i : {1, 0}) {
    const pai* t = seat(i).tehai;
    while (!*t) ++t;
    ASSERT_EQ(sute_set(&seat(i), *t, 0), 1);
  }
  expect_tiles_kept();
  EXPECT_EQ(apply(tech(0, 90, 94)), "すべての河の牌が消滅した！！");
  EXPECT_EQ(ser_tbl->sys.kawa_num, 0);
  EXPECT_EQ(seat(0).sute_num, 0);
  // Three tiles were discarded and one of them was called, so two are left to vanish. The tile
  // check afterwards must find them in the destroyed list.
  EXPECT_EQ(ser_tbl->sys.destroyed_num, 2) << "the lying tiles";
  EXPECT_EQ(seat(1).naki_num, 1) << "the called tile stays in its meld";
  expect_tiles_kept();
}

TEST_F(KoukaPart, RandomBansAndForbiddenDiscards) {
  // The value 50 differs from the 2 turns asked for, so the one slot the effect overwrites can be
  // told apart from the four it leaves alone.
  for (int k = 1; k <= 5; ++k) team(1).waza.kouka_slot[k] = 50;
  const std::string t = apply(tech(0, 97, 95, {{KP_TURNS, 2}}));
  int n = 0;
  for (int k = 1; k <= 5; ++k) n += team(1).waza.kouka_slot[k] != 50;
  EXPECT_EQ(n, 1);  // one of the five, overwritten
  // Which ban is drawn is random, so only the part of the text common to all of them is searched
  // for.
  EXPECT_NE(t.find("ツモ分使えなくなった！！CR"), std::string::npos);

  apply(tech(0, 130, 96, {{KP_AMOUNT, 3}, {KP_TURNS, 4}}));
  ASSERT_EQ(seat(1).list2_num, 3);
  EXPECT_EQ(seat(1).list2_turn, 4);
  int at = -1;
  for (int i = 0; i < 3; ++i) {
    int s = 0;
    while (s < HAND_SLOTS && seat(1).tehai[s] != seat(1).list2_hai[i]) ++s;
    // Each listed tile must sit in a later slot than the one before it, which also shows that no
    // tile is listed twice.
    EXPECT_GT(s, at);  // slot order
    at = s;
  }
}

TEST_F(KoukaPart, SealsPickTheOpponentsFreeTechniques) {
  btl_member& om = team(1).member[0];
  om.waza_num = 3;
  for (int j = 0; j < 3; ++j) {
    om.waza[j] = {};
    // The ids become 1, 2 and 12. Code 101 seals the first two and passes over 12, which leaves
    // one free technique for code 81 further down.
    om.waza[j].waza_id = int16_t(j == 2 ? 12 : j + 1);
    std::snprintf(om.waza[j].name, sizeof om.waza[j].name, "V%d", j);
  }
  member_ids(1, 0);
  const std::string t = apply(tech(0, 101, 97, {{KP_TURNS, 2}}));
  EXPECT_NE(om.waza[0].pending, 0u);
  EXPECT_NE(om.waza[1].pending, 0u);
  EXPECT_EQ(om.waza[2].pending, 0u);  // not of the class
  // The team's slot carries the same count as the sealed techniques.
  EXPECT_EQ(team(1).waza.kouka_slot[KSLOT_SEAL], om.waza[0].pending);
  // Searching backwards from position 0 succeeds only when the text begins with these words.
  EXPECT_EQ(t.rfind("MB達が燐律スキルが", 0), 0u);

  EXPECT_NE(apply(tech(0, 81, 98)).find("MBのV2が１局の間使えなくなった！！"), std::string::npos);
  // V2 was the only technique left unsealed, so the pick is certain here, and it lasts for the
  // hand.
  EXPECT_EQ(om.waza[2].pending, KOUKA_HAND);
  // Everything sealed: the seal turns back on the user.
  const std::string back = apply(tech(0, 96, 99, {{KP_TURNS, 1}}));
  EXPECT_EQ(back.rfind("MAのW99が", 0), 0u);
  EXPECT_NE(team(0).member[0].waza[0].pending, 0u);
}

TEST_F(KoukaPart, StatusSlotsPointsAndLuck) {
  // Point statuses: only turn-counted and hand-long values are crushed.
  team(1).waza.kouka_slot[31] = 3;
  team(1).waza.kouka_slot[32] = 150;
  EXPECT_EQ(apply(tech(0, 126, 100)), "MAはTEAM-Bの点数スキルを粉砕した！！");
  EXPECT_EQ(team(1).waza.kouka_slot[31], 0u);
  EXPECT_EQ(team(1).waza.kouka_slot[32], 150u);
  // The first use emptied the only slot that could be crushed. The value 150 does not count as a
  // target, so the second use has no effect.
  EXPECT_EQ(apply(tech(0, 126, 100)), "MAはW100を使ったが効果がなかった…");

  // SP healing by technique id.
  btl_member& m = team(0).member[0];
  m.sp_max = 200;
  m.sp = 10;
  // Technique 14 reads the amount as a percentage of the maximum: 50% of 200 is 100, and 10 + 100
  // = 110. Technique 77 has the same code and amount but heals 0.
  EXPECT_EQ(apply(tech(0, 44, 14, {{KP_AMOUNT, 50}})), "MAのＳＰがCR１００回復した");
  EXPECT_EQ(m.sp, 110u);
  EXPECT_EQ(apply(tech(0, 44, 77, {{KP_AMOUNT, 50}})), "MAのＳＰがCR０回復した");

  // Riichi undone gives its stick back and adds the luck bonuses.
  seat(0).riti = 1;
  seat(0).own_sticks = 1;
  ser_tbl->sys.riti_sticks = 1;
  const int32_t ten = seat(0).ten;
  EXPECT_EQ(apply(tech(0, 39, 78, {{KP_RITI1, 5}})), "MAは、リーチをなかったことにした！！CRMA達はCRリーチ１発が＋５％された！！CR");
  // The stick is worth 1000 points. It goes back to its owner and leaves the table, so riti_sticks
  // falls to 0.
  EXPECT_EQ(seat(0).ten, ten + 1000);
  EXPECT_EQ(ser_tbl->sys.riti_sticks, 0);
  EXPECT_EQ(team(0).waza.jk_bonus[JK_RITI1], 5);
  // Not in riichi: nothing to give back.
  apply(tech(0, 39, 78));
  EXPECT_EQ(seat(0).ten, ten + 1000);
  EXPECT_EQ(ser_tbl->sys.riti_sticks, 0);

  // Riichi technique on the first discards adds both bonuses.
  seat(0).sute_num = 1;
  EXPECT_EQ(apply(tech(18, 11, 79)), "MAはCRW79を使用した！！");
  EXPECT_EQ(team(0).waza.jk_bonus[JK_TUMO], 100);
  // With two discards made the bonus is not added again and stays at 100.
  seat(0).sute_num = 2;
  apply(tech(18, 11, 79));
  EXPECT_EQ(team(0).waza.jk_bonus[JK_TUMO], 100);
}

TEST_F(KoukaPart, StopPoisonAndCure) {
  btl_member& om = team(1).member[0];
  // A chance of 100 makes success certain and a chance of 0 makes it impossible, so the result
  // does not depend on the random numbers.
  EXPECT_EQ(apply(tech(0, 48, 120, {{KP_ONE, 1}, {KP_CHANCE, 100}, {KP_STOP, 3}})),
            "MAはMBへのW120が成功し、３回ツモる間、行動を停止させた！！");
  EXPECT_EQ(om.bar[1], 3u);
  EXPECT_EQ(apply(tech(0, 48, 120, {{KP_CHANCE, 0}, {KP_POISON, 2}})), "MAはW120を使ったが効果がなかった…");
  EXPECT_EQ(apply(tech(0, 48, 120, {{KP_CHANCE, 100}, {KP_POISON, 2}})),
            "MAはMBへのW120が成功し、２回ツモる間、毒の状態にさせた！！");
  EXPECT_EQ(om.poison, 2u);

  btl_member& m = team(0).member[0];
  // The member is neither poisoned nor stopped, so there is nothing to cure. With both set, each
  // parameter clears its own state.
  EXPECT_EQ(apply(tech(0, 113, 121, {{KP_POISON, 1}})), "MAはW121を使ったが効果がなかった…");
  m.poison = 4;
  m.bar[1] = 2;
  EXPECT_EQ(apply(tech(0, 113, 121, {{KP_POISON, 1}, {KP_STOP, 1}})), "MAはパーティの毒と麻痺を回復させた！！");
  EXPECT_EQ(m.poison + m.bar[1], 0u);
}

// A parameter outside its range (none is in the data, which the builder
// refuses) is read clamped: a negative or huge turn count bars, seals or
// stops nobody for billions of draws.
TEST_F(KoukaPart, TurnCountsOutsideTheirRangeStayWithinAHand) {
  struct Case {
    const char* what;
    int kind, code, id, para;
  };
  const Case cases[] = {
      {"stop", 0, 48, 120, KP_STOP},     {"poison", 0, 48, 120, KP_POISON}, {"seal", 0, 96, 99, KP_TURNS},
      {"blind", 0, 98, 68, KP_TURNS},    {"next draw", 0, 114, 71, KP_TURNS}, {"ban", 0, 79, 66, KP_TURNS},
      {"guard", 0, 108, 108, KP_TURNS},  {"view", 19, 37, 64, KP_TURNS},     {"deal guard", 27, 64, 33, KP_TURNS},
      {"counter", 0, 129, 74, KP_TURNS},
  };
  for (const Case& c : cases)
    for (int32_t v : {-5, -2000000000, 5000000}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
      TearDown();
      SetUp();
      ser_tbl->phase = 9;
      btl_member& om = team(1).member[0];
      om.waza_num = 1;
      om.waza[0] = {};
      // The opponent needs a technique that can be sealed, or the seal case would turn back on the
      // user.
      om.waza[0].waza_id = 2;
      member_ids(1, 0);
      // The chance of 100 makes sure that stop and poison really take hold, so their counters are
      // put to the test.
      apply(tech(c.kind, c.code, c.id, {{c.para, v}, {KP_CHANCE, 100}, {KP_ONE, 1}}));
      for (int t = 0; t < 2; ++t) {
        // The margin of 10 leaves room for effects that store slightly more than asked, as code
        // 114 does. All counters of both teams are checked, since some effects land on the user.
        for (uint32_t n : team(t).waza.kouka_cnt) EXPECT_LE(n, KOUKA_HAND + 10);
        for (uint32_t n : team(t).waza.kouka_slot) EXPECT_LE(n, KOUKA_HAND + 10);
        const btl_member& m = team(t).member[0];
        EXPECT_LE(m.bar[0], KOUKA_HAND + 10);
        EXPECT_LE(m.bar[1], KOUKA_HAND + 10);
        EXPECT_LE(m.poison, KOUKA_HAND + 10);
        EXPECT_LE(m.waza[0].pending, KOUKA_HAND + 10);
      }
    }
}

// The opponent penalties read their parameters clamped as well: a negative
// cut heals nobody, a huge stop lasts one hand at most, and the texts name
// the values that were applied.
TEST_F(KoukaPart, PenaltiesOutsideTheirRangeAreClamped) {
  struct Case {
    int para;
    int32_t v;
  };
  const Case cases[] = {{KP_SP, -110},       {KP_SP_PCT, -110}, {KP_GAUGE_PCT, -1000},
                        {KP_STOP, 5000000},  {KP_STOP, -5},     {KP_SP, -2000000000}};
  for (int32_t one : {0, 1})
    for (const Case& c : cases) {
      SCOPED_TRACE("para " + std::to_string(c.para) + " = " + std::to_string(c.v) + ", one " + std::to_string(one));
      TearDown();
      SetUp();
      btl_member& om = team(1).member[0];
      // SP starts well below its maximum, so a negative cut that healed would show as a value
      // above 100.
      om.sp = 100;
      om.sp_max = 300;
      om.gauge = 100;
      om.bar[1] = 0;
      apply(tech(0, 47, 120, {{c.para, c.v}, {KP_ONE, one}}));
      EXPECT_EQ(om.sp, 100u);
      EXPECT_EQ(om.gauge, 100u);
      // Only the stop of 5000000 is positive. It is cut to KOUKA_HAND, and a negative stop leaves
      // the bar at 0.
      EXPECT_EQ(om.bar[1], c.v > 0 ? KOUKA_HAND : 0u);
    }

  btl_member& om = team(1).member[0];
  om.sp = 100;
  // The cut of 150% becomes 100% and the stop of 900 becomes 200. The text names these lowered
  // values, not the parameters.
  EXPECT_EQ(apply(tech(0, 43, 120, {{KP_ONE, 1}, {KP_SP_PCT, 150}, {KP_STOP, 900}})),
            "MBのＳＰを１００％削り、２００回ツモる間、行動を停止させた！！");
  EXPECT_EQ(om.sp, 0u);
  EXPECT_EQ(apply(tech(0, 43, 120, {{KP_ONE, 1}, {KP_SP, -50}})), "");
  // The stop applied above is still running, so it is removed before checking that a stop of -5
  // adds none.
  om.bar[1] = 0;
  EXPECT_EQ(apply(tech(0, 48, 120, {{KP_ONE, 1}, {KP_CHANCE, 100}, {KP_STOP, -5}})),
            "MAはW120を使ったが効果がなかった…");
  EXPECT_EQ(om.bar[1] + om.poison, 0u);
}

TEST_F(KoukaPart, NullifyingByPhase) {
  seat(1).riti = 1;
  seat(1).own_sticks = 1;
  ser_tbl->sys.riti_sticks = 1;
  // In phase 6 the technique undoes the riichi and returns the stick, 25000 + 1000 = 26000. In
  // phase 13 it nullifies through the team's flag, and phase 14 leaves that flag at 0.
  ser_tbl->phase = 6;
  EXPECT_EQ(apply(tech(0, 109, 109)), "MAは相手のリーチを無効化した！！CR");
  EXPECT_EQ(seat(1).riti, 0);
  EXPECT_EQ(seat(1).ten, 26000);
  ser_tbl->phase = 14;
  apply(tech(0, 109, 109));
  EXPECT_EQ(team(1).waza.nullified, 0u);
  ser_tbl->phase = 13;
  apply(tech(0, 109, 109));
  EXPECT_EQ(team(1).waza.nullified, 1u);
}

}  // namespace

// The drawn tile's exchange walks fourteen opponent slots from r + 1 on and
// takes the last tile it meets: slot r mod 14 when it holds one, else the
// nearest filled slot below it. Each case's generator state gives r.
TEST_F(KoukaPart, TheDrawnTileGoesToTheSlotTheWalkEndsOn) {
  struct walk_case {
    uint16_t w0, w1;
    // The number the generator will return. For example, 3267 = 14 x 233 + 5, so the walk ends on
    // slot 5.
    int r;
    bool opponent_drew;  // the opponent holds a fourteenth tile in slot 13
    int slot;
  } cases[] = {
      {42911, 3448, 4745, false, 12},  // r mod 14 = 13, an empty slot: the one below
      {42911, 3448, 4745, true, 13},
      {33141, 3138, 3267, false, 5},
      {35095, 3200, 7297, false, 3},
      {38026, 3293, 13806, false, 2},
      {37049, 3262, 3535, false, 7},
      {64405, 4130, 61475, false, 1},
      {36072, 3231, 5488, false, 0},
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.r);
    SetUp();
    // A drawn tile fills slot 13, so the same r of 4745 now ends there instead of falling back to
    // slot 12.
    if (c.opponent_drew) tumo_set(&seat(1));
    ASSERT_EQ(hand_count(seat(1)), c.opponent_drew ? 14 : 13);
    const pai drawn = seat(0).tehai[13];
    const pai b = seat(1).tehai[c.slot];
    ASSERT_NE(b, 0);
    game_rand_state st = game_rand_state_get();
    st.w0 = c.w0, st.w1 = c.w1, st.w2 = st.w3 = st.n = st.h1 = st.h2 = st.h3 = 0;
    game_rand_state_set(st);
    // One number is drawn to confirm that the state gives r. Drawing moves the generator on, so
    // the state is set again before the effect, which must see the same number.
    ASSERT_EQ(game_rand(), c.r) << "the case's state";
    game_rand_state_set(st);
    EXPECT_EQ(apply(tech(0, 127, 91)), "MAは、ツモ牌と相手の手牌の１枚と交換した");
    EXPECT_EQ(team(0).waza.sel_num, 1);
    // Both sides of the trade are left in the selection: the drawn tile in sel_a and the
    // opponent's in sel_b.
    EXPECT_EQ(team(0).waza.sel_a[0], drawn);
    EXPECT_EQ(team(0).waza.sel_b[0], b);
    EXPECT_EQ(seat(0).tehai[13], b);
    bool there = false;
    for (pai x : seat(1).tehai) there |= x == drawn;
    EXPECT_TRUE(there);
    expect_tiles_kept();
    TearDown();
  }
  // The loop freed the last table, so one is built again for the TearDown that the framework runs
  // after the test.
  SetUp();
}
