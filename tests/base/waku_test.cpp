// Framed windows: list layout, the frame's four quarters, priorities, the
// grid names, the cursor that follows the hit menu, and zen_conv.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/hit.h"
#include "base/input.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/waku.h"

namespace {

// Each test starts from zeroed sys_save data and freshly initialised sprite, texture, hit and
// window pools, all of them global. TearDown calls waku_free on every slot of waku_tbl, used or
// not, so a test may leave windows behind.
class WakuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(sys_save, 0, sizeof sys_save);
    spr_init();
    tex_init();
    hit_init();
    waku_init();
  }
  void TearDown() override {
    // Windows go before spr_free_all, because waku_free itself gives back the sprites that a
    // window holds.
    for (waku_win& w : waku_tbl) waku_free(&w);
    spr_free_all();
    tex_free_all();
  }
  static void expect_src(const sprite_rec* s, int sx, int sy, int w, int h) {
    EXPECT_EQ(s->src_x, sx);
    EXPECT_EQ(s->src_y, sy);
    EXPECT_EQ(s->src_w, w);
    EXPECT_EQ(s->src_h, h);
  }
};

}  // namespace

TEST_F(WakuTest, AListWindowShowsTheFramePicturesCorners) {
  int before = spr_count;
  waku_win* w = waku_entry();
  ASSERT_NE(w, nullptr);
  // Seven sprites fit the four frame quarters plus the cursor, arrow and text that waku_pri_set
  // writes to straight after waku_entry.
  EXPECT_EQ(spr_count, before + 7);
  waku_list_set(w);
  EXPECT_EQ(w->width, 160);
  EXPECT_EQ(w->height, 64);
  waku_frame_set(w);
  // The source positions count back from the far edges of a 512 by 512 picture: 512 - 80 = 432 and
  // 512 - 32 = 480. Each quarter is half the 160 by 64 window, so the picture's corners land on
  // the window's corners.
  const int src[4][2] = {{0, 0}, {432, 0}, {0, 480}, {432, 480}};
  const int at[4][2] = {{0, 0}, {80, 0}, {0, 32}, {80, 32}};
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    expect_src(w->frame[q], src[q][0], src[q][1], 80, 32);
    EXPECT_EQ(w->frame[q]->x, at[q][0]);
    EXPECT_EQ(w->frame[q]->y, at[q][1]);
    EXPECT_EQ(w->frame[q]->visible, 0);
  }
  // Laying out the frame leaves it hidden; waku_on shows the quarters but not the cursor, which
  // waits for a button.
  waku_on(w);
  for (sprite_rec* q : w->frame) EXPECT_EQ(q->visible, 1);
  EXPECT_EQ(w->cursor->visible, 0);
  waku_free(w);
  EXPECT_EQ(spr_count, before);
  EXPECT_EQ(w->used, 0);
}

TEST_F(WakuTest, ExplicitSizesAndOddHalves) {
  waku_win* w = waku_entry();
  w->set_width = 301, w->set_height = 99;
  waku_list_set(w);
  waku_frame_set(w);
  EXPECT_EQ(w->width, 301);
  // Odd sizes halve downwards, 301 to 150 and 99 to 49, and the same halves give both the source
  // size and the position.
  expect_src(w->frame[3], 512 - 150, 512 - 49, 150, 49);
  EXPECT_EQ(w->frame[3]->x, 150);
  EXPECT_EQ(w->frame[3]->y, 49);
}

TEST_F(WakuTest, Priorities) {
  // The last four columns are the expected priorities, with -1 for one that is not checked. The
  // frame stays at 8 and the arrow at 9. With marks on, the marks take 9 and push cursor and text
  // up to 10 and 11; with cursor_size_mode 4 the order is text 10, marks 11, cursor 12.
  struct Case {
    int extra_mode, cursor_size_mode, marks_on;
    int cursor, text, extra, marks;
  } cases[] = {
      {0, 0, 0, 9, 10, -1, -1}, {1, 0, 0, 10, 10, 9, -1}, {2, 0, 0, 9, 10, 10, -1}, {0, 3, 0, 9, 10, -1, -1},
      {0, 10, 0, 9, 10, -1, -1}, {0, 0, 1, 10, 11, -1, 9}, {0, 4, 1, 12, 10, -1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.extra_mode << " " << c.cursor_size_mode << " " << c.marks_on);
    waku_win* w = waku_entry();
    w->extra_mode = c.extra_mode, w->cursor_size_mode = c.cursor_size_mode, w->marks_on = c.marks_on;
    w->extra = spr_entry();
    w->mark[0] = spr_entry();
    waku_pri_set(w);
    EXPECT_EQ(w->frame[2]->priority, 8);
    EXPECT_EQ(w->arrow->priority, 9);
    EXPECT_EQ(w->cursor->priority, c.cursor);
    EXPECT_EQ(w->text->priority, c.text);
    if (c.extra >= 0) { EXPECT_EQ(w->extra->priority, c.extra); }
    if (c.marks >= 0) { EXPECT_EQ(w->mark[0]->priority, c.marks); }
    waku_free(w);
  }
}

