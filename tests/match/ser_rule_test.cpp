// The server's rule wrappers: they work on the server's copies, leave the
// current round state as they found it, and keep their own small rules (the
// discard, the hidden indicators at a win, the option cursor).
#include <algorithm>

#include "match/seat_lookup.h"
#include "match/ser_fixture.h"
#include "rules/hai_check.h"
#include "rules/pai.h"

namespace {

using SerRule = SerTest;

struct wrapper_case {
  const char* name;
  void (*call)();
};

// The lambdas supply arguments or drop a result, since a plain function pointer must match the
// signature exactly. The entries run in this order on one hand, so each wrapper starts from what
// the one before it left.
const wrapper_case wrappers[] = {
    {"tumo", mng_tumo},
    {"turn_upkeep", mng_turn_upkeep},
    {"sute", [] { mng_sute(); }},
    {"turn_next", mng_turn_next},
    {"naki_chk", [] { mng_naki_chk(); }},
    {"naki_next_set", [] { mng_naki_next_set(255); }},
    {"naki_next", [] { mng_naki_next(); }},
    {"rinshan", mng_rinshan},
    {"sort", mng_tehai_sort_all},
    {"ura_luck", [] { mng_ura_luck(0); }},
    {"ryu", mng_ryu},
    {"ctx_touch", [] { mng_ctx_touch(); }},
    {"ctx_nop", mng_ctx_nop},
    {"dora_next", mng_dora_next},
    {"kyoku_init", mng_kyoku_init},
};

TEST_F(SerRule, EveryWrapperLeavesTheCurrentRoundStateAsFound) {
  deal(1, 2);
  rk3_sys* client = rk3();
  for (const wrapper_case& w : wrappers) {
    SCOPED_TRACE(w.name);
    // A wrapper makes the server's round state current and has to put the former one back on every
    // path. A missing pop would leave later code working on the wrong copy, so the pointer and the
    // depth are both checked.
    const int depth = sys_ctx.depth;
    w.call();
    EXPECT_EQ(rk3(), client);
    EXPECT_EQ(sys_ctx.depth, depth);
  }
  // Also when the turn seat belongs to no team and the wrappers return early.
  for (uint32_t k = 0; k < ser_tbl->team_num; ++k) ser_tbl->team[k].player_id += 1000;
  // The shifted player ids match no seat any more, so this pass covers the early exits, where a
  // pop is easily forgotten.
  for (const wrapper_case& w : wrappers) {
    SCOPED_TRACE(w.name);
    w.call();
    EXPECT_EQ(rk3(), client);
    EXPECT_EQ(sys_ctx.depth, 0);
  }
}

TEST_F(SerRule, WrappersWorkOnTheServersCopyAndRegisterItsTeams) {
  deal(2, 4);
  // Both counters are read before the draw, since the two copies need not hold the same number.
  const int drawn = sys().drawn;
  const int client_drawn = rk3()->drawn;
  mng_tumo();
  EXPECT_EQ(sys().drawn, drawn + 1);
  EXPECT_EQ(rk3()->drawn, client_drawn) << "the client's copy is left alone";
  ASSERT_EQ(team_list.num, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(team_list.team[k], &ser_tbl->team[k]);
    // The hand is looked up through the team's seat and not through k, as a team's index and its
    // seat are separate numbers.
    EXPECT_EQ(team_list.hand[k], &sys().seki[ser_tbl->team[k].seat]);
  }
}

TEST_F(SerRule, DiscardOfASeatWithoutTeamStillDiscards) {
  deal(1, 2);
  mng_tumo();
  seki_rec& h = turn_seat();
  h.sel_pai = h.tehai[3];
  h.riti_req = 0;
  // Kept aside before the discard, because h refers to the live hand, which the discard changes.
  const pai x = h.sel_pai;
  for (uint32_t k = 0; k < ser_tbl->team_num; ++k) ser_tbl->team[k].player_id += 1000;
  EXPECT_EQ(mng_sute(), 0);
  ASSERT_EQ(sys().kawa_num, 1);
  EXPECT_EQ(sys().kawa[0].hai, x);
  for (pai p : h.tehai) EXPECT_NE(p, x);
}

TEST_F(SerRule, DiscardOfATileNotInTheHandTakesTheLastTile) {
  deal(1, 2);
  mng_tumo();
  seki_rec& h = turn_seat();
  // After the draw slot 13 is the last of the 14 tiles, the one the discard falls back on.
  const pai last = h.tehai[13];
  h.sel_pai = 0;
  // Looks for the first kind of which the hand holds no tile, so the chosen tile cannot match any
  // slot. The assertion after the loop guards against finding none.
  for (int k = 1; k <= PAI_KINDS && !h.sel_pai; ++k)
    if (std::none_of(h.tehai, h.tehai + HAND_SLOTS, [k](pai p) { return pai_kind(p) == k; }))
      h.sel_pai = pai_make(k, 0);
  ASSERT_NE(h.sel_pai, 0);
  mng_sute();
  ASSERT_EQ(sys().kawa_num, 1);
  EXPECT_EQ(sys().kawa[0].hai, last);
  char why[256];
  // The tile check takes no round state and reads the current one, so the server's is made current
  // around the call.
  ASSERT_TRUE(rk3_sys_push(&sys()));
  EXPECT_TRUE(hai_check(why, sizeof why)) << why;
  rk3_sys_pop();
}

int held(const seki_rec& w, int kind) {
  int n = 0;
  for (int i = 0; i < 14; ++i) n += pai_kind(w.tehai[i]) == kind;
  return n;
}

TEST_F(SerRule, HiddenIndicatorsAtAWin) {
  deal(1, 2);
  // A second indicator is turned so that the flags can be told apart: 0 and 1 are shown and must
  // be set, 2 is not and must stay clear.
  mng_dora_next();
  ASSERT_EQ(sys().dora_num, 2);
  seki_rec& w = turn_seat();
  mjbtlteam& t = ser_tbl->team[w.seat];

  // No chance: nothing moves, but every shown indicator is flagged.
  t.waza.jk_rate[JK_URA] = 0;
  // The whole wall is copied, since moving an indicator would change its cells.
  yama_cell before[YAMA_CELLS];
  std::memcpy(before, sys().yama, sizeof before);
  mng_ura_luck(w.position);
  EXPECT_EQ(std::memcmp(before, sys().yama, sizeof before), 0);
  EXPECT_EQ(sys().ura_flag[0], 1);
  EXPECT_EQ(sys().ura_flag[1], 1);
  EXPECT_EQ(sys().ura_flag[2], 0);

  // A sure chance: the first hidden indicator shows a kind the winner holds most.
  t.waza.jk_rate[JK_URA] = 100;
  // At a rate of 100 the outcome no longer depends on chance. The position of the hidden indicator
  // is wrapped round the wall's end when it is read back.
  mng_ura_luck(w.position);
  const pai ura = sys().yama[(sys().dora_pos + 137) % YAMA_CELLS].hai;
  int most = 0;
  for (int k = 1; k <= PAI_KINDS; ++k) most = std::max(most, held(w, k));
  // An indicator makes the kind after it dora, so its kind goes through the table first. Counts
  // are compared and not kinds, because several kinds may tie for the most.
  EXPECT_EQ(held(w, dora_next_tbl[pai_kind(ura)]), most);
}

TEST_F(SerRule, OptionCursorEndsAfterTheLastOptionAndPassesRiichiRon) {
  deal(2, 4);
  rk3_sys& s = sys();
  // The option list is written by hand: seat 1 in riichi with flag 1, then seat 2 without riichi
  // and with flag 4. Only the first may be marked as having passed a ron.
  s.opt_num = 2;
  s.opt_cursor = 0;
  s.opt_seat[0] = 1;
  s.opt_flag[0] = 1;
  s.seki[1].riti = 1;
  s.opt_seat[1] = 2;
  s.opt_flag[1] = 4;
  // The stat goes to the team of the option under the cursor, and the team checked beside it stays
  // idle.
  mng_naki_next_set(255);
  EXPECT_EQ(ser_tbl->team[1].pks, 255u);
  EXPECT_EQ(ser_tbl->team[0].pks, uint32_t(PKS_IDLE));
  EXPECT_EQ(s.caller, s.seki[1].position);
  // Returns 0 while another option follows and 1 once the cursor has passed the last, so two
  // options give 0 and then 1.
  EXPECT_EQ(mng_naki_next(), 0);
  EXPECT_EQ(s.seki[1].ron_pass, 1) << "a riichi seat that passed a ron";
  EXPECT_EQ(mng_naki_next(), 1);
  EXPECT_EQ(s.seki[2].ron_pass, 0);
}

TEST_F(SerRule, EndChecksAndPhaseTable) {
  deal(1, 2);
  EXPECT_EQ(mng_ten_end_chk(), 0);
  // Each end check is asked before and after the one value that decides it, first a seat's points
  // at zero and then the round wind at 2.
  sys().seki[1].ten = 0;
  EXPECT_EQ(mng_ten_end_chk(), 1);
  EXPECT_EQ(mng_turn_end_chk(), 0);
  sys().bakaze = 2;
  EXPECT_EQ(mng_turn_end_chk(), 1);
  struct {
    int s, f, want;
  } rows[] = {{2, 17, 1}, {2, 2, 0}, {3, 2, 1},   {4, 17, 1}, {4, 1, 0},
              {6, 14, 1}, {8, 1, 1}, {18, 18, 1}, {5, 5, 0}};
  for (const auto& r : rows) EXPECT_EQ(mng_kind_phase_chk(r.s, r.f), r.want) << r.s << " " << r.f;
}

}  // namespace
