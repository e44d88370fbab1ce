// The message parser: a Shift-JIS text with its two-letter codes, digit
// pairs and "[...]" tags turned into two-byte cells. The text comes from the
// game data, so every read stops at the terminating zero and every write is
// held to its buffer.
#include <cstring>

#include "base/act_mes.h"

namespace {

constexpr int kNameTokens = 127;

struct parse_out {
  uint16_t* cells;
  int32_t n;
  bool full() const { return n >= kMesParseMax; }
  void put(uint16_t c) {
    if (!full()) cells[n++] = c;
  }
};

uint16_t sjis_code(const char* s) { return mes_code(s[0], s[1]); }

bool is_code(const char* p) {
  static const char* const codes[] = {"CR", "CL", "SE", "SI", "WA"};
  for (const char* c : codes)
    if (p[0] == c[0] && p[1] == c[1]) return true;
  return false;
}

// Copies the tag after '[' without blanks; returns the bytes consumed up to
// and including ']' (or up to the end of the text when it has none).
int32_t read_tag(const char* p, char* tag) {
  int32_t i = 0, k = 0;
  for (; p[i] && p[i] != ']'; ++i)
    if (p[i] != ' ' && p[i] != '\t' && k < kMesLabelMax) tag[k++] = p[i];
  tag[k] = 0;
  return p[i] == ']' ? i + 1 : i;
}

}  // namespace

int32_t mes_parse(const char* text, uint16_t* cells, char* voice, char* name, int32_t mode, int32_t columns) {
  static const char kHero[] = "主人公";
  static const char kOpen[] = "「";
  static const char kColon[] = "：";
  static const char kSpace[] = "　";
  parse_out out{cells, 0};
  voice[0] = 0;
  name[0] = 0;
  if (!text) {
    cells[0] = 0;
    return 0;
  }
  bool reading = true;  // the speaker name
  bool found = false;
  int32_t name_len = 0, name_chars = 0, counted = 0, tokens = 0;
  const char* p = text;
  while (*p) {
    ++tokens;
    if (reading && tokens > kNameTokens) reading = false;
    uint8_t b = uint8_t(*p);
    if (p[0] == 'N' && p[1] == 'A') {
      p += 2;
      for (int i = 0; i < 2 && *p; ++i) ++p;
      for (int i = 0; i < 6; i += 2) out.put(sjis_code(kHero + i));
      if (reading) {
        reading = false;
        if (mode != 1 && p[0] == kColon[0] && p[1] == kColon[1]) p += 2;
      }
      continue;
    }
    if (b == 13 || b == 10) {
      p += (b == 13 && p[1] == 10) ? 2 : 1;
      out.put(mes_code('C', 'R'));
      reading = false;
      counted = 0;  // the next line starts at its first column
      continue;
    }
    if (is_code(p)) {
      out.put(sjis_code(p));
      if (sjis_code(p) == mes_code('C', 'R')) counted = 0;
      p += 2;
      reading = false;
      continue;
    }
    if (b >= '0' && b <= '9') {
      if (!p[1]) break;
      out.put(sjis_code(p));
      p += 2;
      continue;
    }
    if (b == '[') {
      char tag[kMesLabelMax + 1];
      p += 1 + read_tag(p + 1, tag);
      if (tag[0] == 'V') std::memcpy(voice, tag, std::strlen(tag) + 1);
      continue;
    }
    if (b < 0x80) {
      ++p;
      continue;
    }
    if (!p[1]) break;  // a lead byte without its trail
    uint16_t c = sjis_code(p);
    p += 2;
    if (reading) {
      if (c == sjis_code(kOpen)) {
        reading = false, found = true;
      } else if (c == sjis_code(kColon)) {
        reading = false, found = true;
        continue;
      } else {
        if (name_len + 2 <= kMesNameMax) {
          name[name_len++] = char(c & 0xff), name[name_len++] = char(c >> 8);
          name[name_len] = 0;
        }
        ++name_chars;
        counted = name_chars;
        out.put(c);
        continue;
      }
      counted = name_chars;
    }
    if (found && mode == 1) {
      if (counted >= columns && columns > 0) {
        for (int32_t i = 0; i <= name_chars; ++i) out.put(sjis_code(kSpace));
        counted = name_chars + 1;
      }
      ++counted;
    }
    out.put(c);
    if (out.full()) break;
  }
  if (!found) name[0] = 0;
  cells[out.n] = 0;
  return out.n;
}
