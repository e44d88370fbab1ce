// Pictures of the select screens around the matches: the four-player
// select and its results, the difficulty select and the explanation screen.
#include "mkdata/pictures_around.h"

#include <cairo.h>

#include <string>
#include <utility>

#include "mkdata/credits.h"
#include "mkdata/pictures.h"

namespace qmtool {

namespace {

using namespace sel;

// A room in one tint with a caption at the top left.
void tinted_room(cairo_t* cr, double r, double g, double b, const char* caption, const char* hint) {
  room(cr, r, g, b);
  // Left of the stand picture, which takes the middle of the screen.
  if (caption) {
    rgb(cr, 1, 0.92, 0.7, 0.9);
    text_left(cr, caption, 40, 60, 40, true);
  }
  if (hint) {
    rgb(cr, 0.85, 0.9, 0.95, 0.9);
    std::string h(hint);
    for (double y = 104; !h.empty(); y += 26) {  // one line per sentence
      const size_t end = h.find("。");
      const size_t cut = end == std::string::npos ? h.size() : end + std::string("。").size();
      text_left(cr, h.substr(0, cut), 44, y, 17);
      h.erase(0, cut);
    }
  }
}

// ---- Four-player select ----

void draw_bg_p4(cairo_t* cr) {
  tinted_room(cr, 0.24, 0.1, 0.2, "四人打ち",
              "主人公から四人を選ぶと対局が始まります。キャンセルで一人戻せます。選べる主人公は物語を進めると増えます。");
}

// The face row along the bottom and the column of the four slots.
void draw_win_p4(cairo_t* cr) {
  cairo_rectangle(cr, 0, 551, 1280, 169);
  rgb(cr, 0, 0.02, 0.03, 0.75);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 551, 1280, 3);
  rgb(cr, 0.85, 0.7, 0.35);
  cairo_fill(cr);
  for (int k = 0; k < 4; ++k) {
    const double y = 16 + 166.0 * k;
    if (y + 160 > 551) break;
    cairo_round_rect(cr, 1044, y - 4, 228, 168, 8);
    rgb(cr, 0, 0.02, 0.04, 0.55);
    cairo_fill(cr);
  }
}

void draw_v4_entry(cairo_t* cr) {
  const char* const labels[4] = {"エントリー１", "エントリー２", "エントリー３", "エントリー４"};
  for (int k = 0; k < 4; ++k) {
    const double y = 24.0 * k;
    cairo_round_rect(cr, 1, y + 1, 174, 22, 6);
    rgb(cr, 0.1, 0.05, 0.1, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    rgb(cr, 0.85, 0.7, 0.35);
    cairo_stroke(cr);
    rgb(cr, 1, 0.95, 0.85);
    cairo_text_centered(cr, labels[k], 88, y + 12, 15, true);
  }
}

// ---- Four-player results ----

void draw_p4_rank(cairo_t* cr) {
  const char* const labels[4] = {"１位", "２位", "３位", "４位"};
  const double tint[4][3] = {{0.95, 0.75, 0.2}, {0.75, 0.78, 0.82}, {0.75, 0.45, 0.25}, {0.35, 0.38, 0.45}};
  for (int p = 0; p < 4; ++p) {
    const double y = 72.0 * p;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 70);
    cairo_pattern_add_color_stop_rgb(g, 0, tint[p][0], tint[p][1], tint[p][2]);
    cairo_pattern_add_color_stop_rgb(g, 1, tint[p][0] * 0.5, tint[p][1] * 0.5, tint[p][2] * 0.5);
    cairo_round_rect(cr, 2, y + 2, 124, 66, 10);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 3);
    rgb(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
    rgb(cr, 0.12, 0.05, 0.0);
    cairo_text_centered(cr, labels[p], 64, y + 36, 34, true);
  }
}

// ---- Difficulty select ----

const char* const kLevel[4] = {"EASY", "NORMAL", "HARD", "EXPERT"};
const char* const kLevelJa[4] = {"やさしい", "ふつう", "むずかしい", "達人"};

void draw_bg_rank(cairo_t* cr) { tinted_room(cr, 0.08, 0.14, 0.26, nullptr, nullptr); }

void draw_win_rank(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 1280, 20);
  rgb(cr, 0, 0.02, 0.04, 0.85);
  cairo_fill(cr);
  rgb(cr, 1, 0.92, 0.7);
  text_left(cr, "難易度　―　決定した段の難易度で対戦します", 16, 10, 13, true);
  cairo_rectangle(cr, 0, 680, 1280, 40);
  rgb(cr, 0, 0.02, 0.04, 0.85);
  cairo_fill(cr);
}

