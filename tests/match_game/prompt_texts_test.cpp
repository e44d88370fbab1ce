// Every text the prompt window can be handed, laid out as the window shows
// it: each technique of the parameter data at each of its levels through the
// effect composer (applied, missed, and as a counter in every phase), with
// every character as the user against the longest-named one and as its
// opponent, and the pick prompts with their counts. No line after the first
// may open with a closing mark or inside a number ("＋" / "７％") or be
// empty, and no text may need more lines than the window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../techniques/server_fixture.h"
#include "base/layer_lines.h"
#include "base/text_layout/text_layout.h"
#include "chr_tbl.h"
#include "match/ma_present.h"
#include "platform/codepage.h"
#include "presentation/ma_info.h"
#include "rules/rk3_sys.h"
#include "techniques/kouka_set.h"
#include "techniques/para_dat.h"

namespace {

class PromptTexts : public ServerTable {
 protected:
  void SetUp() override {
    ServerTable::SetUp();
    real_teams();
    std::snprintf(team(0).name, sizeof team(0).name, "%s", "チームＡ");
    std::snprintf(team(1).name, sizeof team(1).name, "%s", "チームＢ");
    for (int c = 0; c < CHR_NAME_NUM; ++c)
      if (chr_name_tbl[c][0] && names_.insert(chr_name_tbl[c]).second &&
          std::strlen(chr_name_tbl[c]) > longest_.size())
        longest_ = chr_name_tbl[c];
    ASSERT_FALSE(names_.empty());
  }

  // Records one composed effect message under its technique.
  void take(const std::string& what) {
    const std::string text = team(0).waza.mes.text;
    if (!text.empty()) texts_.emplace(text, what);
  }

  // What the window shows of a text: the lines of the layer walk at the
  // window's columns, after the window has taken the text as it does.
  static std::vector<std::vector<uint16_t>> show(const std::string& text) {
    ma_info_open(text.c_str(), 0);
    if (!ma_info_cur) return {};
    auto lines = layer_lines(ma_info_cur->text, kPromptWindow.columns);
    ma_info_close();
    return lines;
  }

  std::set<std::string> names_;
  std::string longest_;
  std::map<std::string, std::string> texts_;  // text -> the first that made it
};

TEST_F(PromptTexts, EveryTextFitsTheWindowWithoutStrandingAMark) {
  int applied = 0;
  for (int id = 0; id < para_dat.waza_num; ++id) {
    if (!para_waza_name(id)[0]) continue;
    for (int v = 0; v < PWAZA_VAR_NUM; ++v) {
      if (!para_waza_var(id, v)) continue;
      // Each name as the user against the longest, and as the opponent of the longest.
      std::vector<std::pair<std::string, std::string>> pairs;
      for (const std::string& n : names_) pairs.emplace_back(n, longest_), pairs.emplace_back(longest_, n);
      for (const auto& [mine, theirs] : pairs) {
        std::snprintf(team(0).member[0].name, sizeof team(0).member[0].name, "%s", mine.c_str());
        std::snprintf(team(1).member[0].name, sizeof team(1).member[0].name, "%s", theirs.c_str());
        const std::string what = cp932_to_utf8(para_waza_name(id)) + " level " + std::to_string(v) + ", " +
                                 cp932_to_utf8(mine) + " on " + cp932_to_utf8(theirs);
        deal();
        team(0).member[0].waza_num = 0;
        pend(0, give_waza(0, id, v));
        waza_kouka_set();
        take(what);
        ++applied;
        team(0).member[0].waza_num = 0;
        pend(0, give_waza(0, id, v));
        waza_kouka_miss();
        take(what + " (miss)");
        for (uint32_t phase : {5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u}) {
          deal();
          team(0).member[0].waza_num = 0;
          pend(0, give_waza(0, id, v));
          ser_tbl->phase = phase;
          waza_kouka_counter(nullptr);
          take(what + " (counter, phase " + std::to_string(phase) + ")");
        }
      }
    }
  }
  struct Shown {
    std::string what, text;
    std::vector<std::vector<uint16_t>> lines;
  };
  std::vector<Shown> shown;
  for (const auto& [text, what] : texts_) shown.push_back({what, text, show(text)});
  // The pick prompts with their counts, as their callers open them.
  for (int n = 0; n <= 12; ++n)
    for (void (*open)(int) : {ma_info_tumo, ma_info_change, ma_info_tumikomi, ma_info_hai}) {
      open(n);
      ASSERT_NE(ma_info_cur, nullptr);
      shown.push_back({"pick prompt", ma_info_cur->text, layer_lines(ma_info_cur->text, kPromptWindow.columns)});
      ma_info_close();
    }
  int stranded = 0, over = 0, lost = 0;
  size_t most = 0;
  for (const Shown& s : shown) {
    const auto& lines = s.lines;
    most = std::max(most, lines.size());
    const std::string where = s.what + ": " + cp932_to_utf8(s.text);
    if (int(lines.size()) > kPromptWindow.lines) {
      ++over;
      ADD_FAILURE() << where << ": " << lines.size() << " lines";
    }
    // The cells the window shows must be the whole text but for line ends.
    std::string kept;
    for (const auto& l : lines)
      for (uint16_t c : l) kept += char(c & 0xff), kept += char(c >> 8);
    if (kept != text_without_line_ends(s.text)) {
      ++lost;
      ADD_FAILURE() << where << ": the window does not show it whole";
    }
    for (size_t l = 1; l < lines.size(); ++l) {
      if (lines[l].empty()) {
        ADD_FAILURE() << where << ": line " << l + 1 << " is empty";
      } else if (line_opens_astray(lines[l - 1], lines[l])) {
        ++stranded;
        ADD_FAILURE() << where << ": line " << l + 1 << " opens with a closing mark or inside a number";
        break;
      }
    }
  }
  std::printf("%d applications, %zu distinct texts (at most %zu lines): %d strand a mark or a number, "
              "%d overflow, %d cut short\n",
              applied, texts_.size(), most, stranded, over, lost);
  EXPECT_GT(texts_.size(), 1000u);
}

}  // namespace
