// The driver's dispatchers and the speech chances over a dealt hand.
#include <algorithm>
#include <cstring>

#include "base/hit.h"
#include "base/input.h"
#include "base/mem.h"
#include "base/sprite.h"
#include "match/act_hdl.h"
#include "match/match_drv.h"
#include "match/seat_lookup.h"
#include "match/ser_fixture.h"
#include "match/serifu_chance.h"
#include "presentation/haisel.h"
#include "presentation/ma_board.h"
#include "presentation/ma_info.h"
#include "presentation/selwin.h"
#include "rules/naki.h"
#include "techniques/waza_set.h"
#include "techniques/waza_upkeep.h"

namespace {

// Frees the hit menus' pool a test took.
void hit_pool_release() {
  mem_free(hit_pool);
  hit_pool = nullptr;
}

// The hit menus a test opens, their pool released when the test ends, also
// when it stops at an assertion.
struct hit_pool_scope {
  hit_pool_scope() { hit_init(); }
  ~hit_pool_scope() { hit_pool_release(); }
  hit_pool_scope(const hit_pool_scope&) = delete;
  hit_pool_scope& operator=(const hit_pool_scope&) = delete;
};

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
    if (ser_tbl->team[k].player_id == c->team->player_id) { EXPECT_EQ(ser_tbl->team[k].pks, uint32_t(PKS_SEL1)); }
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


// The meld choice after the commands window's kan lists the concealed and
// the added kans together: the answer follows the one chosen.
TEST_F(DrvTest, AKanChosenInTheMeldChoiceIsAnsweredByItsKind) {
  const hit_pool_scope hits;
  mjgamechr* c = mj_client.chr[0];
  c->team->cpu_flag = 0;
  c->auto_play = 0;
  seki_rec* h = c->hand;
  std::memset(h->tehai, 0, sizeof h->tehai);
  const int kinds[10] = {1, 1, 1, 1, 20, 21, 22, 14, 15, 16};
  for (int i = 0; i < 10; ++i) h->tehai[i] = pai_make(kinds[i], i < 4 ? i : 0);
  h->naki_num = 1;
  h->naki[0] = {NAKI_PON, 1, 3, pai_make(34, 0), {pai_make(34, 0), pai_make(34, 1), pai_make(34, 2), 0}};
  h->tehai[10] = pai_make(34, 3);
  h->riti = 0;
  for (int i = 0; i < 4; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
  serifu_st.last = c;
  key_mode = 0;
  auto frame = [&](uint32_t trg) {
    input_trg = trg;
    const int r = act_sute(c, 0);
    input_trg = 0;
    hit_ctrl();
    return r;
  };
  ASSERT_EQ(act_sute(c, 1), 0);
  for (int i = 0; i < 4 && !haisel_cur && !selwin_cur; ++i) frame(0);
  if (haisel_cur) frame(IN_CANCEL);  // from the cursor back to the commands
  for (int i = 0; i < 4 && !selwin_cur; ++i) frame(0);
  ASSERT_NE(selwin_cur, nullptr);
  ASSERT_EQ(selwin_cur->kind, 2);
  const selwin_row& kan = selwin_cur->row[2];
  ASSERT_EQ(kan.code, SW_CMD_KAN);
  ASSERT_EQ(kan.state, SW_ST_OK);
  mouse_x = kan.x + 20, mouse_y = kan.y + 10;
  hit_ctrl();
  frame(IN_DECIDE);
  for (int i = 0; i < 4 && !(selwin_cur && selwin_cur->kind == 5); ++i) frame(0);
  ASSERT_NE(selwin_cur, nullptr);
  ASSERT_EQ(selwin_cur->kind, 5);
  ASSERT_EQ(h->opt_num, 2);
  ASSERT_EQ(h->opt[0].type, NAKI_ANKAN) << "the concealed kan comes first";
  const hit_data& b = selwin_cur->mentu_menu->buttons[1];
  mouse_x = b.x + 10, mouse_y = b.y + 10;
  hit_ctrl();
  frame(0);
  frame(IN_DECIDE);
  EXPECT_EQ(selwin_cur, nullptr) << "the meld choice closed";
  EXPECT_EQ(h->opt_sel.type, NAKI_KAKAN);
  EXPECT_EQ(frame(0), 217);
  selwin_close();
  haisel_free();
}



// A computer team wearing the riichi luck item that declares riichi against
// an opponent in riichi gains the luck the draws read.
class DrvTwoSeat : public SerTest {
 protected:
  void SetUp() override {
    SerTest::SetUp();
    deal(1, 2);
    mng_to_chr_copy();
    mj_drv = {};
    serifu_chance_reset();
  }
  // The human's seat, played by hand, its first member holding one technique
  // (id 50) offered in every member slot, unsealed and with no counter.
  mjgamechr* human_with_technique() {
    mjgamechr* c = nullptr;
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (!mj_client.chr[i]->team->cpu_flag) c = mj_client.chr[i];
    if (!c) return nullptr;
    mjbtlteam* t = c->team;
    c->auto_play = 0;
    key_mode = 0;
    if (t->member_num < 1) t->member_num = 1;
    btl_member& m = t->member[0];
    m.slot_bit = 0, m.waza_num = 1;
    waza_rec& w = m.waza[0];
    w.mask = ~0u, w.pending = 0, w.waza_id = 50;
    t->waza.kouka_cnt[50] = 0;
    return c;
  }
  // The pointer on the open window's last technique row, made usable; false
  // when the window holds none.
  static bool point_waza_row() {
    selwin_row* row = nullptr;
    for (int i = 0; selwin_cur && i < selwin_cur->rows; ++i)
      if (selwin_cur->row[i].type == SW_ROW_WAZA) row = &selwin_cur->row[i];
    if (!row) return false;
    row->state = SW_ST_OK;
    mouse_x = row->x + 30, mouse_y = row->y + 10;
    hit_ctrl();
    return true;
  }
};

TEST_F(DrvTwoSeat, TheRiichiItemRaisesTheImprovingAndFirstDrawLuck) {
  for (int wear = 0; wear < 2; ++wear) {
    SCOPED_TRACE(wear);
    mjgamechr* c = nullptr;
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (mj_client.chr[i]->team->cpu_flag) c = mj_client.chr[i];
    ASSERT_NE(c, nullptr);
    mjgamechr* a = mj_client.chr[0] == c ? mj_client.chr[1] : mj_client.chr[0];
    seki_rec* h = c->hand;
    std::memset(h->tehai, 0, sizeof h->tehai);
    const int kinds[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 28};
    for (int i = 0; i < 14; ++i) h->tehai[i] = pai_make(kinds[i], 1);
    h->naki_num = 0;
    h->riti = 0;
    h->ten = 25000;
    a->hand->riti = 1;
    mjbtlteam* t = c->team;
    for (int m = 0; m < team_member_num(t); ++m) t->member[m].item_flag[28] = uint32_t(wear && m == 0);
    std::memset(t->waza.jk_bonus, 0, sizeof t->waza.jk_bonus);
    for (int i = 0; i < mj_client.chr_num; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
    serifu_st.last = c;
    for (int i = 0; i < 8 && act_sute(c, i == 0) == 0 && !h->riti_req; ++i) {
    }
    ASSERT_EQ(h->riti_req, 1) << "the computer declares riichi";
    EXPECT_EQ(t->waza.jk_bonus[JK_TENPAI], wear ? 100 : 0);
    EXPECT_EQ(t->waza.jk_bonus[JK_RITI1], wear ? 100 : 0);
    EXPECT_EQ(t->waza.jk_bonus[JK_HAIPAI], 0) << "the starting-hand luck is not read during a hand";
    h->riti_req = 0;
  }
}

// A computer team's technique that acts on its discard is chosen with the
// tile the computer discards and goes out with it (activated at the
// discard, its effect applied once the tile is out); the forced call only
// against an opponent with four melds, else it is dropped for a plain
// discard.
TEST_F(DrvTwoSeat, TheComputersDiscardTechniqueGoesOutWithTheTileItActsOn) {
  mjbtlteam* srv = nullptr;
  for (uint32_t k = 0; k < ser_tbl->team_num; ++k)
    if (ser_tbl->team[k].cpu_flag) srv = &ser_tbl->team[k];
  ASSERT_NE(srv, nullptr);
  struct row {
    int opp_melds;
    uint32_t state;  // 0: dropped
  };
  for (const row& r : {row{4, ACT_SUTE}, row{3, 0}}) {
    SCOPED_TRACE(r.opp_melds);
    // The server's copy, which the usability test reads, and the client's
    // both hold one free technique of the code, always chosen.
    btl_member& m = srv->member[0];
    m.waza_num = 1;
    waza_rec& w = m.waza[0];
    w = {};
    w.in_use = 1, w.waza_id = 139, w.kind = 5, w.code = 74, w.mask = ~0u, w.cpu_rate = 100;
    w.member_id = m.member_id, w.team_id = m.team_id, w.inst_id = waza_inst_id_of(m.member_id, 0);
    mng_to_chr_copy();
    mjgamechr* c = nullptr;
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (mj_client.chr[i]->team->cpu_flag) c = mj_client.chr[i];
    ASSERT_NE(c, nullptr);
    mjgamechr* a = aite_chr(c->team);
    ASSERT_NE(a, nullptr);
    seki_rec* h = c->hand;
    std::memset(h->tehai, 0, sizeof h->tehai);
    const int kinds[14] = {1, 4, 7, 11, 14, 17, 20, 23, 26, 28, 29, 30, 31, 32};
    for (int i = 0; i < 14; ++i) h->tehai[i] = pai_make(kinds[i], 1);
    h->naki_num = 0, h->riti = 0, h->sel_pai = 0;
    a->hand->naki_num = r.opp_melds;
    for (int i = 0; i < mj_client.chr_num; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
    serifu_st.last = c;
    int answer = 0;
    for (int i = 0; i < 8 && answer == 0; ++i) answer = act_sute(c, i == 0);
    EXPECT_EQ(answer, 1) << "a discard, not a technique of its own";
    const pai* in = std::find(h->tehai, h->tehai + 14, h->sel_pai);
    EXPECT_TRUE(h->sel_pai && in != h->tehai + 14) << "the discard is a tile of the hand";
    EXPECT_EQ(c->team->waza.act_state, r.state);
    EXPECT_EQ(c->team->waza.use.in_use, r.state ? 1u : 0u);
    a->hand->naki_num = 0;
  }
}

// The human's discard techniques: chosen in the commands window, then the
// tile picked at the cursor, or the drawn tile sent out at once (answers
// -550 and -650); the family decides the activation state.
TEST_F(DrvTwoSeat, TheHumansDiscardTechniquesTakeTheirTileAtTheCursor) {
  const hit_pool_scope hits;
  mjgamechr* c = human_with_technique();
  ASSERT_NE(c, nullptr);
  mjbtlteam* t = c->team;
  waza_rec& w = t->member[0].waza[0];
  seki_rec* h = c->hand;
  struct fam {
    int kind, code, slot;
    uint32_t state;  // activation state; 0: a plain discard, the technique dropped
    bool cursor = true;  // false: no cursor, the drawn tile (slot 13) goes out with the technique
  };
  const fam cases[] = {{5, 50, 13, 2},        {16, 0, 13, 3},        {16, 0, 0, 0}, {5, 74, 4, 5},
                       {5, 51, 13, 2, false}, {5, 114, 13, 5, false}};
  for (const fam& f : cases) {
    SCOPED_TRACE(testing::Message() << f.kind << "/" << f.code << " slot " << f.slot);
    std::memset(h->tehai, 0, sizeof h->tehai);
    const int kinds[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 28};
    for (int i = 0; i < 14; ++i) h->tehai[i] = pai_make(kinds[i], 2);
    h->naki_num = 0, h->riti = 0, h->ten = 25000, h->sel_pai = 0;
    std::memset(h->bans, 0, sizeof h->bans);
    std::memset(&t->waza.use, 0, sizeof t->waza.use);
    t->waza.act_state = 0;
    w.kind = uint16_t(f.kind), w.code = uint16_t(f.code);
    for (int i = 0; i < mj_client.chr_num; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
    serifu_st.last = c;
    int r = 0;
    auto frame = [&](uint32_t trg) {
      input_trg = trg;
      r = act_sute(c, 0);
      input_trg = 0;
      hit_ctrl();
    };
    ASSERT_EQ(act_sute(c, 1), 0);
    for (int i = 0; i < 4 && !haisel_cur && !selwin_cur; ++i) frame(0);
    if (haisel_cur) frame(IN_CANCEL);
    for (int i = 0; i < 4 && !selwin_cur; ++i) frame(0);
    ASSERT_NE(selwin_cur, nullptr);
    ASSERT_TRUE(point_waza_row());
    frame(IN_DECIDE);
    EXPECT_EQ(t->waza.use.in_use, 1u) << "stored in use";
    if (f.cursor) {
      for (int i = 0; i < 4 && !haisel_cur; ++i) frame(0);
      ASSERT_NE(haisel_cur, nullptr);
      if (f.kind == 16) {
        EXPECT_EQ(c->mark[13], 1) << "the discard of the honour keeps a scoring wait";
        EXPECT_EQ(c->mark[0], 0);
      }
      const hit_mas* menu = haisel_cur->menu;
      ASSERT_NE(menu, nullptr);
      const hit_data* b = nullptr;
      for (int i = 0; i < menu->count; ++i)
        if (menu->buttons[i].user1 == f.slot) b = &menu->buttons[i];
      ASSERT_NE(b, nullptr);
      mouse_x = b->x + 10, mouse_y = b->y + 20;
      hit_ctrl();
      frame(0);
      frame(IN_DECIDE);
    }
    for (int i = 0; i < 4 && r == 0; ++i) {
      frame(0);
      EXPECT_TRUE(f.cursor || !haisel_cur) << "no cursor comes up for the drawn tile";
    }
    EXPECT_EQ(r, 1) << "the tile is discarded";
    EXPECT_EQ(haisel_cur, nullptr);
    EXPECT_EQ(h->sel_pai, h->tehai[f.slot]);
    EXPECT_EQ(t->waza.act_state, f.state);
    EXPECT_EQ(t->waza.use.in_use, f.state ? 1u : 0u);
    EXPECT_EQ(c->mark[13], 0) << "the marks are gone";
  }
  selwin_close();
  haisel_free();
}

// The human marks own tiles at the hand cursor: at the deal for a tile-pick
// technique, and at the discard for an exchange with the dora indicators.
class DrvMarking : public DrvTwoSeat {
 protected:
  void SetUp() override {
    DrvTwoSeat::SetUp();
    hit_init();
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (!mj_client.chr[i]->team->cpu_flag) c = mj_client.chr[i];
    ASSERT_NE(c, nullptr);
    c->auto_play = 0;
    key_mode = 0;
    seki_rec* h = c->hand;
    std::memset(h->tehai, 0, sizeof h->tehai);
    for (int i = 0; i < 14; ++i) h->tehai[i] = pai_make(1 + 2 * i, 3);
    h->naki_num = 0, h->riti = 0;
    std::memset(&c->team->waza.use, 0, sizeof c->team->waza.use);
  }
  void TearDown() override {
    selwin_close();
    haisel_free();
    ma_info_close();
    hit_pool_release();
    DrvTwoSeat::TearDown();
  }
  // The team holds a technique of the family in use, taking n tiles.
  void hold(int kind, int n) {
    waza_rec w{};
    w.kind = uint16_t(kind);
    w.para[5] = n;
    cc_set_waza(&w, c->team, nullptr, 0);
  }
  int frame(int (*handler)(mjgamechr*, int), uint32_t trg) {
    input_trg = trg;
    const int r = handler(c, 0);
    input_trg = 0;
    hit_ctrl();
    return r;
  }
  void point_slot(int slot) {
    ASSERT_NE(haisel_cur, nullptr);
    const hit_mas* m = haisel_cur->menu;
    for (int i = 0; m && i < m->count; ++i)
      if (m->buttons[i].user1 == slot) mouse_x = m->buttons[i].x + 10, mouse_y = m->buttons[i].y + 20;
    hit_ctrl();
  }
  int click_slot(int (*handler)(mjgamechr*, int), int slot) {
    point_slot(slot);
    frame(handler, 0);
    return frame(handler, IN_DECIDE);
  }
  mjgamechr* c = nullptr;
};

TEST_F(DrvMarking, TheDealTimeChoiceTakesTheMarkedTilesUpToItsCount) {
  hold(9, 2);
  ASSERT_EQ(act_hai_waza(c, 1), 0);
  for (int i = 0; i < 3 && !haisel_cur; ++i) frame(act_hai_waza, 0);
  ASSERT_NE(haisel_cur, nullptr) << "a technique in use goes to the marking";
  for (int s : {2, 5, 7}) EXPECT_EQ(click_slot(act_hai_waza, s), 0);
  EXPECT_EQ(c->mark[2] + c->mark[5] + c->mark[7], 2) << "no more marks than the technique's count";
  EXPECT_EQ(click_slot(act_hai_waza, 2), 0);
  EXPECT_EQ(c->mark[2], 0) << "a second click unmarks";
  EXPECT_EQ(click_slot(act_hai_waza, 9), 0);
  EXPECT_EQ(frame(act_hai_waza, IN_CANCEL), ACT_WAZA_BRANCH);
  EXPECT_EQ(c->team->waza.sel_num, 2u);
  EXPECT_EQ(c->team->waza.sel_a[0], c->hand->tehai[5]);
  EXPECT_EQ(c->team->waza.sel_a[1], c->hand->tehai[9]);
  EXPECT_EQ(c->mark[5] + c->mark[9], 0);
  // Ending without a mark drops the technique.
  hold(9, 2);
  ASSERT_EQ(act_hai_waza(c, 1), 0);
  for (int i = 0; i < 3 && !haisel_cur; ++i) frame(act_hai_waza, 0);
  EXPECT_EQ(frame(act_hai_waza, IN_CANCEL), 1);
  EXPECT_EQ(c->team->waza.use.in_use, 0u);
  // Family 27 takes no tiles.
  hold(27, 2);
  ASSERT_EQ(act_hai_waza(c, 1), 0);
  int r = 0;
  for (int i = 0; i < 3 && !r; ++i) r = frame(act_hai_waza, 0);
  EXPECT_EQ(r, ACT_WAZA_BRANCH);
  EXPECT_EQ(haisel_cur, nullptr);
}

TEST_F(DrvMarking, AnExchangeMarksOwnTilesThenPicksTheirPartners) {
  hold(13, 3);
  for (int i = 0; i < mj_client.chr_num; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
  serifu_st.last = c;
  ASSERT_EQ(act_sute(c, 1), 0);
  act_work.sub = 300;  // as after the commands window answered -300
  frame(act_sute, 0);
  ASSERT_NE(haisel_cur, nullptr);
  EXPECT_EQ(click_slot(act_sute, 4), 0);
  EXPECT_EQ(frame(act_sute, IN_CANCEL), 0);
  for (int i = 0; i < 3 && !selwin_cur; ++i) frame(act_sute, 0);
  ASSERT_NE(selwin_cur, nullptr);
  EXPECT_EQ(selwin_cur->kind, 9) << "family 13 picks among the dora indicators";
  ASSERT_GT(selwin_cur->rows, 0);
  const selwin_row& row = selwin_cur->row[0];
  const pai partner = pai(row.hai);
  mouse_x = row.x + 10, mouse_y = row.y + 20;
  hit_ctrl();
  frame(act_sute, 0);
  int r = frame(act_sute, IN_DECIDE);
  for (int i = 0; i < 3 && !r; ++i) r = frame(act_sute, 0);
  EXPECT_EQ(r, 141);
  EXPECT_EQ(c->team->waza.sel_num, 1u);
  EXPECT_EQ(c->team->waza.sel_a[0], c->hand->tehai[4]);
  EXPECT_EQ(c->team->waza.sel_b[0], partner);
}

TEST_F(DrvMarking, TileChoicesOfTheDiscardAnswerTheTechnique) {
  for (int i = 0; i < mj_client.chr_num; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
  serifu_st.last = c;
  team_waza_blk& w = c->team->waza;
  // One tile to change, taken at the cursor.
  hold(5, 1);
  board_spr_make(c);
  ASSERT_EQ(act_sute(c, 1), 0);
  act_work.sub = 620;  // as after the commands window answered -620
  frame(act_sute, 0);
  const sprite_rec* tile = board_sprs[c->seat].hand[6][0];
  ASSERT_NE(tile, nullptr);
  const int32_t rest = tile->y;
  point_slot(6);
  frame(act_sute, 0);
  EXPECT_LT(tile->y, rest) << "the tile under the pointer stands raised";
  int r = frame(act_sute, IN_DECIDE);
  for (int i = 0; i < 3 && !r; ++i) r = frame(act_sute, 0);
  EXPECT_EQ(r, 141);
  EXPECT_EQ(w.sel_num, 1u);
  EXPECT_EQ(w.sel_a[0], c->hand->tehai[6]);
  EXPECT_EQ(c->sel_slot, -1);
  EXPECT_EQ(tile->y, rest) << "the picked tile is lowered when the turn goes to the opponent";
  board_spr_free(c);
  // Tiles to put away for the next deal come from the river: none there
  // yet, so the choice is cancelled and the technique dropped.
  hold(5, 3);
  w.put_num = 1;
  ASSERT_EQ(act_sute(c, 1), 0);
  act_work.sub = 630;
  frame(act_sute, 0);
  ASSERT_NE(selwin_cur, nullptr);
  EXPECT_EQ(selwin_cur->kind, 21);
  EXPECT_EQ(selwin_cur->picks_need, 2) << "the limit less the tiles already put away";
  frame(act_sute, IN_CANCEL);
  frame(act_sute, 0);
  EXPECT_EQ(w.use.in_use, 0u);
  EXPECT_EQ(w.put_num, 1u);
  // The tile the opponent may not let go: one of the opponent's tiles,
  // unseen ones showing their backs, whatever the count parameter says.
  {
    mjgamechr* a = aite_chr(c->team);
    ASSERT_NE(a, nullptr);
    hold(5, 0);
    w.put_num = 1;
    ASSERT_EQ(act_sute(c, 1), 0);
    act_work.sub = 640;
    frame(act_sute, 0);
    ASSERT_NE(selwin_cur, nullptr);
    EXPECT_EQ(selwin_cur->kind, 25);
    EXPECT_EQ(selwin_cur->picks_need, 1);
    const selwin_row& row = selwin_cur->row[4];
    EXPECT_EQ(row.hai, 0) << "the opponent's tile is not seen";
    EXPECT_EQ(row.hai_real, a->hand->tehai[4]);
    mouse_x = row.x + 10, mouse_y = row.y + 20;
    hit_ctrl();
    frame(act_sute, 0);
    r = frame(act_sute, IN_DECIDE);
    for (int i = 0; i < 3 && !r; ++i) r = frame(act_sute, 0);
    EXPECT_EQ(r, 141);
    EXPECT_EQ(w.sel_num, 1u);
    EXPECT_EQ(w.sel_b[0], a->hand->tehai[4]) << "the forbidden tile goes where the effect reads it";
    EXPECT_EQ(w.put_num, 1u) << "only the stacking adds to the put-away tiles";
  }
}

TEST_F(DrvMarking, TheHumanPicksTheDiscardOfAnOpponentMadeToAsk) {
  mjgamechr* cpu = nullptr;
  for (int i = 0; i < mj_client.chr_num; ++i)
    if (mj_client.chr[i] != c) cpu = mj_client.chr[i];
  ASSERT_NE(cpu, nullptr);
  for (int i = 0; i < mj_client.chr_num; ++i) mj_client.chr[i]->team->waza.serifu_st[1] = 1;
  serifu_st.last = cpu;
  cpu->team->waza.kouka_slot[KSLOT_AITE_SUTE] = 1;
  auto step = [&](uint32_t trg) {
    input_trg = trg;
    const int got = act_sute(cpu, 0);
    input_trg = 0;
    hit_ctrl();
    return got;
  };
  ASSERT_EQ(act_sute(cpu, 1), 0);
  for (int i = 0; i < 3 && !selwin_cur; ++i) step(0);
  ASSERT_NE(selwin_cur, nullptr);
  EXPECT_EQ(selwin_cur->kind, 26);
  const selwin_row& row = selwin_cur->row[3];
  const pai want = cpu->hand->tehai[3];
  mouse_x = row.x + 10, mouse_y = row.y + 20;
  hit_ctrl();
  step(0);
  int r = step(IN_DECIDE);
  for (int i = 0; i < 3 && !r; ++i) r = step(0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(cpu->hand->sel_pai, want);
  EXPECT_EQ(cpu->team->waza.kouka_slot[KSLOT_AITE_SUTE], 0u);
}

}  // namespace

namespace {

// The technique list opened at the discard: what the human clicks in it
// leads the handler on as the commands window's answer would.
TEST_F(DrvTwoSeat, TheTechniqueListLeadsTheDiscardOnByTheChosenFamily) {
  const hit_pool_scope hits;
  mjgamechr* c = human_with_technique();
  ASSERT_NE(c, nullptr);
  mjbtlteam* t = c->team;
  waza_rec& w = t->member[0].waza[0];
  struct fam {
    int kind, code;
    bool cancel;
    int sub;  // the handler's sub-state after the answer (ACT_ANSWER: handed back)
    int answer;
  };
  const fam cases[] = {
      {12, 0, false, 300, 0}, {5, 42, false, 400, 0}, {16, 0, false, 600, 0},
      {3, 0, false, ACT_ANSWER, 141}, {12, 0, true, 10, 0},
  };
  for (const fam& f : cases) {
    SCOPED_TRACE(testing::Message() << f.kind << "/" << f.code << (f.cancel ? " cancelled" : ""));
    std::memset(&t->waza.use, 0, sizeof t->waza.use);
    w.kind = uint16_t(f.kind), w.code = uint16_t(f.code);
    ASSERT_EQ(act_sute(c, 1), 0);
    waza_list_open(c, 2);
    act_work.sub = 900;
    ASSERT_NE(selwin_cur, nullptr);
    ASSERT_TRUE(point_waza_row());
    input_trg = f.cancel ? IN_CANCEL : IN_DECIDE;
    EXPECT_EQ(act_sute(c, 0), 0);
    input_trg = 0;
    EXPECT_EQ(selwin_cur, nullptr) << "the list is closed";
    EXPECT_EQ(act_work.sub, f.sub);
    if (f.sub == ACT_ANSWER) {
      EXPECT_EQ(act_work.answer, f.answer);
    }
    EXPECT_EQ(t->waza.use.in_use, f.cancel ? 0u : 1u);
    selwin_close();
    haisel_free();
    ma_info_close();
  }
}

}  // namespace

namespace {

// The row that opens the technique list, in the deal-time window and in the
// call windows of the turn start and of an opponent's discard: the list
// comes up for the window's phase, and what is chosen there leads the
// handler on: a technique that needs no tiles travels in the team record, a
// cancel goes back to the window, and a family whose tiles are picked at the
// discard is dropped rather than paid for without them.
TEST_F(DrvTwoSeat, TheListRowOpensTheListAndItsAnswerLeadsTheHandlerOn) {
  const hit_pool_scope hits;
  mjgamechr* c = human_with_technique();
  ASSERT_NE(c, nullptr);
  mjbtlteam* t = c->team;
  waza_rec& w = t->member[0].waza[0];
  struct hdl {
    const char* name;
    int (*run)(mjgamechr*, int);
    int phase;
  };
  // The turn start opens its call window on the right button.
  const hdl hdls[] = {{"deal", act_haipai_1st, 1}, {"turn start", act_tw, 3}, {"call", act_naki_sel, 3}};
  struct fam {
    int kind;
    bool cancel;
    int back;  // 1: the handler answers 1, 0: back to its step 10
    bool kept;
  };
  const fam fams[] = {{3, false, 1, true}, {16, false, 0, true}, {12, false, 0, false}, {3, true, 0, false}};
  for (const hdl& hd : hdls)
    for (const fam& f : fams) {
      SCOPED_TRACE(testing::Message() << hd.name << " kind " << f.kind << (f.cancel ? " cancelled" : ""));
      std::memset(&t->waza.use, 0, sizeof t->waza.use);
      w.kind = uint16_t(f.kind), w.code = 0;
      t->waza.nullified = 0;
      auto frame = [&](uint32_t trg) {
        input_trg = trg;
        const int r = hd.run(c, 0);
        input_trg = 0;
        hit_ctrl();
        return r;
      };
      if (hd.run == act_naki_sel) {
        act_work = {};
        act_work.sub = 10;  // as when an automatic menu applies to the discard
      } else {
        ASSERT_EQ(hd.run(c, 1), 0);
      }
      if (hd.run == act_tw) frame(IN_CANCEL);
      for (int i = 0; i < 3 && !selwin_cur; ++i) frame(0);
      ASSERT_NE(selwin_cur, nullptr);
      selwin_row* list = nullptr;
      for (int i = 0; i < selwin_cur->rows; ++i)
        if (selwin_cur->row[i].type == SW_ROW_CMD && selwin_cur->row[i].code == SW_CMD_WAZA_LIST)
          list = &selwin_cur->row[i];
      ASSERT_NE(list, nullptr) << "the window offers the list after its technique rows";
      list->state = SW_ST_OK;
      mouse_x = list->x + 30, mouse_y = list->y + 10;
      hit_ctrl();
      EXPECT_EQ(frame(IN_DECIDE), 0);
      ASSERT_NE(selwin_cur, nullptr);
      EXPECT_EQ(selwin_cur->kind, 20);
      EXPECT_EQ(selwin_cur->phase, hd.phase);
      EXPECT_EQ(act_work.sub, 900);
      ASSERT_TRUE(point_waza_row());
      int r = frame(f.cancel ? IN_CANCEL : IN_DECIDE);
      EXPECT_NE(selwin_cur ? selwin_cur->kind : 0, 20) << "the list is closed";
      EXPECT_EQ(t->waza.use.in_use, f.kept ? 1u : 0u);
      // The turn start answers with a technique in use at its next step.
      for (int i = 0; i < 2 && hd.run == act_tw && f.kept && !r; ++i) r = frame(0);
      EXPECT_EQ(r, hd.run == act_tw && f.kept ? 1 : f.back);
      if (!r) {
        EXPECT_EQ(act_work.sub == 10 || act_work.sub == 11 || act_work.sub == 1, true) << act_work.sub;
      }
      selwin_close();
      haisel_free();
    }
}

}  // namespace