// The level names at x 680, one 330 x 128 cell per level.
void draw_rank_mode(cairo_t* cr) {
  for (int v = 0; v < 4; ++v) {
    const double y = 128.0 * v;
    rgb(cr, 1, 0.95, 0.85);
    text_left(cr, kLevel[v], 680 + 80, y + 56, 44, true);
    rgb(cr, 0.9, 0.85, 0.7);
    text_left(cr, kLevelJa[v], 680 + 84, y + 100, 22, true);
  }
}

// The all-beaten stamp at (0, 416).
void draw_rank_chr(cairo_t* cr) {
  cairo_round_rect(cr, 2, 418, 182, 28, 6);
  rgb(cr, 0.75, 0.08, 0.08, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  rgb(cr, 1, 0.85, 0.5);
  cairo_stroke(cr);
  rgb(cr, 1, 0.97, 0.9);
  cairo_text_centered(cr, "全員撃破", 93, 432, 18, true);
}

// Row highlights: 165 tall at the top, 220 tall from y 220.
void draw_rank_sel(cairo_t* cr) {
  for (const auto& [y, h] : {std::pair{0.0, 165.0}, std::pair{220.0, 220.0}}) {
    highlight(cr, 3, y + 3, 1274, h - 6, 10, 0.12, 4);
  }
}

// Bands (current level first, then the others) for rows 165 tall at y 0
// and 220, 220 tall at y 440 and 660; the face panels at x 1280 (y 0 one
// line of opponents deep, y 220 three lines); the level labels from x 1316.
void draw_rank_mode_bg(cairo_t* cr) {
  for (int k = 0; k < 4; ++k) {
    const double y = 220.0 * k, h = k < 2 ? 165 : 220;
    const bool cur = k % 2 == 0;
    cairo_rectangle(cr, 0, y + 4, 1280, h - 8);
    if (cur) rgb(cr, 0.45, 0.3, 0.08, 0.75);
    else rgb(cr, 0.02, 0.05, 0.1, 0.6);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, y + 4, 1280, 2);
    cairo_rectangle(cr, 0, y + h - 6, 1280, 2);
    rgb(cr, 0.85, 0.7, 0.35, cur ? 1.0 : 0.4);
    cairo_fill(cr);
  }
  for (int k = 0; k < 2; ++k) {
    cairo_round_rect(cr, 1282, 220.0 * k + 2, 716, k == 0 ? 130 : 160, 10);
    rgb(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
  }
  for (int cur = 0; cur < 2; ++cur)
    for (int v = 0; v < 4; ++v) {
      const double x = 1316 + 192.0 * cur, y = 420 + 24.0 * v;
      cairo_round_rect(cr, x + 1, y + 1, 126, 20, 5);
      if (cur) rgb(cr, 0.95, 0.75, 0.3);
      else rgb(cr, 0.12, 0.16, 0.22);
      cairo_fill(cr);
      if (cur) rgb(cr, 0.25, 0.1, 0);
      else rgb(cr, 0.85, 0.88, 0.92);
      cairo_text_centered(cr, cur ? "選択中" : kLevelJa[v], x + 64, y + 11, 13, true);
    }
}

// ---- Explanation screen ----

// Titles by subject number (0 is not listed).
const char* const kSubject[15] = {"", "麻雀の基本", "役と点数", "二人打ち", "四人打ち", "技とＳＰ",
                                  "運", "はじめに", "アイテム", "スタッフ", "技一覧", "ステータス画面",
                                  "難易度", "記録とセーブ", "対戦へ進む"};

void draw_bg_setu(cairo_t* cr) {
  tinted_room(cr, 0.1, 0.2, 0.14, nullptr, nullptr);
  rgb(cr, 1, 0.92, 0.7);
  cairo_text_centered(cr, "説明", 640, 16, 20, true);
}

// Subject strips: lit at x 0, plain at x 360, one 320 x 32 row per subject.
void draw_setu_ita(cairo_t* cr) {
  for (int s = 1; s < 15; ++s)
    for (int lit = 0; lit < 2; ++lit) {
      const double x = lit ? 0 : 360, y = 32.0 * s;
      lit_strip(cr, x + 2, y + 2, 316, 28, 6, lit, {0.06, 0.14, 0.12, 0.9}, kSubject[s], 17);
    }
}

void draw_setu_waza(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 1280, 720);
  rgb(cr, 0.02, 0.05, 0.06, 1.0);
  cairo_fill(cr);
  rgb(cr, 1, 0.92, 0.7);
  text_left(cr, "技一覧　―　まだ見ていない技は名前が出ません（決定・キャンセルで戻ります）", 12, 16, 15, true);
  for (int c = 1; c < 6; ++c) {
    cairo_rectangle(cr, 200.0 * c + 2, 32, 1, 546);
    rgb(cr, 0.85, 0.7, 0.35, 0.35);
    cairo_fill(cr);
  }
  panel(cr, 4, 588, 1272, 126, 8, 0.9);
}

