// The staff roll through the real screens: a slot whose save carries the
// staff-roll flag is loaded from the title, the announcements run the
// ending sequence, and the roll's rows are read back by pixels against the
// pictures they show. A second slot reaches the roll after a story event.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "chr_tbl.h"
#include "frontend/evt.h"
#include "road_fixture.h"

namespace {

// The fill of a line of text, not its dark border.
bool bright(uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) > 450; }

struct rect {
  int32_t x, y, w, h;
  bool holds(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The pair rows of the roll: characters and where their name cards stand.
struct pair_row {
  int32_t row, start, chr1, chr2, x1, y1, x2, y2;
};
constexpr pair_row kPairs[] = {
    {1, 660, 2, 4, 312, 64, 464, 300},    {2, 960, 5, 19, 312, 300, 488, 64},
    {3, 1260, 6, 7, 288, 64, 488, 300},   {4, 1560, 8, 1, 360, 300, 440, 64},
    {5, 1860, 10, 12, 360, 300, 368, 64}, {6, 2160, 11, 13, 264, 112, 464, 300},
    {7, 2460, 15, 16, 312, 300, 512, 64}, {8, 2760, 3, 14, 312, 64, 488, 300},
    {9, 3060, 17, 17, 336, 64, 368, 300}, {10, 3360, 20, 9, 312, 64, 464, 300},
};

// The columns of a stand picture that hold its figure, over the roll's 576 rows.
rect figure(const texels& pic) {
  int32_t lo = pic.w, hi = -1;
  for (int32_t y = 0; y < pic.h && y < 576; ++y)
    for (int32_t x = 0; x < pic.w; ++x)
      if (pic.at(x, y) >> 24) lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, 0, hi - lo + 1, 576};
}

class EndingTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ticks_ = 0;
  }
  static void put(std::vector<uint8_t>& save, size_t off, int32_t v) { std::memcpy(save.data() + off, &v, 4); }
  // One frame with the frame clock moved on by a sixtieth, as the run loop does.
  void tick() {
    ++ticks_;
    g_frame_clock.total_seconds = float(ticks_) / 60.0f;
    step();
  }
  // Frames until the roll's clock reaches tick t.
  void roll_to(int32_t t) {
    while (ticks_ < t) tick();
  }
  int32_t roll_row() const {
    int32_t r = -1, s = 0;
    ending_state(&r, &s);
    return r;
  }
  // The drawn screen against a part of a picture that the roll places at
  // (dx, dy) of its 1024 x 576 picture, `scale` texels to a unit: every
  // flat texel of the part, on a grid, outside the rectangles left out, is
  // the colour on the screen (near it for the opaque cores of text).
  void shows(const GfxPixels& px, const texels& pic, rect src, int32_t dx, int32_t dy, std::vector<rect> out,
             const char* what, double scale = 1.0, bool text = false) {
    // Text is thin: its cores move with the scaling, so a share of them falls on an edge.
    const int near = text ? 60 : 12;
    ASSERT_GT(pic.w, 0) << what << ": the picture is missing";
    const double kx = double(px.width) / 1024.0, ky = double(px.height) / 576.0;
    int checked = 0, same = 0;
    std::string first_miss;
    const int32_t grid = text ? 1 : 3;
    for (int32_t y = src.y; y < src.y + src.h; y += grid)
      for (int32_t x = src.x; x < src.x + src.w; x += grid) {
        const int32_t lx = dx + int32_t((x - src.x) / scale), ly = dy + int32_t((y - src.y) / scale);
        bool skip = !pic.flat(x, y, text ? 255 : 6) || (text && !bright(pic.at(x, y))) || lx < 0 || ly < 0 || lx >= 1024 || ly >= 576;
        for (const rect& r : out) skip = skip || r.holds(lx, ly);
        if (skip) continue;
        const uint32_t want = pic.at(x, y), got = px.get(uint32_t((lx + 0.5) * kx), uint32_t((ly + 0.5) * ky));
        bool ok = true;
        for (int s = 0; s < 24; s += 8) ok = ok && std::abs(int(want >> s & 0xFF) - int(got >> s & 0xFF)) <= near;
        ++checked;
        if (ok) ++same;
        else if (first_miss.empty()) {
          char m[96];
          std::snprintf(m, sizeof m, "at %d,%d want %06x got %06x", lx, ly, want & 0xFFFFFF, got & 0xFFFFFF);
          first_miss = m;
        }
      }
    EXPECT_GE(checked, 40) << what << ": too few texels to tell";
    EXPECT_GE(same * 100, checked * (text ? 75 : 97)) << what << ": " << same << " of " << checked << " on screen; " << first_miss;
  }
  // The roll played from its first frame: the title picture with its credit
  // groups, a character pair with both name cards, a credit-line row, the
  // logo, then the end at tick 6000.
  void watch_roll(const char* prefix) {
    const texels title("CID_TITLE_ED"), credits("CID_ENDING_NAME2"), cards("CID_ENDING_NAME"),
        logo_pic("CID_LOGO");
    const std::string p = prefix;

    // Row 0, the first credit group held over the title picture.
    roll_to(100);
    ASSERT_EQ(roll_row(), 0);
    look((p + "roll_title").c_str());
    GfxPixels px = read_back();
    const rect credit_box{96, 424 - 32, 330, 64};
    shows(px, title, {0, 0, 1280, 720}, 0, 0, {credit_box}, "the title picture", 1.25);
    shows(px, credits, {0, 0, 330, 64}, 96, 424 - 32, {}, "credit lines 0-1", 1.0, true);
    // The second group, nine lines centred on the same height.
    roll_to(150 + 100);
    px = read_back();
    shows(px, credits, {0, 64, 330, 288}, 96, 424 - 144, {}, "credit lines 2-10", 1.0, true);
    look_drawn((p + "roll_credits").c_str());

    // Every pair row: both figures whole, each at its own side, under the name cards.
    for (const pair_row& r : kPairs) {
      roll_to(r.start + 30 + 100);
      ASSERT_EQ(roll_row(), r.row);
      char name[32];
      std::snprintf(name, sizeof name, "roll_pair_%d", r.row);
      look((p + name).c_str());
      px = read_back();
      const rect card1{r.x1, r.y1, 412, 88}, card2{r.x2, r.y2, 412, 88};
      const texels one((std::string("CID_CHR_STAND_") + chr_code_tbl[r.chr1]).c_str());
      const texels two((std::string("CID_CHR_STAND_") + chr_code_tbl[r.chr2]).c_str());
      const rect f1 = figure(one), f2 = figure(two);
      EXPECT_TRUE(f1.x - 320 >= 0 && f2.x + 192 + f2.w <= 1024)
          << "row " << r.row << ": a figure off the roll";
      std::snprintf(name, sizeof name, "row %d, character 1", r.row);
      shows(px, one, f1, f1.x - 320, 0, {card1, card2}, name);
      std::snprintf(name, sizeof name, "row %d, character 2", r.row);
      shows(px, two, f2, f2.x + 192, 0, {card1, card2}, name);
      if (r.row != 1) continue;
      shows(px, cards, {0, 64, 384, 32}, 312, 64, {}, "character 1's name", 1.0, true);
      shows(px, cards, {600, 128, 300, 32}, 464 + 112, 300 + 32, {}, "character 2's technique", 1.0, true);
    }

    // Row 11: the credit lines 13-14 on their own.
    roll_to(3660 + 30 + 100);
    ASSERT_EQ(roll_row(), 11);
    look((p + "roll_lines").c_str());
    shows(read_back(), credits, {0, 13 * 32, 330, 64}, 315, 160, {}, "credit lines 13-14", 1.0, true);

    // Row 13: the logo.
    roll_to(4260 + 30 + 100);
    ASSERT_EQ(roll_row(), 13);
    step();
    shot((p + "roll_logo").c_str());  // a white picture: no blank-block check
    shows(read_back(), logo_pic, {0, 0, 1280, 720}, 0, 0, {}, "the logo", 1.25);

    // The end row stops the roll at tick 6000 and the select mode enters again.
    roll_to(5990);
    ASSERT_EQ(roll_row(), 14);
  }
  void shot(const char* name) {
    if (const char* dir = std::getenv("QM_ROAD_SHOTS")) gfx_save_png(read_back(), (std::string(dir) + "/" + name + ".png").c_str());
  }
  int32_t ticks_;
};

