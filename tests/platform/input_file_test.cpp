// The scripted-input file: which lines read and what the frames then do.
#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <tuple>

#include "platform/dinput.h"

namespace {

TEST(InputFile, LinesReadOrAreRefusedWithAReason) {
  // The rows probe the limits from both sides: x 1279 reads and 1280 does not, button 15 reads and
  // 16 does not, axis 5 reads and 6 does not. An axis value may be -32768 or 32767, but 40000 is
  // refused.
  struct Case {
    const char* line;
    // Two separate answers: an empty line or a comment is accepted (ok) yet gives no event, while
    // a refused line gives neither.
    bool ok, event;
    input_file_kind kind;
    int64_t frame;
    // x also carries the wheel's amount and the menu's command number, as in the rows with -3 and
    // 32779.
    int32_t x, y;
    uint8_t dik;
    // A line without a count is held for 1 frame. The control is the pad's button or axis number
    // and the value is the axis position: "14 pad axis 1 -32768 30" gives control 1, value -32768,
    // held 30.
    int32_t held = 1, control = 0, value = 0;
  } cases[] = {
      {"1 key Return", true, true, input_file_kind::key, 1, 0, 0, DIK_RETURN},
      {"12 key Escape", true, true, input_file_kind::key, 12, 0, 0, DIK_ESCAPE},
      {"3 key z", true, true, input_file_kind::key, 3, 0, 0, DIK_Z},
      {"4 key Left\r", true, true, input_file_kind::key, 4, 0, 0, DIK_LEFT},
      {"  7   move 640 360 ", true, true, input_file_kind::move, 7, 640, 360, 0},
      {"8 click 0 0", true, true, input_file_kind::click, 8, 0, 0, 0},
      {"9 rclick 1279 719", true, true, input_file_kind::rclick, 9, 1279, 719, 0},
      {"10 wheel -3", true, true, input_file_kind::wheel, 10, -3, 0, 0},
      {"16 menu 32779", true, true, input_file_kind::menu, 16, 32779, 0, 0},
      {"11 key Down 40", true, true, input_file_kind::key, 11, 0, 0, DIK_DOWN, 40},
      {"12 pad button 0", true, true, input_file_kind::pad_button, 12, 0, 0, 0, 1, 0},
      {"13 pad button 15 6", true, true, input_file_kind::pad_button, 13, 0, 0, 0, 6, 15},
      {"14 pad axis 1 -32768 30", true, true, input_file_kind::pad_axis, 14, 0, 0, 0, 30, 1, -32768},
      {"15 pad axis 5 32767", true, true, input_file_kind::pad_axis, 15, 0, 0, 0, 1, 5, 32767},
      {"5 key Down 0", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 key Down x", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 key Down 2 3", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad button", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad button 16", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad button 1 0", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad axis 6 0", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad axis 0 40000", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad axis 0", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 pad hat 1", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"", true, false, input_file_kind::key, 0, 0, 0, 0},
      {"# a comment", true, false, input_file_kind::key, 0, 0, 0, 0},
      {"0 key Return", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"-1 key Return", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"x key Return", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 key NoSuchKey", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 key", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 key Return Return", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 click 1280 10", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 click 10 -1", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 move 10", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 move 1.5 2", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 wheel 0", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 wheel 1000", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 menu 0", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 menu", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"5 tap 1 2", false, false, input_file_kind::key, 0, 0, 0, 0},
      {"99999999999999999999 key Return", false, false, input_file_kind::key, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    input_file_event e;
    // Starts true, so the parser has to clear it for the lines that carry no event.
    bool has = true;
    std::string why;
    EXPECT_EQ(input_file_parse_line(c.line, &e, &has, &why), c.ok) << c.line;
    EXPECT_EQ(has, c.event) << c.line;
    // The reason must be empty for an accepted line and filled in for a refused one.
    EXPECT_EQ(why.empty(), c.ok) << c.line << ": " << why;
    // Without an event the remaining columns of the row are only fillers, so they are not
    // compared.
    if (!c.event) continue;
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.frame, c.frame) << c.line;
    EXPECT_EQ(e.x, c.x) << c.line;
    EXPECT_EQ(e.y, c.y) << c.line;
    EXPECT_EQ(e.dik, c.dik) << c.line;
    EXPECT_EQ(e.held, c.held) << c.line;
    EXPECT_EQ(e.control, c.control) << c.line;
    EXPECT_EQ(e.value, c.value) << c.line;
  }
}

TEST(InputFile, AFileStopsAtTheFirstBadLineAndNamesIt) {
  const char* path = "input_file_test.txt";
  {
    // The inner scope closes the stream, so the text is on disk before the load reads it.
    std::ofstream f(path);
    f << "1 key Return\n\n3 click 10 20\n4 klick 1 2\n5 key Escape\n";
  }
  std::vector<input_file_event> events;
  std::string why;
  EXPECT_FALSE(input_file_load(path, &events, &why));
  EXPECT_NE(why.find("line 4"), std::string::npos) << why;
  EXPECT_NE(why.find("klick"), std::string::npos) << why;
  // The two good lines before the bad one must not be handed over either.
  EXPECT_TRUE(events.empty()) << "nothing of a bad file is played";
  {
    // Opening the stream again empties the file, so the bad line is gone.
    std::ofstream f(path);
    f << "1 key Return\n3 click 10 20\n";
  }
  EXPECT_TRUE(input_file_load(path, &events, &why));
  EXPECT_EQ(events.size(), 2u);
  EXPECT_FALSE(input_file_load("no_such_input_file.txt", &events, &why));
  EXPECT_NE(why.find("cannot open"), std::string::npos);
  std::remove(path);
}

TEST(InputFile, KeysReleaseOnTheNextFrameAndClicksPressAfterTheMove) {
  using S = input_file_step;
  std::vector<input_file_event> events(3);
  // The values go in as frame, kind, dik, x, y; what is not given keeps its default. The default
  // hold of 1 is what brings this key up on frame 3.
  events[0] = {2, input_file_kind::key, DIK_Z, 0, 0};
  events[1] = {2, input_file_kind::click, 0, 100, 200};
  events[2] = {5, input_file_kind::rclick, 0, 1, 2};
  // Compares only the kind and first value of each step, so a move is checked by its x and not by
  // its y.
  auto kinds = [&](int64_t frame) {
    std::vector<std::pair<int, int>> out;
    for (const S& s : input_file_steps(events, frame)) out.push_back({int(s.kind), s.a});
    return out;
  };
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(kinds(1), V{});
  // Both events start on frame 2, but the click only moves the pointer there. Its press follows on
  // frame 3 and its release on frame 4, so the button goes down with the pointer already in place.
  EXPECT_EQ(kinds(2), (V{{S::key_down, DIK_Z}, {S::move, 100}}));
  // Steps of one frame come in the order of the events: the key's release stands before the
  // click's press.
  EXPECT_EQ(kinds(3), (V{{S::key_up, DIK_Z}, {S::left, 1}}));
  EXPECT_EQ(kinds(4), (V{{S::left, 0}}));
  // The right click takes the same three frames: move on 5, press on 6, release on 7.
  EXPECT_EQ(kinds(5), (V{{S::move, 1}}));
  EXPECT_EQ(kinds(6), (V{{S::right, 1}}));
  EXPECT_EQ(kinds(7), (V{{S::right, 0}}));
}

// A held key stays down through its count of frames: long enough for the
// menus to see it held and switch to the keys. The controller's button and
// axis come back to rest the same way.
TEST(InputFile, HeldKeysAndControlsComeUpAfterTheirCount) {
  using S = input_file_step;
  std::vector<input_file_event> events(3);
  // The last step falls on the start frame plus the count. This key goes down on 2 and up on 2 + 3
  // = 5; button 7 is pressed on 3 and let go on 3 + 2 = 5; axis 1 is moved on 3 and returns to 0
  // on 3 + 1 = 4.
  events[0] = {2, input_file_kind::key, DIK_DOWN, 0, 0, 3};
  events[1] = {3, input_file_kind::pad_button, 0, 0, 0, 2, 7};
  events[2] = {3, input_file_kind::pad_axis, 0, 0, 0, 1, 1, -30000};
  // Keeps the second value as well: for a button it is 1 or 0 for down or up, for an axis its
  // position.
  auto steps = [&](int64_t frame) {
    std::vector<std::tuple<int, int, int>> out;
    for (const S& s : input_file_steps(events, frame)) out.push_back({int(s.kind), s.a, s.b});
    return out;
  };
  using V = std::vector<std::tuple<int, int, int>>;
  EXPECT_EQ(steps(2), (V{{S::key_down, DIK_DOWN, 0}}));
  EXPECT_EQ(steps(3), (V{{S::pad_button, 7, 1}, {S::pad_axis, 1, -30000}}));
  // Only the axis has a step here. The key and the button are still held, and a hold is not
  // repeated on the frames between.
  EXPECT_EQ(steps(4), (V{{S::pad_axis, 1, 0}}));
  EXPECT_EQ(steps(5), (V{{S::key_up, DIK_DOWN, 0}, {S::pad_button, 7, 0}}));
  EXPECT_EQ(steps(6), V{});
  EXPECT_TRUE(input_file_uses_pad(events));
  // Leaves just the key event, which alone does not call for a pad.
  events.resize(1);
  EXPECT_FALSE(input_file_uses_pad(events));
}

}  // namespace
