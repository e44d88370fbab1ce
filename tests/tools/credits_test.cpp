// The credits against the licences text that travels with the game: every
// library the credits name is on the roll's sheet and has its section of
// notices, and the sheet's line groups hold what the roll shows of them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mkdata/credits.h"

namespace {

std::string sheet_text(int first, int end) {
  std::string all;
  for (int i = first; i < end; ++i) all += qmtool::credit_lines()[size_t(i)].text + "\n";
  return all;
}

TEST(Credits, EveryLibraryIsNamedOnTheSheetAndHasItsNotices) {
  std::ifstream in(std::string(QM_DATA_DIR) + "/licences/LICENSES.txt");
  ASSERT_TRUE(in) << "the licences text";
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string licences = ss.str();
  ASSERT_EQ(qmtool::credit_lines().size(), 24u) << "the sheet's 24 lines";
  const std::string libs = sheet_text(qmtool::kCreditLibs, qmtool::kCreditLibsEnd);
  for (const std::string& name : qmtool::credit_libraries()) {
    const std::string section = "== " + name + " (";
    const size_t at = licences.find(section);
    ASSERT_NE(at, std::string::npos) << name << " has no section";
    EXPECT_NE(licences.find("opyright", at), std::string::npos) << name << " has no copyright notice";
    // The sheet names it (the sound font by its short name).
    const std::string shown = name == "IPA fonts" ? "IPAフォント" : name;
    EXPECT_NE(libs.find(shown), std::string::npos) << name << " is not on the roll";
  }
  for (const char* text : {"GNU LESSER GENERAL PUBLIC LICENSE", "Apache License", "GNU GENERAL PUBLIC LICENSE"})
    EXPECT_NE(licences.find(text), std::string::npos) << text;
  EXPECT_NE(sheet_text(qmtool::kCreditLicence, qmtool::kCreditLicence + 2).find("LICENSES.txt"), std::string::npos)
      << "the roll says where the notices are";
  for (const char* part : {"ルール", "技", "対局", "フロントエンド", "エンジン"})
    EXPECT_NE(sheet_text(qmtool::kCreditParts, qmtool::kCreditPartsEnd).find(part), std::string::npos) << part;
}

}  // namespace