TEST_F(EndingTest, TheStaffRollFlagRunsTheEndingSequenceAndEveryRowDrawsItsPictures) {
  load_edited(1, 0, [](std::vector<uint8_t>& save) { put(save, GF_INFO_STAFF, 1); });
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 14; })) << "the announcements open";
  ASSERT_TRUE(until([] { return info_step == 1001; }, 120)) << "the fade out";
  steps(6);
  shot("seq_fade");
  ASSERT_TRUE(until([] { return info_step == 1002; }, 120)) << "the fade ends and the roll starts";
  EXPECT_EQ(gameflag_i32(GF_INFO_STAFF), 1);
  watch_roll("seq_");
  for (int i = 0; i < 20 && info_step < 1000; ++i) tick();
  for (int i = 0; i < 20 && info_step >= 1000; ++i) tick();
  std::vector<uint8_t> save = read("QM_001.SAV");
  EXPECT_EQ(save_word(save, GF_INFO_STAFF), 0) << "the flag is cleared";
  EXPECT_EQ(save[GF_STORY_STAGE], 2) << "the special match is to be announced";
  // The select mode enters again and announces the special match.
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 14 && info_step == 615; }))
      << "the special match's announcement";
  look("seq_special_match");
  for (int i = 0; i < 600 && !(chrsel_no == 0 && vssel_work); ++i) {
    input_script_button(VK_LBUTTON, i % 2 == 0);
    step();
  }
  input_script_button(VK_LBUTTON, false);
  ASSERT_TRUE(scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work) << "back in the versus list";
  look("seq_after");
  save = read("QM_001.SAV");
  EXPECT_EQ(save[GF_SP_OPEN], 2) << "the special match is open";
}

