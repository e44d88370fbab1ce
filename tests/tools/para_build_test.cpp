// The builder of the parameter image: per-level expressions, descriptions,
// and clear refusals of bad source tables.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "mkdata/para_build.h"
#include "mkdata/para_expr.h"
#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace {

// The repository's data/, named by the build (not by __FILE__, which a compiler cache may make relative).
const std::string kData = QM_DATA_DIR;

TEST(ParaExpr, LevelExpressions) {
  struct Case {
    const char* expr;
    int level;
    int32_t want;
  };
  // Division drops the remainder and binds before the sum: at level 9, L/5 is 1 and 5+L/5 is 6. A
  // list gives one value per level from 0 to 10, so level 10 picks the eleventh.
  const Case cases[] = {
      {"20+2*L", 3, 26},  {"100-3*L", 10, 70}, {"(L+2)/3", 4, 2},      {"5+L/5", 9, 6},
      {"-5+L", 2, -3},    {"200", 7, 200},     {"1,2,3,4,5,6,7,8,9,10,11", 10, 11},
      {" 3 * ( L - 1 ) ", 0, -3},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    std::string err;
    ASSERT_TRUE(qmtool::eval_expr(c.expr, c.level, v, err)) << c.expr << ": " << err;
    EXPECT_EQ(v, c.want) << c.expr;
  }
  // The list of three is refused even at level 1, for which it has a value: a list has to cover
  // all the levels. "3 4" fails for what is left after a whole expression, and the last one does
  // not fit 32 bits. The result is not read after a failure, so it is left unset.
  for (const char* bad : {"", "2*", "L/0", "1,2,3", "x", "(1+2", "3 4", "99999999999"}) {
    int32_t v;
    std::string err;
    EXPECT_FALSE(qmtool::eval_expr(bad, 1, v, err)) << bad;
    EXPECT_FALSE(err.empty());
  }
}

TEST(ParaExpr, ParametersAndDescriptions) {
  qmtool::LevelExprs ex;
  std::string err;
  ASSERT_TRUE(qmtool::parse_level_exprs("30", "100-3*L", "100", "5=1+L 12=2", ex, err)) << err;
  qmtool::LevelValues v;
  ASSERT_TRUE(qmtool::eval_level(ex, 4, v, err)) << err;
  // The second expression, 100-3*L, gives sp_b: 100 - 3 x 4 = 88. The fourth argument holds
  // number=expression pairs parted by spaces, so 5=1+L puts 5 into para[5].
  EXPECT_EQ(v.sp_b, 88);
  EXPECT_EQ(v.para[5], 5);
  EXPECT_EQ(v.para[12], 2);
  // Numbers go in as full-width digits, {lv} comes from the last argument, and a name in braces
  // that is not known stays as written.
  EXPECT_EQ(qmtool::fill_desc("{p5}枚、Lv{lv}、{p12}回、{x}", v, 4), "５枚、Lv４、２回、{x}");
  EXPECT_EQ(qmtool::zen_digits(-120), "－１２０");
  // In turn: a number past the last parameter, 31; the same parameter twice; no number; no
  // expression; a number that is not one.
  for (const char* bad : {"32=1", "5=1 5=2", "=3", "5=", "a=1"})
    EXPECT_FALSE(qmtool::parse_level_exprs("1", "1", "1", bad, ex, err)) << bad;
}

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Reads four bytes, lowest first. The top byte is made unsigned before its shift because 128 or
// more moved up 24 bits would not fit an int. The caller must see to it that off + 3 is inside the
// image.
int32_t le32(const std::vector<uint8_t>& b, size_t off) {
  return int32_t(b[off] | b[off + 1] << 8 | b[off + 2] << 16 | uint32_t(b[off + 3]) << 24);
}

TEST(ParaBuild, GameDataLayout) {
  std::vector<uint8_t> img;
  std::string err;
  ASSERT_TRUE(qmtool::build_para_dat(kData, img, err)) << err;
  // A header of 32 bytes, then 128 records of 416, 286 of 9572 and 41 of 296: 2803008 bytes in
  // all. The counts read below are the same three numbers.
  ASSERT_EQ(img.size(), 32u + 128 * 416 + 286 * 9572 + 41 * 296);
  EXPECT_EQ(le32(img, 8), 128);
  EXPECT_EQ(le32(img, 16), 286);
  EXPECT_EQ(le32(img, 24), 41);
  // Byte 20 of the header holds where the technique records start, and a technique's id is its
  // place among them.
  const size_t waza = size_t(le32(img, 20)) + 1 * 9572;  // technique 1, a heal
  EXPECT_EQ(img[waza + 9367], 44);
  EXPECT_EQ(img[waza + 9368], 1);
  // The level blocks start 512 bytes into the record and take 552 each. Sixteen of them end at
  // 9344, ahead of the fields read at 9367 and 9368. A block's parameters start at 424 and fill it
  // to its end: 32 values of 4 bytes.
  const size_t var3 = waza + 512 + 3 * 552;
  EXPECT_EQ(le32(img, var3 + 424 + 4 * 5), 26);  // parameter 5 = 20 + 2 x level
  EXPECT_EQ(le32(img, var3 + 416), 91);
  // By its formula level 15 would give 20 + 2 x 15 = 50; the block holds level 10's 20 + 2 x 10 =
  // 40 instead.
  const size_t var15 = waza + 512 + 15 * 552;
  EXPECT_EQ(le32(img, var15 + 424 + 4 * 5), 40) << "blocks above level 10 repeat it";
  // Descriptions are stored laid out for the cells of 14: no line there
  // opens with "。".
  const char* var0 = reinterpret_cast<const char*>(&img[waza + 512]);
  // The two letters CR are the line end inside a text. Fourteen cells would end the first line at
  // "る" and open the next with "。", so "る" goes down with it and the first line keeps 13.
  EXPECT_EQ(cp932_to_utf8(var0), "ＳＰを最大値の２０％回復すCRる。");
}

