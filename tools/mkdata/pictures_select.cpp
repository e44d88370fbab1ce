/*
 * Holds the drawing recipes for the select, save and load screens: a list that pairs a picture
 * name and size with the function that paints it. The functions work in the pixels of their own
 * sheet and share a small kit of text, panel, background and highlight helpers. Names of
 * characters, items and techniques come from the tables under data/ at the time of drawing, so the
 * source directory must be set by then; a table that can't be read leaves its texts blank and
 * raises no error.
 */
#include "mkdata/pictures_select.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "common/tsv.h"
#include "mkdata/pictures.h"

namespace qmtool {

namespace sel {

constexpr const char* kFace = "IPAGothic";

void rgb(cairo_t* cr, double r, double g, double b, double a) { cairo_set_source_rgba(cr, r, g, b, a); }

// A line of text with its left edge at x and its middle at cy.
void text_left(cairo_t* cr, const std::string& utf8, double x, double cy, double size, bool bold) {
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Centres the font's ascent and descent, not the ink, so lines of one size get the same baseline
  // offset whatever their letters: ascent 16 and descent 4 put it 6 below cy.
  cairo_move_to(cr, x, cy + (fe.ascent - fe.descent) / 2);
  cairo_show_text(cr, utf8.c_str());
}

// Text shrunk to fit `width` when it would run over.
void text_fit(cairo_t* cr, const std::string& utf8, double x, double cy, double size, double width, bool bold) {
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  // Only shrinks: size 18 with an advance of 485 and a width of 388 becomes 14.4. The measuring
  // above must use the same face and weight as text_left, which sets the font anew, or the fit
  // would be off.
  if (e.x_advance > width) size *= width / e.x_advance;
  text_left(cr, utf8, x, cy, size, bold);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
  // Inset by 1 so that the 2-wide border, half of which falls outside the path, ends on the edge
  // of the w x h box and isn't cut off at the rim of a sheet.
  cairo_round_rect(cr, x + 1, y + 1, w - 2, h - 2, r);
  rgb(cr, 0.04, 0.1, 0.12, alpha);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  rgb(cr, 0.85, 0.7, 0.35);
  cairo_stroke(cr);
}

void room(cairo_t* cr, double r, double g, double b) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 720);
  cairo_pattern_add_color_stop_rgb(p, 0, r, g, b);
  cairo_pattern_add_color_stop_rgb(p, 1, r * 0.3, g * 0.3, b * 0.3);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  rgb(cr, 1, 1, 1, 0.04);
  cairo_set_line_width(cr, 2);
  // Each line runs 720 across as it goes 720 down, so the first starts at -720 to reach the bottom
  // left corner; starting at 0 would leave the lower left triangle bare.
  for (int x = -720; x < 1280; x += 40) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 720, 720);
  }
  cairo_stroke(cr);
}

// The path is not inset as in panel: half of `line` falls outside the box, so callers must leave
// that margin. draw_new_sel does so with 1.5 for a 3-wide line and fills its 256 x 42 sheet to the
// edge.
void highlight(cairo_t* cr, double x, double y, double w, double h, double r, double wash, double line) {
  cairo_round_rect(cr, x, y, w, h, r);
  rgb(cr, 1, 0.85, 0.35, wash);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, line);
  rgb(cr, 1, 0.9, 0.3);
  cairo_stroke(cr);
}

// The lit state replaces the plain colour with gold and turns the label dark to keep it readable.
// `plain` refers to an array of exactly four, so one of another length doesn't compile.
void lit_strip(cairo_t* cr, double x, double y, double w, double h, double radius, bool lit, const double (&plain)[4],
               const char* label, double size) {
  cairo_round_rect(cr, x, y, w, h, radius);
  if (lit) rgb(cr, 0.95, 0.75, 0.3);
  else rgb(cr, plain[0], plain[1], plain[2], plain[3]);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  rgb(cr, 0.85, 0.75, 0.5);
  cairo_stroke(cr);
  if (lit) rgb(cr, 0.25, 0.1, 0);
  else rgb(cr, 1, 0.95, 0.85);
  cairo_text_centered(cr, label, x + w / 2, y + h / 2, size, true);
}

}  // namespace sel

