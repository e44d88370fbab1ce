// The win window's name pictures are drawn from data/yaku_pics.tsv; its
// names must be the rules' own, byte for byte once in code page 932.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <sstream>
#include <string>

#include "rules/ten.h"
#include "rules/yaku.h"

namespace {

// Returns "?" when a character cannot be converted, so the comparison with the rules' name shows a
// mismatch. On success iconv has lowered out_left by the bytes written, and the resize cuts the
// unused tail off the buffer.
std::string to_cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* o = out.data();
  size_t in_left = utf8.size(), out_left = out.size();
  size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == size_t(-1)) return "?";
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

// Reads tab-separated rows of kind, number and name, skipping blank lines and those starting with
// #. Any kind other than "yaku" is taken as a rank. The final counts catch rows missing from the
// data, which the loop alone would pass over.
TEST(YakuPictureNames, AreTheRulesNames) {
  std::ifstream in(std::string(QM_DATA_DIR) + "/yaku_pics.tsv");
  ASSERT_TRUE(in);
  int yaku = 0, ranks = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    std::string kind, number, name;
    std::getline(cells, kind, '\t');
    std::getline(cells, number, '\t');
    std::getline(cells, name, '\t');
    int n = std::stoi(number);
    if (kind == "yaku") {
      // Must stop the test before the number is used as a table index.
      ASSERT_LT(n, YAKU_ID_NUM);
      EXPECT_EQ(to_cp932(name), yaku_name_tbl[n]) << "yaku " << n;
      ++yaku;
    } else {
      ASSERT_LT(n, TEN_RANK_NAMES);
      EXPECT_EQ(to_cp932(name), ten_rank_name_tbl[n]) << "rank " << n;
      ++ranks;
    }
  }
  EXPECT_EQ(yaku, YAKU_ID_NUM);
  EXPECT_EQ(ranks, TEN_RANK_NAMES);
}
