// Per-turn and per-hand upkeep of the team technique state, the ban flags it
// refills, the after-discard activation and the worn-item effects.
#include <initializer_list>

#include "rules/yama.h"
#include "server_fixture.h"
#include "techniques/waza_upkeep.h"

namespace {

// Runs the upkeep calls against server-side teams. waza_turn_upkeep runs counters down, charges
// members and refills the seat's ban flags, while team_reset ends or restores state for a new
// hand. Counters share a scale in these tests: values up to 99 normally drop by one a turn, 150
// holds across turns and hands, and 200 holds until the hand ends. Some status slots depart from
// that scale. The later tests check the activation after a discard, and then worn items on members
// and walls built from the game's data.
class Upkeep : public ServerTable {
 protected:
  void turns(int n) {
    for (int k = 0; k < n; ++k) waza_turn_upkeep(&team(0), &seat(0));
  }
};

TEST_F(Upkeep, CountersRunOnTheScaleOfTheOwnerTeamsTurns) {
  struct Case {
    // Measured after the three turns, not from start: 99 has become 96 by then and the hand reset
    // leaves it there.
    uint32_t start, after1, after3, after_hand;
  };
  const Case cases[] = {
      {3, 2, 0, 0}, {1, 0, 0, 0}, {99, 98, 96, 96}, {150, 150, 150, 150}, {200, 200, 200, 0}, {250, 250, 250, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // Both teams get the same counter, so that a turn of team 0 wrongly touching team 1 would
    // show.
    team(0).waza.kouka_cnt[40] = team(1).waza.kouka_cnt[40] = c.start;
    turns(1);
    EXPECT_EQ(team(0).waza.kouka_cnt[40], c.after1);
    turns(2);
    EXPECT_EQ(team(0).waza.kouka_cnt[40], c.after3);
    EXPECT_EQ(team(1).waza.kouka_cnt[40], c.start) << "only the owner team's turns count";
    team_reset(&team(0), &seat(0));
    EXPECT_EQ(team(0).waza.kouka_cnt[40], c.after_hand);
  }
}

TEST_F(Upkeep, StatusSlotsCountDownOrHoldAndSomeEndWithTheHand) {
  struct Case {
    int slot;
    uint32_t start, after3, after_hand;  // after_hand: reset straight from start
  };
  // KSLOT_TUMOGIRI2 counts upwards, from 99 to 102 and from 200 to 203 in three turns, and leaves
  // 5 and 98 alone. KSLOT_NAKI_FORCE counts down like an ordinary counter but ends with the hand
  // even at 99.
  const Case cases[] = {
      {KSLOT_TUMOGIRI2, 200, 203, 0}, {KSLOT_TUMOGIRI2, 5, 5, 5},   {KSLOT_TUMOGIRI2, 98, 98, 98},
      {KSLOT_TUMOGIRI2, 99, 102, 99}, {KSLOT_HAIPAI_SKIP, 1, 0, 0}, {KSLOT_DORA_HIDE, 50, 47, 50},
      {KSLOT_NAKI_FORCE, 99, 96, 0},  {KSLOT_AITE_SUTE, 150, 150, 150}, {KSLOT_RON, 200, 200, 0},
      {KSLOT_RON, 120, 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << " " << c.start);
    uint32_t& v = team(0).waza.kouka_slot[c.slot];
    v = c.start;
    turns(3);
    EXPECT_EQ(v, c.after3);
    // The turns have changed the value, so the hand reset is tried from the start value again.
    v = c.start;
    team_reset(&team(0), &seat(0));
    EXPECT_EQ(v, c.after_hand);
    v = 0;
  }
}

TEST_F(Upkeep, BanFlagsAreFilledFromTheStatusSlots) {
  struct Case {
    std::initializer_list<std::pair<int, uint32_t>> slots;
    std::initializer_list<std::pair<int, uint8_t>> bans;  // every other flag 0
  };
  // One slot can fill several flags, as KSLOT_KAN does for both kinds of kan, and KSLOT_BLIND
  // leaves the ban on ron at its own 4. A value of 256 has a low byte of 0 and so sets no ban. The
  // slots of the last case feed no flag at all.
  const Case cases[] = {
      {{{KSLOT_CHI, 3}, {KSLOT_PON, 200}}, {{BAN_CHI, 3}, {BAN_PON, 200}}},
      {{{KSLOT_KAN, 2}}, {{BAN_ANKAN, 2}, {BAN_MINKAN, 2}}},
      {{{KSLOT_RON, 4}, {KSLOT_TUMO, 1}, {KSLOT_TENHO, 200}}, {{BAN_RON, 4}, {BAN_TUMO, 1}, {BAN_TENHO, 200}}},
      {{{KSLOT_DORA, 1}, {KSLOT_NAKI, 1}, {KSLOT_YAKUMAN, 1}, {KSLOT_RITI, 1}},
       {{BAN_DORA, 1}, {BAN_NAKI, 1}, {BAN_YAKUMAN, 1}, {BAN_RITI, 1}}},
      {{{KSLOT_AGARI, 7}, {KSLOT_AGARI2, 9}}, {{BAN_AGARI, 9}}},
      {{{KSLOT_AGARI, 256}}, {}},  // the low byte is written
      {{{KSLOT_RON, 4}, {KSLOT_BLIND, 9}},
       {{BAN_RON, 4}, {BAN_CHI, 9}, {BAN_PON, 9}, {BAN_ANKAN, 9}, {BAN_MINKAN, 9}, {BAN_DORA, 9}}},
      {{{KSLOT_SEAL, 5}, {KSLOT_HAIPAI_SKIP, 5}, {KSLOT_TUMO_BRK, 5}}, {}},
  };
  for (const Case& c : cases) {
    for (uint32_t& v : team(0).waza.kouka_slot) v = 0;
    for (auto [s, v] : c.slots) team(0).waza.kouka_slot[s] = v;
    // A flag that the refill skips keeps 0x55 and fails the comparison, so flags without a cause
    // must be written as 0.
    std::memset(seat(0).bans, 0x55, sizeof seat(0).bans);
    kouka_flag_set(&team(0), &seat(0));
    uint8_t want[BAN_COUNT] = {};
    for (auto [b, v] : c.bans) want[b] = v;
    for (int b = 0; b < BAN_COUNT; ++b) EXPECT_EQ(seat(0).bans[b], want[b]) << "ban " << b;
  }
  kouka_flag_set(&team(0), nullptr);  // nothing without a seat
}

TEST_F(Upkeep, TurnRefillsBansAndHandResetClearsTheOnesForTheHand) {
  team(0).waza.kouka_slot[KSLOT_RITI] = 1;
  team(0).waza.kouka_slot[KSLOT_NAKI] = 200;
  // The slot drops from 1 to 0 before the flags are refilled; in the other order the ban would
  // last one turn longer.
  turns(1);
  EXPECT_EQ(seat(0).bans[BAN_RITI], 0) << "the one-turn ban ran out";
  EXPECT_EQ(seat(0).bans[BAN_NAKI], 200);
  // The value 200 ends with the hand, and the flag on the seat has to go with it instead of
  // waiting for the next turn.
  team_reset(&team(0), &seat(0));
  EXPECT_EQ(seat(0).bans[BAN_NAKI], 0);
}

TEST_F(Upkeep, MembersChargeAndTheirCountersRunDown) {
  btl_member& m = team(0).member[0];
  m.member_val[PARA_CHARGE] = 30;
  // 4990 + 30 would be 5020, but a clv_max of 10 caps the gauge at 5000, which is 500 a level.
  m.gauge = 4990;
  m.clv_max = 10;
  m.bar[0] = 2;
  m.bar[1] = 1;
  // The counter is unsigned, so a decrement at 0 would wrap to a huge value.
  m.poison = 0;
  m.waza_num = 3;
  // Pending values follow the scale of the effect counters: 1 runs out, 150 stays over the hand,
  // and 200 is held until the hand reset.
  m.waza[0].pending = 1;
  m.waza[1].pending = 150;
  m.waza[2].pending = 200;
  team(0).waza.cpu_wait_team = 1;
  team(0).waza.cpu_wait[7] = 3;
  team(0).waza.turn_use = 1;
  turns(1);
  EXPECT_EQ(m.gauge, 5000u);
  EXPECT_EQ(m.clv, 10u);
  EXPECT_EQ(m.bar[0], 1u);
  EXPECT_EQ(m.bar[1], 0u);
  EXPECT_EQ(m.poison, 0u);
  EXPECT_EQ(m.waza[0].pending, 0u);
  EXPECT_EQ(m.waza[1].pending, 150u);
  EXPECT_EQ(team(0).waza.cpu_wait_team, 0u);
  EXPECT_EQ(team(0).waza.cpu_wait[7], 2u);
  EXPECT_EQ(team(0).waza.turn_use, 0u);
  // 1200 + 30 gives 1230, which is two full levels of 500 with the remainder kept in the gauge.
  m.gauge = 1200;
  m.clv_max = 5;
  turns(1);
  EXPECT_EQ(m.gauge, 1230u);
  EXPECT_EQ(m.clv, 2u);
  team_reset(&team(0), &seat(0));
  EXPECT_EQ(m.waza[1].pending, 150u);
  EXPECT_EQ(m.waza[2].pending, 0u);
}

TEST_F(Upkeep, HandResetStartsEveryPerHandFieldAfresh) {
  team_waza_blk& w = team(0).waza;
  // Each field is moved off its starting value first, so that a field the reset forgets shows up
  // below.
  w.use.in_use = w.use2_flag = w.mes.present = 1;
  w.jk_bonus[JK_URA] = 40;
  w.jk_cap[JK_TUMO] = 3;
  w.shape_cap[SHAPE_T] = 7;
  w.tumo_req[TREQ_FREE] = w.tumo_req[TREQ_62] = 1;
  w.trap_on = w.trap_hai = w.nullified = w.act_state = w.syo_waza = w.free_sel = w.dora_open = 5;
  w.waza_use[3] = w.cpu_wait[3] = 2;
  w.str_tumi = 0;
  w.str_kouka = w.str_riti = 100;
  w.naki_word[2] = 9;
  // Read before the reset, which counts the hand as played.
  const uint32_t played = team(0).hands_played;
  team_reset(&team(0), &seat(0));
  EXPECT_EQ(team(0).hands_played, played + 1);
  EXPECT_EQ(w.use.in_use + w.use2_flag + w.mes.present, 0u);
  EXPECT_EQ(w.jk_bonus[JK_URA], 0);
  // Caps return to 100 rather than 0.
  EXPECT_EQ(w.jk_cap[JK_TUMO], 100);
  EXPECT_EQ(w.shape_cap[SHAPE_T], 100);
  // The two shares add up to 100.
  EXPECT_EQ(w.shape_share[SHAPE_K], 34);
  EXPECT_EQ(w.shape_share[SHAPE_J], 66);
  for (uint32_t v : w.tumo_req) EXPECT_EQ(v, 0u);
  EXPECT_EQ(w.trap_on + w.trap_hai + w.nullified + w.act_state + w.syo_waza + w.free_sel + w.dora_open, 0u);
  EXPECT_EQ(w.waza_use[3] + w.cpu_wait[3] + w.naki_word[2], 0u);
  // This strength starts at 100 while the two below start at 0, so the test sets each to the
  // opposite beforehand.
  EXPECT_EQ(w.str_tumi, 100u);
  EXPECT_EQ(w.str_kouka + w.str_riti, 0u);
}

TEST_F(Upkeep, ActivationAtTheDiscardBecomesTheReference) {
  struct Case {
    uint32_t state;
    int result;
  };
  // The two known states map to results 1 and 2; another value and 0 both give 0.
  for (const Case& c : {Case{ACT_SUTE, 1}, Case{ACT_SUTE_RITI, 2}, Case{3, 0}, Case{0, 0}}) {
    team_waza_blk& w = team(0).waza;
    w.use.in_use = 1;
    w.use.rec.team_id = team(0).team_id;
    // Member and instance ids differ clearly, so a swap of the two in the reference would be
    // caught.
    w.use.rec.member_id = 300;
    w.use.rec.inst_id = 70000;
    w.work.disp_word = 4;
    tbl_->waza_pend.in_use = 1;
    // A stale entry shows that the reference is cleared even when no activation follows.
    tbl_->sys.waza_ref2[0] = 9;
    w.act_state = c.state;
    EXPECT_EQ(sute_waza_chk(&team(0), &seat(0)), c.result);
    // The state is consumed whatever the result, so the same activation cannot fire again at a
    // later discard.
    EXPECT_EQ(w.act_state, 0u);
    const int32_t* ref = tbl_->sys.waza_ref2;
    if (c.result) {
      EXPECT_EQ(ref[0], 2);
      EXPECT_EQ(uint32_t(ref[1]), team(0).team_id);
      EXPECT_EQ(ref[2], 300);
      EXPECT_EQ(ref[3], 70000);
      EXPECT_EQ(w.work.disp_word, 0u);
      EXPECT_EQ(tbl_->waza_pend.in_use, 0u);
    } else {
      // The bitwise or is 0 only when all four entries are, and the pending technique stays
      // untouched in this case.
      EXPECT_EQ(ref[0] | ref[1] | ref[2] | ref[3], 0);
      EXPECT_EQ(tbl_->waza_pend.in_use, 1u);
    }
    EXPECT_EQ(team_list.num, 2) << "the server's teams are registered for the lookups";
  }
}

TEST_F(Upkeep, QueriesOfHalvingAndBars) {
  EXPECT_EQ(ten_hanbun_chk(&team(0)), 0u);
  team(0).waza.kouka_slot[KSLOT_DEF_HALVE] = 7;
  EXPECT_EQ(ten_hanbun_chk(&team(0)), 7u);
  team(0).waza.kouka_cnt[WAZA_TEN_HALVE] = 3;
  // The slot still holds 7, yet the running counter takes precedence and yields a plain 1, not its
  // own 3.
  EXPECT_EQ(ten_hanbun_chk(&team(0)), 1u);
  btl_member m{};
  EXPECT_EQ(member_bar_chk(&m), 0);
  m.bar[1] = 1;
  EXPECT_EQ(member_bar_chk(&m), 1);
}

// Worn items, on members built from the game's own data.
class Items : public ServerTable {
 protected:
  void SetUp() override {
    ServerTable::SetUp();
    real_data();
  }
  // A shuffled wall with the first indicator shown.
  static void deal() {
    // The order matters: tiles are dealt from the shuffled wall, and the indicator is opened after
    // that.
    yama_shuffle();
    haipai_deal();
    dora_open();
  }
  // The indicator names the kind before the dora, so the table is needed to get the dora itself.
  static int dora_kind() { return dora_next_tbl[pai_kind(dora_hai_get(0))]; }
};

TEST_F(Items, ChargingItemsChargeByTheMembersPower) {
  deal();
  for (int item : {0, int(ITEM_NAKI_CHARGE), int(ITEM_DORA_DISCARD)}) {
    SCOPED_TRACE(item);
    real_member(0, 0, 1, item);
    btl_member& m = team(0).member[0];
    ASSERT_GT(m.member_val[PARA_CHARGE], 0u);
    // Leaves room in the gauge, so that the cap does not cut the expected step.
    m.clv_max = 9;
    const uint32_t step = m.member_val[PARA_CHARGE] * 5;
    naki_charge(&team(0));
    EXPECT_EQ(m.gauge, item == ITEM_NAKI_CHARGE ? step : 0u);
    m.gauge = 0;
    dora_charge(&team(0), pai_make(dora_kind(), 3));  // any copy of the kind
    EXPECT_EQ(m.gauge, item == ITEM_DORA_DISCARD ? step : 0u);
    m.gauge = 0;
    // Gives the kind after the dora and wraps from 34 to 1, so it is never the dora kind itself.
    dora_charge(&team(0), pai_make(dora_kind() % PAI_KINDS + 1, 0));
    EXPECT_EQ(m.gauge, 0u);
    // With dora switched off even the right tile charges nothing. The flag is restored afterwards
    // because the loop goes on with the next item.
    rk3()->dora_off = 1;
    dora_charge(&team(0), pai_make(dora_kind(), 0));
    EXPECT_EQ(m.gauge, 0u);
    rk3()->dora_off = 0;
  }
}

TEST_F(Items, SpItemsRestoreWithinTheMaximum) {
  real_member(0, 0, 1, ITEM_SP_RECOVER);
  btl_member& m = team(0).member[0];
  // The flat 100 restored at the hand reset further down must fit under the maximum for its check
  // to hold.
  ASSERT_GE(m.sp_max, 100u);
  m.sp = 0;
  sp_recover(&team(0));
  EXPECT_EQ(m.sp, m.sp_max / 10);
  // One below the maximum, a tenth would overshoot, so the result is clipped.
  m.sp = m.sp_max - 1;
  sp_recover(&team(0));
  EXPECT_EQ(m.sp, m.sp_max);
  real_member(0, 0, 1, ITEM_SP_HAND);
  m.sp = 0;
  sp_recover(&team(0));
  EXPECT_EQ(m.sp, 0u) << "not the call item";
  team_reset(&team(0), &seat(0));
  EXPECT_EQ(m.sp, 100u);
  // With 30 missing the flat 100 is clipped in the same way.
  m.sp = m.sp_max - 30;
  team_reset(&team(0), &seat(0));
  EXPECT_EQ(m.sp, m.sp_max);
}

TEST_F(Items, DoraChargeBonusFollowsTheDoraHeld) {
  deal();
  real_member(0, 0, 1, ITEM_DORA_CHARGE);
  btl_member& m = team(0).member[0];
  m.clv_max = 9;
  const int d = dora_kind();
  int held = 0;
  // Counted from the dealt hand, as the wall is random. Two dora tiles, for example, mean a bonus
  // of 20 on top of the member's normal charge.
  for (pai h : seat(0).tehai) held += pai_kind(h) == d;
  m.gauge = 0;
  waza_turn_upkeep(&team(0), &seat(0));
  EXPECT_EQ(m.work[MEMBER_WORK_DORA_BONUS], 10u * uint32_t(held));
  EXPECT_EQ(m.gauge, m.member_val[PARA_CHARGE] + 10u * uint32_t(held));
  rk3()->dora_off = 1;
  waza_turn_upkeep(&team(0), &seat(0));
  // The bonus is worked out anew each turn, so the value of the last turn must not linger.
  EXPECT_EQ(m.work[MEMBER_WORK_DORA_BONUS], 0u);
}

TEST_F(Items, KanItemMakesTheNextIndicatorPointAtAHeldKind) {
  deal();
  real_member(0, 0, 1, ITEM_KAN_TUMI);
  seki_rec& k = seat(0);
  // A concealed kan of north: its indicator west is made unavailable, so the
  // item falls back to the next wanted kind.
  for (int c = 0; c < 4; ++c) {
    // West is the indicator that points at north, so the hand must hold none that could be used
    // for the exchange.
    const pai w = pai_make(PAI_SYA, c);
    for (int j = 0; j < HAND_SLOTS; ++j)
      if (k.tehai[j] == w) k.tehai[j] = 0;
  }
  // Marks the remaining west tiles as taken, which rules north out although the kan holds four of
  // it.
  for (yama_cell& y : rk3()->yama)
    if (pai_kind(y.hai) == PAI_SYA) y.state = YAMA_TAKEN;
  naki_opt kan{NAKI_ANKAN, 0, 4, 0, {pai_make(PAI_PEI, 0), pai_make(PAI_PEI, 1), pai_make(PAI_PEI, 2), pai_make(PAI_PEI, 3)}};
  k.naki[0] = kan;
  k.naki_num = 1;
  // Indicators lie two cells apart from dora_pos onwards, and the position wraps at the end of the
  // wall.
  const int next = (rk3()->dora_pos + 2 * rk3()->dora_num) % YAMA_CELLS;
  kan_tumi_item(&team(0), &k);
  const int got = dora_next_tbl[pai_kind(rk3()->yama[next].hai)];
  int cnt = 0, best = 0;
  for (int j = 0; j < 14; ++j) cnt += pai_kind(k.tehai[j]) == got;
  for (int kind = 1; kind <= PAI_KINDS; ++kind) {
    // North is left out of the best count because no indicator for it can be had.
    if (kind == PAI_PEI) continue;
    int n = 0;
    for (int j = 0; j < 14; ++j) n += pai_kind(k.tehai[j]) == kind;
    best = n > best ? n : best;
  }
  EXPECT_NE(got, PAI_PEI);
  EXPECT_GE(cnt, 1);
  EXPECT_EQ(cnt, best) << "a kind held most often among those with a usable tile";
  // With the maximum number of indicators open there is no next cell to change.
  rk3()->dora_num = DORA_MAX;
  const auto before = rk3()->yama[0].hai;
  kan_tumi_item(&team(0), &k);
  EXPECT_EQ(rk3()->yama[0].hai, before) << "no next indicator, nothing swapped";
}

}  // namespace
