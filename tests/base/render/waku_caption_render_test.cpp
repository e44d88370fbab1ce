// Framed windows with captions: two lines and a text buffer drawn through
// the window's "waku_mes" layer, one window per alignment, and a caption
// in half-width forms. The ink of each first line starts where its
// alignment puts it.
#include <cstring>
#include <initializer_list>

#include "base/game_main.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/vg_font.h"
#include "base/render/screen_frame.h"
#include "base/waku.h"
#include "framework/render/frame.h"

namespace {

class WakuCaptionFrame : public ScreenFrame {};

waku_win* captioned(int x, int y, int align, int mode, const char* line1, const char* line2, const char* text) {
  waku_win* w = waku_entry();
  if (!w) return nullptr;
  w->set_width = 400, w->set_height = 160;
  waku_list_set(w);
  waku_frame_set(w);
  w->x = x, w->y = y;
  for (sprite_rec* s : {w->frame[0], w->frame[1], w->frame[2], w->frame[3], w->text}) {
    s->x += x;
    s->y += y;
  }
  std::snprintf(w->title[0], kWakuTitleMax, "%s", line1);
  std::snprintf(w->title[1], kWakuTitleMax, "%s", line2);
  w->title_align = align;
  w->title_mode = mode;
  waku_pri_set(w);
  if (text) waku_mes_set(w, text);
  waku_title_draw(w);
  waku_on(w);
  return w;
}

// The first column of the layer's picture in the row band [y0, y1) with ink.
int first_ink(const GfxPixels& p, int x0, int y0, int y1, int width) {
  for (int x = x0; x < x0 + width; ++x)
    for (int y = y0; y < y1; ++y)
      if (uint32_t c = p.get(uint32_t(x), uint32_t(y)); (c & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xC0 && (c >> 16 & 0xFF) > 0xC0)
        return x - x0;  // white ink, not the gold frame
  return -1;
}

}  // namespace

TEST_F(WakuCaptionFrame, CaptionsAndTextByAlignment) {
  open(1280, 720);
  waku_init();
  ASSERT_NE(waku_ita_tex, nullptr);
  waku_win* left = captioned(40, 40, 1, 0, "対局の記録", "二行目の見出し", "本文の一行目\n本文の二行目");
  waku_win* centre = captioned(440, 240, 0, 0, "対局の記録", "", "中央");
  sys_font_make();  // the framework font of a window without a layer
  waku_win* right = captioned(840, 440, 2, 2, "ＡＢＣ１２３", "", nullptr);
  ASSERT_TRUE(left && centre && right);
  EXPECT_EQ(right->mes_layer, nullptr);
  ASSERT_NE(left->mes_layer, nullptr);
  EXPECT_EQ(left->mes_layer->draw, waku_draw);
  EXPECT_STREQ(left->mes_buf, "本文の一行目\n本文の二行目");
  EXPECT_EQ(left->text->visible, 1);

  game_draw_frame();
  GfxPixels p = grab();
  // Left at the margin; centred: (400 - 5 cells x 20) / 2; right: the six
  // characters become twelve half-width ones (each followed by a space),
  // 120 pixels that end at the right margin.
  EXPECT_NEAR(first_ink(p, 40, 48, 72, 400), 8, 4);
  EXPECT_NEAR(first_ink(p, 440, 248, 272, 400), 150, 4);
  EXPECT_NEAR(first_ink(p, 840, 448, 472, 400), 400 - 8 - 120, 4);
  // The buffer's lines follow the captions, one pitch apart.
  EXPECT_GE(first_ink(p, 40, 96, 120, 400), 0);
  EXPECT_GE(first_ink(p, 40, 120, 144, 400), 0);
  compare("waku_captions");

  sys_font_free();
  waku_free(left);
  EXPECT_EQ(left->mes_layer, nullptr);
  EXPECT_EQ(left->mes_buf, nullptr);
}
