// The message window: the text-code parser, laying cells out, reveal per
// frame step, scrolling, the backlog and its view, and the system-message
// queue. No device: the text layer has no target, so only the record moves.
#include "base/act_mes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/mes_fixture.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "framework/FrameClock.h"

namespace {

// Packs the first two bytes of a literal into one cell code, so a double-byte character and an
// ASCII pair such as "CR" or "30" are written the same way. The Japanese literals must be compiled
// in a two-byte encoding: in UTF-8 only two of a character's three bytes would be taken.
uint16_t sj(const char* two) { return mes_code(two[0], two[1]); }

// Runs mes_parse into local buffers and returns the cells without their closing 0, which is
// checked here for every text. The defaults are mode 0 and 32 columns; voice and name are copied
// out just when a test passes a string for them.
std::vector<uint16_t> cells_of(const char* text, int mode = 0, int columns = 32, std::string* voice = nullptr,
                               std::string* name = nullptr) {
  // One element more than the parser's limit, because the terminating 0 is stored behind the last
  // cell even when the text is cut at kMesParseMax.
  uint16_t cells[kMesParseMax + 1];
  char v[kMesLabelMax + 1], n[kMesNameMax + 1];
  int32_t count = mes_parse(text, cells, v, n, mode, columns);
  EXPECT_EQ(cells[count], 0);
  if (voice) *voice = v;
  if (name) *name = n;
  return std::vector<uint16_t>(cells, cells + count);
}

std::vector<uint16_t> seq(std::initializer_list<const char*> two) {
  std::vector<uint16_t> v;
  for (const char* t : two) v.push_back(sj(t));
  return v;
}

// Gives a test one open message window in mes_cur, with zeroed settings. The window is not
// switched on yet: a test that wants text revealed calls mes_win_on itself and then steps mes_ctrl
// by hand, one call per frame.
class MesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(sys_save, 0, sizeof sys_save);
    // Speed 10 at 60 frames per second reveals one cell per frame, so the tests can count mes_ctrl
    // calls as cells.
    sys_save_set_i32(SYS_SAVE_MES_SPEED, 10);
    g_frame_clock.frames_per_second = 60;
    hit_init();
    mes_log_count = 0;
    // The input words are globals, and the backlog tests end with a close key still set in
    // input_trg; without this it would reach the next test.
    input_trg = input_rep = input_on = 0;
    mes_window_up();
    ASSERT_NE(mes_cur, nullptr);
  }
  void TearDown() override { mes_window_down(); }
  // Frames of mes_ctrl until the page is complete; the count.
  static int frames_to_complete(int limit = 10000) {
    // The limit turns a page that does not complete into a failed comparison with -1 instead of an
    // endless loop.
    for (int i = 1; i <= limit; ++i) {
      mes_ctrl();
      if (mes_cur->page_done) return i;
    }
    return -1;
  }
  // Follows the line map from column 0 to the first negative entry and keeps the codes of revealed
  // cells. A line that is laid out but only partly revealed therefore comes back short, and CR
  // appears as a cell of its own.
  static std::vector<uint16_t> shown_line(int line) {
    std::vector<uint16_t> v;
    for (int col = 0; col < kMesColumns; ++col) {
      int16_t k = mes_cur->line_map[line][col];
      if (k < 0) break;
      if (mes_cur->cell[k].shown) v.push_back(mes_cur->cell[k].code);
    }
    return v;
  }
};

}  // namespace

