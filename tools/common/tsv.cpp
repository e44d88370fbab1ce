/*
 * Parses tab-separated text into rows, converts cells to code page 932, and turns bytes into C++
 * source text that is saved to disk. read_tsv checks a line's encoding, splits it at tabs and then
 * unescapes each cell, so an escaped tab cannot start a new cell. Failures come back as false with
 * a message in err.
 */
#include "common/tsv.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codepage.h"

namespace qmtool {

namespace {

bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is how many continuation bytes the lead byte asks for: 0xE6 gives 2, while a stray
    // continuation byte such as 0x93 gives -1.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += size_t(n) + 1;
  }
  return true;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept; an unlisted pair such as \q
    // gives just q.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

bool read_tsv(const std::string& path, std::vector<TsvRow>& rows, std::string& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = path + ": cannot open";
    return false;
  }
  rows.clear();
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // Dropped before the blank test, so an empty line ending in CR LF is skipped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!valid_utf8(line)) {
      err = path + ":" + std::to_string(n) + ": not valid UTF-8";
      return false;
    }
    TsvRow row;
    row.line = n;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      row.cells.push_back(unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

bool to_cp932(const std::string& utf8, std::string& out, std::string& err) {
  if (utf8_to_cp932_exact(utf8, out)) return true;
  err = "no code page 932 form for \"" + utf8 + "\"";
  return false;
}

std::string cpp_bytes_literal(const std::string& bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out.push_back(char(c));
    } else {
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
      out += "\"\"";  // ends the escape so a following hex digit stays literal
    }
  }
  // After a final escape this quote closes an empty literal, which adds no bytes.
  out += "\"";
  return out;
}

bool write_if_changed(const std::string& path, const std::string& content, std::string& err) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      if (ss.str() == content) return true;
    }
  }
  // The error code is not looked at: if the directory is still missing, the open below fails and
  // flush reports it.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out.flush()) {
    err = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace qmtool