namespace {

using namespace sel;

// Digits 0..9 in cells of w x h, rows 24 apart, from (x, 0).
void digit_column(cairo_t* cr, double x, double w, double h, double size) {
  for (int d = 0; d < 10; ++d) {
    char s[2] = {char('0' + d), 0};
    // Digit d is centred at 24 d + h / 2, so with h 20 the 9 ends at y 236 and further marks can
    // follow from row 10, y 240.
    cairo_text_centered(cr, s, x + w / 2, 24.0 * d + h / 2, size, true);
  }
}

// Rows of a table under data/: id, then cells; by id.
std::map<int, std::vector<std::string>> table(const std::string& rel) {
  std::map<int, std::vector<std::string>> out;
  std::vector<TsvRow> rows;
  std::string err;
  if (!read_tsv(picture_source_dir() + rel, rows, err)) return out;
  for (const TsvRow& r : rows) {
    if (r.cells.empty()) continue;
    try {
      // stoi throws on a cell that doesn't start with a number, and such a row is skipped. The
      // whole row is kept, id included, so column 1 is the first cell after the id; a repeated id
      // keeps its last row.
      out[std::stoi(r.cells[0])] = r.cells;
    } catch (...) {
    }
  }
  return out;
}

std::string cell_of(const std::map<int, std::vector<std::string>>& t, int id, size_t col) {
  auto it = t.find(id);
  // A missing id and a short row both give an empty string, so callers need only one test to leave
  // a name out.
  return it != t.end() && it->second.size() > col ? it->second[col] : std::string();
}

std::string chr_name(int id) {
  // Read once, on the first call, and kept for the whole run, even if it came back empty; a source
  // directory set after that has no effect on the names.
  static const auto names = table("/chr/chr_names.tsv");
  return cell_of(names, id, 2);
}

// ---- Save and load screen ----

void saveload_bg(cairo_t* cr, const char* title, const char* hint) {
  room(cr, 0.06, 0.16, 0.24);
  cairo_rectangle(cr, 0, 0, 1280, 40);
  rgb(cr, 0, 0.02, 0.05, 0.85);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 38, 1280, 2);
  rgb(cr, 0.85, 0.7, 0.35);
  cairo_fill(cr);
  rgb(cr, 1, 0.95, 0.85);
  text_left(cr, title, 24, 20, 24, true);
  rgb(cr, 0.8, 0.85, 0.9);
  text_left(cr, hint, 260, 20, 16);
}
void draw_load_bg(cairo_t* cr) { saveload_bg(cr, "ロード", "続きから遊ぶデータを選んでください　（キャンセルでタイトルへ）"); }
void draw_save_bg(cairo_t* cr) { saveload_bg(cr, "セーブ", "新しいゲームを記録する場所を選んでください　（キャンセルでタイトルへ）"); }

