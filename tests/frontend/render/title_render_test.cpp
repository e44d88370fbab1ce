// One frame of the title from the game data: the title picture and its
// three-button menu with the key cursor moved to the second button.
#include <cstring>

#include "base/game_main.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "base/waku.h"
#include "framework/AppState.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "base/render/screen_frame.h"
#include "frontend/logo_title.h"

namespace {

class TitleFrame : public ScreenFrame {
 protected:
  void TearDown() override {
    title_free();
    ScreenFrame::TearDown();
  }
};

TEST_F(TitleFrame, TheTitleWithItsMenu) {
  open(1280, 720);
  waku_init();
  title_init();
  title_main();  // builds the menu
  ASSERT_NE(title.tex, nullptr);
  ASSERT_NE(title.win, nullptr);
  key_mode = 1;
  hit_ctrl();  // the first frame selects the first button
  input_rep = INPUT_DOWN;
  hit_ctrl();
  input_rep = 0;
  ASSERT_EQ(title.win->menu->selected, TITLE_BTN_LOAD);
  game_draw_frame();
  compare("title");
}

}  // namespace
