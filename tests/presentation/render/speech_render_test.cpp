// Frames of the speech and the win screens in a real two-seat match with
// the game data, every seat played by the computer: a riichi balloon and
// the win window are kept beside the run to be looked at, the score screen
// with the own seat's remark is compared with its reference.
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
#include "presentation/ma_serifu.h"
#include "rules/game_rand.h"
#include "rules/rk3_sys.h"

#include "match_frame.h"

namespace {

class SpeechFrame : public MatchFrame {
 protected:
  void SetUp() override {
    MatchFrame::SetUp();
    std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
    vg_font_set();  // the balloons' text
    match_set_test();
    mj_rule.seats = 2, mj_rule.mode = 1, mj_rule.bgm = 2, mj_rule.bgm_riti = 4;
    for (int k = 2; k < TEAM_MAX; ++k) team_set[k] = {};
    team_set[0].cpu_flag = 1;  // the own seat plays itself
    static const uint32_t chr[2] = {1, 5};
    for (int k = 0; k < 2; ++k) team_set[k].member[0].chr_id = chr[k];
    seed_random();
  }
  void TearDown() override {
    vg_font_free_all();
    MatchFrame::TearDown();
  }

  // Frames in the run function's order until `done` holds.
  template <class F>
  bool play_while(F done) {
    fade_init();
    scene_no = SCENE_MATCH;
    match_init();
    for (int f = 0; f < 100000; ++f) {
      if (scene_no == SCENE_FADE_WAIT) {
        if (fade_ended) scene_no = scene_next;
      } else if (scene_no == SCENE_MATCH) {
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
};

TEST_F(SpeechFrame, ARiichiIsAnnouncedInABalloon) {
  open(1280, 720);
  ASSERT_TRUE(play_while([] { return serifu_cur && serifu_cur->line == SERIFU_RITI && serifu_cur->step == 1; }));
  const serifu_rec* s = serifu_cur;
  ASSERT_EQ(s->built, 1);
  ASSERT_NE(s->text_spr, nullptr);
  EXPECT_TRUE(s->text_spr->visible);
  EXPECT_EQ(s->text_spr->x, (s->seat && s->seat->pos == 0 ? 888 : 4) + 118);
  ASSERT_NE(s->cutin, nullptr) << "a riichi has its cut-in";
  game_draw_frame();
  keep("balloon_riichi");
}

// A closing mark after a full line of thirteen opens the next line: nothing
// is drawn right of the balloon's border.
TEST_F(SpeechFrame, AClosingMarkStaysInsideTheBalloon) {
  open(1280, 720);
  ASSERT_TRUE(play_while([] { return serifu_cur && serifu_cur->line == SERIFU_RITI && serifu_cur->step == 1; }));
  serifu_rec* s = serifu_cur;
  ASSERT_NE(s->layer, nullptr);
  ASSERT_NE(s->bg[0], nullptr);
  // Thirteen cells of 20 from the text's left: the balloon's frame begins there.
  const int from = s->text_spr->x + 13 * 20, right = s->bg[0]->x + s->bg[0]->width, top = s->bg[0]->y;
  auto shown = [&](const char* text) {
    layer_text_set(s->layer, s->layer->item.font, 0, 0, 20, 20, 13, text);
    s->layer->redraw = 1;
    game_draw_frame();
    return grab();
  };
  const GfxPixels plain = shown("");
  const GfxPixels full = shown("あいうえおかきくけこさしす。");
  int past = 0;
  for (int y = top; y < top + 128; ++y)
    for (int x = from; x < right + 40 && x < 1280; ++x) past += plain.get(uint32_t(x), uint32_t(y)) != full.get(uint32_t(x), uint32_t(y));
  EXPECT_EQ(past, 0) << "pixels drawn over the balloon's frame from x " << from;
  EXPECT_EQ(layer_text_walk(&s->layer->item, [](void*, int32_t, int32_t, uint16_t) {}, nullptr), 2);
}

TEST_F(SpeechFrame, TheWinWindowShowsTheYakuAndThePoints) {
  open(1280, 720);
  ASSERT_TRUE(play_while([] { return agari_win && agari_win->line_flag; }));
  const seki_rec* w = agari_hand();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(agari_win->lines, int(w->kekka.yaku_num)) << "every yaku before the value line";
  ASSERT_TRUE(agari_win->ten_num[0]->visible);
  EXPECT_EQ(agari_win->ten_num[0]->src_x, 24 * (w->kekka.ten % 10));
  game_draw_frame();
  keep("win_two_seats");
}

TEST_F(SpeechFrame, TheScoreScreenWithTheSeatsRemark) {
  open(1280, 720);
  // The points are settled and the own seat remarks on the hand.
  ASSERT_TRUE(play_while([] {
    return agari_win && agari_win->line_flag && serifu_cur && serifu_cur->line >= 8 && serifu_cur->line <= 11 &&
           serifu_cur->step == 1;
  }));
  EXPECT_EQ(serifu_cur->seat, mj_client.chr[0]);
  for (int i = 0; i < mj_client.chr_num; ++i) EXPECT_EQ(mj_client.chr[i]->hand->ten, mj_client.chr[i]->hand->ten_after);
  EXPECT_EQ(serifu_cur->line, agari_win->own_tobi ? 9 : agari_win->own_lose ? 11 : agari_win->aite_tobi ? 8 : 10);
  if (!agari_win->own_lose) {
    EXPECT_TRUE(agari_win->pt[0]->visible) << "the point panel of the own seat's win";
  }
  game_draw_frame();
  compare("score_two_seats");
}

}  // namespace