TEST_F(EndingTest, DecideEndsTheRollAfterAStoryEvent) {
  load_edited(2, 0, [](std::vector<uint8_t>& save) {
    put(save, GF_INFO_EVENT, 1);
    put(save, GF_INFO_EVENT + 8, 1);  // a story event of the table's range, as the game writes one
    put(save, GF_INFO_STAFF, 1);
  });
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && event_step == 201; })) << "the story event's roll";
  roll_to(60 + 30 + 100);
  ASSERT_EQ(roll_row(), 0);
  click(640, 360);
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
  const std::vector<uint8_t> save = read("QM_002.SAV");
  EXPECT_EQ(save_word(save, GF_INFO_STAFF), 0);
  EXPECT_EQ(save_word(save, GF_INFO_EVENT), 0);
  EXPECT_EQ(save[GF_SP_OPEN], 1);
}

// The explanation screen's staff page shows the same credits as the roll.
TEST_F(EndingTest, TheStaffPageListsTheCreditsOfTheRoll) {
  title_to_slot(430, 3, true);
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 12 && newchr_step == 111; }));
  click(640, 360);
  click(37 + 128, 87 + 21);
  ASSERT_TRUE(until([] { return chrsel_no == 5 && setu_subject_count() == 14; }));
  int row = 0;
  while (row < setu_subject_count() && setu_subject(row) != 9) ++row;
  ASSERT_LT(row, setu_subject_count());
  click(640, 32 + 32 * row + 16);
  ASSERT_TRUE(until([] { return setu_step == 200 || setu_step == 201; }, 30));
  steps(2);
  look("setu_staff");
  const texels page("CID_CHRSEL_SETU_STAFF");
  const GfxPixels px = read_back();
  int checked = 0, same = 0;
  for (int32_t y = 0; y < 640; y += 4)
    for (int32_t x = 0; x < 1024; x += 4) {
      if (!page.flat(x, y, 6)) continue;
      const uint32_t want = page.at(x, y), got = px.get(uint32_t(128 + x), uint32_t(32 + y));
      bool ok = true;
      for (int b = 0; b < 24; b += 8) ok = ok && std::abs(int(want >> b & 0xFF) - int(got >> b & 0xFF)) <= 12;
      ++checked;
      same += ok;
    }
  EXPECT_GE(checked, 1000);
  EXPECT_GE(same * 100, checked * 97) << same << " of " << checked;
}

}  // namespace
