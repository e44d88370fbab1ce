// The server's technique road: the payment of a pending technique and the
// reaction techniques found after an action.
#include "match/ser_waza.h"

#include <vector>

#include "base/gameflag.h"
#include "match/seat_lookup.h"
#include "match/ser_fixture.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_set.h"

namespace {

class SerWaza : public SerTest {
 protected:
  mjbtlteam& team(int k) { return ser_tbl->team[k]; }
  // Makes the first technique of the team's first member technique id,
  // usable by that member and free of bars and pending marks.
  waza_rec& give(int k, int id) {
    // The first record is always the one used, so a second call for the same team overwrites what
    // the first call returned. The reference points into the server's table and shows what the
    // code under test does to the record.
    btl_member& m = team(k).member[0];
    if (m.waza_num == 0) m.waza_num = 1;
    waza_rec& w = m.waza[0];
    w.waza_id = int16_t(id);
    w.mask = ~0u;
    w.pending = 0;
    m.bar[0] = m.bar[1] = 0;
    return w;
  }
  // The pending entry holds a copy, so changes made to the record afterwards do not reach it.
  // Payment looks up the record the member holds and counts the use there.
  void pend(const waza_rec& w) {
    ser_tbl->waza_pend = {};
    ser_tbl->waza_pend.in_use = 1;
    ser_tbl->waza_pend.rec = w;
  }
  seki_rec* hand(int k) { return mng_hand_of_team(&team(k)); }
};

TEST_F(SerWaza, PaymentNeverLeavesSpOrGaugeBelowZero) {
  deal(1, 2);
  struct pay_case {
    uint32_t sp, gauge, req_sp, req_gauge, free_flag, want_sp, want_gauge;
  };
  // The sums are unsigned, so a plain subtraction would wrap. In the third row 10 less 0xFFFFFFF0
  // would come out as 26, more than was held, where 0 is wanted. The first row is the plain case:
  // 100 - 30 = 70 and 1200 - 500 = 700.
  const pay_case cases[] = {
      {100, 1200, 30, 500, 0, 70, 700},
      {10, 100, 30, 500, 0, 0, 0},       // more than held: floored at 0
      {10, 100, 0xFFFFFFF0u, 0xFFFFFFF0u, 0, 0, 0},
      {10, 100, 30, 500, 1, 10, 100},    // free: nothing taken
  };
  for (const pay_case& c : cases) {
    SCOPED_TRACE(c.req_sp);
    waza_rec& w = give(0, 7);
    btl_member& m = team(0).member[0];
    m.sp = c.sp;
    m.gauge = c.gauge;
    m.clv_max = 5;
    w.req[REQ_SP] = c.req_sp;
    w.req[REQ_GAUGE] = c.req_gauge;
    w.free_flag = uint8_t(c.free_flag);
    // Cleared for every case, as the same record and team are used again and the counters would
    // add up.
    w.use_cnt = 0;
    team(0).waza.waza_use[7] = 0;
    team(0).waza.turn_use = 0;
    pend(w);
    ASSERT_EQ(waza_act_ctx(), 1);
    ASSERT_EQ(waza_pay(), 1);
    EXPECT_EQ(m.sp, c.want_sp);
    EXPECT_EQ(m.gauge, c.want_gauge);
    // The level follows from the gauge left after payment, divided down to whole levels.
    EXPECT_EQ(m.clv, c.want_gauge / CLV_GAUGE);
    EXPECT_EQ(w.use_cnt, 1u);
    EXPECT_EQ(team(0).waza.waza_use[7], 1u);
    EXPECT_EQ(team(0).waza.turn_use, 1u);
  }
}

TEST_F(SerWaza, PaymentSetsComputerWaitsByDifficulty) {
  deal(1, 2);
  // A few words of game save are enough for the difficulty word.
  struct flag_swap {
    // Saved before the constructor body swaps the buffer. The destructor puts the old state back
    // before buf is freed, also when a failed assertion leaves the test early, so the global never
    // points to freed memory.
    gameflag_state saved = gameflag;
    std::vector<uint8_t> buf = std::vector<uint8_t>(64);
    flag_swap() { gameflag.buf = buf.data(); }
    ~flag_swap() { gameflag = saved; }
  } swap;
  // Lowest waits by difficulty, which shrink as it rises. Difficulty 0 gives 7 to 9 for the
  // technique and 4 to 5 for the team, difficulty 3 gives 2 to 4 and 1 to 2.
  const uint32_t lo_id[4] = {7, 5, 3, 2}, lo_team[4] = {4, 3, 2, 1};
  for (int d = 0; d < 4; ++d) {
    gameflag_set_i32(GF_DIFFICULTY, d);
    // The waits may differ within their range from one payment to the next, so a single try would
    // prove little.
    for (int rep = 0; rep < 8; ++rep) {
      waza_rec& w = give(1, 12);
      pend(w);
      ASSERT_EQ(waza_pay(), 1);
      EXPECT_GE(team(1).waza.cpu_wait[12], lo_id[d]);
      EXPECT_LE(team(1).waza.cpu_wait[12], lo_id[d] + 2);
      EXPECT_GE(team(1).waza.cpu_wait_team, lo_team[d]);
      EXPECT_LE(team(1).waza.cpu_wait_team, lo_team[d] + 1);
    }
  }
}

TEST_F(SerWaza, APendingRecordNoLongerHeldIsNeitherPaidNorApplied) {
  deal(1, 2);
  // A copy this time and not a reference: the changed instance id goes only into the pending
  // entry, and the member's record keeps its own. The two no longer match, so both calls return 0.
  waza_rec w = give(0, 7);
  w.inst_id = 0xDEAD;
  pend(w);
  const uint32_t sp = team(0).member[0].sp;
  EXPECT_EQ(waza_act_ctx(), 0);
  EXPECT_EQ(waza_pay(), 0);
  EXPECT_EQ(team(0).member[0].sp, sp);
  EXPECT_EQ(team(0).waza.turn_use, 0u);
}

TEST_F(SerWaza, RiichiReactionNeedsAPositiveCounterOfTheOpponent) {
  deal(1, 2);
  waza_rec& w = give(1, 146);
  // Names team 0 as the one that acted, so the reaction is looked for at its opponent, team 1.
  waza_req_team(&team(0));
  for (uint32_t cnt : {0u, 1u, 1000u}) {
    SCOPED_TRACE(cnt);
    team(1).waza.kouka_cnt[146] = cnt;
    waza_rec* r = hanno_waza_146();
    EXPECT_EQ(r, cnt ? &w : nullptr);
    // The mark holds the id of the team that acted, not of the one that reacts, and a search that
    // finds nothing sets it back to 0.
    EXPECT_EQ(ser_tbl->react_team, cnt ? team(0).team_id : 0u);
  }
  // Pending techniques are not found.
  w.pending = 1;
  EXPECT_EQ(hanno_waza_146(), nullptr);
  EXPECT_EQ(ser_tbl->react_team, 0u);
}

TEST_F(SerWaza, RonInRiichiWithDoraOffSkipsTheKanReactionOnly) {
  deal(1, 2);
  waza_req_team(&team(0));
  hand(0)->riti = 1;
  // The three records of this test are one and the same, with its id changed in turn. The pointer
  // comparisons therefore work only because a single technique can be found at each step.
  waza_rec& w140 = give(1, 140);
  team(1).waza.kouka_cnt[140] = 3;
  EXPECT_EQ(hanno_waza_ron(), &w140);
  sys().dora_off = 1;
  EXPECT_EQ(hanno_waza_ron(), nullptr);
  // 41 still answers.
  waza_rec& w41 = give(1, 41);
  team(1).waza.kouka_cnt[41] = 2;
  EXPECT_EQ(hanno_waza_ron(), &w41);
  // So does 139, when the last discard is in the opponent's tile list.
  waza_rec& w139 = give(1, 139);
  ASSERT_GT(sys().kawa_num, -1);
  sys().kawa[0] = {};
  // The discard is written by hand: the same tile is put on the river as its only entry and into
  // the opponent's list, which is the match that 139 needs.
  sys().kawa[0].hai = hand(1)->tehai[0];
  sys().kawa_num = 1;
  hand(1)->list1_num = 1;
  hand(1)->list1_hai[0] = hand(1)->tehai[0];
  // With 41's counter at 0 only the tile list can bring the answer. No counter is set for 139.
  team(1).waza.kouka_cnt[41] = 0;
  EXPECT_EQ(hanno_waza_ron(), &w139);
}

TEST_F(SerWaza, FourSeatTablesHaveNoTechniqueRoad) {
  deal(2, 4);
  // The same technique and a positive counter are found at a table of two, so the number of seats
  // alone makes the difference here.
  give(1, 146);
  team(1).waza.kouka_cnt[146] = 5;
  waza_req_team(&team(0));
  EXPECT_EQ(hanno_waza_146(), nullptr);
  EXPECT_EQ(hanno_waza_naki(), nullptr);
  EXPECT_EQ(waza_list_chk(&team(0), 2), 0);
  EXPECT_EQ(algo_make_16(&team(0)), 0);
  EXPECT_EQ(grd_waza_chk_cur(), 0);
}

TEST_F(SerWaza, RequestsNameTheTeamOrTheRecord) {
  deal(1, 2);
  waza_req_team(&team(1));
  EXPECT_EQ(sys().waza_req_a[0], 1);
  // A request for a team leaves the member at 0, while one for a record also fills in the member
  // and the instance.
  EXPECT_EQ(sys().waza_req_a[1], int32_t(team(1).team_id));
  EXPECT_EQ(sys().waza_req_a[2], 0);
  EXPECT_EQ(mng_waza_team(), &team(1));
  const waza_rec& w = give(0, 9);
  waza_req_rec_a(&w);
  EXPECT_EQ(sys().waza_req_a[1], int32_t(w.team_id));
  EXPECT_EQ(sys().waza_req_a[2], int32_t(w.member_id));
  EXPECT_EQ(sys().waza_req_a[3], int32_t(w.inst_id));
  EXPECT_EQ(mng_aite_team_hand(hand(0)), &team(1));
}

TEST_F(SerWaza, ATechniqueSetInUseForTheTurnIsPaidOnceAndApplied) {
  deal(1, 2);
  mjbtlteam* t = mng_team_turn();
  ASSERT_NE(t, nullptr);
  // Which team has the turn depends on the deal, so its index is worked out from its place in the
  // server's array.
  const int k = int(t - &team(0));
  waza_rec& w = give(k, 7);
  btl_member& m = team(k).member[0];
  w.code = 19;  // a free draw choice
  w.para[KP_AMOUNT] = 1;
  w.free_flag = 0;
  w.req[REQ_SP] = 30;
  w.req[REQ_GAUGE] = 0;
  m.sp = 100;
  t->waza.turn_use = 0;
  t->waza.waza_use[7] = 0;
  t->waza.free_sel = 0;
  // Has to follow the price and the cleared counters above, as it puts the record into use in the
  // state it then has.
  cc_set_waza(&w, t, nullptr, 0);
  ser_tbl->stat = 119;
  mng_pks_all(PKS_IDLE);
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 120u) << "shown, not missed";
  EXPECT_EQ(m.sp, 70u);
  // A display holds the machine until it is reported as shown, so that is done before each step.
  // The limit of 12 ends the test if stat 129 is never reached.
  for (int n = 0; n < 12 && ser_tbl->stat != 129; ++n) {
    if (kari.mode == uint32_t(KARI_DRAW)) act_sta_draw(kari.draw_stat);
    ser_stat_main();
  }
  EXPECT_EQ(ser_tbl->stat, 129u) << "the free draw choice of the turn";
  // 100 - 30 = 70 was already reached at stat 120, so a second payment on the way to 129 would
  // show here as 40.
  EXPECT_EQ(m.sp, 70u) << "paid once";
  EXPECT_EQ(t->waza.turn_use, 1u);
  EXPECT_NE(t->waza.mes.kind, uint32_t(KMES_UNUSABLE));
}

}  // namespace
