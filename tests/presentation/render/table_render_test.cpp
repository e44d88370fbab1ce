// Frames of a real match played in process with the game data: the match
// driver, its scenes and the computer seats, run until the own seat has a
// few discards in its river, then drawn with the riichi marks of two hand
// slots and the action marker over the drawn tile.
#include <cstring>
#include <vector>

#include "base/fade.h"
#include "base/hit.h"
#include "match_game/match_player.h"
#include "base/game_main.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "framework/AppState.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "frontend/scene.h"
#include "match/match_drv.h"
#include "match/ser_mng.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_pic.h"
#include "presentation/ma_seat.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"

#include "match_frame.h"
#include "match_game/match_at_mouse.h"

namespace {

class TableFrame : public MatchFrame {
 protected:
  void TearDown() override {
    input_trg = 0;
    MatchFrame::TearDown();
  }

  // The teams of the test set-up with characters, SP and gauges.
  static void teams(uint32_t seats) {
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
    seed_random();
  }

  // Frames in the run function's order until the own seat has discarded
  // `discards` tiles and holds a drawn tile; false when it never does.
  bool play_until(int discards) {
    fade_init();
    scene_no = SCENE_MATCH;
    match_init();
    hit_init();
    match_player player;
    player.extra_pons = false;
    if (match_play_until_discard(player, discards)) return true;
    if (scene_no != SCENE_MATCH && scene_no != SCENE_FADE_WAIT) {
      ADD_FAILURE() << "the match left for scene " << scene_no;
      return false;
    }
    ADD_FAILURE() << "still at stat " << (ser_tbl ? ser_tbl->stat : 0);
    return false;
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

}  // namespace
