/*
 * Checks the tile names and the lookup tables indexed by kind, including the entries for 0 and 35
 * on either side of the valid kinds 1 to 34.
 */
#include "rules/pai.h"

#include <gtest/gtest.h>

#include <string>

TEST(PaiName, ShortNamesAndInvalidKinds) {
  EXPECT_STREQ(pai_name(0), "--");
  EXPECT_STREQ(pai_name(0x23), "");      // kind 35
  EXPECT_STREQ(pai_name(0x5C), "東");    // copy 1 of east
  EXPECT_STREQ(pai_name(pai_make(9, 3)), "M9");
  EXPECT_STREQ(pai_name(pai_make(34, 2)), "中");
}

// The letter A to D is the copy number in the top two bits, so 0xC1 is copy 3 of kind 1. Two names
// can be used side by side because different bytes have different buffers.
TEST(PaiName, CopyNamesUseOneBufferPerByte) {
  EXPECT_STREQ(pai_name_cp(0x00), "--A");
  EXPECT_STREQ(pai_name_cp(0xC1), "M1D");
  EXPECT_EQ(std::string(pai_name_cp(0x5C)), std::string("東") + "B");
  EXPECT_STREQ(pai_name_cp(0xFF), "");
  const char* a = pai_name_cp(0x01);
  const char* b = pai_name_cp(0x41);
  EXPECT_NE(a, b);
  EXPECT_STREQ(a, "M1A");
  EXPECT_STREQ(b, "M1B");
  EXPECT_EQ(pai_name_cp(0x01), a);
}

// Suits wrap after nine kinds, the winds 28-31 after four and the dragons 32-34 after three.
TEST(PaiTables, DoraNextWrapsWithinEachGroup) {
  struct { int from, to; } cases[] = {{1, 2}, {9, 1}, {18, 10}, {27, 19}, {28, 29}, {31, 28}, {32, 33}, {34, 32}, {0, 0}};
  for (auto c : cases) EXPECT_EQ(dora_next_tbl[c.from], c.to) << c.from;
}

// Bit 4 allows the tile as lowest of a run, 2 as middle and 1 as highest: a 2 can be lowest or
// middle, giving 6, and an 8 middle or highest, giving 3.
TEST(PaiTables, ChiPositionsNeverCrossSuits) {
  for (int base : {1, 10, 19}) {
    EXPECT_EQ(pai_chi_tbl[base], 4);
    EXPECT_EQ(pai_chi_tbl[base + 1], 6);
    for (int n = 2; n <= 6; ++n) EXPECT_EQ(pai_chi_tbl[base + n], 7);
    EXPECT_EQ(pai_chi_tbl[base + 7], 3);
    EXPECT_EQ(pai_chi_tbl[base + 8], 1);
  }
  for (int k = 28; k <= 35; ++k) EXPECT_EQ(pai_chi_tbl[k], 0) << k;
  EXPECT_EQ(pai_chi_tbl[0], 0);
}

TEST(PaiTables, ClassesAgreeWithKinds) {
  int yaochu = 0;
  for (int k = 1; k <= 34; ++k) {
    bool honour = k >= 28;
    bool terminal = !honour && (pai_num(k) == 1 || pai_num(k) == 9);
    EXPECT_EQ(pai_class_tbl[k], honour ? 2 : terminal ? 1 : 0) << k;
    EXPECT_EQ(pai_simple_tbl[k], (!honour && !terminal) ? 1 : 0) << k;
    EXPECT_EQ(pai_suit_tbl[k], honour ? 3 : (k - 1) / 9) << k;
    if (honour || terminal) {
      // The index advances only on terminals and honours, so the table must list them in ascending
      // order.
      EXPECT_EQ(pai_yaochu_tbl[yaochu++], uint32_t(k));
    }
  }
  EXPECT_EQ(yaochu, 13);
  EXPECT_EQ(pai_class_tbl[0], 0);
  EXPECT_EQ(pai_class_tbl[35], 0);
  EXPECT_EQ(pai_suit_tbl[0], 4);
  EXPECT_EQ(pai_suit_tbl[35], 0);
  EXPECT_STREQ(pai_lname_tbl[1], "MAN_1");
  EXPECT_STREQ(pai_lname_tbl[34], "TYUN ");
}
