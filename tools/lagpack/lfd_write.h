// Writes LFD font files: the sheet layout, the code-index table (glyph
// number per code index, 0xFFFF none), the sheet names and the 12-byte glyph
// records (sheet, A, cell width, C, left, top, right, bottom).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LfdGlyph {
  uint8_t sheet, a, width, c;
  uint16_t left, top, right, bottom;
};

struct LfdFont {
  uint8_t size = 0;
  uint16_t sheet_width = 0, sheet_height = 0;
  std::vector<std::string> sheets;  // at most 32 names of at most 32 bytes
  std::vector<uint16_t> index;      // 12,844 entries
  std::vector<LfdGlyph> glyphs;     // at most 65,535
};

// False (out untouched) when a count or length does not fit the format.
bool lfd_write(const LfdFont& font, std::vector<uint8_t>* out);
