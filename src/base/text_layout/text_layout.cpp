// Line ends of the texts the game shows, for the window each is shown in.
// The data builder lays the data set's texts out with it, and the windows
// whose texts are put together while the game runs lay theirs out the same.
#include "base/text_layout/text_layout.h"

#include <algorithm>
#include <set>

#include "platform/codepage.h"

namespace {

// One token of a text as the game's message parser reads it.
struct Tok {
  size_t at = 0, len = 1;
  int cols = 0;      // cells it takes on a line
  bool cr = false;   // a line end ("CR", "CL", a line break)
  bool code = false; // a two-letter code, "NA" included
  bool dropped = false;  // a line end left out of the laid-out text
  unsigned char lead = 0, trail = 0;  // a double-byte character
};

bool digit(char c) { return c >= '0' && c <= '9'; }

std::vector<Tok> tokens_of(const std::string& t) {
  std::vector<Tok> v;
  const size_t n = t.size();
  size_t p = 0;
  auto two = [&](const char* c) { return p + 1 < n && t[p] == c[0] && t[p + 1] == c[1]; };
  while (p < n && t[p]) {
    const auto b = static_cast<unsigned char>(t[p]);
    Tok k;
    k.at = p;
    if (two("NA")) {
      k.len = std::min<size_t>(4, n - p), k.cols = 3, k.code = true;
    } else if (b == 13 || b == 10) {
      k.len = b == 13 && p + 1 < n && t[p + 1] == 10 ? 2 : 1, k.cr = true;
    } else if (two("CR") || two("CL")) {
      k.len = 2, k.cr = k.code = true;
    } else if (two("SE")) {
      k.len = 2, k.cols = 1, k.code = true;
    } else if (two("SI") || two("WA")) {
      k.len = 2, k.code = true;
      if (p + 5 < n && digit(t[p + 2]) && digit(t[p + 3]) && digit(t[p + 4]) && digit(t[p + 5])) k.len = 6;
    } else if (digit(t[p])) {
      if (p + 1 >= n) break;
      k.len = 2, k.cols = 1;
    } else if (b == '[') {
      const size_t e = t.find(']', p);
      k.len = e == std::string::npos ? n - p : e - p + 1;
    } else if (b >= 0x80) {
      if (p + 1 >= n) break;
      k.len = 2, k.cols = 1, k.lead = b, k.trail = static_cast<unsigned char>(t[p + 1]);
    }
    v.push_back(k);
    p += k.len;
  }
  return v;
}

bool is_char(const Tok& k, const char* two) {
  return k.lead == static_cast<unsigned char>(two[0]) && k.trail == static_cast<unsigned char>(two[1]);
}

bool closing(const Tok& k) { return k.lead && text_closing_mark(k.lead, k.trail); }

bool wide_digit(const Tok& k) { return k.lead == 0x82 && k.trail >= 0x4F && k.trail <= 0x58; }  // ０..９
bool sign(const Tok& k) { return k.lead == 0x81 && (k.trail == 0x7B || k.trail == 0x7C); }     // ＋ －
bool percent(const Tok& k) { return k.lead == 0x81 && k.trail == 0x93; }                          // ％

// A cell of a number after its first: a digit after a digit or a sign
// ("＋７", "１０"), a "％" after a digit. A number stays on one line.
bool number_tail(const std::vector<Tok>& v, size_t i) {
  const bool pct = percent(v[i]);
  if (!pct && !wide_digit(v[i])) return false;
  while (i > 0) {
    const Tok& k = v[--i];
    if (k.cr) return false;
    if (k.cols == 0) continue;
    return wide_digit(k) || (!pct && sign(k));
  }
  return false;
}

// A cell that may not open a line: it goes down with the cell before.
bool glued(const std::vector<Tok>& v, size_t i) { return closing(v[i]) || number_tail(v, i); }

// The speaker's name as the parser reads it: the characters before the
// first "「" or "：" with no code or line end before them. Gives the cells
// the lines after the first are indented by (name + 1), or 0 without a name.
// A "：" ends the name and gives no cell.
int name_indent(std::vector<Tok>& v) {
  static const std::string open = "\x81\x75", colon = "\x81\x46";  // 「 ：
  int chars = 0, count = 0;
  for (Tok& k : v) {
    if (++count > 127 || k.cr || k.code) return 0;
    if (!k.lead) continue;
    if (is_char(k, open.c_str())) return chars + 1;
    if (is_char(k, colon.c_str())) {
      k.cols = 0;
      return chars + 1;
    }
    ++chars;
  }
  return 0;
}

enum class LineStart { First, Wrap, Moved, AfterCr };

struct Line {
  size_t first = 0, end = 0;  // token range; a line end token belongs to its line
  LineStart start = LineStart::First;
};

// The lines of a text: a line ends at a line end token, before a forced
// break, or when the next cell no longer fits its columns; the lines after a
// wrap or a forced break begin `indent` cells in.
std::vector<Line> lines_of(const std::vector<Tok>& v, int columns, int indent, const std::set<size_t>& forced) {
  std::vector<Line> lines;
  Line cur;
  int col = 0;
  bool content = false;
  for (size_t i = 0; i < v.size(); ++i) {
    const Tok& k = v[i];
    if (k.cr) {
      // A line end after a full line is laid out on a line of its own.
      if (content && col >= columns) {
        cur.end = i;
        lines.push_back(cur);
        cur = Line{i, i, LineStart::Wrap};
      }
      cur.end = i + 1;
      lines.push_back(cur);
      cur = Line{i + 1, i + 1, LineStart::AfterCr};
      col = 0, content = false;
      continue;
    }
    if (k.cols == 0) continue;
    const bool moved = forced.count(i) != 0;
    if (content && (moved || col + k.cols > columns)) {
      cur.end = i;
      lines.push_back(cur);
      cur = Line{i, i, moved ? LineStart::Moved : LineStart::Wrap};
      col = indent;
    }
    col += k.cols, content = true;
  }
  cur.end = v.size();
  if (content || cur.start == LineStart::First) lines.push_back(cur);
  if (!content && lines.size() > 1 && lines.back().start == LineStart::AfterCr) lines.pop_back();
  return lines;
}

// The first cell of a line, or the token count when it has none.
size_t first_cell(const std::vector<Tok>& v, const Line& l) {
  for (size_t i = l.first; i < l.end; ++i)
    if (v[i].cols > 0) return i;
  return v.size();
}

std::string utf8_of(const std::string& cp932) { return cp932_to_utf8(cp932); }

// Breaks the tokens into lines so that no line opens with a closing mark
// and no number is cut: the character before the marks (the number's first
// cell, its sign) goes down with them. False with the reason when a line
// end of the text itself, or a line of nothing but marks, leaves a mark at
// the start of a line. A line end of the text right after a full
// line would leave the next line empty: with `drop_ends` it is left out (the
// line ends there anyway), else the text is refused.
bool break_lines(std::vector<Tok>& v, const std::string& text, int columns, int indent, bool drop_ends,
                 std::set<size_t>& forced, std::vector<Line>& lines, std::string& why) {
  for (;;) {
    lines = lines_of(v, columns, indent, forced);
    size_t empty = 0;
    for (size_t n = 1; n < lines.size() && !empty; ++n)
      if (lines[n].start == LineStart::Wrap && first_cell(v, lines[n]) == v.size() && lines[n].end > lines[n].first)
        empty = n;
    if (empty && drop_ends) {
      Tok& end = v[lines[empty].first];
      end.cr = false, end.dropped = true;
      continue;
    }
    size_t bad = 0;
    for (size_t n = 1; n < lines.size() && !bad; ++n) {
      const size_t c = first_cell(v, lines[n]);
      const bool wrapped = lines[n].start != LineStart::AfterCr;
      if (c < v.size() && (closing(v[c]) || (wrapped && number_tail(v, c)))) bad = n;
    }
    if (empty && !bad) {
      why = "the line end after full line " + std::to_string(empty) + " leaves line " + std::to_string(empty + 1) +
            " empty";
      return false;
    }
    if (!bad) return true;
    const std::string mark = utf8_of(text.substr(v[first_cell(v, lines[bad])].at, 2));
    if (lines[bad].start == LineStart::AfterCr) {
      why = "line " + std::to_string(bad + 1) + " opens with \"" + mark + "\" after a line end of the text";
      return false;
    }
    // Back over the marks and digits that end the line before, then one more.
    const Line& prev = lines[bad - 1];
    const size_t head = first_cell(v, prev);
    size_t j = prev.end;
    while (j > head && (v[j - 1].cols == 0 || glued(v, j - 1))) --j;
    if (j <= head + 1) {
      why = "line " + std::to_string(bad + 1) + " would open with \"" + mark +
            "\" and the line before holds nothing to take down with it";
      return false;
    }
    forced.insert(j - 1);
  }
}

bool lines_fit(const std::vector<Line>& lines, const text_window& w, std::string& why) {
  if (int(lines.size()) <= w.lines) return true;
  why = "needs " + std::to_string(lines.size()) + " lines, " + w.name + " shows " + std::to_string(w.lines);
  return false;
}

const std::string kCrCode = "CR";
const std::string kWideSpace = "\x81\x40";  // 　

bool lay_out(const std::string& text, const text_window& w, bool drop_ends, std::string& out, std::string& why) {
  std::vector<Tok> v = tokens_of(text);
  const int indent = w.hanging ? name_indent(v) : 0;
  std::set<size_t> forced;
  std::vector<Line> lines;
  if (!break_lines(v, text, w.columns, indent, drop_ends, forced, lines, why) || !lines_fit(lines, w, why))
    return false;
  out.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].dropped) continue;
    if (forced.count(i)) {
      out += kCrCode;
      for (int s = 0; s < indent; ++s) out += kWideSpace;
    }
    out.append(text, v[i].at, v[i].len);
  }
  return true;
}

}  // namespace