void draw_setu_sel(cairo_t* cr) {
  highlight(cr, 1, 1, 198, 20, 4, 0.3, 2);
}

// The staff page: the credits of the staff roll, the game's parts on the
// left and the libraries on the right.
void draw_setu_staff(cairo_t* cr) {
  panel(cr, 0, 0, 1024, 640, 14, 1.0);
  const std::vector<CreditLine>& lines = credit_lines();
  rgb(cr, 1, 0.92, 0.7);
  cairo_text_centered(cr, lines[0].text.c_str(), 512, 70, 44, true);
  rgb(cr, 0.85, 0.9, 0.95);
  cairo_text_centered(cr, lines[1].text.c_str(), 512, 120, 20, true);
  auto column = [&](int first, int end, double x) {
    double y = 180;
    for (int i = first; i < end; ++i) {
      const CreditLine& l = lines[size_t(i)];
      if (l.text.empty()) continue;
      if (l.heading) rgb(cr, 0.95, 0.8, 0.5);
      else rgb(cr, 1, 1, 1);
      cairo_text_centered(cr, l.text.c_str(), x, y, l.heading ? 20 : 17, l.heading);
      y += l.heading ? 40 : 34;
    }
  };
  column(kCreditParts, kCreditPartsEnd, 270);
  column(kCreditLibs, kCreditLibsEnd, 754);
  rgb(cr, 0.95, 0.8, 0.5);
  cairo_text_centered(cr, lines[kCreditLicence].text.c_str(), 512, 520, 18, true);
  rgb(cr, 1, 1, 1);
  cairo_text_centered(cr, lines[kCreditLicence + 1].text.c_str(), 512, 550, 16);
  rgb(cr, 0.75, 0.8, 0.85);
  cairo_text_centered(cr, "決定で閉じます", 512, 610, 14);
}

}  // namespace

const std::vector<SelectRecipe>& around_recipes() {
  static const std::vector<SelectRecipe> r = {
      {"chrsel_bg_p4", 1280, 720, draw_bg_p4},
      {"chrsel_win_p4", 1280, 720, draw_win_p4},
      {"chrsel_v4_entry", 176, 96, draw_v4_entry},
      {"ma_p4_rank", 128, 288, draw_p4_rank},
      {"chrsel_bg_rank", 1280, 720, draw_bg_rank},
      {"chrsel_win_rank", 1280, 720, draw_win_rank},
      {"chrsel_rank_mode", 1010, 512, draw_rank_mode},
      {"chrsel_rank_chr", 186, 448, draw_rank_chr},
      {"chrsel_rank_sel", 1280, 440, draw_rank_sel},
      {"chrsel_rank_mode_bg", 2000, 880, draw_rank_mode_bg},
      {"chrsel_bg_setu", 1280, 720, draw_bg_setu},
      {"chrsel_setu_ita", 680, 480, draw_setu_ita},
      {"chrsel_setu_waza", 1280, 720, draw_setu_waza},
      {"chrsel_setu_sel", 200, 22, draw_setu_sel},
      {"chrsel_setu_staff", 1024, 640, draw_setu_staff},
  };
  return r;
}

}  // namespace qmtool
