// Over the whole built data set, each text laid out as its window lays it
// out: no line opens with a closing mark and no text needs more lines than
// its window shows. The conversation pages go through the message window's
// own parser and layout, the speech lines and the help pages through the
// text walk of the render layers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/act_mes.h"
#include "base/data_fixture.h"
#include "base/filectrl.h"
#include "base/layer_lines.h"
#include "base/mes_dat.h"
#include "base/mes_fixture.h"
#include "base/sys_save.h"
#include "mkdata/text_layout.h"
#include "platform/codepage.h"

namespace {

// The low half of a code holds the character's first byte and the high half its second, so they
// are passed in text order.
bool closing(uint16_t code) { return text_closing_mark(uint8_t(code & 0xff), uint8_t(code >> 8)); }

// The full-width space of code page 932; an indent made of it does not count as what a line opens
// with.
const uint16_t kSpace = mes_code(char(0x81), char(0x40));

class TextLines : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    cls_filectrl_init();
    std::string boot;
    for (const char* a : {"QM_DATA.DAT", "QM_CG.DAT"}) boot += std::string(QM_GAME_DATA_DIR) + "/" + a + "\n";
    write("QM_BOOT.DAT", boot);
    ASSERT_GE(cls_filectrl_boot(), 0);
    mes_dat_init();
    // The save block is global, so it is zeroed before the window comes up and each test starts
    // from the same state.
    std::memset(sys_save, 0, sizeof sys_save);
    mes_window_up();
    ASSERT_NE(mes_cur, nullptr);
  }
  void TearDown() override {
    mes_window_down();
    mes_dat_reset();
    GameFolderTest::TearDown();
  }
};

}  // namespace

TEST_F(TextLines, ConversationPagesKeepTheirMarksAndFitTheWindow) {
  int32_t pages = 0;
  // Messages 1 to 30 are the help pages, which have a test of their own.
  for (int32_t n = 31; n < qmtool::kMesKeys; ++n) {
    const int32_t count = mes_line_count(n);
    if (count == 0 || std::strncmp(mes_line(n, 0), "#TYPE_", 6) != 0) continue;
    bool layout_b = std::strcmp(mes_line(n, 0), "#TYPE_I") == 0;
    for (int32_t i = 1; i < count; ++i) {
      const char* text = mes_line(n, i);
      if (text[0] == '#') {
        // A later #TYPE_ line switches the layout for the pages after it; other commands are
        // passed over.
        if (std::strncmp(text, "#TYPE_", 6) == 0) layout_b = std::strcmp(text, "#TYPE_I") == 0;
        continue;
      }
      if (!text[0]) break;
      layout_b ? mes_win_set_b() : mes_win_set_a();
      mes_cur->play_mode = 0;  // no voice
      // The page is cleared first so that the cursor read below belongs to this text alone.
      mes_page_clear();
      mes_set(text);
      ++pages;
      const act_mes& m = *mes_cur;
      const int32_t used = m.lay_col > 0 ? m.lay_line + 1 : m.lay_line;
      const std::string where = "message " + std::to_string(n) + " line " + std::to_string(i + 1) + ": " +
                                cp932_to_utf8(text);
      EXPECT_LE(used, m.lines_shown) << where;
      for (int32_t line = 1; line < used; ++line)
        for (int32_t col = 0; col < m.columns; ++col) {
          const int16_t k = m.line_map[line][col];
          // Columns without a cell and leading spaces are passed over; the first other character
          // decides the line.
          if (k < 0 || m.cell[k].code == kSpace) continue;
          EXPECT_FALSE(closing(m.cell[k].code)) << where << ": line " << line + 1 << " opens with a closing mark";
          break;
        }
    }
  }
  EXPECT_GT(pages, 2000);  // the versus conversations have six pages or more each
}

TEST_F(TextLines, SpeechLinesKeepTheirMarksInTheirBalloons) {
  int32_t texts = 0;
  for (int32_t chr = 0; chr < qmtool::kSerifuChars; ++chr)
    for (int32_t n = 0; n < qmtool::kSerifuLines; ++n) {
      const char* text = serifu_line_get(-1, chr, n);
      if (!text || !text[0]) continue;
      uint16_t cells[kMesParseMax + 1];
      char voice[kMesLabelMax + 1], name[kMesNameMax + 1];
      const int32_t k = mes_parse(text, cells, voice, name, 0, 0);
      // A cell is two bytes, so 10 cells make a string of 20.
      std::string shown(reinterpret_cast<const char*>(cells), size_t(k) * 2);
      ++texts;
      // Line 29 is narrow in the two-seat match; both widths must hold.
      for (int32_t columns : n == 29 ? std::vector<int32_t>{7, 13} : std::vector<int32_t>{13}) {
        const auto lines = layer_lines(shown.c_str(), columns);
        const std::string where = "character " + std::to_string(chr) + " line " + std::to_string(n) + " at " +
                                  std::to_string(columns) + ": " + cp932_to_utf8(text);
        EXPECT_LE(lines.size(), 6u) << where;
        for (size_t l = 1; l < lines.size(); ++l) {
          EXPECT_FALSE(lines[l].empty()) << where << ": line " << l + 1 << " is empty";
          // A failed EXPECT does not stop the test, so emptiness is tested again before the first
          // character is read.
          if (!lines[l].empty()) {
            EXPECT_FALSE(closing(lines[l][0])) << where << ": line " << l + 1;
          }
        }
      }
    }
  // Missing texts are skipped above, so without this floor an empty table would pass.
  EXPECT_GT(texts, 500);
}

TEST_F(TextLines, HelpPagesKeepEachLineToItsRow) {
  int32_t rows = 0;
  for (int32_t n = 1; n <= 30; ++n) {
    int32_t shown = 0;
    for (int32_t i = 0; i < mes_line_count(n); ++i, ++shown) {
      const char* line = mes_line(n, i);
      if (!line[0]) break;
      const auto lines = layer_lines(line, 48);
      EXPECT_LE(lines.size(), 1u) << "message " << n << " line " << i + 1 << " runs into the next: "
                                  << cp932_to_utf8(line);
      // Here the first laid-out line is checked too, because each help row is a text of its own.
      if (!lines.empty() && !lines[0].empty()) {
        EXPECT_FALSE(closing(lines[0][0])) << "message " << n << " line " << i + 1 << ": " << cp932_to_utf8(line);
      }
    }
    EXPECT_LE(shown, 26) << "message " << n;
    rows += shown;
  }
  EXPECT_GT(rows, 100);
}
