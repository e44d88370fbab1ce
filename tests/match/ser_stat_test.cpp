// The round state machine's hand-offs: decisions answered through the asked
// or the acting slot, branches, displays, the deal-time choices and the
// random draw choice.
#include "match/ser_fixture.h"
#include "rules/hai_query.h"

namespace {

class SerStat : public SerTest {
 protected:
  // Puts the machine on stat s with only team k not idle.
  void at(uint32_t s, int k) {
    // Setting all teams idle has to come before team k's own state, which it would otherwise
    // overwrite. The slots are cleared so that an answer to an earlier decision is not taken for
    // this one.
    ser_tbl->stat = s;
    mng_pks_all(PKS_IDLE);
    ser_tbl->team[k].pks = s;
    slot_phase_clr();
    slot_res_clr();
  }
  mjbtlteam* copy_of(int k) { return mj_client.chr[k]->team; }
};

TEST_F(SerStat, AComputerTeamAnswersThroughItsOwnSlot) {
  deal(1, 2);
  at(118, 1);
  ser_stat_main();
  EXPECT_EQ(kari.mode, uint32_t(KARI_ACT));
  EXPECT_EQ(kari.act_stat, 118u);
  EXPECT_EQ(copy_of(1)->pks, 118u) << "the records went to the client";
  // Slot 0 is the one asked, yet the computer team's answer arrives in another slot, so the
  // machine has to look at both.
  EXPECT_EQ(ser->slot[0].phase, PHASE_ACT);

  act_sta_end(copy_of(1), 200);  // neither the stat nor a branch
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 118u) << "an unknown answer leaves the decision open";

  act_sta_end(copy_of(1), 118);
  EXPECT_EQ(ser->slot[0].act_res, 0u) << "only team B's slot holds the answer";
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 119u);
}

TEST_F(SerStat, BranchesOfTheDiscard) {
  deal(2, 4);
  at(255, 2);
  sys().caller = 2;
  // Cleared first, so that the winner checked below can only come from the branch to 334.
  sys().winner = NONE_POS;
  ser_stat_main();
  act_sta_end(copy_of(2), 334);
  sys().caller = 2;  // the answer copied the client's round state back
  ser_stat_main();
  EXPECT_EQ(sys().winner, 2) << "the calling seat wins";
  EXPECT_EQ(ser_tbl->stat, 334u);
}

TEST_F(SerStat, DisplaysCompleteOnlyForTheirOwnStat) {
  deal(1, 2);
  ser_tbl->stat = 116;
  mng_pks_all(PKS_IDLE);
  ser_stat_main();
  EXPECT_EQ(kari.mode, uint32_t(KARI_DRAW));
  EXPECT_EQ(kari.draw_stat, 116u);
  // A finished display counts only if it names the current stat. 131 leaves the machine at 116,
  // while 116 ends the display and lets the next step go on to 139.
  act_sta_draw(131);
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 116u);
  act_sta_draw(116);
  EXPECT_EQ(kari.mode, uint32_t(KARI_NONE));
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 139u);
  for (uint32_t k = 0; k < 2; ++k) EXPECT_EQ(ser_tbl->team[k].pks, 139u) << "the team end";
}

TEST_F(SerStat, DealTimeChoices) {
  deal(2, 4);
  ser_tbl->stat = 35;
  mng_pks_all(35);
  ser_stat_main();
  // All four client copies answer before the machine is stepped again.
  for (int k = 0; k < 4; ++k) mng_team_set37(copy_of(k));
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 37u);
  EXPECT_EQ(copy_of(3)->pks, uint32_t(PKS_SEL1)) << "the records went to the client";

  // The same stat now leads to 38 because the teams hold the second choice: their state picks the
  // road.
  ser_tbl->stat = 35;
  mng_pks_all(PKS_SEL2);
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 38u);
}

TEST_F(SerStat, DrawChoiceNeverTheNextDrawsKind) {
  deal(1, 2);
  ser_tbl->tumo_choice = 1;
  int moved = 0;
  for (int turn = 0; turn < 20; ++turn) {
    SCOPED_TRACE(turn);
    rk3_sys& s = sys();
    // Read before the step, since the draw moves the wall pointer on.
    const pai next = s.yama[s.yama_ptr].hai;
    ser_tbl->stat = 130;
    ser_stat_main();
    seki_rec& h = turn_seat();
    const pai got = h.tehai[13];
    EXPECT_NE(pai_kind(got), pai_kind(next));
    moved += got != next;
    // The drawn tile goes straight out again, so each of the 20 turns starts with slot 13 free for
    // the next draw.
    h.sel_pai = got;
    mng_sute();
    mng_turn_next();
  }
  EXPECT_EQ(moved, 20);
}

}  // namespace
