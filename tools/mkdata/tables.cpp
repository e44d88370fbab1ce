/*
 * Reads the tab-separated tables and the message sources of the data folder into checked tables in
 * memory, and prints some of them as C++ headers. The table loaders go through read_rows for the
 * cell count, then pass each number through to_int before it is used as an index. A loader stops
 * at its first bad line and puts the path and line number in err. load_mes_keys has to run before
 * load_mes_source, which accepts only the key names it is given.
 */
#include "mkdata/tables.h"

#include <fstream>
#include <set>

#include "common/tsv.h"

namespace qmtool {

namespace {

// The length limit keeps std::stoi from overflowing, since six characters give at most 999999. Use
// v only when the result is true: it is written before the range test.
bool to_int(const std::string& s, int lo, int hi, int& v) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("-0123456789") != std::string::npos) return false;
  v = std::stoi(s);
  return v >= lo && v <= hi;
}

std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// A short row stops the load while extra cells are let through, so callers may index any cell
// below the given count without a test of their own.
bool read_rows(const std::string& path, size_t cells, std::vector<TsvRow>& rows, std::string& err) {
  if (!read_tsv(path, rows, err)) return false;
  for (const TsvRow& r : rows)
    if (r.cells.size() < cells) {
      err = where(path, r.line) + "expected " + std::to_string(cells) + " cells";
      return false;
    }
  return true;
}

}  // namespace

bool load_mes_keys(const std::string& data_dir, std::vector<std::string>& keys, std::string& err) {
  std::string path = data_dir + "/mes_keys.tsv";
  std::vector<TsvRow> rows;
  if (!read_rows(path, 2, rows, err)) return false;
  // An empty string marks a free slot. The duplicate test below relies on that, which is why an
  // empty name is refused.
  keys.assign(kMesKeys, "");
  std::set<std::string> seen;
  for (const TsvRow& r : rows) {
    int n = 0;
    std::string name, bad;
    // The range test has to come first, because n indexes keys in the next test. to_cp932 writes
    // its own reason into bad.
    if (!to_int(r.cells[0], 0, kMesKeys - 1, n)) bad = "key number out of range";
    else if (!keys[size_t(n)].empty()) bad = "key number given twice";
    else if (!to_cp932(r.cells[1], name, bad)) {
    } else if (name.empty() || !seen.insert(name).second) bad = "empty or repeated key name";
    if (!bad.empty()) {
      err = where(path, r.line) + bad;
      return false;
    }
    keys[size_t(n)] = name;
  }
  return true;
}

// Slots that serifu.tsv does not name keep what they held before, so pass in a fresh table. When a
// row and line pair is repeated, the later text replaces the earlier one.
bool load_serifu(const std::string& data_dir, SerifuTable& out, std::string& err) {
  std::vector<TsvRow> rows;
  std::string path = data_dir + "/serifu_rows.tsv";
  if (!read_rows(path, 2, rows, err)) return false;
  // -1 means that a character has no row; left at zero, a character missing from the file would
  // point to row 0.
  out.row_of_char.fill(-1);
  for (const TsvRow& r : rows) {
    int c = 0, row = 0;
    if (!to_int(r.cells[0], 0, kSerifuChars - 1, c) || !to_int(r.cells[1], -1, kSerifuRows - 1, row)) {
      err = where(path, r.line) + "character or row out of range";
      return false;
    }
    out.row_of_char[size_t(c)] = row;
  }
  path = data_dir + "/serifu.tsv";
  if (!read_rows(path, 3, rows, err)) return false;
  for (const TsvRow& r : rows) {
    int row = 0, line = 0;
    std::string text;
    if (!to_int(r.cells[0], 0, kSerifuRows - 1, row) || !to_int(r.cells[1], 0, kSerifuLines - 1, line)) {
      err = where(path, r.line) + "row or line out of range";
      return false;
    }
    if (!to_cp932(r.cells[2], text, err)) {
      err = where(path, r.line) + err;
      return false;
    }
    out.lines[size_t(row)][size_t(line)] = text;
  }
  return true;
}