void draw_saveload_ita(cairo_t* cr) {
  panel(cr, 0, 0, 640, 320, 10, 0.92);
  // The half-pixel corner puts the 1-wide border on whole pixels; on whole coordinates it would
  // smear over two.
  cairo_rectangle(cr, 4.5, 40.5, 627, 215);
  rgb(cr, 0.1, 0.2, 0.25, 0.9);
  cairo_fill_preserve(cr);
  rgb(cr, 0.5, 0.45, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  rgb(cr, 0.85, 0.8, 0.6);
  text_left(cr, "プレイ時間", 20, 274, 16);
  text_left(cr, "ポイント", 20, 300, 16);
  text_left(cr, "難易度", 320, 274, 16);
  text_left(cr, "達成率", 320, 300, 16);
}

// Three columns share this sheet: large digits at x 192, small ones at 64, and between them words,
// the modes from y 0 and the save tags from y 152. The punctuation follows the digits on the same
// 24-pixel rows, with row 11 of the large column left empty.
void draw_saveload_kaz(cairo_t* cr) {
  rgb(cr, 1, 0.97, 0.85);
  digit_column(cr, 192, 16, 20, 18);
  cairo_text_centered(cr, ".", 200, 24.0 * 10 + 12, 18, true);
  cairo_text_centered(cr, "%", 200, 24.0 * 12 + 10, 16, true);
  cairo_text_centered(cr, ":", 200, 24.0 * 13 + 9, 18, true);
  rgb(cr, 0.85, 0.9, 0.95);
  digit_column(cr, 64, 12, 20, 15);
  cairo_text_centered(cr, ":", 69.5, 24.0 * 10 + 9, 15, true);
  cairo_text_centered(cr, "/", 69, 24.0 * 11 + 10, 15, true);
  const char* modes[4] = {"EASY", "NORMAL", "HARD", "EXPERT"};
  const double col[4][3] = {{0.5, 0.9, 0.5}, {0.5, 0.8, 1.0}, {1.0, 0.7, 0.3}, {1.0, 0.4, 0.4}};
  for (int m = 0; m < 4; ++m) {
    rgb(cr, col[m][0], col[m][1], col[m][2]);
    cairo_text_centered(cr, modes[m], 96 + 46, 24.0 * m + 10, 16, true);
  }
  for (int s = 1; s <= 4; ++s) {
    cairo_round_rect(cr, 96.5, 24.0 * s + 128.5, 75, 19, 4);
    rgb(cr, 0.85, 0.7, 0.35);
    cairo_fill(cr);
    rgb(cr, 0.2, 0.1, 0.0);
    char t[32];
    std::snprintf(t, sizeof t, "データ%d", s);
    cairo_text_centered(cr, t, 96 + 38, 24.0 * s + 138, 14, true);
  }
}

void draw_saveload_over(cairo_t* cr) {
  panel(cr, 0, 0, 400, 100, 8, 0.95);
  rgb(cr, 1, 0.95, 0.85);
  cairo_text_centered(cr, "このデータに上書きしますか？", 200, 20, 18, true);
  const char* labels[2] = {"はい", "いいえ"};
  for (int i = 0; i < 2; ++i) {
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, labels[i], 416 + 44, 24.0 * i + 12, 17, true);
  }
  // The answers stand beside the panel in 88-wide rows from x 416; this see-through bar takes the
  // third row, from y 48, at the same width.
  cairo_round_rect(cr, 417, 49, 86, 22, 5);
  rgb(cr, 0.95, 0.75, 0.3, 0.55);
  cairo_fill(cr);
}

void draw_saveload_info(cairo_t* cr) {
  panel(cr, 0, 0, 400, 100, 8, 0.95);
  rgb(cr, 1, 0.95, 0.85);
  cairo_text_centered(cr, "新しいゲームを記録する", 200, 30, 18, true);
  cairo_text_centered(cr, "データを選んでください", 200, 56, 18, true);
  rgb(cr, 0.75, 0.8, 0.85);
  cairo_text_centered(cr, "（決定で閉じます）", 200, 82, 14);
}

void draw_pp_name(cairo_t* cr) {
  cairo_round_rect(cr, 1, 1, 78, 24, 5);
  rgb(cr, 0.1, 0.2, 0.16, 0.9);
  cairo_fill_preserve(cr);
  rgb(cr, 0.85, 0.7, 0.35);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  rgb(cr, 1, 0.95, 0.85);
  cairo_text_centered(cr, "ポイント", 40, 13, 15, true);
}

void draw_pp_kaz(cairo_t* cr) {
  rgb(cr, 1, 0.95, 0.6);
  digit_column(cr, 0, 12, 20, 16);
}

// ---- Select screens ----

void draw_bg_player(cairo_t* cr) { room(cr, 0.2, 0.12, 0.06); }
void draw_bg_pato(cairo_t* cr) { room(cr, 0.12, 0.08, 0.22); }