// "\r\n", "\r" and "\n" each become a single CR cell. Single letters and blanks outside a known
// code leave no cell, a [V tag is taken out whole, and NA01 expands to three cells, 主人公.
TEST(MesParse, CodesDigitsTagsAndLineBreaks) {
  struct Case {
    const char* text;
    std::vector<uint16_t> cells;
  } cases[] = {
      {"一二三\r\n四", seq({"一", "二", "三", "CR", "四"})},
      {"一\r二\n三", seq({"一", "CR", "二", "CR", "三"})},
      {"甲WA0030乙SI0005", seq({"甲", "WA", "00", "30", "乙", "SI", "00", "05"})},
      {"CLSE12CR", seq({"CL", "SE", "12", "CR"})},
      {"ab c 一 !d", seq({"一"})},
      {"[V 01_002]一", seq({"一"})},
      {"一NA01二", seq({"一", "主", "人", "公", "二"})},
      {"一\x82", seq({"一"})},  // a lead byte at the end: stop
      {"一5", seq({"一"})},      // half a digit pair
      {"[Vunclosed", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(cells_of(c.text), c.cells) << c.text;
}

TEST(MesParse, VoiceTagLastWinsBlanksRemoved) {
  std::string voice;
  cells_of("[V 01 _002]一[SE]二[Vb]", 0, 32, &voice);
  EXPECT_EQ(voice, "Vb");
  cells_of("[ V a b ]一", 0, 32, &voice);
  EXPECT_EQ(voice, "Vab");
  // 600 characters overflow the label: the voice is cut to kMesLabelMax, yet the parser still
  // skips to the closing bracket, so only 一 becomes a cell.
  std::string long_tag = "[V" + std::string(600, 'x') + "]一";
  EXPECT_EQ(cells_of(long_tag.c_str(), 0, 32, &voice), seq({"一"}));
  EXPECT_EQ(voice.size(), size_t(kMesLabelMax));
}

// The name is the text before 「 or ：. The bracket stays among the cells; the colon is dropped in
// mode 0 and kept in mode 1. The same string is passed to every call, so an empty result shows
// that the parser cleared the name.
TEST(MesParse, SpeakerName) {
  std::string name;
  EXPECT_EQ(cells_of("花子「今日", 0, 32, nullptr, &name), seq({"花", "子", "「", "今", "日"}));
  EXPECT_EQ(name, "花子");
  EXPECT_EQ(cells_of("花子：今日", 0, 32, nullptr, &name), seq({"花", "子", "今", "日"}));
  EXPECT_EQ(name, "花子");
  EXPECT_EQ(cells_of("花子CR今日", 0, 32, nullptr, &name).size(), 5u);
  EXPECT_EQ(name, "");  // no end mark: no name
  // The characters inserted for NA01 are not taken as a speaker name, although an end mark follows
  // them.
  EXPECT_EQ(cells_of("NA01「今", 0, 32, nullptr, &name), seq({"主", "人", "公", "「", "今"}));
  EXPECT_EQ(name, "");
  EXPECT_EQ(cells_of("NA01：今", 0, 32, nullptr, &name), seq({"主", "人", "公", "今"}));
  EXPECT_EQ(cells_of("NA01：今", 1, 32, nullptr, &name), seq({"主", "人", "公", "：", "今"}));
}

TEST(MesParse, NameIndentInModeOne) {
  // Name (2) + 「 + 29 characters fill 32 columns; before the 33rd come
  // three full-width spaces, and the count restarts at three.
  std::string text = "花子「";
  for (int i = 0; i < 29 + 29 + 1; ++i) text += "あ";
  std::string name;
  std::vector<uint16_t> c = cells_of(text.c_str(), 1, 32, nullptr, &name);
  EXPECT_EQ(name, "花子");
  const uint16_t sp = sj("　"), a = sj("あ");
  // Cells 0 to 31 fill the first line, 32 to 34 are spaces, 35 to 63 hold 29 characters, 64 to 66
  // are spaces again and the last character is cell 67. That makes 68 cells, six of them inserted.
  ASSERT_EQ(c.size(), size_t(3 + 59 + 6));
  for (int i = 32; i < 35; ++i) EXPECT_EQ(c[i], sp) << i;
  EXPECT_EQ(c[35], a);
  for (int i = 64; i < 67; ++i) EXPECT_EQ(c[i], sp) << i;
  EXPECT_EQ(c[67], a);
  // Mode 0 inserts nothing.
  EXPECT_EQ(cells_of(text.c_str(), 0, 32).size(), size_t(3 + 59));
}

TEST(MesParse, BoundedToTheCellBuffer) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "あ";
  EXPECT_EQ(cells_of(text.c_str()).size(), size_t(kMesParseMax));
  std::string name;
  // 1600 bytes stand before the end mark, and four columns in mode 1 make the wrapping as dense as
  // possible here. Just the bound on the name is checked, not which part of it is kept.
  std::string named(1000, 'x');
  for (int i = 0; i < 300; ++i) named += "あ";
  named += "「";
  cells_of(named.c_str(), 1, 4, nullptr, &name);
  EXPECT_LE(name.size(), size_t(kMesNameMax));
}

TEST_F(MesWindow, LayoutPlacesCellsAndAttachesWaitsAndSounds) {
  mes_win_set_a();
  mes_page_clear();
  // The cells are 一 二 三 CR 四 五, numbered 0 to 5. WA0030 and SI0005 get no cell: the layout hangs
  // them on the cell before them, the wait on 四 and the sound on 五.
  mes_set("一二三\r\n四WA0030五SI0005");
  const act_mes& m = *mes_cur;
  EXPECT_EQ(m.line_map[1][0], 4);  // 四 at column 0 of line 1
  EXPECT_EQ(m.cell[4].code, sj("四"));
  // A wait is kept in time units of 16 per frame at 60 frames per second: 30 * 16 = 480.
  EXPECT_EQ(m.cell[4].wait, 480u);
  EXPECT_EQ(m.cell[5].se, 5u);
  EXPECT_EQ(m.cell[5].x, 26);
  EXPECT_EQ(m.cell[5].y, 26);
  EXPECT_EQ(mes_log_count, 1);
  // The backlog keeps the raw text with its codes, not the parsed cells.
  EXPECT_STREQ(mes_log_tbl[0], "一二三\r\n四WA0030五SI0005");

  // This setting acts during layout: the cell is stored with wait 0, so it must be set before
  // mes_set.
  sys_save[SYS_SAVE_SKIP_WAITS] = 1;
  mes_page_clear();
  mes_set("一WA0030");
  EXPECT_EQ(mes_cur->cell[0].wait, 0u);
}

TEST_F(MesWindow, WrapAtColumnsAndNameIndent) {
  mes_win_set_b();  // 30 columns
  mes_cur->text_mode = 0;
  mes_page_clear();
  std::string text = "花子：";
  // Two name cells and 62 characters make 64 cells, more than two lines of 30, so the text has to
  // wrap.
  for (int i = 0; i < 62; ++i) text += "あ";
  mes_set(text.c_str());
  EXPECT_EQ(mes_cur->name_indent, 1);
  EXPECT_EQ(mes_cur->line_map[1][0] >= 0, true);  // line 1 starts at 0
  mes_cur->text_mode = 1;  // the indent applies from line 2 in mode 1
  // Starts a new line directly, without text; lay_col then tells where its first cell would go,
  // which is one column in because of name_indent.
  mes_cr();
  EXPECT_EQ(mes_cur->lay_col, 1);
}

// A page whose line the data ends early with CR, the next line indented by
// hand under the text: the lines after it wrap as the first one did, with no
// run of spaces in the middle of a line.
TEST_F(MesWindow, LineEndedByCrUnderASpeakerWrapsAtItsColumns) {
  mes_win_set_a();  // 32 columns, text mode 1
  mes_page_clear();
  std::string text = "花子「";
  for (int i = 0; i < 20; ++i) text += "あ";
  text += "CR　　　";
  // Three cells and 20 characters fill columns 0 to 22, and CR takes column 23. The second line
  // holds the three typed spaces and 29 characters; the remaining 11 go to the third line behind
  // three inserted spaces, at columns 3 to 13.
  for (int i = 0; i < 40; ++i) text += "い";
  mes_set(text.c_str());
  const act_mes& m = *mes_cur;
  // Gives 0 for a position without a cell, so a comparison with 0 means the line has ended there.
  auto at = [&](int line, int col) {
    const int16_t c = m.line_map[line][col];
    return c < 0 ? uint16_t(0) : m.cell[c].code;
  };
  EXPECT_EQ(at(0, 22), sj("あ"));
  EXPECT_EQ(at(0, 23), mes_code('C', 'R'));
  for (int line = 1; line <= 2; ++line)
    for (int col = 0; col < 3; ++col) EXPECT_EQ(at(line, col), sj("　")) << line << " " << col;
  for (int col = 3; col < 32; ++col) EXPECT_EQ(at(1, col), sj("い")) << col;
  for (int col = 3; col < 3 + 11; ++col) EXPECT_EQ(at(2, col), sj("い")) << col;
  EXPECT_EQ(at(2, 14), 0);
}

TEST_F(MesWindow, RevealTimingPerMessageSpeed) {
  // At 60 frames per second these cases give 10 minus the speed in frames, but at least one: speed
  // 8 gives 2, speed 0 gives 10. Speed 10 is already at that minimum, so 30 frames per second
  // cannot shorten it.
  struct Case {
    int speed, fps, frames_per_cell;
  } cases[] = {{10, 60, 1}, {8, 60, 2}, {0, 60, 10}, {10, 30, 1}};
  for (const Case& c : cases) {
    sys_save_set_i32(SYS_SAVE_MES_SPEED, c.speed);
    g_frame_clock.frames_per_second = c.fps;
    // The cases share one window; the page is cleared so that each count starts from an unfinished
    // page.
    mes_page_clear();
    mes_set("一二三四");
    mes_win_on();
    // Four cells, then one more step finds the page complete.
    EXPECT_EQ(frames_to_complete(), 5 * c.frames_per_cell) << c.speed;
  }
}

TEST_F(MesWindow, WaitHoldsRevealAlsoWithInstantText) {
  for (int instant : {0, 1}) {
    sys_save[SYS_SAVE_INSTANT_TEXT] = uint8_t(instant);
    mes_page_clear();
    mes_set("一WA0030二");
    mes_win_on();
    mes_ctrl();  // 一 shown, its wait starts
    ASSERT_EQ(mes_cur->wait, 480);
    // 480 units at 16 per frame last 30 frames. The check comes before the step, so the second
    // cell must still be hidden after 29 steps, and must be there after 31. Instant text does not
    // shorten this.
    for (int i = 0; i < 30; ++i) {
      EXPECT_TRUE(mes_cur->cell[1].shown == 0) << i;
      mes_ctrl();
    }
    mes_ctrl();
    EXPECT_EQ(mes_cur->cell[1].shown, 1) << instant;
  }
}

TEST_F(MesWindow, EndCheckWaitsMessageSpeedPlusOne) {
  mes_page_clear();
  mes_set("一");
  mes_win_on();
  mes_ctrl();  // 一
  mes_ctrl();  // page complete: count 1
  ASSERT_EQ(mes_cur->page_done, 1);
  // page_done is a counter, not a flag: 1 on the step that finds the page complete, then one more
  // per step. With speed 10, mes_end_chk answers 0 up to a count of 10 and 1 at 11.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(mes_end_chk(), 0) << i;
    mes_ctrl();
  }
  EXPECT_EQ(mes_cur->page_done, 11);
  EXPECT_EQ(mes_end_chk(), 1);

  sys_save[SYS_SAVE_INSTANT_TEXT] = 1;
  // The window stays on across the clear, so no second mes_win_on is needed. With instant text one
  // step reveals three cells and completes the page, and the end check passes at count 1.
  mes_page_clear();
  mes_set("一二三");
  EXPECT_EQ(mes_end_chk(), 0);
  mes_ctrl();
  EXPECT_EQ(mes_cur->page_done, 1);
  EXPECT_EQ(mes_end_chk(), 1);
}