// A copy of data/ whose one file is replaced, for the refusal cases.
class BadSource : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("qm_para_" + std::to_string(::getpid()));
  void SetUp() override {
    // The folder has to be gone first: SetUp is also called from inside a test, and copying onto a
    // file that is already there throws.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(kData + "/para", dir / "para");
    fs::copy(kData + "/chr", dir / "chr");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The row goes after those the table already has, so it can also clash with one of them, as the
  // repeated id does. The stream closes at the end of the statement, before the build reads the
  // file.
  void append(const std::string& file, const std::string& line) {
    std::ofstream(dir / file, std::ios::app) << line << "\n";
  }
  std::string refusal() {
    // The image starts with three bytes in it, so finding it empty shows that a refused build
    // clears what it was given.
    std::vector<uint8_t> img = {1, 2, 3};
    std::string err;
    EXPECT_FALSE(qmtool::build_para_dat(dir.string(), img, err));
    EXPECT_TRUE(img.empty());
    return err;
  }
};

TEST_F(BadSource, RefusedWithFileAndLine) {
  // A row of 18 columns that the cases below spoil one column at a time. substr(3) cuts off the id
  // "250" so that another can take its place.
  const std::string good = "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\tＳＰを回復する。";
  struct Case {
    const char* file;
    std::string line;
    const char* says;
  };
  // Ranges are checked at each level, not just the first: 90+2*L is still 100 at level 5 and is
  // refused at level 6 with 102. For the cell of 14 by 5, 70 characters fill it, so 71 need a
  // sixth line.
  const Case cases[] = {
      {"para/waza.tsv", "1" + good.substr(3), "repeated id"},
      {"para/waza.tsv", "286" + good.substr(3), "bad or repeated id"},
      {"para/waza.tsv", good + "\textra", "expected 18 columns"},
      {"para/waza.tsv", "250\tX\t44\t1\t16\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\tx", "member mask"},
      {"para/waza.tsv", "250\tX\t44\t1\t1\t6\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\tx", "column 6"},
      {"para/waza.tsv", "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100+\t100\t-\tx", "bad expression"},
      {"para/waza.tsv", "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\t" + std::string(420, 'a'),
       "longer than 407"},
      {"para/waza.tsv", "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\t\u00e9\u0301", "code page 932"},
      {"para/waza.tsv", "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t0=2*L\t率を{p0}％上げる。",
       "names {p0}, which is 0 at level 0"},
      {"para/waza.tsv", "250\tX\t98\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t6=0-3\tx",
       "technique 250 \"X\": column 17 (effect parameters): parameter 6 is -3 at level 0, outside 0..200"},
      {"para/waza.tsv", "250\tX\t48\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t7=90+2*L 12=2\tx",
       "parameter 7 is 102 at level 6, outside 0..100"},
      // A description is laid out for its cells or refused.
      {"para/waza.tsv", "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\tあ" + times("。", 14),
       "technique 250 \"X\" at level 0: \"あ。。。。。。。。。。。。。。\": line 2 would open with \"。\""},
      {"para/waza.tsv", "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\t" + times("あ", 71),
       "needs 6 lines, a technique cell shows 5"},
      {"para/waza.tsv", "250\tX\t44\t1\t1\t2\t1\t1\t5\t40\t0\t0\t1\t30\t100\t100\t-\tＳＰをCR回復する。",
       "no line end of its own"},
      {"para/item.tsv", "41\tX\tY", "bad or repeated id"},
      {"para/chr.tsv", "60\t1\t2", "expected 24 columns"},
      {"chr/chr_names.tsv", "70\tLONGCODE\tX", "bad code"},
      {"chr/chr_names.tsv", "1\tSORA\tX", "appears twice"},
  };
  for (const Case& c : cases) {
    // The framework has already called this once for the test. Calling it again gives each case a
    // fresh copy, or the first bad row would go on causing the refusals of the cases after it.
    SetUp();
    append(c.file, c.line);
    const std::string err = refusal();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find(fs::path(c.file).filename().string() + ":"), std::string::npos) << err;
  }
}

TEST_F(BadSource, MissingTable) {
  // The other tables are still in place, so the refusal has to be about this one.
  fs::remove(dir / "para/item.tsv");
  EXPECT_NE(refusal().find("item.tsv"), std::string::npos);
}

}  // namespace
