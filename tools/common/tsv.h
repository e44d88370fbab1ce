// Reading the UTF-8 tables under data/ and writing generated C++ headers.
#pragma once
#include <string>
#include <vector>

namespace qmtool {

struct TsvRow {
  int line = 0;  // 1-based line in the file, for messages
  std::vector<std::string> cells;
};

// Reads a tab-separated UTF-8 file. Blank lines and lines starting with '#'
// are skipped; "\t", "\n" and "\\" in a cell are unescaped. False with a
// message naming the file and line on a read error or invalid UTF-8.
bool read_tsv(const std::string& path, std::vector<TsvRow>& rows, std::string& err);

// UTF-8 to code page 932; false (with a message) when a character has no
// code page 932 form.
bool to_cp932(const std::string& utf8, std::string& out, std::string& err);

// A C++ string literal holding exactly these bytes (escaped, so the header
// means the same whatever the compiler's execution character set).
std::string cpp_bytes_literal(const std::string& bytes);

// Writes the file only when its content changes, so dependants do not rebuild.
bool write_if_changed(const std::string& path, const std::string& content, std::string& err);

}  // namespace qmtool
