#include "platform/codepage.h"

#include <gtest/gtest.h>

TEST(Codepage, RoundTripsJapaneseText) {
  std::string sj = utf8_to_cp932("ソルヴァ麻雀 東南西北");
  EXPECT_EQ(sj.substr(0, 2), "\x83\x5C");  // a trail byte of 0x5C survives
  EXPECT_EQ(cp932_to_utf8(sj), "ソルヴァ麻雀 東南西北");
  EXPECT_EQ(utf8_to_cp932("ABC"), "ABC");
}

TEST(Codepage, UnmappableAndInvalidInputBecomeQuestionMarks) {
  std::string out;
  EXPECT_FALSE(utf8_to_cp932_exact("a\U0001F600b", out));
  EXPECT_EQ(out, "a?b");
  EXPECT_TRUE(utf8_to_cp932_exact("牌", out));
  EXPECT_EQ(cp932_to_utf8("x\x81"), "x?");  // a lead byte cut off at the end
}