TEST_F(MesWindow, NothingWithoutAWindowOrWhileInactive) {
  mes_page_clear();
  mes_set("一");
  mes_ctrl();  // not on yet
  EXPECT_EQ(mes_cur->cell[0].shown, 0);
  // The window is put back at the end, so that TearDown finds mes_cur as SetUp left it.
  act_mes* keep = mes_cur;
  mes_cur = nullptr;
  mes_ctrl();
  EXPECT_EQ(mes_step(), 0);
  // Without a window the page counts as finished, so a caller waiting for the end would not wait
  // forever.
  EXPECT_EQ(mes_end_chk(), 1);
  mes_set("一");
  mes_cur = keep;
}

TEST_F(MesWindow, FifthLineScrollsInLayoutA) {
  mes_win_set_a();
  mes_page_clear();
  // Layout A shows four lines. Each CR takes a reveal step like a character, so the first four
  // lines need 4 * 2 = 8 steps.
  mes_set("一CR二CR三CR四CR五六");
  mes_win_on();
  for (int i = 0; i < 8; ++i) mes_ctrl();  // four lines with their CR cells
  EXPECT_EQ(shown_line(3), seq({"四", "CR"}));
  mes_ctrl();  // the fifth line scrolls: 二..四 again at once, 五 revealed
  EXPECT_EQ(shown_line(0), seq({"二", "CR"}));
  EXPECT_EQ(shown_line(1), seq({"三", "CR"}));
  EXPECT_EQ(shown_line(2), seq({"四", "CR"}));
  EXPECT_EQ(mes_cur->scroll, 0);
  // The scroll uses up a step of its own: after ten steps nine cells have been revealed, the ninth
  // being 五.
  mes_ctrl();
  EXPECT_EQ(shown_line(3), seq({"五"}));
  mes_ctrl();
  EXPECT_EQ(shown_line(3), seq({"五", "六"}));
}

