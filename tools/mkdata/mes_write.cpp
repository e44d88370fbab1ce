#include "mkdata/mes_write.h"

#include <cstring>

namespace qmtool {

// Layout: 0 "MES0", 4 entry count, 8 line count, 12 index offset, 16 the
// line table, then the index (first line, line count, key offset), then
// the NUL-terminated texts. The file ends with a NUL.
Bytes mes_write(const std::vector<MesEntry>& entries) {
  size_t lines = 0;
  for (const MesEntry& e : entries) lines += e.lines.size();
  const size_t index_at = 16 + 4 * lines;
  Bytes out(index_at + 12 * entries.size(), 0);
  std::memcpy(out.data(), "MES0", 4);
  put_le32(out, 4, uint32_t(entries.size()));
  put_le32(out, 8, uint32_t(lines));
  put_le32(out, 12, uint32_t(index_at));
  auto text = [&out](const std::string& s) {
    uint32_t at = uint32_t(out.size());
    append(out, s);
    out.push_back(0);
    return at;
  };
  size_t line = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const MesEntry& e = entries[i];
    put_le32(out, index_at + 12 * i, uint32_t(line));
    put_le32(out, index_at + 12 * i + 4, uint32_t(e.lines.size()));
    put_le32(out, index_at + 12 * i + 8, text(e.key));
    for (const std::string& l : e.lines) put_le32(out, 16 + 4 * line++, text(l));
  }
  out.push_back(0);
  return out;
}

}  // namespace qmtool
