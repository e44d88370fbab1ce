#include "mkdata/pictures_match.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/tsv.h"
#include "mkdata/pictures.h"

namespace qmtool {

namespace {

std::vector<std::string> g_names;  // UTF-8 by character id

const char* const kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kWinds[4] = {"東", "南", "西", "北"};

// Seat tones: own, right, opposite, left (as the four-seat frames).
const double kTone[4][3] = {{0.9, 0.3, 0.3}, {0.3, 0.8, 0.3}, {0.3, 0.5, 0.9}, {0.9, 0.8, 0.3}};

void rgb(cairo_t* cr, double r, double g, double b, double a = 1) { cairo_set_source_rgba(cr, r, g, b, a); }

void gold(cairo_t* cr, double a = 1) { rgb(cr, 0.86, 0.72, 0.38, a); }

// A dark translucent plate with a gold rim.
void plate(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.82) {
  cairo_round_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
  rgb(cr, 0.06, 0.1, 0.16, alpha);
  cairo_fill_preserve(cr);
  gold(cr, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Text no wider than w: the size shrinks until it fits.
void text_fit(cairo_t* cr, const char* utf8, double cx, double cy, double size, double w, bool bold = false) {
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_text_centered(cr, utf8, cx, cy, cairo_fit_size(cr, utf8, size, w), bold);
}

// Shadowed text for the centre picture and the big labels.
void text_shadow(cairo_t* cr, const char* utf8, double cx, double cy, double size) {
  rgb(cr, 0, 0, 0, 0.7);
  cairo_text_centered(cr, utf8, cx + 2, cy + 2, size, true);
  rgb(cr, 1, 0.88, 0.5);
  cairo_text_centered(cr, utf8, cx, cy, size, true);
}

void felt(cairo_t* cr, double x, double y, double w, double h, double cx, double cy) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 60, cx, cy, 900);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.09, 0.42, 0.27);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.17, 0.1);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void wood(cairo_t* cr, double x, double y, double w, double h) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.26, 0.12);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.32, 0.17, 0.07);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.1, 0.04);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Digits 0-9 in cells of w x h, cell d at (x, y + step x d).
void digit_column(cairo_t* cr, double x, double step, double w, double h, double size) {
  for (int d = 0; d < 10; ++d) cairo_text_centered(cr, kDigits[d], x + w / 2, step * d + h / 2, size, true);
}

}  // namespace

bool match_pictures_load(const std::string& data_dir, std::string& err) {
  std::vector<TsvRow> rows;
  const std::string path = data_dir + "/chr/chr_names.tsv";
  if (!read_tsv(path, rows, err)) return false;
  g_names.assign(kNamePlates, "");
  for (const TsvRow& r : rows) {
    if (r.cells.size() < 3) continue;
    const int id = std::atoi(r.cells[0].c_str());
    if (id >= 0 && id < kNamePlates) g_names[size_t(id)] = r.cells[2];
  }
  return true;
}