bool text_closing_mark(unsigned char lead, unsigned char trail) {
  // 、 。 ！ ？ 」 』
  if (lead != 0x81) return false;
  for (unsigned char t : {0x41, 0x42, 0x49, 0x48, 0x76, 0x78})
    if (trail == t) return true;
  return false;
}

bool text_lay_out(const std::string& text, const text_window& w, std::string& out, std::string& why) {
  return lay_out(text, w, false, out, why);
}

bool text_lay_out_composed(const std::string& text, const text_window& w, std::string& out, std::string& why) {
  return lay_out(text, w, true, out, why);
}

std::string text_joined(const std::string& text) {
  std::string out;
  for (const Tok& k : tokens_of(text))
    if (!k.cr) out.append(text, k.at, k.len);
  return out;
}

std::string text_relaid(const char* text, const text_window& w) {
  const std::string joined = text_joined(text ? text : "");
  std::string out, why;
  return text_lay_out_composed(joined, w, out, why) ? out : joined;
}

bool text_help_line_lay_out(const std::string& line, std::vector<std::string>& out, std::string& why) {
  std::vector<Tok> v = tokens_of(line);
  std::set<size_t> forced;
  std::vector<Line> lines;
  const size_t first = first_cell(v, Line{0, v.size()});
  if (first < v.size() && closing(v[first])) {
    why = "the row opens with \"" + utf8_of(line.substr(v[first].at, 2)) + "\"";
    return false;
  }
  if (!break_lines(v, line, kHelpPage.columns, 0, false, forced, lines, why)) return false;
  out.clear();
  for (const Line& l : lines) {
    std::string s;
    for (size_t i = l.first; i < l.end; ++i)
      if (!v[i].cr) s.append(line, v[i].at, v[i].len);
    out.push_back(s);
  }
  return true;
}
