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
#include "frontend/logo_title.h"

namespace {

class TitleFrame : public RenderFrame {
 protected:
  void SetUp() override {
    std::memset(sys_save, 0, sizeof sys_save);
    disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
    g_present_view = PresentView{};
    spr_init();
    tex_init();
    layer_init();
    hit_init();
    std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
    vg_font_set();
  }
  void TearDown() override {
    title_free();
    for (waku_win& w : waku_tbl) waku_free(&w);
    vg_font_free_all();
    spr_free_all();
    tex_free_all();
    RenderFrame::TearDown();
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