void draw_chrsel_mark(cairo_t* cr) {
  cairo_round_rect(cr, 2, 2, 26, 14, 4);
  rgb(cr, 0.9, 0.15, 0.15);
  cairo_fill(cr);
  rgb(cr, 1, 1, 1);
  cairo_text_centered(cr, "NEW", 15, 9, 10, true);
  const char* marks[2] = {"主", "仲"};
  const double col[2][3] = {{0.95, 0.6, 0.1}, {0.2, 0.6, 0.95}};
  for (int i = 0; i < 2; ++i) {
    cairo_arc(cr, 192 + 36, 48.0 * i + 12, 10, 0, 2 * M_PI);
    rgb(cr, col[i][0], col[i][1], col[i][2]);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, marks[i], 192 + 36, 48.0 * i + 12, 13, true);
  }
  // The status screen's marks: the shown character's frame (0, 48), a win
  // (96, 64), the hero in a 48 cell (144, 0), partners A, B, C (48 j, 96).
  // The party slots' tag (0, 61), 56 x 24, is the middle band of the frame:
  // its two sides with the pointers that face each other halfway down.
  cairo_set_line_width(cr, 3);
  cairo_round_rect(cr, 2.5, 49.5, 47, 45, 6);
  rgb(cr, 0.35, 0.9, 1);
  cairo_stroke(cr);
  for (const double side : {4.0, 48.0}) {
    // Both tips lie at y 73, halfway down the 24-high band that starts at 61; the frame's colour
    // is still set and fills them.
    const double tip = side == 4.0 ? 11 : 41;
    cairo_move_to(cr, side, 66);
    cairo_line_to(cr, tip, 73);
    cairo_line_to(cr, side, 80);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_arc(cr, 96 + 24, 64 + 8, 7, 0, 2 * M_PI);
  rgb(cr, 1, 0.8, 0.15);
  cairo_fill(cr);
  rgb(cr, 0.3, 0.15, 0);
  cairo_text_centered(cr, "勝", 96 + 24, 64 + 8, 9, true);
  cairo_arc(cr, 144 + 36, 12, 10, 0, 2 * M_PI);
  rgb(cr, 0.95, 0.6, 0.1);
  cairo_fill(cr);
  rgb(cr, 1, 1, 1);
  cairo_text_centered(cr, "主", 144 + 36, 12, 13, true);
  const char* abc[3] = {"Ａ", "Ｂ", "Ｃ"};
  for (int j = 0; j < 3; ++j) {
    cairo_round_rect(cr, 48.0 * j + 2, 98, 18, 16, 3);
    rgb(cr, 0.2, 0.6, 0.95);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, abc[j], 48.0 * j + 11, 106, 11, true);
  }
}

// The special matches' icons, ten to a row: 48-pixel cells from the top for
// the lists, 32-pixel cells from y 112 for the history rows.
void draw_sp_icon(cairo_t* cr) {
  auto icon = [cr](int k, double x, double y, double cell) {
    // The offsets are multiplied by f, so the 32-pixel icon is the 48-pixel one at two thirds and
    // needs no layout of its own.
    const double f = cell / 48.0;
    cairo_rectangle(cr, x + f, y + f, cell - 2 * f, cell - 2 * f);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + cell, y + cell);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.2, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.2, 0.1, 0.35);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    const std::string name = chr_name(40 + k);
    const size_t amp = name.find("＆");
    // Takes the first character on each side of the ＆, counting three bytes for one, as UTF-8 uses
    // for kana, common kanji and the ＆ itself: in 鈴＆翼 the sign is at byte 3, so the parts are
    // bytes 0..2 and 6..8. Without a ＆ the second part stays empty.
    const std::string a = name.substr(0, amp == std::string::npos ? 3 : std::min<size_t>(amp, 3));
    const std::string b = amp == std::string::npos ? "" : name.substr(amp + 3, 3);
    rgb(cr, 1, 0.95, 0.85);
    cairo_text_centered(cr, a.c_str(), x + 16 * f, y + 16 * f, 16 * f, true);
    cairo_text_centered(cr, b.c_str(), x + 32 * f, y + 34 * f, 16 * f, true);
  };
  for (int k = 0; k < 12; ++k) {
    // Icon 11, for instance, goes to (48, 48) in the large set and to (32, 144) in the small one.
    icon(k, 48.0 * (k % 10), 48.0 * (k / 10), 48);
    icon(k, 32.0 * (k % 10), 112 + 32.0 * (k / 10), 32);
  }
}