TEST_F(MesWindow, ScriptedInputScrollsAndClosesTheBacklogView) {
  // mes_set adds its own text to the backlog as well, so the view opens with four texts, indexes 0
  // to 3. A row without a text holds -1, and since nothing needs scrolling the thumb fills the 600
  // pixel track.
  for (int i = 0; i < 3; ++i) mes_log_add("一");
  mes_set("二");
  mes_win_on();
  mes_log_open();
  EXPECT_EQ(mes_game->suspended, 1);
  EXPECT_EQ(mes_log.shown[0], 0);
  EXPECT_EQ(mes_log.shown[3], 3);
  EXPECT_EQ(mes_log.shown[4], -1);
  EXPECT_EQ(mes_log.thumb_h, 600);
  ASSERT_NE(mes_log_find(3), nullptr);
  EXPECT_EQ(mes_log_find(4), nullptr);
  input_trg = INPUT_WHEEL_DOWN;
  mes_log_ctrl();
  EXPECT_EQ(mes_log.first, 0);  // fewer than 5: first stays 0
  // The pointer on a row lights it, on a row without a text nothing.
  input_trg = 0;
  for (int row : {1, 5}) {
    hit_mas* m = mes_log.menu;
    ASSERT_NE(m, nullptr);
    // Sets the hit menu's selection directly in place of a pointer move. Row 1 has a text; row 5
    // lies behind the four texts, so the view must turn it into -1 and hide the highlight.
    m->selected = row;
    mes_log_ctrl();
    EXPECT_EQ(mes_log.row, row == 1 ? 1 : -1);
    EXPECT_EQ(mes_log.highlight->visible, row == 1 ? 1 : 0);
  }
  input_trg = INPUT_ESCAPE;
  mes_log_ctrl();
  EXPECT_EQ(mes_log.open, 0);
  EXPECT_EQ(mes_cur, mes_game);
  EXPECT_EQ(mes_game->suspended, 0);
}

