// The scene machine on the game data, stepped frame by frame in the run
// function's order with the input words set by the test.
#pragma once
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/gfx_fixture.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/vg_font.h"
#include "base/waku.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "framework/FrameClock.h"
#include "frontend/chrsel.h"
#include "frontend/logo_title.h"
#include "frontend/saveload.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"

class SceneTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    boot({std::string(QM_GAME_DATA_DIR) + "/QM_UI.DAT"}, true);
    hit_init();
    fade_init();
    g_frame_clock = FrameClock{};
    scene_no = scene_next = 0;
    play_time_cnt = 0;
    input_trg = input_rep = 0;
    key_mode = 1;
    std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
    vg_font_set();
    logo = logo_work{};
    title = title_work{};
    trace_.clear();
  }
  void TearDown() override {
    if (entryfree) entryfree_call();
    vg_font_free_all();
    for (waku_win& w : waku_tbl) waku_free(&w);
    GfxTest::TearDown();
  }
  // One frame in the run function's order, the scene recorded when it changes.
  void frame() {
    if (trace_.empty() || trace_.back() != scene_no) trace_.push_back(scene_no);
    scene_main();
    hit_ctrl();
    fade_ctrl();
    input_trg = input_rep = 0;
    if (trace_.back() != scene_no) trace_.push_back(scene_no);
  }
  // Frames until the title menu waits for a choice; false after too many.
  bool to_menu() {
    for (int i = 0; i < 400; ++i) {
      if (scene_no == SCENE_TITLE && title.step == 1010 && title.win && title.win->menu->selected >= 0) return true;
      frame();
    }
    return false;
  }
  // Moves the key cursor down to button n and decides.
  void choose(int n) {
    for (int i = 0; i < n; ++i) {
      input_rep = INPUT_DOWN;
      frame();
    }
    input_trg = INPUT_DECIDE;
    frame();
  }
  bool run_until_scene(int32_t scene, int frames = 400) {
    for (int i = 0; i < frames && scene_no != scene; ++i) frame();
    return scene_no == scene;
  }
  // From start-up to the title menu at a measured frame rate; the frames the
  // logo stays on.
  void start_up_check(int32_t fps, int logo_frames_expected) {
    g_frame_clock.frames_per_second = fps;
    int logo_frames = 0;
    for (int i = 0; i < 400 && !(scene_no == SCENE_TITLE && title.step == 1010); ++i) {
      if (scene_no == SCENE_LOGO) {
        ++logo_frames;
        ASSERT_NE(logo.sprite, nullptr);
        ASSERT_NE(logo.tex, nullptr) << "the logo picture is missing";
      }
      frame();
    }
    EXPECT_EQ(trace_, (std::vector<int32_t>{0, 1, 7, 2, 8, 2, 9, 14, 15, 16, 2, 17}));
    EXPECT_EQ(logo_frames, logo_frames_expected);
    EXPECT_EQ(logo.sprite, nullptr);
    EXPECT_EQ(logo.tex, nullptr);
    ASSERT_NE(title.tex, nullptr);
    EXPECT_EQ(title.sprite->visible, 1);
    ASSERT_NE(title.win, nullptr);
    EXPECT_EQ(title.win->menu->count, 3);
    for (sprite_rec* b : title.button) EXPECT_EQ(b->visible, 1) << "every choice is in view";
    EXPECT_EQ(save_slot, -1) << "no save exists";
    EXPECT_EQ(chrsel_ret, -1);
  }
  // On the save and load screen: the notice closed in save mode, the
  // mouse on the panel of `slot` and decide.
  void slot_pick(int32_t slot) {
    for (int k = 0; k < 5 && !saveload_work; ++k) frame();
    if (saveload_state == 100) {
      input_trg = INPUT_DECIDE;
      frame();
    }
    key_mode = 0;
    mouse_x = (slot - 1) % 2 * 640 + 320;
    mouse_y = (slot - 1) / 2 * 320 + 200;
    frame();
    frame();
    input_trg = INPUT_DECIDE;
    frame();
  }
  // On the save screen's overwrite question: "yes" under the mouse, decided.
  void overwrite_yes() {
    mouse_x = 640;
    mouse_y = 346 + 12;
    frame();
    frame();
    input_trg = INPUT_DECIDE;
    frame();
  }
  // On the first-hero screen: the help closed, hero i of the list hovered
  // and decided; then on to the explanation screen that follows.
  void first_hero_pick(int i) {
    for (int k = 0; k < 100 && newchr_step != 111; ++k) frame();
    ASSERT_EQ(newchr_step, 111) << "the help window is open";
    input_trg = INPUT_DECIDE;
    frame();
    key_mode = 0;
    mouse_x = 37 + 128;
    mouse_y = 87 + 42 * i + 21;
    frame();
    frame();
    ASSERT_GT(newchr_hovered(), 0);
    input_trg = INPUT_DECIDE;
    frame();
    for (int k = 0; k < 200 && !(chrsel_no == 5 && setu_subject_count() > 0); ++k) frame();
  }
  // On the explanation screen: subject row i hovered and decided.
  void setu_pick(int i) {
    key_mode = 0;
    mouse_x = 640;
    mouse_y = 32 + 32 * i + 16;
    frame();
    frame();
    input_trg = INPUT_DECIDE;
    frame();
  }
  // Title, new game in slot 1, the first hero: the versus list.
  void new_game_to_versus() {
    ASSERT_TRUE(to_menu());
    choose(TITLE_BTN_NEW);
    slot_pick(1);
    ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
    first_hero_pick(0);
    ASSERT_EQ(setu_subject(13), 14) << "the first visit leads on to the versus list";
    setu_pick(13);
    for (int i = 0; i < 100 && !(chrsel_no == 0 && vssel_work); ++i) frame();
    ASSERT_EQ(chrsel_no, 0);
  }
  std::vector<int32_t> trace_;
};

