// One frame of the message window in layout A: a named line and a wrapped
// second text revealed cell by cell into the text layer, over the title.
#include <cstring>

#include "base/act_mes.h"
#include "base/game_main.h"
#include "base/hit.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "framework/AppState.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/render/frame.h"
#include "base/render/screen_frame.h"

namespace {

class MesFrame : public ScreenFrame {
 protected:
  void SetUp() override {
    ScreenFrame::SetUp();
    sys_save_set_i32(SYS_SAVE_MES_SPEED, 10);
    g_frame_clock.frames_per_second = 60;
  }
  void TearDown() override {
    act_mes_free();
    ScreenFrame::TearDown();
  }
};

}  // namespace

TEST_F(MesFrame, LayoutAWithRevealedText) {
  open(1280, 720);
  tex_rec* title = tex_load("CID_TITLE");
  ASSERT_NE(title, nullptr);
  sprite_rec* bg = spr_entry();
  spr_tex_set(bg, title, 0, 0, 0, 0, 1280, 720, 0);
  bg->visible = 1;

  act_mes_make();
  ASSERT_NE(mes_cur, nullptr);
  mes_win_set_a();
  mes_page_clear();
  mes_set("花子「ようこそ、ソルヴァ麻雀へ。」CR今日はどの卓で打ちますか？");
  mes_set("二人打ちと四人打ちがあります。");
  mes_win_on();
  for (int i = 0; i < 30; ++i) mes_ctrl();  // part of the page only
  ASSERT_EQ(mes_cur->page_done, 0);

  game_draw_frame();
  compare("mes_win");
}
