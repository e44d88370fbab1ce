// One frame of a framed window from the game data: the frame, a menu of
// three bars whose cursor follows a key press, and bitmap-font text of all
// four fonts drawn through render layers that the window shows.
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

namespace {

class WakuFrame : public ScreenFrame {
 protected:
};

// A layer of one text item, shown by a sprite the window owns.
sprite_rec* text_layer(waku_win* w, int slot, const vg_font* font, int x, int y, int width, int height, int step,
                       int pitch, const char* text) {
  layer_rec* l = layer_entry(width, height, "waku_mes");
  if (!l) return nullptr;
  layer_text_set(l, font, 0, 0, step, pitch, 24, text);
  l->redraw = 1;
  sprite_rec* s = spr_entry();
  spr_tex_set(s, l->target, x, y, 0, 0, width, height, 11);
  w->more[slot] = s;
  return s;
}

}  // namespace

TEST_F(WakuFrame, AWindowWithAMenuAndText) {
  open(1280, 720);
  waku_init();
  ASSERT_NE(waku_ita_tex, nullptr);
  ASSERT_NE(waku_sel_bar_tex, nullptr);
  tex_rec* title = tex_load("CID_TITLE");
  ASSERT_NE(title, nullptr);
  sprite_rec* bg = spr_entry();
  spr_tex_set(bg, title, 0, 0, 0, 0, 1280, 720, 0);
  bg->group = 0;
  bg->visible = 1;

  waku_win* w = waku_entry();
  ASSERT_NE(w, nullptr);
  w->set_width = 460, w->set_height = 400;
  waku_list_set(w);
  waku_frame_set(w);
  spr_tex_bind(w->cursor, waku_sel_bar_tex);
  w->bar_mode = 1;
  w->cursor_w = 300, w->cursor_h = 60;
  w->cell_step_x = 320, w->cell_step_y = 64;
  waku_pri_set(w);

  w->menu = hit_entry(3, waku_bar_set);
  waku_hit_set(w);
  for (int i = 0; i < 3; ++i) {
    sprite_rec* bar = spr_entry();
    spr_tex_set(bar, waku_sel_bar_tex, 80, 110 + i * 80, 0, i * 64, 300, 60, 8);
    char name[32];
    std::snprintf(name, sizeof name, "%s_0_%d", w->menu->group, i);
    hit_data* b = hit_add(w->menu, bar, i, 80, 110 + i * 80, 300, 60, name, i, 0);
    b->row = i;
    b->owner = w;
    ++w->menu->grid_count;
  }
  hit_link_make(w->menu);

  text_layer(w, 0, vg_font24, 40, 36, 400, 32, 25, 25, "ソルヴァ麻雀へようこそ");
  text_layer(w, 1, vg_font20k, 110, 128, 240, 240, 21, 80, "対局を始めるCR記録を見るCR設定を変える");
  text_layer(w, 2, vg_font14, 40, 350, 400, 20, 14, 16, "１２３ＡＢＣ　決定はＺキー、戻るはＸキー");
  text_layer(w, 3, vg_font20w, 520, 620, 700, 24, 21, 22, "全角の数字１２３と「記号」！？");
  waku_on(w);

  key_mode = 1;
  hit_ctrl();  // the first frame selects the first bar
  input_rep = INPUT_DOWN;
  hit_ctrl();  // and down moves to the second
  input_rep = 0;
  ASSERT_EQ(w->menu->selected, 1);
  ASSERT_EQ(w->cursor->visible, 1);
  hit_spr_show(w->menu);  // with a selection the resting bars show too

  game_draw_frame();
  compare("waku");
}
