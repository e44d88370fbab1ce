// One frame of the select mode's main menu from the game data: background,
// lower window and the strip with the versus item lit and the mouse on the
// four-player item.
#include <cstring>

#include "base/game_main.h"
#include "base/gameflag.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "framework/AppState.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "base/render/screen_frame.h"
#include "frontend/chrsel.h"
#include "frontend/scene_services.h"

namespace {

class ChrselFrame : public ScreenFrame {
 protected:
  void SetUp() override {
    ScreenFrame::SetUp();
    cur_game = nullptr;
  }
  void TearDown() override {
    chrsel_free();
    ScreenFrame::TearDown();
  }
};

TEST_F(ChrselFrame, TheMainMenuStrip) {
  open(1280, 720);
  chrsel_init();
  ASSERT_NE(chrsel_ctx.menu, nullptr);
  ASSERT_NE(chrsel_ctx.menu_tex, nullptr);
  chrsel_menu_lit(0);
  chrsel_no = 0;
  key_mode = 0;
  mouse_x = 1 + 142 + 30;  // the second item: four-player
  mouse_y = 700;
  hit_ctrl();
  chrsel_main();
  EXPECT_EQ(chrsel_ctx.menu_hover, 4);
  game_draw_frame();
  compare("chrsel_menu");
}

}  // namespace