void draw_vs_rank_name(cairo_t* cr) {
  const char* modes[4] = {"EASY", "NORMAL", "HARD", "EXPERT"};
  const double col[4][3] = {{0.5, 0.9, 0.5}, {0.5, 0.8, 1.0}, {1.0, 0.7, 0.3}, {1.0, 0.4, 0.4}};
  for (int m = 0; m < 4; ++m) {
    rgb(cr, col[m][0], col[m][1], col[m][2]);
    cairo_text_centered(cr, modes[m], 64, 24.0 * m + 13, 17, true);
  }
  cairo_round_rect(cr, 0.5, 106.5, 39, 15, 3);
  rgb(cr, 0.9, 0.2, 0.2);
  cairo_fill(cr);
  rgb(cr, 1, 1, 1);
  cairo_text_centered(cr, "初回×2", 20, 114, 9, true);
}

void draw_vs_rank_bg(cairo_t* cr) {
  cairo_round_rect(cr, 1, 1, 126, 26, 6);
  rgb(cr, 0.1, 0.15, 0.2, 0.95);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  rgb(cr, 0.85, 0.7, 0.35);
  cairo_stroke(cr);
}

void draw_info_bg(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 760, 50);
  rgb(cr, 0.0, 0.05, 0.06, 0.7);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 24, 760, 1);
  rgb(cr, 0.85, 0.7, 0.35, 0.6);
  cairo_fill(cr);
}

void draw_info_name(cairo_t* cr) {
  const std::pair<int, const char*> rows[] = {
      {0, "対戦相手を選んでください"},     {24, "一人目を選んでください"},
      {48, "二人目を選んでください"},       {72, "三人目を選んでください"},
      {96, "四人目を選んでください"},       {120, "主人公を選んでください"},
      {144, "パートナーを選んでください"}};
  for (const auto& [y, t] : rows) {
    rgb(cr, 1, 0.92, 0.7);
    text_left(cr, t, 8, y + 12, 16, true);
  }
}

void draw_stat_kaz(cairo_t* cr) {
  rgb(cr, 1, 1, 1);
  digit_column(cr, 0, 12, 20, 15);
  digit_column(cr, 32, 12, 20, 15);
  rgb(cr, 1, 0.9, 0.6);
  cairo_text_centered(cr, "点", 10, 250, 14, true);
  cairo_text_centered(cr, "点", 42, 250, 14, true);
  // The wide unit mark and the minus sign of the status screen's figures.
  cairo_text_centered(cr, "pt", 12, 274, 13, true);
  cairo_rectangle(cr, 2, 297, 8, 2);
  cairo_fill(cr);
  // Badge r stands for r x 10 per cent, so the 21 of them run from 0% to 200%, with the colour
  // turning at row 10, 100%. Their 16-pixel rows are independent of the 24-pixel rows of the
  // digits to the left.
  for (int r = 0; r < 21; ++r) {
    const double y = 16.0 * r;
    cairo_round_rect(cr, 64.5, y + 0.5, 37, 14, 3);
    if (r < 10) rgb(cr, 0.55, 0.2, 0.2);
    else if (r == 10) rgb(cr, 0.25, 0.3, 0.3);
    else rgb(cr, 0.15, 0.45, 0.25);
    cairo_fill(cr);
    char t[16];
    std::snprintf(t, sizeof t, "%d%%", r * 10);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, t, 83, y + 7.5, 10, true);
  }
}

void draw_stat_com(cairo_t* cr) {
  // The numbers are row positions of 20 pixels, not a running count; rows 0..2 and 10..17 stay
  // blank, and row 21 is the last that fits the height of 440.
  const std::pair<int, const char*> rows[] = {{3, "持ち点"},   {4, "配牌運"},   {5, "テンパイ運"},
                                              {6, "ツモ運"},   {7, "一発運"},   {8, "ＳＰ最大値"},
                                              {9, "チャージ力"}, {18, "勝利数"}, {19, "強化上限"},
                                              {20, "ＣＬＶ上限"}, {21, "相性"}};
  for (const auto& [row, t] : rows) {
    rgb(cr, 0.85, 0.8, 0.6);
    text_left(cr, t, 2, 20.0 * row + 10, 14, true);
  }
}