TEST(MesLog, WrapDropsTheOldest512) {
  // The backlog is global and this test has no fixture, so it empties the log itself.
  mes_log_count = 0;
  char text[16];
  for (int i = 0; i < 1009; ++i) {
    std::snprintf(text, sizeof text, "%d", i);
    mes_log_add(text);
  }
  // 1009 texts less one drop of 512 leave 497. Text n has moved to index n - 512, so "1008" is at
  // 496.
  EXPECT_EQ(mes_log_count, 497);
  EXPECT_STREQ(mes_log_tbl[0], "512");
  EXPECT_STREQ(mes_log_tbl[495], "1007");
  EXPECT_STREQ(mes_log_tbl[496], "1008");
  std::string big(3000, 'x');
  // This text lands at index 497, the count before the call, and is cut so that its terminator
  // still fits.
  mes_log_add(big.c_str());
  EXPECT_EQ(std::strlen(mes_log_tbl[497]), size_t(kMesLogText - 1));
}

TEST(MesLog, ThumbSize) {
  // The height is 600 divided by the count, but at least 32: 10 texts give 60, while 100 would
  // give 6. With the last text first, the thumb ends exactly at the track's end: 540 + 60 and 568
  // + 32 are both 600.
  struct Case {
    int count, first, height, y;
  } cases[] = {{3, 0, 600, 0}, {10, 0, 60, 0}, {10, 9, 60, 540}, {1000, 0, 32, 0}, {1000, 999, 32, 568}, {100, 0, 32, 0}};
  for (const Case& c : cases) {
    int32_t h = 0, y = 0;
    mes_log_thumb(c.count, c.first, &h, &y);
    EXPECT_EQ(h, c.height) << c.count;
    EXPECT_EQ(y, c.y) << c.count;
  }
}

