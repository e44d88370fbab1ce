// The event player's choice window driven through the platform's scripted
// mouse and keys at the picture's coordinates: the rows, the cursor that
// follows the mouse and the arrow keys, and what a decided row does.
#include <cstring>
#include <string>
#include <vector>

#include "base/act_mes.h"
#include "base/hit.h"
#include "base/mem.h"
#include "base/save.h"
#include "base/sys_save.h"
#include "base/waku.h"
#include "frontend/evt.h"
#include "mkdata/mes_write.h"
#include "script_fixture.h"

namespace {

class EvtSelTest : public ScriptRoadTest {
 protected:
  void SetUp() override {
    ScriptRoadTest::SetUp();
    sys_save[SYS_SAVE_INSTANT_TEXT] = 1;
    // Script 1 asks; scripts 2 and 3 are where the table's rows lead.
    std::vector<qmtool::MesEntry> entries{{"OFF", {"#END"}},
                                          {mes_key_tbl[1], {"どちらへ行く？", "#SEL:東の港へ:西の山へ:ここに残る", "道が決まった。"}},
                                          {mes_key_tbl[2], {"港の場面"}},
                                          {mes_key_tbl[3], {"山の場面"}}};
    qmtool::Bytes data = qmtool::mes_write(entries);
    auto* block = static_cast<uint8_t*>(mem_alloc(data.size(), "DID_MES_TEST"));
    std::memcpy(block, data.data(), data.size());
    ASSERT_TRUE(mes_dat_set(0, block, uint32_t(data.size())));
  }
  void TearDown() override {
    evt_sel_tbl_set(nullptr);
    ScriptRoadTest::TearDown();
  }
  void key(uint8_t dik) {
    input_script_key(dik, true);
    plays(2);
    input_script_key(dik, false);
    play();
  }
  // Plays to the open choice window past the question page.
  void to_choice() {
    evt_open(1);
    plays(3);
    ASSERT_EQ(pages_, std::vector<std::string>{"どちらへ行く？"});
    press(640, 600);  // the page turns
    plays(2);
    ASSERT_NE(evt_sel_win, nullptr);
    ASSERT_EQ(evt.sel_mode, 1);
  }
  // The script played anew from its start to the choice, on the mouse.
  void choice_again() {
    evt_end();
    pages_.clear();
    waiting_ = over_ = false;
    key_mode = 0;
    to_choice();
  }
  int32_t selected() const { return evt_sel_win && evt_sel_win->menu ? evt_sel_win->menu->selected : -2; }
  // The row whose left margin shows the marker on the drawn frame, -1 for
  // none, -2 for more than one.
  int32_t marked_row() {
    const GfxPixels px = read_back();
    int32_t found = -1;
    for (int32_t i = 0; i < evt.sel_count; ++i) {
      int32_t rx, ry, rw, rh, lit = 0;
      evt_sel_rect(i, &rx, &ry, &rw, &rh);
      for (int32_t y = ry; y < ry + rh; ++y)
        for (int32_t x = rx + 8; x < rx + 36; ++x) {
          const uint32_t c = px.get(uint32_t(x), uint32_t(y));
          lit += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 140 && (c & 0xFF) < 100;
        }
      if (lit >= 20) found = found == -1 ? i : -2;
    }
    return found;
  }
  void row_centre(int32_t i, int* x, int* y) {
    int32_t rx, ry, rw, rh;
    evt_sel_rect(i, &rx, &ry, &rw, &rh);
    *x = rx + rw / 2, *y = ry + rh / 2;
  }
};

TEST_F(EvtSelTest, RowsFollowTheMouseAndADecidedRowLetsTheScriptGoOn) {
  to_choice();
  ASSERT_EQ(evt_sel_win->menu->count, 3);
  EXPECT_STREQ(evt_sel_win->mes_buf, "東の港へ\n西の山へ\nここに残る");
  int x, y;
  row_centre(2, &x, &y);
  EXPECT_GT(y, 0);
  EXPECT_LT(y + 12, 470) << "the window stays above the message window";
  input_script_mouse(x, y);
  plays(2);
  EXPECT_EQ(selected(), 2);
  look_drawn("evt_sel");
  // A click off every row chooses nothing; the script holds.
  press(640, 700);
  EXPECT_EQ(evt.sel_mode, 1);
  EXPECT_EQ(pages_.size(), 1u);
  row_centre(1, &x, &y);
  press(x, y);
  EXPECT_EQ(evt.sel_pick, 1);
  EXPECT_EQ(evt_sel_win, nullptr) << "the window is released";
  plays(2);
  EXPECT_EQ(pages_, (std::vector<std::string>{"どちらへ行く？", "道が決まった。"}));
  EXPECT_EQ(evt.script, 1) << "the choice table has no rows: the script goes on";
}

// The page turned by Return opens the window for the keys: the marker is on
// the first row from the first frame, and Return takes that row. Turned by
// the mouse, the marker follows the pointer; Return marks the first row
// before it takes one.
TEST_F(EvtSelTest, TheMarkerStandsOnTheRowThatReturnTakes) {
  static const evt_sel_row rows[] = {{1, {{2, 0}, {3, 0}, {0, 0}}}, {-1, {}}};
  evt_sel_tbl_set(rows);
  evt_open(1);
  plays(3);
  key(DIK_RETURN);
  ASSERT_NE(evt_sel_win, nullptr);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(marked_row(), 0) << "the window opens with the marker on the first row";
  look_drawn("evt_sel_keys");
  key(DIK_RETURN);
  EXPECT_EQ(evt.sel_pick, 0);
  EXPECT_EQ(evt.script, 2);

  choice_again();
  int x, y;
  row_centre(1, &x, &y);
  input_script_mouse(x, y);
  plays(2);
  EXPECT_EQ(marked_row(), 1);
  input_script_mouse(640, 700);
  plays(2);
  EXPECT_EQ(marked_row(), -1) << "off every row, no row is taken";
  key(DIK_RETURN);
  EXPECT_EQ(evt.sel_mode, 1) << "the first Return only marks a row";
  EXPECT_EQ(marked_row(), 0);
  key(DIK_RETURN);
  EXPECT_EQ(evt.sel_pick, 0);
}

TEST_F(EvtSelTest, KeysMoveTheCursorAndTheTableRowsLeadOnOrEnd) {
  // Row 0 leads to script 2 and sets flag 5; row 2 ends the script.
  static const evt_sel_row rows[] = {{1, {{2, 5}, {3, 0}, {0, 0}}}, {-1, {}}};
  evt_sel_tbl_set(rows);
  to_choice();
  key_mode = 1;
  key(DIK_DOWN);
  const int32_t first = selected();
  ASSERT_GE(first, 0);
  key(DIK_DOWN);
  EXPECT_EQ(selected(), (first + 1) % 3);
  while (selected() != 0) key(DIK_DOWN);
  key(DIK_UP);
  EXPECT_EQ(selected(), 2) << "up from the first row wraps to the last";
  key(DIK_DOWN);
  key(DIK_RETURN);
  EXPECT_EQ(evt.script, 2);
  EXPECT_EQ(cur_game[928 + 5], 1);
  EXPECT_EQ(cur_game[1056 + 2], 1) << "the next script is marked seen";
  plays(3);
  EXPECT_EQ(pages_.back(), "港の場面");

  // Again, and the last row: the end flag ends the script.
  choice_again();
  int x, y;
  row_centre(2, &x, &y);
  press(x, y);
  EXPECT_EQ(evt.end_flag, 1);
  plays(3);
  EXPECT_TRUE(over_);
  EXPECT_EQ(pages_.size(), 1u);
}

}  // namespace