bool load_pictures(const std::string& data_dir, std::vector<PictureDef>& out, std::string& err) {
  std::string path = data_dir + "/pictures.tsv";
  std::vector<TsvRow> rows;
  if (!read_rows(path, 3, rows, err)) return false;
  out.clear();
  for (const TsvRow& r : rows) {
    PictureDef p{r.cells[0], r.cells[1], 0};
    // The label limit counts bytes, as size() does.
    if (p.label.empty() || p.label.size() > 38 || !to_int(r.cells[2], 2, 5, p.kind)) {
      err = where(path, r.line) + "label longer than 38 characters, or bad kind";
      return false;
    }
    out.push_back(p);
  }
  return true;
}

bool load_mes_source(const std::string& path, const std::vector<std::string>& keys, std::vector<MesEntry>& out,
                     std::string& err) {
  std::vector<TsvRow> rows;
  // One cell per line: a tab inside a line is kept as it stands.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = path + ": cannot open";
    return false;
  }
  out.clear();
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // The file is read in binary and getline removes only the newline, so without this a CR would
    // stay at the end of the keys and texts of a CR LF file.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '%') continue;
    std::string text;
    // The @ is cut off before the conversion, so that text compares directly with the names in
    // keys, which are already in code page 932.
    if (!to_cp932(line[0] == '@' ? line.substr(1) : line, text, err)) {
      err = where(path, n) + err;
      return false;
    }
    if (line[0] == '@') {
      bool known = false;
      // Free slots in keys are empty strings; without the empty() test a line holding only @ would
      // match one of them.
      for (const std::string& k : keys) known = known || (!k.empty() && k == text);
      if (!known) {
        err = where(path, n) + "key \"" + line.substr(1) + "\" is not in mes_keys.tsv";
        return false;
      }
      out.push_back({text, {}});
    } else if (out.empty()) {
      err = where(path, n) + "text before the first @KEY";
      return false;
    } else {
      out.back().lines.push_back(text);
      out.back().line_no.push_back(n);
    }
  }
  return true;
}

// The array sizes come from the constants but the key rows from the vector, so keys needs all
// kMesKeys entries, as load_mes_keys leaves it. Missing ones would be null pointers in the
// generated array.
std::string mes_tables_header(const std::vector<std::string>& keys, const SerifuTable& s) {
  std::string h = "// Generated from data/mes_keys.tsv, data/serifu.tsv and data/serifu_rows.tsv.\n#pragma once\n\n";
  h += "inline constexpr const char* kMesKeyTbl[" + std::to_string(kMesKeys) + "] = {\n";
  for (const std::string& k : keys) h += "    " + cpp_bytes_literal(k) + ",\n";
  h += "};\n\ninline constexpr const char* kSerifuTbl[" + std::to_string(kSerifuRows) + "][" +
       std::to_string(kSerifuLines) + "] = {\n";
  for (const auto& row : s.lines) {
    h += "    {";
    for (const std::string& t : row) h += cpp_bytes_literal(t) + ", ";
    h += "},\n";
  }
  // One value more than there are characters: 28 characters give 29 values, and the last one is
  // the -1 written after the loop.
  h += "};\n\ninline constexpr int kSerifuRowTbl[" + std::to_string(kSerifuChars + 1) + "] = {";
  for (int r : s.row_of_char) h += std::to_string(r) + ", ";
  h += "-1};\n";
  return h;
}

std::string pic_names_header(const std::vector<PictureDef>& pics) {
  std::string h = "// Generated from data/pictures.tsv.\n#pragma once\n\n";
  h += "inline constexpr int kPicCount = " + std::to_string(pics.size()) + ";\n";
  // C++ has no array of length zero, so an empty list gives one empty name while kPicCount stays
  // 0.
  h += "inline constexpr const char* kPicNames[" + std::to_string(pics.size() ? pics.size() : 1) + "] = {\n";
  for (const PictureDef& p : pics) h += "    " + cpp_bytes_literal(p.label) + ",\n";
  if (pics.empty()) h += "    \"\",\n";
  h += "};\n";
  return h;
}

}  // namespace qmtool
