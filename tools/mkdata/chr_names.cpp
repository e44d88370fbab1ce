/*
 * Reads the character table into two arrays indexed by id, one of names in code page 932 and one
 * of short codes, refusing the file at the first bad row. Ids that no row mentions keep empty
 * strings. When a row is refused, out already holds the rows before it.
 */
#include "mkdata/chr_names.h"

#include <cctype>

#include "common/tsv.h"

namespace qmtool {

namespace {

bool parse_id(const std::string& s, int& id) {
  // Four digits at most keep stoi in range; 007 is accepted as 7.
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  id = std::stoi(s);
  return true;
}

bool code_ok(const std::string& s) {
  if (s.size() > 8) return false;
  for (char c : s)
    if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

bool read_chr_names(const std::string& path, ChrNames& out, std::string& err) {
  std::vector<TsvRow> rows;
  if (!read_tsv(path, rows, err)) return false;
  out.name.assign(kChrNameNum, "");
  out.code.assign(kChrCodeNum, "");
  // Needed because an empty name does not show whether an id was used.
  std::vector<bool> seen(kChrNameNum, false);
  for (const TsvRow& r : rows) {
    const std::string where = path + ":" + std::to_string(r.line) + ": ";
    int id = -1;
    if (r.cells.size() < 3 || !parse_id(r.cells[0], id) || id >= kChrNameNum) {
      err = where + "expected id (0..127), code and name";
      return false;
    }
    if (seen[size_t(id)]) {
      err = where + "id " + std::to_string(id) + " appears twice";
      return false;
    }
    seen[size_t(id)] = true;
    const std::string& code = r.cells[1];
    if (!code_ok(code) || (!code.empty() && id >= kChrCodeNum)) {
      err = where + "bad code \"" + code + "\"";
      return false;
    }
    std::string sjis;
    if (!to_cp932(r.cells[2], sjis, err)) {
      // to_cp932 knows no position, so file and line are put in front.
      err = where + err;
      return false;
    }
    // Counted after conversion: 東 is three bytes in UTF-8 but two here.
    if (sjis.size() > size_t(kChrNameBytes)) {
      err = where + "name longer than " + std::to_string(kChrNameBytes) + " bytes";
      return false;
    }
    out.name[size_t(id)] = sjis;
    if (id < kChrCodeNum) out.code[size_t(id)] = code;
  }
  return true;
}

}  // namespace qmtool
