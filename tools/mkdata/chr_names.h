// The character name source data/chr/chr_names.tsv: display names by
// character id (128) and picture codes (ids 0..64), shared by the generated
// program header and the parameter data.
#pragma once
#include <string>
#include <vector>

namespace qmtool {

inline constexpr int kChrNameNum = 128;
inline constexpr int kChrCodeNum = 65;
inline constexpr int kChrNameBytes = 35;  // a member's name field holds 36 with its NUL

struct ChrNames {
  std::vector<std::string> name;  // code page 932, kChrNameNum entries
  std::vector<std::string> code;  // ASCII, kChrCodeNum entries
};

// False with a message naming the file and line on a bad row: an id out of
// range or repeated, a name too long or without a code page 932 form, a code
// for an id above 64 or with other than capital letters and digits.
bool read_chr_names(const std::string& path, ChrNames& out, std::string& err);

}  // namespace qmtool
