// The scripted-input file: which lines read and what the frames then do.
#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/dinput.h"

namespace {

TEST(InputFile, LinesReadOrAreRefusedWithAReason) {
  struct Case {
    const char* line;
    bool ok, event;
    input_file_kind kind;
    int64_t frame;
    int32_t x, y;
    uint8_t dik;
  } cases[] = {
      {"1 key Return", true, true, input_file_kind::key, 1, 0, 0, DIK_RETURN},
      {"12 key Escape", true, true, input_file_kind::key, 12, 0, 0, DIK_ESCAPE},
      {"3 key z", true, true, input_file_kind::key, 3, 0, 0, DIK_Z},
      {"4 key Left\r", true, true, input_file_kind::key, 4, 0, 0, DIK_LEFT},
      {"  7   move 640 360 ", true, true, input_file_kind::move, 7, 640, 360, 0},
      {"8 click 0 0", true, true, input_file_kind::click, 8, 0, 0, 0},
      {"9 rclick 1279 719", true, true, input_file_kind::rclick, 9, 1279, 719, 0},
      {"10 wheel -3", true, true, input_file_kind::wheel, 10, -3, 0, 0},
      {"11 menu 32779", true, true, input_file_kind::menu, 11, 32779, 0, 0},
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
    bool has = true;
    std::string why;
    EXPECT_EQ(input_file_parse_line(c.line, &e, &has, &why), c.ok) << c.line;
    EXPECT_EQ(has, c.event) << c.line;
    EXPECT_EQ(why.empty(), c.ok) << c.line << ": " << why;
    if (!c.event) continue;
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.frame, c.frame) << c.line;
    EXPECT_EQ(e.x, c.x) << c.line;
    EXPECT_EQ(e.y, c.y) << c.line;
    EXPECT_EQ(e.dik, c.dik) << c.line;
  }
}

TEST(InputFile, AFileStopsAtTheFirstBadLineAndNamesIt) {
  const char* path = "input_file_test.txt";
  {
    std::ofstream f(path);
    f << "1 key Return\n\n3 click 10 20\n4 klick 1 2\n5 key Escape\n";
  }
  std::vector<input_file_event> events;
  std::string why;
  EXPECT_FALSE(input_file_load(path, &events, &why));
  EXPECT_NE(why.find("line 4"), std::string::npos) << why;
  EXPECT_NE(why.find("klick"), std::string::npos) << why;
  EXPECT_TRUE(events.empty()) << "nothing of a bad file is played";
  {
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
  events[0] = {2, input_file_kind::key, DIK_Z, 0, 0};
  events[1] = {2, input_file_kind::click, 0, 100, 200};
  events[2] = {5, input_file_kind::rclick, 0, 1, 2};
  auto kinds = [&](int64_t frame) {
    std::vector<std::pair<int, int>> out;
    for (const S& s : input_file_steps(events, frame)) out.push_back({int(s.kind), s.a});
    return out;
  };
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(kinds(1), V{});
  EXPECT_EQ(kinds(2), (V{{S::key_down, DIK_Z}, {S::move, 100}}));
  EXPECT_EQ(kinds(3), (V{{S::key_up, DIK_Z}, {S::left, 1}}));
  EXPECT_EQ(kinds(4), (V{{S::left, 0}}));
  EXPECT_EQ(kinds(5), (V{{S::move, 1}}));
  EXPECT_EQ(kinds(6), (V{{S::right, 1}}));
  EXPECT_EQ(kinds(7), (V{{S::right, 0}}));
}

}  // namespace