TEST_F(MesWindow, SystemMessageQueue) {
  sys_mes_init();
  EXPECT_EQ(mes_cur->layout_c, 1);
  EXPECT_EQ(mes_cur->columns, 25);
  // sys_mes_add appends to the line at sys_mes_count and does not move on, so two calls build one
  // line. The caller finishes a line by raising the count.
  sys_mes_add("一");
  sys_mes_add("二");
  EXPECT_STREQ(sys_mes_line[0], "一二");
  // Drives the count to its ceiling and goes on adding there, one past the last line index, where
  // a write must not land outside the table.
  for (int i = 0; i < 300; ++i) {
    sys_mes_add("x");
    ++sys_mes_count;
    if (sys_mes_count > kSysMesLines) sys_mes_count = kSysMesLines;
  }
  EXPECT_EQ(sys_mes_count, kSysMesLines);
  std::string big(500, 'y');
  sys_mes_reset();
  sys_mes_add(big.c_str());
  EXPECT_EQ(std::strlen(sys_mes_line[0]), size_t(kSysMesLineSize - 1));

  sys_mes_reset();
  sys_mes_start();  // empty: opens nothing
  EXPECT_EQ(sys_mes_showing, 0);
  EXPECT_EQ(mes_cur->active, 0);
  sys_mes_icon_off();
  sys_mes_add("通知");
  // Only now is the line queued; sys_mes_start goes by this count, as the empty start above shows.
  ++sys_mes_count;
  sys_mes_start();
  EXPECT_EQ(sys_mes_showing, 1);
  EXPECT_EQ(mes_cur->active, 1);
  // Two steps reveal the cells, the third completes the page and ten more reach the end count of
  // 11, so 13 would do; 20 leaves room.
  for (int i = 0; i < 20; ++i) mes_ctrl();
  EXPECT_EQ(mes_end_chk(), 1);
  // The page's end and the queue's end are separate: the queue reports its end after the close and
  // reset below.
  EXPECT_EQ(sys_mes_end_chk(), 0);  // a line is queued
  sys_mes_close();
  sys_mes_reset();
  EXPECT_EQ(sys_mes_end_chk(), 1);
}

TEST_F(MesWindow, BacklogViewScrollsByWheelArrowsTrackAndDrag) {
  char text[32];
  // Each text has a voice tag of its own, so a row's record can be matched to its text by the
  // label.
  for (int i = 0; i < 20; ++i) {
    std::snprintf(text, sizeof text, "[V%02d]一", i);
    mes_log_add(text);
  }
  mes_log_open();
  // The view has six rows and opens on the newest texts: 20 - 6 = 14, with text 19 in the last
  // row.
  ASSERT_EQ(mes_log.first, 14);
  EXPECT_EQ(mes_log.thumb_h, 32);  // 600 / 20 = 30, at least 32
  EXPECT_EQ(mes_log.shown[5], 19);
  mes_log_copy* c = mes_log_find(19);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->rec.voice, "V19");
  EXPECT_EQ(c->rec.mes_spr->color[1], 192);  // a row with a voice is tinted

  // The steps build on each other, each starting from the first row the one before left. The wheel
  // and the clicks on the track are read from trg, the arrows from rep and a running drag from on.
  // The drag covers 284 pixels, half of the thumb's travel of 600 - 32 = 568, which leads to text
  // 10 of 20.
  struct Step {
    uint32_t trg, rep, on;
    int x, y, first;
  } steps[] = {
      {INPUT_WHEEL_UP, 0, 0, 0, 0, 13},
      {INPUT_WHEEL_DOWN, 0, 0, 0, 0, 14},
      {0, INPUT_LBUTTON, INPUT_LBUTTON, 1265, 10, 13},   // the up arrow
      {0, INPUT_LBUTTON, INPUT_LBUTTON, 1265, 700, 14},  // the down arrow
      {INPUT_LBUTTON, 0, INPUT_LBUTTON, 1265, 38, 0},    // the top of the track
      {INPUT_LBUTTON, 0, INPUT_LBUTTON, 1265, 40, 0},    // on the thumb: drag starts
      {0, 0, INPUT_LBUTTON, 1265, 40 + 284, 10},         // dragged half way down
      {0, 0, 0, 1265, 40 + 284, 10},                      // released
  };
  for (const Step& s : steps) {
    input_trg = s.trg, input_rep = s.rep, input_on = s.on, mouse_x = s.x, mouse_y = s.y;
    mes_log_ctrl();
    EXPECT_EQ(mes_log.first, s.first) << s.y;
  }
  EXPECT_EQ(mes_log.dragging, 0);
  EXPECT_EQ(mes_log.shown[0], 10);
  EXPECT_NE(mes_log_find(10), nullptr);
  // Rows 10 to 15 are in view now; the copy for text 19, found before the scrolling, must be gone.
  EXPECT_EQ(mes_log_find(19), nullptr);
  input_trg = INPUT_RBUTTON, input_on = 0;
  mes_log_ctrl();
  EXPECT_EQ(mes_log.open, 0);
}
