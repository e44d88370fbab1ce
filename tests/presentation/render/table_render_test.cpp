// Frames of a real match played in process with the game data: the match
// driver, its scenes and the computer seats, run until the own seat has a
// few discards in its river, then drawn with the riichi marks of two hand
// slots and the action marker over the drawn tile.
#include <cstring>
#include <vector>

#include "base/fade.h"
#include "base/game_main.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "framework/AppState.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "frontend/scene.h"
#include "match/match_drv.h"
#include "match/ser_mng.h"
#include "presentation/ma_agari.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_serifu.h"
#include "presentation/ma_pic.h"
#include "presentation/ma_seat.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"

namespace {

class TableFrame : public RenderFrame {
 protected:
  std::vector<uint8_t> save;

  void SetUp() override {
    disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
    g_present_view = PresentView{};
    g_frame_clock = FrameClock{};
    std::memset(sys_save, 0, sizeof sys_save);
    spr_init();
    tex_init();
    layer_init();
    std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
    vg_font_set();  // the balloons' text
    save.assign(size_t(kGameflagSize), 0);
    gameflag_set_buf(save.data());
  }
  void TearDown() override {
    input_trg = 0;
    match_free();
    gameflag_set_buf(nullptr);
    vg_font_free_all();
    spr_free_all();
    tex_free_all();
    RenderFrame::TearDown();
  }

  // The teams of the test set-up with characters, SP and gauges.
  static void teams(uint32_t seats, uint32_t seed = 101) {
    match_set_test();
    if (seats == 2) {
      mj_rule.seats = 2, mj_rule.mode = 1, mj_rule.bgm = 2, mj_rule.bgm_riti = 4;
      for (int k = 2; k < TEAM_MAX; ++k) team_set[k] = {};
      team_set[0].member_num = 2;
    }
    static const uint32_t chr[TEAM_MAX][2] = {{1, 3}, {5, 0}, {6, 0}, {10, 0}};
    for (int k = 0; k < TEAM_MAX; ++k)
      for (int m = 0; m < team_member_num(&team_set[k]) && m < 2; ++m) {
        btl_member& b = team_set[k].member[m];
        b.chr_id = chr[k][m] ? chr[k][m] : 2;
        b.sp = b.sp_max = 120 + 35 * uint32_t(m);
        b.clv_max = 3 + uint32_t(m);
        b.clv = 1;
        b.gauge = 700 + 300 * uint32_t(m);
      }
    game_rand_state g{};
    g.w0 = seed, g.w1 = 202, g.w2 = 303, g.w3 = 404;
    game_rand_state_set(g);
    rand_pool_make(game_rand());
    rand100_make(game_rand());
  }

  // Frames in the run function's order until `done` holds; false when it never does.
  template <class F>
  bool play_while(F done, bool (*press)() = nullptr) {
    fade_init();
    scene_no = SCENE_MATCH;
    match_init();
    for (int f = 0; f < 20000; ++f) {
      if (scene_no == SCENE_FADE_WAIT) {
        if (fade_ended) scene_no = scene_next;
      } else if (scene_no == SCENE_MATCH) {
        input_trg = (!press || press()) && f % 2 ? INPUT_DECIDE : 0;
        match_main();
      } else {
        ADD_FAILURE() << "the match left for scene " << scene_no;
        return false;
      }
      fade_ctrl();
      if (done()) return true;
    }
    ADD_FAILURE() << "still at stat " << (ser_tbl ? ser_tbl->stat : 0);
    return false;
  }

  // Until the own seat has discarded `discards` tiles and holds a drawn tile.
  bool play_until(int discards) {
    return play_while([discards] {
      mjgamechr* own = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
      return own && own->hand && rk3() && own->hand->sute_num >= discards && own->hand->tehai[tehai_cnt(own)] &&
             fade_state == FADE_IN && fade_ended && kari_mas_rec && kari_mas_rec->mode == KARI_ACT;
    });
  }
};

TEST_F(TableFrame, ATwoSeatTableInPlay) {
  open(1280, 720);
  teams(2);
  ASSERT_TRUE(play_until(6));
  mjgamechr* own = mj_client.chr[0];
  own->mark[2] = own->mark[7] = 1;
  tehai_disp_all();
  push_mark_on(own);
  game_draw_frame();
  compare("table_two_seats");
}

TEST_F(TableFrame, AFourSeatTableInPlay) {
  open(1280, 720);
  teams(4);
  ASSERT_TRUE(play_until(5));
  mjgamechr* own = mj_client.chr[0];
  own->mark[4] = 1;
  tehai_disp_all();
  push_mark_on(own);
  game_draw_frame();
  compare("table_four_seats");
}

TEST_F(TableFrame, TheWinWindowShowsTheYakuAndThePoints) {
  open(1280, 720);
  teams(2);
  // No presses once the window is open: the yaku come one by one, and the
  // frame is taken once the value line is up.
  ASSERT_TRUE(play_while([] { return agari_win && agari_win->line_flag; }, [] { return !agari_win; }));
  const seki_rec* w = agari_hand();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(agari_win->lines, int(w->kekka.yaku_num));
  ASSERT_TRUE(agari_win->ten_num[0]->visible);
  EXPECT_EQ(agari_win->ten_num[0]->src_x, 24 * (w->kekka.ten % 10));
  game_draw_frame();
  keep("win_two_seats");
}

TEST_F(TableFrame, ARiichiIsAnnouncedInABalloon) {
  open(1280, 720);
  teams(2);
  ASSERT_TRUE(play_while([] { return serifu_cur && serifu_cur->line == SERIFU_RITI && serifu_cur->step == 1; }));
  const serifu_rec* s = serifu_cur;
  ASSERT_EQ(s->built, 1);
  ASSERT_NE(s->text_spr, nullptr);
  EXPECT_TRUE(s->text_spr->visible);
  const bool own = s->seat && s->seat->pos == 0;
  EXPECT_EQ(s->text_spr->x, (own ? 888 : 4) + 118);
  ASSERT_NE(s->cutin, nullptr) << "a riichi has its cut-in";
  game_draw_frame();
  keep("balloon_riichi");
}

TEST_F(TableFrame, TheScoreScreenWithTheSeatsRemark) {
  open(1280, 720);
  teams(2);
  // The points are settled and the own seat remarks on the hand.
  ASSERT_TRUE(play_while([] {
    return agari_win && agari_win->line_flag && serifu_cur && serifu_cur->line >= 8 && serifu_cur->line <= 11 &&
           serifu_cur->step == 1;
  }));
  EXPECT_EQ(serifu_cur->seat, mj_client.chr[0]);
  for (int i = 0; i < mj_client.chr_num; ++i) EXPECT_EQ(mj_client.chr[i]->hand->ten, mj_client.chr[i]->hand->ten_after);
  EXPECT_EQ(serifu_cur->line, agari_win->own_tobi ? 9 : agari_win->own_lose ? 11 : agari_win->aite_tobi ? 8 : 10);
  game_draw_frame();
  compare("score_two_seats");
}

}  // namespace