void draw_item_names(cairo_t* cr) {
  const auto items = table("/para/item.tsv");
  for (int i = 0; i < 41; ++i) {
    const std::string n = cell_of(items, i, 1);
    // The row follows the item id, so a gap in the table leaves a clear cell and doesn't move
    // those below; 41 rows of 25 make the height of 1025.
    if (n.empty() || i == 0) continue;
    cairo_round_rect(cr, 0.5, 25.0 * i + 1.5, 135, 22, 4);
    rgb(cr, 0.12, 0.2, 0.28, 0.9);
    cairo_fill(cr);
    rgb(cr, 0.95, 0.95, 0.85);
    text_fit(cr, n, 6, 25.0 * i + 12.5, 14, 126);
  }
}

void draw_view_info_bg(cairo_t* cr) { panel(cr, 0, 0, 360, 180, 8); }
void draw_view_para_bg(cairo_t* cr) { panel(cr, 0, 0, 424, 90, 8); }

void draw_para_names(cairo_t* cr) {
  for (int c = 1; c < 64; ++c) {
    const std::string n = chr_name(c);
    if (n.empty()) continue;
    // Ids from 40 go to a second column at x 512 and count from its top again: 39 is at (0, 936),
    // 41 at (512, 24).
    const double x = c >= 40 ? 512 : 0, y = 24.0 * (c >= 40 ? c - 40 : c);
    rgb(cr, 1, 0.92, 0.6);
    text_fit(cr, n, x + 6, y + 12, 18, 388, true);
  }
}

void draw_para_ten(cairo_t* cr) {
  rgb(cr, 1, 1, 1);
  digit_column(cr, 0, 20, 22, 19);
  rgb(cr, 1, 0.9, 0.6);
  cairo_text_centered(cr, "点", 10, 251, 16, true);
  rgb(cr, 0.85, 0.8, 0.6);
  text_left(cr, "持ち点", 2, 275, 16, true);
  text_left(cr, "撃破ボーナス", 2, 323, 15, true);
}

void draw_para_tuyosa(cairo_t* cr) {
  rgb(cr, 0.85, 0.8, 0.6);
  text_left(cr, "強さ", 2, 11, 16, true);
  // A star mark.
  const double cx = 84, cy = 12;
  // The text before may leave a current point; clearing the path makes the first line_to begin the
  // star instead of joining it to the text. Point 0 is straight up, since y grows downward, and
  // the alternating radii give five tips.
  cairo_new_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? 4.0 : 9.5, a = -M_PI / 2 + M_PI * i / 5;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  rgb(cr, 1, 0.8, 0.2);
  cairo_fill(cr);
}

void draw_waza_bg(cairo_t* cr) {
  cairo_round_rect(cr, 1, 1, 212, 89, 6);
  rgb(cr, 0.03, 0.08, 0.12, 0.88);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  rgb(cr, 0.6, 0.55, 0.35);
  cairo_stroke(cr);
  cairo_rectangle(cr, 4, 21, 206, 1);
  rgb(cr, 0.85, 0.7, 0.35, 0.6);
  cairo_fill(cr);
}

void draw_waza_names(cairo_t* cr) {
  const auto waza = table("/para/waza.tsv");
  for (const auto& [id, cells] : waza) {
    if (id <= 0 || cells.size() < 2) continue;
    // Techniques fill columns of 52 rows: id 60 lands in column 1, row 8, at (256, 153). Six
    // columns fit the 1536 x 988 sheet, so the highest id with a place is 311.
    const double x = 256.0 * (id / 52), y = 19.0 * (id % 52) + 1;
    rgb(cr, 1, 0.92, 0.65);
    text_fit(cr, cells[1], x + 2, y + 9, 15, 198, true);
  }
}

