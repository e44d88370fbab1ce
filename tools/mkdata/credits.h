// The game's credits: what it is made of and the libraries it stands on,
// as the lines of the staff roll's credit sheet "CID_ENDING_NAME2" (32
// pixels a line; the roll shows them in groups by line number) and of the
// explanation screen's staff page.
#pragma once
#include <string>
#include <vector>

namespace qmtool {

struct CreditLine {
  std::string text;  // empty: a gap
  bool heading;      // a heading; the other lines are indented entries
};

// The 24 lines of the credit sheet, by line number.
const std::vector<CreditLine>& credit_lines();
// The libraries the credits name, each with its section in the licences text.
const std::vector<std::string>& credit_libraries();
// Line numbers of the sheet's parts: the game's parts, the libraries, the
// licence note.
inline constexpr int kCreditParts = 2, kCreditPartsEnd = 11;
inline constexpr int kCreditLibs = 15, kCreditLibsEnd = 23;
inline constexpr int kCreditLicence = 13;

}  // namespace qmtool
