// The driver's dispatchers and the speech chances over a dealt hand.
#include "match/act_hdl.h"
#include "match/match_drv.h"
#include "match/ser_fixture.h"
#include "match/serifu_chance.h"

namespace {

class DrvTest : public SerTest {
 protected:
  void SetUp() override {
    SerTest::SetUp();
    deal(2, 4);
    mng_to_chr_copy();
    mj_drv = {};
    serifu_chance_reset();
  }
  ser_slot* slot_of(int seat) { return slot_find(mj_client.chr[seat]->team->player_id); }
  void show(uint32_t s) {
    kari.mode = KARI_DRAW;
    kari.draw_stat = s;
    draw_wat();
  }
};

TEST_F(DrvTest, AShownStatIsReportedOnceAndANewOneRestarts) {
  ser_slot* own = slot_of(0);
  show(151);
  EXPECT_EQ(own->draw_done, 151u);
  EXPECT_EQ(kari.mode, uint32_t(KARI_NONE));
  own->draw_done = 0;
  show(151);
  EXPECT_EQ(own->draw_done, 0u) << "already reported";
  show(376);
  EXPECT_EQ(own->draw_done, 0u) << "376 reports on its second call";
  show(376);
  EXPECT_EQ(own->draw_done, 376u);
}

TEST_F(DrvTest, AComputerSeatAnswersThroughItsOwnSlot) {
  for (int i = 0; i < 4; ++i) slot_of(i)->act_res = 0;
  for (int i = 0; i < 4; ++i) mj_client.chr[i]->team->pks = PKS_IDLE;
  mj_client.chr[2]->team->pks = 115;
  act_chr();
  EXPECT_EQ(slot_of(2)->act_res, 115u);
  EXPECT_EQ(slot_of(0)->act_res, 0u);
  // Answered once: the same stat is not handled again.
  slot_of(2)->act_res = 0;
  act_chr();
  EXPECT_EQ(slot_of(2)->act_res, 0u);
}

TEST_F(DrvTest, TheDealChoiceMovesTheTeamOn) {
  mjgamechr* c = mj_client.chr[1];
  for (int i = 0; i < 4; ++i) mj_client.chr[i]->team->pks = PKS_IDLE;
  c->team->pks = 35;
  act_chr();
  for (uint32_t k = 0; k < ser_tbl->team_num; ++k)
    if (ser_tbl->team[k].player_id == c->team->player_id) {
      EXPECT_EQ(ser_tbl->team[k].pks, uint32_t(PKS_SEL1));
    }
}

TEST_F(DrvTest, SpeechChancesSpaceTheLinesOfASeat) {
  mjgamechr* c = mj_client.chr[1];
  c->hand->sute_num = 10;
  serifu_st.last_turn = 0;
  EXPECT_EQ(serifu_chance(c), 1) << "the special line at discard 8 to 13";
  EXPECT_EQ(c->team->waza.serifu_st[0], 1u);
  EXPECT_EQ(serifu_chance(c), -1) << "never twice in a row";
  serifu_st.last = nullptr;
  c->hand->sute_num = 30;
  serifu_st.last_turn = 0;
  const int again = serifu_chance(c);
  EXPECT_EQ(again, 0) << "the special line comes once; a long gap gives an ordinary line";
  serifu_st.last = nullptr;
  serifu_st.last_turn = 0;
  c->hand->riti = 1;
  const serifu_chance_rec before = serifu_st;
  EXPECT_EQ(serifu_chance(c), -1) << "a seat in riichi keeps quiet";
  EXPECT_EQ(serifu_st.count, before.count);
}

TEST_F(DrvTest, EachTeamRollsOnceForTheOpeningRemark) {
  for (int i = 0; i < 4; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 0;
  serifu_chance_all();
  EXPECT_FALSE(serifu_chance_all()) << "one remark, or every team has rolled";
  serifu_st.count = 0;
  for (int i = 0; i < 4; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
  EXPECT_FALSE(serifu_chance_all()) << "a team that rolled does not roll again";
}

TEST_F(DrvTest, AnArmedTrapForcesItsTileOutAtAnSpCost) {
  for (int riti = 0; riti < 2; ++riti) {
    SCOPED_TRACE(riti);
    mjgamechr* c = mj_client.chr[1];
    mjbtlteam* t = c->team;
    t->waza.trap_on = 1;
    t->waza.trap_hai = c->hand->tehai[3];
    t->waza.trap_para[11] = 7;
    for (int m = 0; m < team_member_num(t); ++m) t->member[m].sp = 5 + 10 * uint32_t(m);
    c->hand->riti = uint8_t(riti);
    c->hand->sel_pai = 0;
    // No speech first: every team has rolled and this seat spoke last.
    for (int i = 0; i < 4; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
    serifu_st.last = c;
    const int r = act_sute(c, 1);
    EXPECT_EQ(t->waza.trap_on, 0u) << "disarmed either way";
    if (riti) {
      EXPECT_NE(r, 1) << "a seat in riichi goes on as usual";
      for (int m = 0; m < team_member_num(t); ++m) EXPECT_EQ(t->member[m].sp, 5 + 10 * uint32_t(m));
    } else {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(pai_kind(c->hand->sel_pai), pai_kind(pai(t->waza.trap_hai)));
      for (int m = 0; m < team_member_num(t); ++m) EXPECT_EQ(t->member[m].sp, m == 0 ? 0u : 10 * uint32_t(m) - 2);
    }
  }
}

}  // namespace
