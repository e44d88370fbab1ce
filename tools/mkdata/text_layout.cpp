/*
 * Fits the texts of the data set to the windows that show them, by calling text_lay_out and
 * text_help_line_lay_out with the window in question. A text that does not fit adds a message to
 * refused and the work goes on, so one run reports many problems. data_texts_check runs the whole
 * chain, from loading the keys and speech lines to the message files and build_para_dat, and keeps
 * only the messages.
 */
#include "mkdata/text_layout.h"

#include <algorithm>

#include "mkdata/para_build.h"
#include "platform/codepage.h"

namespace qmtool {

namespace {

std::string refusal(const std::string& where, const std::string& text, const std::string& why) {
  return where + ": \"" + cp932_to_utf8(text) + "\": " + why;
}

}  // namespace

// The position of the key in keys is its message number and picks the treatment: 1 to 30 are help
// pages, and other entries are handled only when they start with a #TYPE_ line. A key that is not
// found gets keys.size() as its number.
void mes_entries_lay_out(const std::string& file, const std::vector<std::string>& keys,
                         std::vector<MesEntry>& entries, std::vector<std::string>& refused) {
  static const std::string type = "#TYPE_", type_i = "#TYPE_I";
  for (MesEntry& e : entries) {
    const auto at = std::find(keys.begin(), keys.end(), e.key);
    const long number = at - keys.begin();
    auto where = [&](size_t i) {
      const int n = i < e.line_no.size() ? e.line_no[i] : 0;
      return file + ":" + std::to_string(n) + ": " + cp932_to_utf8(e.key);
    };
    if (number >= 1 && number <= 30) {
      std::vector<std::string> lines;
      std::vector<int> line_no;
      for (size_t i = 0; i < e.lines.size(); ++i) {
        std::vector<std::string> split;
        std::string why;
        if (!text_help_line_lay_out(e.lines[i], split, why)) {
          refused.push_back(refusal(where(i), e.lines[i], why));
          // A refused line is kept as it was, so the page still counts it in the line total below.
          split = {e.lines[i]};
        }
        for (const std::string& s : split) {
          lines.push_back(s);
          // One source line may become several, and each piece keeps the number of the line it
          // came from.
          line_no.push_back(i < e.line_no.size() ? e.line_no[i] : 0);
        }
      }
      if (int(lines.size()) > kHelpPage.lines)
        refused.push_back(where(0) + ": needs " + std::to_string(lines.size()) + " lines, " + kHelpPage.name +
                          " shows " + std::to_string(kHelpPage.lines));
      // Replaced only now, since where() reads e.line_no for the messages above.
      e.lines = std::move(lines);
      e.line_no = std::move(line_no);
      continue;
    }
    if (e.lines.empty() || e.lines[0].compare(0, type.size(), type) != 0) continue;
    const text_window* w = &kMesWinA;
    for (size_t i = 0; i < e.lines.size(); ++i) {
      std::string& l = e.lines[i];
      if (l.compare(0, type.size(), type) == 0) {
        // The window holds until the next #TYPE_ line. Only a line that is exactly #TYPE_I selects
        // kMesWinB; the others go back to kMesWinA.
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
      // The narrow result is laid out once more for the common balloon and must come back
      // unchanged, which shows that the one stored text suits both. If it only comes back
      // different, why is still empty and gets its text here.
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

bool waza_desc_lay_out(const std::string& desc, std::string& out, std::string& why) {
  why.clear();
  if (text_joined(desc) != desc) {
    why = "a description has no line end of its own: it is laid out for each window";
    return false;
  }
  // These four layouts are tried only to see whether they succeed; their results are dropped, and
  // out receives the kWazaCell layout alone.
  for (const text_window* w : {&kWazaPanel, &kStatHelp, &kStatCompact, &kSetuWazaPage}) {
    std::string other;
    if (!text_lay_out(desc, *w, other, why)) {
      why = std::string("in ") + w->name + ": " + why;
      return false;
    }
  }
  return text_lay_out(desc, kWazaCell, out, why);
}

// Refused speech lines and messages do not make the result false, so a caller must look at refused
// as well as at the return value. The laid out texts themselves are discarded.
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
  std::vector<uint8_t> para;
  return build_para_dat(data_dir, para, err, &refused);
}

std::string refusals_text(const std::vector<std::string>& refused) {
  std::string s = std::to_string(refused.size()) + " text(s) cannot be laid out for their window:";
  for (const std::string& r : refused) s += "\n  " + r;
  return s;
}

}  // namespace qmtool