void draw_waza_type(cairo_t* cr) {
  const char* kinds[8] = {"攻", "守", "運", "積", "見", "妨", "回", "他"};
  for (int k = 0; k < 8; ++k) {
    cairo_round_rect(cr, 32.0 * k + 1, 1, 30, 18, 4);
    // Red rises and blue falls with k, from (0.3, 0.25, 0.5) to (0.86, 0.25, 0.15).
    cairo_set_source_rgb(cr, 0.3 + 0.08 * k, 0.25, 0.5 - 0.05 * k);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, kinds[k], 32.0 * k + 16, 10, 13, true);
  }
}

void draw_party_para_bg(cairo_t* cr) {
  // Behind the rows only: the last column's badges end at x 883, and the
  // status screen's character panel stands from x 892.
  cairo_round_rect(cr, 336, 586, 888 - 336, 108, 8);
  rgb(cr, 0.02, 0.06, 0.08, 0.85);
  cairo_fill(cr);
}

void draw_setu_info(cairo_t* cr) {
  panel(cr, 0, 0, 1024, 640, 12, 1.0);
  rgb(cr, 0.75, 0.8, 0.85);
  cairo_text_centered(cr, "決定で閉じます", 512, 620, 14);
}

void draw_bg_new(cairo_t* cr) {
  room(cr, 0.08, 0.2, 0.18);
  panel(cr, 25, 40, 280, 8 + 42 * 6 + 52, 10, 0.8);
  rgb(cr, 1, 0.92, 0.7);
  text_left(cr, "最初の主人公を選んでください", 40, 64, 16, true);
  // new_mes keeps the same ids in the same order; change both together, or a row here and the
  // message strip of that index name different heroes.
  const int heroes[6] = {1, 2, 5, 10, 15, 19};
  for (int i = 0; i < 6; ++i) {
    const double y = 87 + 42.0 * i;
    cairo_rectangle(cr, 37, y + 41, 256, 1);
    rgb(cr, 0.85, 0.7, 0.35, 0.4);
    cairo_fill(cr);
    rgb(cr, 1, 0.97, 0.9);
    text_left(cr, chr_name(heroes[i]), 56, y + 21, 22, true);
  }
}

void draw_new_sel(cairo_t* cr) { highlight(cr, 1.5, 1.5, 253, 39, 6, 0.25, 3); }

void draw_new_mes_bg(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 1280, 200);
  rgb(cr, 0, 0.02, 0.04, 0.8);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, 1280, 2);
  rgb(cr, 0.85, 0.7, 0.35);
  cairo_fill(cr);
}

// The message strip of starting hero k: name and three lines about it.
void new_mes(cairo_t* cr, int k) {
  // k indexes both tables without a check and must be 0..5; heroes[k] and lines[k] belong to the
  // same character.
  static const int heroes[6] = {1, 2, 5, 10, 15, 19};
  static const char* const lines[6][3] = {
      {"風の技を使う主人公。", "相手の待ちを読み、配牌に役を積み込む。", "ＳＰの回復もでき、はじめての人におすすめ。"},
      {"剣の技を使う主人公。", "相手のＳＰを削り、リーチや鳴きを封じる。", "相手の動きを止めて流れをつかもう。"},
      {"勝負師の技を使う主人公。", "手牌のすりかえや相手の技の封じ手が得意。", "技の使いどころを覚えるほど強くなる。"},
      {"鈴の技を使う主人公。", "好きな牌を選んでツモり、減った点数も取り戻す。", "じっくり手を作りたい人に向いています。"},
      {"翼の技を使う主人公。", "鷹の目で相手の手牌を見通し、姿を変えて進化する。", "ツモアガリで一気に勝負を決めよう。"},
      {"霞の技を使う主人公。", "相手の点数を半減し、捨て牌やドラを見えなくする。", "くせは強いが、決まれば逆転も夢ではない。"},
  };

  rgb(cr, 1, 0.9, 0.55);
  text_left(cr, chr_name(heroes[k]), 40, 30, 28, true);
  rgb(cr, 1, 0.97, 0.92);
  for (int i = 0; i < 3; ++i) text_left(cr, lines[k][i], 60, 72 + 34.0 * i, 20);
}
// A recipe's function takes the context alone, so each strip has a wrapper that fixes the hero;
// strip 1 is index 0.
void draw_new_mes1(cairo_t* cr) { new_mes(cr, 0); }
void draw_new_mes2(cairo_t* cr) { new_mes(cr, 1); }
void draw_new_mes3(cairo_t* cr) { new_mes(cr, 2); }
void draw_new_mes4(cairo_t* cr) { new_mes(cr, 3); }
void draw_new_mes5(cairo_t* cr) { new_mes(cr, 4); }
void draw_new_mes6(cairo_t* cr) { new_mes(cr, 5); }

