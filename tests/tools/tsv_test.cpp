/*
 * Writes small temporary files and checks what read_tsv makes of them, then checks
 * cpp_bytes_literal and to_cp932 on a few fixed strings.
 */
#include "common/tsv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(Tsv, ReadsCellsSkippingCommentsAndUnescaping) {
  fs::path p = fs::temp_directory_path() / ("qm_tsv_" + std::to_string(::getpid()) + ".tsv");
  std::ofstream(p) << "# comment\n\n1\t東\ta\\tb\r\n2\t\tend\n";
  std::vector<qmtool::TsvRow> rows;
  std::string err;
  ASSERT_TRUE(qmtool::read_tsv(p.string(), rows, err)) << err;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line, 3);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"1", "東", "a\tb"}));
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"2", "", "end"}));

  std::ofstream(p) << "ok\n\xff\xfe\n";
  EXPECT_FALSE(qmtool::read_tsv(p.string(), rows, err));
  EXPECT_NE(err.find(":2:"), std::string::npos) << err;
  fs::remove(p);
}

TEST(Tsv, BytesLiteralIsExactWhateverFollows) {
  // The source string is split before the 1 because \x8C1 would be read as one escape.
  EXPECT_EQ(qmtool::cpp_bytes_literal("A\x93\x8C" "1"), "\"A\\x93\"\"\\x8C\"\"1\"");
  std::string out, err;
  ASSERT_TRUE(qmtool::to_cp932("東", out, err));
  EXPECT_EQ(out, "\x93\x8C");
  EXPECT_FALSE(qmtool::to_cp932("\U0001F600", out, err));
}
