// Whole matches through the match driver: match_init, then match_main once
// per frame until the driver hands back to the select mode. The human's
// seat is played only through the screen: a player at the mouse clicks the
// hand tiles and window rows the scripted input source reports, frame by
// frame in the run function's order; tiles and points must hold at every
// state.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "base/fade.h"
#include "base/game_main.h"
#include "base/gameflag.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/mem.h"
#include "base/sys_save.h"
#include "framework/GameInput.h"
#include "match_game/match_player.h"
#include "match/match_drv.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/ser_stat.h"
#include "match_game/match_seed.h"
#include "rules/hai_check.h"


// What one match showed.
struct match_log {
  int hands = 0, wins = 0;
};

class MatchScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
    input_script_begin();
    ASSERT_TRUE(GameInput::Initialize());
    input_init();
    hit_init();
    // Every automatic menu on, so that the human's commands and call
    // windows are opened as well as its cursor.
    for (int i = SYS_SAVE_MJ_AUTO_DISCARD; i <= SYS_SAVE_MJ_AUTO_LAST; ++i) sys_save[i] = 1;
  }
  void TearDown() override {
    input_trg = 0;
    match_free();
    gameflag_set_buf(nullptr);
    GameInput::Release();
    input_script_end();
    GameInput::mouse_state = MouseState{};
  }

  // One frame: the player's mouse into the scripted source, the input
  // mapping, the match, then the hit menus, as the run function orders them.
  void frame() {
    const match_player::hand_state h = player.step();
    input_script_mouse(h.x, h.y);
    input_script_button(VK_LBUTTON, h.left);
    input_script_button(VK_RBUTTON, h.right);
    GameInput::Update();
    GameInput::UpdatePadHistory();
    input_ctrl();
    match_main();
    hit_ctrl();
  }

  static int64_t points_total() {
    const rk3_sys& s = ser_tbl->sys;
    int64_t t = 1000 * int64_t(s.riti_sticks);
    for (int i = 0; i < s.seats; ++i) t += s.seki[i].ten;
    return t;
  }

  void check(uint32_t st) {
    ASSERT_EQ(points_total(), total) << "stat " << st;
    if (!dealt) return;
    char why[256] = "";
    ASSERT_TRUE(rk3_sys_push(&ser_tbl->sys));
    const int ok = hai_check(why, sizeof why);
    rk3_sys_pop();
    ASSERT_TRUE(ok) << "stat " << st << ": " << why;
  }

  // A whole match from the seed to the final standings in the save, with
  // tiles and points checked at every state.
  void play(uint32_t seats, uint32_t seed, match_log& log) {
    const uint32_t mem_base = mem_count();
    save.assign(size_t(kGameflagSize), 0);
    gameflag_set_buf(save.data());
    match_set_test();
    if (seats == 2) {
      mj_rule.seats = 2, mj_rule.mode = 1, mj_rule.bgm = 2, mj_rule.bgm_riti = 4;
      for (int k = 2; k < TEAM_MAX; ++k) team_set[k] = {};
    }
    match_seed(seed);
    chrsel_p4_back = 0;
    dealt = false;
    scene_no = 36;
    match_init();
    ASSERT_TRUE(ser_tbl);
    started();
    total = points_total();
    int ends = 0, seats_seen = 0;
    uint32_t last = ser_tbl->stat;
    int64_t sticks = 0;
    for (int f = 0; f < 400000 && (scene_no == 36 || scene_no == SCENE_FADE_WAIT); ++f) {
      if (scene_no == SCENE_FADE_WAIT) {
        // No screen here: the scene machine finds every fade ended.
        fade_ended = 1;
        scene_no = scene_next;
        continue;
      }
      frame();
      watch();
      if (HasFatalFailure()) return;
      if (mj_client.chr_num > 0) {
        ASSERT_EQ(mj_client.chr[0]->auto_play, 0u) << "the computer never plays the human's seat";
      }
      if (!ser_tbl) break;
      const uint32_t now = ser_tbl->stat;
      if (now == last) continue;
      if (now == 26) ++log.hands, dealt = false, seats_seen = mj_client.chr_num;
      if (now == 62) dealt = true;
      if (now == 380) ++log.wins;
      if (now == 401 || now == 402) ++ends;
      last = now;
      sticks = ser_tbl->sys.riti_sticks;
      if (ser_stat_kind_of(now) != STAT_INTERNAL) {
        check(now);
        if (HasFatalFailure()) return;
      }
    }
    ASSERT_EQ(scene_no, SCENE_CHRSEL_ENTER) << "seed " << seed << " stalled at stat " << last;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(seats_seen, int(seats)) << "one seat object per team";
    EXPECT_EQ(mj_drv.end_flag, 2);
    EXPECT_FALSE(ser) << "the match end frees the server";
    EXPECT_EQ(mem_count(), mem_base) << "the match end releases every block";

    // The standings: the seats' points with competition places, the unused
    // seats of a two-seat match at 1,000,000 and place 3.
    int64_t sum = 0;
    for (uint32_t k = 0; k < seats; ++k) {
      sum += gameflag_i32(GF_VS4_POINT + 4 * int(k));
      const int32_t p = gameflag_i32(GF_VS4_RANK + 4 * int(k));
      EXPECT_GE(p, 0);
      EXPECT_LT(p, int32_t(seats));
    }
    EXPECT_EQ(sum + 1000 * sticks, total) << "the standings hold every point";
    for (uint32_t k = seats; k < 4; ++k) {
      EXPECT_EQ(gameflag_i32(GF_VS4_POINT + 4 * int(k)), 1000000);
      EXPECT_EQ(gameflag_i32(GF_VS4_RANK + 4 * int(k)), 3);
    }
    if (seats == 4) {
      EXPECT_EQ(chrsel_p4_back, 1);
    }
    gameflag_set_buf(nullptr);
  }

  // Called once the match has started, and after every frame.
  virtual void started() {}
  virtual void watch() {}

  std::vector<uint8_t> save;
  match_player player;
  int64_t total = 0;
  bool dealt = false;
};

