#include "mkdata/text_layout.h"

#include <algorithm>
#include <set>

#include "platform/codepage.h"

namespace qmtool {

namespace {

// One token of a text as the game's message parser reads it.
struct Tok {
  size_t at = 0, len = 1;
  int cols = 0;      // cells it takes on a line
  bool cr = false;   // a line end ("CR", "CL", a line break)
  bool code = false; // a two-letter code, "NA" included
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

bool closing(const Tok& k) { return k.lead && closing_mark(k.lead, k.trail); }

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

// Breaks the tokens into lines so that no line opens with a closing mark:
// the character before the marks goes down with them. False with the reason
// when a line end of the text itself, or a line of nothing but marks, leaves
// a mark at the start of a line.
bool break_lines(const std::vector<Tok>& v, const std::string& text, int columns, int indent,
                 std::set<size_t>& forced, std::vector<Line>& lines, std::string& why) {
  for (;;) {
    lines = lines_of(v, columns, indent, forced);
    size_t bad = 0;
    for (size_t n = 1; n < lines.size() && !bad; ++n) {
      const size_t c = first_cell(v, lines[n]);
      if (c < v.size() && closing(v[c])) bad = n;
    }
    for (size_t n = 1; n < lines.size() && !bad; ++n)
      if (lines[n].start == LineStart::Wrap && first_cell(v, lines[n]) == v.size() && lines[n].end > lines[n].first) {
        why = "the line end after full line " + std::to_string(n) + " leaves line " + std::to_string(n + 1) + " empty";
        return false;
      }
    if (!bad) return true;
    const std::string mark = utf8_of(text.substr(v[first_cell(v, lines[bad])].at, 2));
    if (lines[bad].start == LineStart::AfterCr) {
      why = "line " + std::to_string(bad + 1) + " opens with \"" + mark + "\" after a line end of the text";
      return false;
    }
    // Back over the closing marks that end the line before, then one more.
    const Line& prev = lines[bad - 1];
    const size_t head = first_cell(v, prev);
    size_t j = prev.end;
    while (j > head && (v[j - 1].cols == 0 || closing(v[j - 1]))) --j;
    if (j <= head + 1) {
      why = "line " + std::to_string(bad + 1) + " would open with \"" + mark +
            "\" and the line before holds nothing to take down with it";
      return false;
    }
    forced.insert(j - 1);
  }
}

bool lines_fit(const std::vector<Line>& lines, const TextWindow& w, std::string& why) {
  if (int(lines.size()) <= w.lines) return true;
  why = "needs " + std::to_string(lines.size()) + " lines, " + w.name + " shows " + std::to_string(w.lines);
  return false;
}

const std::string kCrCode = "CR";
const std::string kWideSpace = "\x81\x40";  // 　

std::string refusal(const std::string& where, const std::string& text, const std::string& why) {
  return where + ": \"" + utf8_of(text) + "\": " + why;
}

}  // namespace

bool closing_mark(unsigned char lead, unsigned char trail) {
  // 、 。 ！ ？ 」 』
  if (lead != 0x81) return false;
  for (unsigned char t : {0x41, 0x42, 0x49, 0x48, 0x76, 0x78})
    if (trail == t) return true;
  return false;
}

bool text_lay_out(const std::string& text, const TextWindow& w, std::string& out, std::string& why) {
  std::vector<Tok> v = tokens_of(text);
  const int indent = w.hanging ? name_indent(v) : 0;
  std::set<size_t> forced;
  std::vector<Line> lines;
  if (!break_lines(v, text, w.columns, indent, forced, lines, why) || !lines_fit(lines, w, why)) return false;
  out.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (forced.count(i)) {
      out += kCrCode;
      for (int s = 0; s < indent; ++s) out += kWideSpace;
    }
    out.append(text, v[i].at, v[i].len);
  }
  return true;
}

bool help_line_lay_out(const std::string& line, std::vector<std::string>& out, std::string& why) {
  const std::vector<Tok> v = tokens_of(line);
  std::set<size_t> forced;
  std::vector<Line> lines;
  const size_t first = first_cell(v, Line{0, v.size()});
  if (first < v.size() && closing(v[first])) {
    why = "the row opens with \"" + utf8_of(line.substr(v[first].at, 2)) + "\"";
    return false;
  }
  if (!break_lines(v, line, kHelpPage.columns, 0, forced, lines, why)) return false;
  out.clear();
  for (const Line& l : lines) {
    std::string s;
    for (size_t i = l.first; i < l.end; ++i)
      if (!v[i].cr) s.append(line, v[i].at, v[i].len);
    out.push_back(s);
  }
  return true;
}

void mes_entries_lay_out(const std::string& file, const std::vector<std::string>& keys,
                         std::vector<MesEntry>& entries, std::vector<std::string>& refused) {
  static const std::string type = "#TYPE_", type_i = "#TYPE_I";
  for (MesEntry& e : entries) {
    const auto at = std::find(keys.begin(), keys.end(), e.key);
    const long number = at - keys.begin();
    auto where = [&](size_t i) {
      const int n = i < e.line_no.size() ? e.line_no[i] : 0;
      return file + ":" + std::to_string(n) + ": " + utf8_of(e.key);
    };
    if (number >= 1 && number <= 30) {
      std::vector<std::string> lines;
      std::vector<int> line_no;
      for (size_t i = 0; i < e.lines.size(); ++i) {
        std::vector<std::string> split;
        std::string why;
        if (!help_line_lay_out(e.lines[i], split, why)) {
          refused.push_back(refusal(where(i), e.lines[i], why));
          split = {e.lines[i]};
        }
        for (const std::string& s : split) {
          lines.push_back(s);
          line_no.push_back(i < e.line_no.size() ? e.line_no[i] : 0);
        }
      }
      if (int(lines.size()) > kHelpPage.lines)
        refused.push_back(where(0) + ": needs " + std::to_string(lines.size()) + " lines, " + kHelpPage.name +
                          " shows " + std::to_string(kHelpPage.lines));
      e.lines = std::move(lines);
      e.line_no = std::move(line_no);
      continue;
    }
    if (e.lines.empty() || e.lines[0].compare(0, type.size(), type) != 0) continue;
    const TextWindow* w = &kMesWinA;
    for (size_t i = 0; i < e.lines.size(); ++i) {
      std::string& l = e.lines[i];
      if (l.compare(0, type.size(), type) == 0) {
        w = l == type_i ? &kMesWinB : &kMesWinA;
        continue;
      }
      if (l.empty() || l[0] == '#') continue;
      std::string out, why;
      if (text_lay_out(l, *w, out, why))
        l = out;
      else
        refused.push_back(refusal(where(i), l, why));
    }
  }
}

void serifu_lay_out(SerifuTable& serifu, std::vector<std::string>& refused) {
  for (size_t r = 0; r < serifu.lines.size(); ++r)
    for (size_t n = 0; n < serifu.lines[r].size(); ++n) {
      std::string& t = serifu.lines[r][n];
      if (t.empty()) continue;
      const std::string where = "data/serifu.tsv: row " + std::to_string(r) + " line " + std::to_string(n);
      // Line 29 is narrow in the two-seat match and in the common balloon in
      // the four-seat one: it is laid out for both, the common one first.
      std::string common = t, out, again, why;
      bool ok = (n != 29 || text_lay_out(t, kBalloon, common, why)) &&
                text_lay_out(common, n == 29 ? kBalloonNarrow : kBalloon, out, why);
      if (ok && n == 29 && (!text_lay_out(out, kBalloon, again, why) || again != out)) {
        ok = false;
        if (why.empty()) why = "no cut serves both the narrow balloon and the common one";
      }
      if (!ok) {
        refused.push_back(refusal(where, t, why));
      } else {
        t = out;
      }
    }
}

bool data_texts_check(const std::string& data_dir, std::vector<std::string>& refused, std::string& err) {
  std::vector<std::string> keys;
  SerifuTable serifu;
  if (!load_mes_keys(data_dir, keys, err) || !load_serifu(data_dir, serifu, err)) return false;
  serifu_lay_out(serifu, refused);
  for (int f = 0; f < 4; ++f) {
    const std::string name = "mes/mes_0" + std::to_string(f) + ".txt";
    std::vector<MesEntry> entries;
    if (!load_mes_source(data_dir + "/" + name, keys, entries, err)) return false;
    mes_entries_lay_out("data/" + name, keys, entries, refused);
  }
  return true;
}

std::string refusals_text(const std::vector<std::string>& refused) {
  std::string s = std::to_string(refused.size()) + " text(s) cannot be laid out for their window:";
  for (const std::string& r : refused) s += "\n  " + r;
  return s;
}

}  // namespace qmtool
