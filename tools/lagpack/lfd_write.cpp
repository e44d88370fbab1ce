/*
 * Checks a font's counts and name lengths against the field sizes, then builds the file in order:
 * a 12-byte header, the index, 32-byte sheet names and 12-byte glyph records. The caller's vector
 * is replaced once the whole file is built.
 */
#include "lagpack/lfd_write.h"

#include <cstring>

namespace {
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
}  // namespace

bool lfd_write(const LfdFont& f, std::vector<uint8_t>* out) {
  if (f.sheets.size() > 32 || f.index.size() != 12844 || f.glyphs.size() > 0xFFFF) return false;
  for (const std::string& n : f.sheets)
    if (n.size() > 32) return false;
  std::vector<uint8_t> b = {'L', 'F', 'D', 0, f.size, uint8_t(f.sheets.size())};
  put16(b, f.sheet_width);
  put16(b, f.sheet_height);
  put16(b, uint32_t(f.glyphs.size()));
  for (uint16_t i : f.index) put16(b, i);
  for (const std::string& n : f.sheets) {
    // A 32-byte name fills the field and leaves no terminating zero.
    char name[32] = {};
    std::memcpy(name, n.data(), n.size());
    b.insert(b.end(), name, name + 32);
  }
  for (const LfdGlyph& g : f.glyphs) {
    b.insert(b.end(), {g.sheet, g.a, g.width, g.c});
    for (uint16_t v : {g.left, g.top, g.right, g.bottom}) put16(b, v);
  }
  *out = std::move(b);
  return true;
}
