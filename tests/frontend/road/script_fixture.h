// The event player driven the way the versus screen drives it, with the
// platform's scripted mouse and keys: one frame runs the devices, the
// caller's loop of the player, the voices, the menus, the fades and the
// drawing.
#pragma once
#include <string>
#include <vector>

#include "base/act_mes.h"
#include "base/mes_dat.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "base/waku.h"
#include "frontend/evt.h"
#include "road_fixture.h"

class ScriptRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    sys_save_set_i32(SYS_SAVE_MES_SPEED, 10);
    waku_init();
    // A window an earlier screen made holds sprites the pool has taken back.
    act_mes_free();
    act_mes_make();
    mes_dat_init();
    save_.assign(200000, 0);
    saved_game_ = cur_game;
    cur_game = save_.data();
    evt = evt_rec{};
    key_mode = 0;
  }
  void TearDown() override {
    evt_end();
    cur_game = saved_game_;
    mes_dat_reset();
    act_mes_free();
    RoadTest::TearDown();
  }
  void play() {
    GameInput::Update();
    GameInput::UpdatePadHistory();
    input_ctrl();
    mes_ctrl();
    if (!waiting_) {
      const int32_t r = evt_main();
      if (r != 0) waiting_ = true;
      if (r == 1 && evt.page_shown) pages_.push_back(mes_line(evt.script, evt.line));
    } else {
      const int32_t r = evt_page_wait();
      if (r == 1) waiting_ = false;
      if (r == 2) over_ = true;
    }
    voice_ctrl();
    hit_ctrl();
    fade_ctrl();
    game_draw_frame();
  }
  void plays(int n) {
    for (int i = 0; i < n; ++i) play();
  }
  void press(int x, int y) {
    input_script_mouse(x, y);
    plays(2);
    input_script_button(VK_LBUTTON, true);
    play();
    input_script_button(VK_LBUTTON, false);
    play();
  }
  std::vector<std::string> pages_;
  bool waiting_ = false, over_ = false;
  std::vector<uint8_t> save_;
  uint8_t* saved_game_ = nullptr;
};
