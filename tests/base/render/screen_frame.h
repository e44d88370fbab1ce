// The frame fixture of the screen tests: the framework frame of RenderFrame
// plus the game's pools (sprites, textures, layers, menus, windows) and fonts
// cleared before and released after each test, on a 1280x720 display.
#pragma once
#include "base/render/screen_pools.h"
#include "framework/render/frame.h"

class ScreenFrame : public RenderFrame {
 protected:
  void SetUp() override { screen_pools_init(); }
  void TearDown() override {
    screen_pools_free();
    RenderFrame::TearDown();
  }
};
