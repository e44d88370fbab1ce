// A frame of the game screen with an empty game save, for render tests that
// play a match in process; the random state is fixed so every run deals
// the same hands.
#pragma once
#include <cstring>
#include <vector>

#include "base/gameflag.h"
#include "base/render/screen_pools.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "framework/AppState.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "match/match_drv.h"
#include "match_game/match_at_mouse.h"
#include "rules/game_rand.h"

class MatchFrame : public RenderFrame {
 protected:
  std::vector<uint8_t> save;

  void SetUp() override {
    fade_forget();
    disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
    g_present_view = PresentView{};
    g_frame_clock = FrameClock{};
    std::memset(sys_save, 0, sizeof sys_save);
    spr_init();
    tex_init();
    layer_init();
    save.assign(size_t(kGameflagSize), 0);
    gameflag_set_buf(save.data());
  }
  void TearDown() override {
    match_free();
    gameflag_set_buf(nullptr);
    spr_free_all();
    tex_free_all();
    RenderFrame::TearDown();
  }
  static void seed_random() { match_seed_fixed(); }
};