void draw_ma_bg_sita(cairo_t* cr) {
  felt(cr, 0, 0, 1280, 720, 640, 360);
  // The far side of the table, where the opponent sits.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 260);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.02, 0.05, 0.1, 0.85);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.05, 0.1, 0);
  cairo_rectangle(cr, 0, 0, 1280, 260);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A faint ring in the middle of the cloth.
  cairo_arc(cr, 640, 370, 150, 0, 2 * M_PI);
  rgb(cr, 1, 1, 1, 0.05);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void draw_ma_bg_ue_a(cairo_t* cr) {
  // The cloth rises over the opponent's figure toward the own side.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 300, 0, 560);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.3, 0.19, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.6, 0.05, 0.3, 0.19, 0.75);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.04, 0.26, 0.16, 0.92);
  cairo_rectangle(cr, 0, 300, 1280, 260);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The table's side rails.
  wood(cr, 0, 0, 10, 560);
  wood(cr, 1270, 0, 10, 560);
}

void draw_ma_bg_ue_b(cairo_t* cr) {
  felt(cr, 0, 0, 1280, 160, 640, -200);
  wood(cr, 0, 0, 1280, 6);
  // The own tray under the hand.
  cairo_round_rect(cr, 150, 44, 760, 108, 10);
  rgb(cr, 0, 0, 0, 0.22);
  cairo_fill(cr);
  wood(cr, 0, 152, 1280, 8);
}

void draw_ma_bg_v4_naka(cairo_t* cr) {
  for (int p = 0; p < 4; ++p) {
    const double x = 250 * p;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 720);
    cairo_pattern_add_color_stop_rgb(g, 0, kTone[p][0] * 0.35, kTone[p][1] * 0.35, kTone[p][2] * 0.35);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.04, 0.08);
    cairo_rectangle(cr, x, 0, 250, 720);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, x + 4, 4, 242, 712);
    rgb(cr, kTone[p][0], kTone[p][1], kTone[p][2], 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void draw_ma_bg_v4_ue(cairo_t* cr) {
  felt(cr, 0, 0, 1030, 720, 560, 360);
  // The centre where the walls would stand.
  cairo_round_rect(cr, 470, 240, 300, 220, 16);
  rgb(cr, 0, 0, 0, 0.18);
  cairo_fill(cr);
  wood(cr, 1024, 0, 8, 720);
}

void draw_ma_ba_bg(cairo_t* cr) {
  for (int w = 0; w < 4; ++w) {
    plate(cr, 64 * w + 2, 2, 60, 60, 8);
    rgb(cr, 1, 0.9, 0.6);
    cairo_text_centered(cr, kWinds[w], 64 * w + 32, 28, 30, true);
    rgb(cr, 0.85, 0.85, 0.8);
    cairo_text_centered(cr, "場", 64 * w + 32, 52, 11, false);
  }
}

void draw_ma_nokori_bg_vs(cairo_t* cr) { plate(cr, 1, 1, 54, 54, 8); }

void draw_ma_vs_bg(cairo_t* cr) {
  plate(cr, 0, 0, 256, 120, 10, 0.86);
  cairo_move_to(cr, 6, 26.5);
  cairo_line_to(cr, 250, 26.5);
  gold(cr, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

namespace {

// One plate per character id with a name, cells of w x h every `step` down.
void name_plates(cairo_t* cr, double w, double h, double step, double size, double alpha) {
  for (int id = 1; id < kNamePlates; ++id) {
    if (size_t(id) >= g_names.size() || g_names[size_t(id)].empty()) continue;
    const double y = step * id;
    cairo_round_rect(cr, 0.5, y + 0.5, w - 1, h - 1, 4);
    rgb(cr, 0.05, 0.08, 0.14, alpha);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    text_fit(cr, g_names[size_t(id)].c_str(), w / 2, y + h / 2, size, w - 6, true);
  }
}

}  // namespace

void draw_ma_chr_name(cairo_t* cr) { name_plates(cr, 104, 18, 24, 13, 0.85); }

// The four-player select's slots: the larger plates, in rows of 20.
void draw_chrsel_v4_name(cairo_t* cr) { name_plates(cr, 160, 20, 20, 15, 1.0); }

// Member plates: white text, so that the paralysis tint turns them green.
void draw_ma_chr_name_vs(cairo_t* cr) { name_plates(cr, 122, 16, 16, 12, 0.7); }

void draw_ma_riti_yazi(cairo_t* cr) {
  for (int r = 0; r < 2; ++r) {
    const double y = 8 * r, x0 = r ? 4 : 0, w = r ? 24 : 32;
    cairo_move_to(cr, x0 + w / 2, y + 0.5);
    cairo_line_to(cr, x0 + w - 1, y + 7.5);
    cairo_line_to(cr, x0 + 1, y + 7.5);
    cairo_close_path(cr);
    rgb(cr, 1, 0.55, 0.1);
    cairo_fill_preserve(cr);
    rgb(cr, 0.5, 0.15, 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

void draw_ma_push(cairo_t* cr) {
  // A downward arrow over the drawn tile: 32x56 and 24x44.
  const double cells[2][4] = {{0, 0, 32, 56}, {32, 0, 24, 44}};
  for (const auto& c : cells) {
    const double x = c[0], w = c[2], h = c[3];
    cairo_move_to(cr, x + w * 0.3, 2);
    cairo_line_to(cr, x + w * 0.7, 2);
    cairo_line_to(cr, x + w * 0.7, h * 0.45);
    cairo_line_to(cr, x + w - 2, h * 0.45);
    cairo_line_to(cr, x + w / 2, h * 0.8);
    cairo_line_to(cr, x + 2, h * 0.45);
    cairo_line_to(cr, x + w * 0.3, h * 0.45);
    cairo_close_path(cr);
    rgb(cr, 1, 0.85, 0.2, 0.9);
    cairo_fill_preserve(cr);
    rgb(cr, 0.45, 0.25, 0, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

void draw_ma_lv_kaz(cairo_t* cr) {
  rgb(cr, 1, 1, 1);
  digit_column(cr, 0, 20, 12, 18, 16);
  rgb(cr, 1, 0.8, 0.3);
  digit_column(cr, 32, 20, 12, 18, 16);
}

void draw_ma_stat_name(cairo_t* cr) {
  rgb(cr, 0.6, 0.85, 1);
  cairo_text_centered(cr, "SP", 16, 8, 13, true);
  // The CLV digit stands at x 19 of this label: the text keeps left of it.
  rgb(cr, 1, 0.8, 0.3);
  text_fit(cr, "CLV", 9, 28, 10, 18, true);
}

void draw_ma_gage(cairo_t* cr) {
  // Each 124x24 cell keeps its bar in the lower third, below the SP and CLV text.
  const double by = 15, bh = 8;
  cairo_round_rect(cr, 0.5, by - 1.5, 123, bh + 3, 3);
  rgb(cr, 0.03, 0.03, 0.06, 0.85);
  cairo_fill_preserve(cr);
  gold(cr);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The fill, taken from x 3 as wide as the charge.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 32 + by, 0, 32 + by + bh);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.95, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.45, 0.9);
  cairo_rectangle(cr, 0, 32 + by, 124, bh);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The marks between CLVs for each CLV maximum 1..9.
  for (int m = 1; m <= 9; ++m) {
    const double y = 32 * (m + 1);
    for (int k = 1; k < m; ++k) {
      const double x = std::floor(3 + 116.0 * k / m) + 0.5;
      cairo_move_to(cr, x, y + by);
      cairo_line_to(cr, x, y + by + bh);
    }
    rgb(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

void draw_ma_mahi(cairo_t* cr) {
  rgb(cr, 1, 0.95, 0.4);
  digit_column(cr, 0, 24, 12, 16, 14);
  // A bolt in a purple disc.
  cairo_arc(cr, 44, 12, 11, 0, 2 * M_PI);
  rgb(cr, 0.45, 0.15, 0.6);
  cairo_fill(cr);
  cairo_move_to(cr, 46, 3);
  cairo_line_to(cr, 38, 13);
  cairo_line_to(cr, 44, 13);
  cairo_line_to(cr, 41, 21);
  cairo_line_to(cr, 50, 10);
  cairo_line_to(cr, 44, 10);
  cairo_close_path(cr);
  rgb(cr, 1, 0.9, 0.2);
  cairo_fill(cr);
}

void draw_ma_sub_icon(cairo_t* cr) {
  rgb(cr, 1, 1, 1);
  digit_column(cr, 0, 24, 10, 16, 13);
  // A charm (effect counter), an eye (tiles seen through), an eye in a frame (tile view).
  cairo_arc(cr, 40, 8, 7, 0, 2 * M_PI);
  rgb(cr, 0.85, 0.3, 0.9);
  cairo_fill(cr);
  rgb(cr, 1, 1, 1);
  cairo_text_centered(cr, "術", 40, 8, 10, true);
  for (int i = 0; i < 2; ++i) {
    const double y = i ? 96 : 24;
    if (i) {
      cairo_rectangle(cr, 32.5, y + 0.5, 15, 15);
      rgb(cr, 0.4, 0.8, 1);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 40, y + 8);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
    cairo_restore(cr);
    rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, 40, y + 8, 2.6, 0, 2 * M_PI);
    rgb(cr, 0.1, 0.3, 0.7);
    cairo_fill(cr);
  }
  rgb(cr, 1, 0.9, 0.4);
  cairo_text_centered(cr, "99+", 44, 201, 11, true);
  cairo_text_centered(cr, "∞", 44, 225, 16, true);
}

void draw_ma_auto_tumo(cairo_t* cr) {
  for (int c = 0; c < 4; ++c) {
    const double x = 32 * c;
    const bool on = c >= 2, hover = c & 1;
    cairo_round_rect(cr, x + 0.5, 0.5, 23, 81, 5);
    if (on) rgb(cr, hover ? 0.25 : 0.15, hover ? 0.75 : 0.6, hover ? 0.4 : 0.3, 0.95);
    else rgb(cr, hover ? 0.3 : 0.15, hover ? 0.32 : 0.17, hover ? 0.4 : 0.24, 0.9);
    cairo_fill_preserve(cr);
    if (hover) rgb(cr, 1, 0.95, 0.6);
    else gold(cr, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    rgb(cr, 1, 1, 1, on ? 1 : 0.75);
    const char* const chars[4] = {"自", "動", "打", "牌"};
    for (int i = 0; i < 4; ++i) cairo_text_centered(cr, chars[i], x + 12, 13 + 18.5 * i, 14, true);
  }
}

void draw_ma_kinsi(cairo_t* cr) {
  const char* const names[10] = {"チー禁止", "ポン禁止", "カン禁止", "ロン禁止", "ツモ禁止",
                                 "鳴き禁止", "ドラ無し", "役満無し", "和了禁止", "立直禁止"};
  for (int p = 0; p < 10; ++p) {
    const double y = 20 * p, w = p >= 8 ? 94 : 80, tw = p >= 8 ? 66 : 52;
    cairo_round_rect(cr, 0.5, y + 1.5, w - 1, 17, 4);
    rgb(cr, 0.45, 0.06, 0.08, 0.9);
    cairo_fill_preserve(cr);
    rgb(cr, 1, 0.6, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    rgb(cr, 1, 1, 1);
    text_fit(cr, names[p], 2 + tw / 2, y + 10, 11, tw, true);
  }
  // Digits 10x15: 0-4 down the column at x 96, 5-9 at x 112.
  rgb(cr, 1, 0.95, 0.6);
  for (int d = 0; d < 10; ++d) cairo_text_centered(cr, kDigits[d], 16 * (d / 5 + 6) + 5, 16 * (d % 5) + 7.5, 12, true);
  cairo_text_centered(cr, "∞", 111, 90, 16, true);
}

void draw_ma_rwaku(cairo_t* cr) {
  cairo_gold_window(cr, 366, 102, 14, 10, {0.12, 0.08, 0.2, 0.92}, {0.04, 0.03, 0.08, 0.92}, 0.55);
}

void draw_ma_rname(cairo_t* cr) {
  static const char* const kNum[4] = {"一", "二", "三", "四"};
  auto cell = [&](int n, const char* text) {
    text_shadow(cr, text, 320 * (n / 14) + 160, 72 * (n % 14) + 36, 44);
  };
  cell(0, "ノーテン");
  cell(1, "テンパイ");
  cell(6, "オーラス");
  cell(11, "流局");
  // What a technique did to the points of a win.
  cell(23, "役満半減");
  cell(25, "役満無効");
  cell(26, "点数半減");
  cell(27, "和了無効");
  cell(36, "満貫以下無効");
  cell(37, "役満一倍");
  cell(39, "得点無効");
  cell(40, "点数倍増");
  static const int first[4] = {14, 18, 28, 32};
  for (int w = 0; w < 4; ++w)
    for (int d = 0; d < 4; ++d) {
      char text[32];
      std::snprintf(text, sizeof text, "%s%s局", kWinds[w], kNum[d]);
      cell(first[w] + d, text);
    }
}

}  // namespace qmtool