TEST_F(WakuTest, GridNamesRunFrom0000To0999) {
  // The counter is global, so it is set here to make the first name predictable. A name repeats
  // after 1000 calls, as 0999 is followed by 0000.
  waku_grid_no = 0;
  waku_win* w = waku_entry();
  waku_list_set(w);
  w->menu = hit_entry(4, waku_bar_set);
  waku_hit_set(w);
  EXPECT_STREQ(w->menu->group, "WAK_0000");
  EXPECT_EQ(w->menu->wrap_down, 1);
  EXPECT_EQ(w->menu->wrap_across, 0);
  EXPECT_EQ(w->menu->rows, 3);
  waku_hit_set(w);
  EXPECT_STREQ(w->menu->group, "WAK_0001");
  waku_grid_no = 999;
  waku_hit_set(w);
  EXPECT_STREQ(w->menu->group, "WAK_0999");
  waku_hit_set(w);
  EXPECT_STREQ(w->menu->group, "WAK_0000");
}

TEST_F(WakuTest, TheCursorShowsTheEnteredButtonsCell) {
  waku_win* w = waku_entry();
  waku_list_set(w);
  w->bar_mode = 1;
  w->cursor_w = 300, w->cursor_h = 60;
  // The cursor's source is a cell: entered or left picks the column, the button's number the row.
  // Button 2 entered gives 320, 2 * 64 = 128; button 1 left gives 0, 64. On screen it sits at 100
  // - 4 = 96, 200 + 2 * 70 = 340.
  w->cell_step_x = 320, w->cell_step_y = 64;
  w->cursor_ofs_x = -4;
  w->menu = hit_entry(3, waku_bar_set);
  for (int i = 0; i < 3; ++i) hit_add(w->menu, nullptr, i, 100, 200 + i * 70, 300, 60, "b", i, 0)->owner = w;
  waku_bar_set(&w->menu->buttons[2], 1);
  expect_src(w->cursor, 320, 128, 300, 60);
  EXPECT_EQ(w->cursor->x, 96);
  EXPECT_EQ(w->cursor->y, 340);
  EXPECT_EQ(w->cursor->visible, 1);
  waku_bar_set(&w->menu->buttons[2], 0);
  EXPECT_EQ(w->cursor->visible, 0) << "leaving hides it";
  w->keep_visible = 1;
  waku_bar_set(&w->menu->buttons[1], 0);
  expect_src(w->cursor, 0, 64, 300, 60);
  EXPECT_EQ(w->cursor->visible, 1);

  // Through the hit menu: the mouse enters button 0.
  key_mode = 0;
  // The point lies inside button 0, which spans 100 to 400 by 200 to 260, so hit_ctrl reaches the
  // callback given to hit_entry.
  mouse_x = 150, mouse_y = 210;
  hit_ctrl();
  EXPECT_EQ(w->cursor->y, 200);
  expect_src(w->cursor, 320, 0, 300, 60);

  hit_data orphan{};
  waku_bar_set(&orphan, 1);  // no owner window: nothing
  EXPECT_EQ(w->cursor->y, 200);
}

TEST_F(WakuTest, PoolOf64) {
  for (int i = 0; i < kWakuWindows; ++i) ASSERT_NE(waku_entry(), nullptr) << i;
  EXPECT_EQ(waku_entry(), nullptr);
  waku_free(&waku_tbl[10]);
  // Slot 10 is the only free one in a full pool, so it has to come back.
  EXPECT_EQ(waku_entry(), &waku_tbl[10]);
  waku_list_set(nullptr);
  waku_on(nullptr);
  waku_free(nullptr);
}

TEST(ZenConv, HalfWidthForms) {
  // The check compares exactly two bytes, so the literals must be in Shift-JIS, where a half-width
  // kana takes one byte. Voiced kana split into base and mark; a single character is padded with a
  // space. Kanji and hiragana have no form and return 0.
  struct Case {
    const char* zen;
    const char* han;  // null: none
  } cases[] = {
      {"ガ", "ｶﾞ"}, {"１", "1 "}, {"Ｚ", "Z "}, {"ｚ", "z "}, {"ン", "ﾝ "}, {"ッ", "ｯ "},
      {"ー", "- "}, {"、", ", "}, {"ヴ", "ｳﾞ"}, {"ド", "ﾄﾞ"}, {"漢", nullptr}, {"あ", nullptr},
  };
  for (const Case& c : cases) {
    char out[3] = {};
    ASSERT_EQ(zen_conv(c.zen, out), c.han ? 1 : 0) << c.zen;
    if (c.han) { EXPECT_EQ(std::string(out, 2), c.han) << c.zen; }
  }
}
