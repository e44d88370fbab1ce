// The lines a render layer's text walk makes of a text at a column count:
// the cells of each line in order, a line without a cell (a line end after
// a full line) as an empty one.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "base/layer.h"
#include "base/text_layout/text_layout.h"

inline std::vector<std::vector<uint16_t>> layer_lines(const char* text, int32_t columns) {
  layer_text item{};
  item.step = 20, item.pitch = 20, item.columns = columns;
  std::snprintf(item.text, sizeof item.text, "%s", text);
  std::vector<std::vector<uint16_t>> lines;
  const int32_t n = layer_text_walk(
      &item,
      [](void* c, int32_t, int32_t y, uint16_t code) {
        auto* o = static_cast<std::vector<std::vector<uint16_t>>*>(c);
        const size_t line = size_t(y / 20);
        if (o->size() <= line) o->resize(line + 1);
        (*o)[line].push_back(code);
      },
      &lines);
  lines.resize(size_t(n));
  return lines;
}

// A text's cells without its line ends ("CR"), as the player reads it.
inline std::string text_without_line_ends(const std::string& t) {
  std::string s;
  for (size_t i = 0; i < t.size(); i += 2)
    if (!(t[i] == 'C' && i + 1 < t.size() && t[i + 1] == 'R')) s.append(t, i, 2);
  return s;
}

// Whether a line opens where no line may: with a closing mark, or inside a
// number (a digit after a digit or a sign, a "％" after a digit of the line
// before).
inline bool line_opens_astray(const std::vector<uint16_t>& before, const std::vector<uint16_t>& line) {
  if (line.empty()) return false;
  const uint16_t c = line.front(), b = before.empty() ? 0 : before.back();
  const auto digit = [](uint16_t x) { return (x & 0xFF) == 0x82 && (x >> 8) >= 0x4F && (x >> 8) <= 0x58; };
  const auto sign = [](uint16_t x) { return x == 0x7B81 || x == 0x7C81; };  // ＋ －
  if (text_closing_mark(uint8_t(c & 0xFF), uint8_t(c >> 8))) return true;
  if (c == 0x9381) return digit(b);                                        // ％
  return digit(c) && (digit(b) || sign(b));
}