void draw_info_ita(cairo_t* cr) {
  panel(cr, 0, 0, 640, 128, 12, 0.94);
  cairo_rectangle(cr, 16, 8, 608, 1);
  rgb(cr, 0.85, 0.7, 0.35, 0.5);
  cairo_fill(cr);
}

}  // namespace

// The list is built on the first call and the same one is returned after that, so the reference
// stays valid. Nothing is drawn or read until a recipe's function runs. Each size has to agree
// with the coordinates used in its function: sp_icon is 480 wide for ten cells of 48, and 176 high
// because the small rows start at 112 and take 64.
const std::vector<SelectRecipe>& select_recipes() {
  static const std::vector<SelectRecipe> r = {
      {"load_bg", 1280, 720, draw_load_bg},
      {"save_bg", 1280, 720, draw_save_bg},
      {"saveload_ita", 640, 320, draw_saveload_ita},
      {"saveload_kaz", 256, 336, draw_saveload_kaz},
      {"saveload_over", 512, 128, draw_saveload_over},
      {"saveload_info", 400, 100, draw_saveload_info},
      {"chrsel_pp_name", 80, 26, draw_pp_name},
      {"chrsel_pp_kaz", 16, 240, draw_pp_kaz},
      {"chrsel_bg_player", 1280, 720, draw_bg_player},
      {"chrsel_bg_pato", 1280, 720, draw_bg_pato},
      {"chrsel_mark", 256, 120, draw_chrsel_mark},
      {"sp_icon", 480, 176, draw_sp_icon},
      {"vs_rank_name", 128, 128, draw_vs_rank_name},
      {"vs_rank_bg", 128, 28, draw_vs_rank_bg},
      {"chrsel_info_bg", 760, 50, draw_info_bg},
      {"chrsel_info_name", 368, 168, draw_info_name},
      {"chrsel_stat_kaz", 128, 352, draw_stat_kaz},
      {"chrsel_stat_com", 128, 440, draw_stat_com},
      {"chrsel_item_name", 136, 1025, draw_item_names},
      {"view_info_bg", 360, 180, draw_view_info_bg},
      {"view_para_bg", 424, 90, draw_view_para_bg},
      {"view_para_name", 912, 1536, draw_para_names},
      {"view_para_ten", 128, 336, draw_para_ten},
      {"view_para_tuyosa", 96, 24, draw_para_tuyosa},
      {"view_waza_bg", 214, 91, draw_waza_bg},
      {"view_waza_name", 1536, 988, draw_waza_names},
      {"view_waza_type", 256, 20, draw_waza_type},
      {"party_para_bg", 1280, 720, draw_party_para_bg},
      {"setu_info", 1024, 640, draw_setu_info},
      {"chrsel_bg_new", 1280, 720, draw_bg_new},
      {"chrsel_new_sel", 256, 42, draw_new_sel},
      {"chrsel_new_mes_bg", 1280, 200, draw_new_mes_bg},
      {"chrsel_new_mes1", 1276, 200, draw_new_mes1},
      {"chrsel_new_mes2", 1276, 200, draw_new_mes2},
      {"chrsel_new_mes3", 1276, 200, draw_new_mes3},
      {"chrsel_new_mes4", 1276, 200, draw_new_mes4},
      {"chrsel_new_mes5", 1276, 200, draw_new_mes5},
      {"chrsel_new_mes6", 1276, 200, draw_new_mes6},
      {"chrsel_info_ita", 640, 128, draw_info_ita},
  };
  return r;
}

}  // namespace qmtool
