/*
 * Draws the status screen's pictures as fixed vector artwork and lists them in one table that ties
 * a picture name and pixel size to its drawing routine. Each routine receives only a cairo context
 * and works in absolute pixels of its own sheet, so the size in the table and the coordinates in
 * the routine have to agree. Many sheets hold several cells at fixed offsets, and whoever cuts
 * them up depends on those offsets. Small local helpers set colour, place text and draw framed
 * boxes; a few routines borrow the shared select-screen helpers instead. The name plates alone
 * depend on outside data, a table read from the picture source folder.
 */
#include "mkdata/pictures_stat.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <string>

#include "common/tsv.h"
#include "mkdata/pictures.h"

namespace qmtool {

namespace {

// Used by the local text_left. Where the face is not installed cairo substitutes another, and the
// text then changes width while the positions here stay fixed.
constexpr const char* kFace = "IPAGothic";

// The colour stays in the context until the next call, so a routine sets it again after any helper
// that changes it; box, for one, leaves its gold edge colour behind.
void rgb(cairo_t* cr, double r, double g, double b, double a = 1.0) { cairo_set_source_rgba(cr, r, g, b, a); }

// Bold by default, unlike sel::text_left, so a call with or without the sel:: prefix gives a
// different weight when the last argument is left out.
void text_left(cairo_t* cr, const std::string& utf8, double x, double cy, double size, bool bold = true) {
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  // Cairo places text by its baseline, and y_bearing is negative for ink above it. With y_bearing
  // -12 and height 14 the baseline falls at cy + 5, so the ink spans cy - 7 to cy + 7. The
  // centring follows the actual glyphs, so strings of different shapes can get different
  // baselines.
  cairo_move_to(cr, x, cy - e.y_bearing - e.height / 2);
  cairo_show_text(cr, utf8.c_str());
}

void box(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
  // The path is inset by 1 because the 1.5 wide edge reaches 0.75 outside it; without the inset
  // the outline would spill over the given rectangle and be cut at a sheet's border.
  cairo_round_rect(cr, x + 1, y + 1, w - 2, h - 2, r);
  rgb(cr, 0.04, 0.09, 0.13, alpha);
  // Keeps the path so that the stroke below follows the same outline.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  rgb(cr, 0.85, 0.7, 0.35, 0.9);
  cairo_stroke(cr);
}

void draw_bg(cairo_t* cr) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 1280, 720);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.1, 0.16, 0.22);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.05, 0.08);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  rgb(cr, 1, 1, 1, 0.035);
  // One-pixel lines at y 0, 24 and so on to 696, faint enough to read as texture over the
  // gradient.
  for (int y = 0; y < 720; y += 24) {
    cairo_rectangle(cr, 0, y, 1280, 1);
    cairo_fill(cr);
  }
}

// The frames of the screen: tab column, face strip, work area, help line.
void draw_win(cairo_t* cr) {
  // The boxes are stacked with gaps of 2: the face strip ends at y 126, the work area runs from
  // 128 to 494 and the help line from 496 to 566.
  box(cr, 0, 12, 172, 180, 8, 0.7);
  box(cr, 186, 18, 686, 108, 8, 0.6);
  box(cr, 186, 128, 700, 366, 8, 0.78);
  box(cr, 186, 496, 700, 70, 8, 0.78);
}

// The backing of the character information beside the stand picture.
void draw_info_bg(cairo_t* cr) { sel::panel(cr, 2, 2, 380, 258, 12, 0.82); }

void draw_ita(cairo_t* cr) {
  // The key is the tab's row in the sheet, not its place in this list. Rows 4 to 6 have no entry
  // and stay undrawn, yet they still take up their 44 pixels each.
  const std::map<int, const char*> tabs = {{0, "技レベル"}, {1, "パラメータ"}, {2, "アイテム"}, {3, "パーティ"},
                                           {7, "陣形"},     {8, "主人公"},     {9, "戦績"}};
  for (const auto& [t, name] : tabs)
    for (int lit = 0; lit < 2; ++lit) {
      // Plain plates stand in the left column and lit ones 176 to the right. Tab 7 lit, for
      // example, has its cell at (176, 308).
      const double x = 176.0 * lit, y = 44.0 * t;
      cairo_round_rect(cr, x + 2, y + 3, 156, 34, 6);
      if (lit) rgb(cr, 0.75, 0.55, 0.2, 0.95);
      else rgb(cr, 0.12, 0.2, 0.28, 0.92);
      cairo_fill(cr);
      rgb(cr, 1, 0.95, lit ? 1 : 0.8);
      cairo_text_centered(cr, name, x + 80, y + 20, 17, true);
    }
}

// Row and cell highlight from (0, 0), face frame at (0, 32), tab frame at (0, 160).
void draw_com_sel(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 560, 26);
  rgb(cr, 1, 0.85, 0.35, 0.28);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, 3, 26);
  rgb(cr, 1, 0.85, 0.35, 0.9);
  cairo_fill(cr);
  cairo_set_line_width(cr, 3);
  // Half of the 3 wide line falls outside the path, so starting at 1.5 and 33.5 puts the outer
  // edge exactly on the 48 x 48 cell at (0, 32).
  cairo_round_rect(cr, 1.5, 33.5, 45, 45, 6);
  rgb(cr, 1, 0.9, 0.3);
  cairo_stroke(cr);
  // Relative to its cell at (0, 160) this follows the edge of the plates in draw_ita, which start
  // at (2, 3) and measure 156 x 34. Colour and line width carry over from the face frame.
  cairo_round_rect(cr, 2.5, 162.5, 155, 35, 6);
  cairo_stroke(cr);
}

// Pips: empty (0, 0), owned (32, 0), pending (64, 0); arrow (0, 24); minus and plus (0, 48).
void draw_com_para(cairo_t* cr) {
  const double fill[3][3] = {{0.2, 0.25, 0.3}, {0.95, 0.75, 0.2}, {0.35, 0.85, 0.95}};
  for (int k = 0; k < 3; ++k) {
    cairo_round_rect(cr, 32.0 * k + 2, 3, 12, 10, 2);
    rgb(cr, fill[k][0], fill[k][1], fill[k][2]);
    cairo_fill(cr);
  }
  rgb(cr, 1, 0.9, 0.6);
  cairo_move_to(cr, 1, 28);
  cairo_line_to(cr, 11, 34);
  cairo_line_to(cr, 1, 40);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The row's minus and plus buttons, 16 pixels each, over the zones the
  // rows answer to.
  for (int k = 0; k < 2; ++k) {
    const double x = 16.0 * k;
    cairo_round_rect(cr, x + 1, 50, 14, 16, 3);
    rgb(cr, 0.2, 0.3, 0.4);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    rgb(cr, 0.85, 0.7, 0.35);
    cairo_stroke(cr);
    rgb(cr, 1, 0.95, 0.8);
    cairo_rectangle(cr, x + 4, 57, 8, 2);
    // The upright joins the bar in one path and both are filled together, so the second button
    // shows a plus centred on (x + 8, 58) and the first only a minus.
    if (k) cairo_rectangle(cr, x + 7, 54, 2, 8);
    cairo_fill(cr);
  }
}

void draw_com_waku(cairo_t* cr) {
  rgb(cr, 0.85, 0.7, 0.35, 0.8);
  // Two bars with the 10 pixels between them left bare.
  cairo_rectangle(cr, 0, 0, 176, 4);
  cairo_fill(cr);
  rgb(cr, 0.5, 0.45, 0.3, 0.8);
  cairo_rectangle(cr, 0, 14, 176, 4);
  cairo_fill(cr);
}

// Cell states over the item names: not owned, owned, worn by the shown
// character, worn by another of the party.
void draw_item_bg(cairo_t* cr) {
  cairo_round_rect(cr, 1, 1, 134, 23, 4);
  rgb(cr, 0.1, 0.1, 0.12, 0.9);
  cairo_fill(cr);
  // Row 0 only keeps the index equal to the state; that state is the dark plate drawn above and
  // the loop starts at 1.
  const double c[4][3] = {{0, 0, 0}, {0.5, 0.6, 0.7}, {1, 0.7, 0.2}, {0.35, 0.9, 0.45}};
  for (int s = 1; s < 4; ++s) {
    cairo_round_rect(cr, 1.5, 25.0 * s + 1.5, 133, 22, 4);
    // State 1 gets a fill of zero alpha, which leaves only a thin outline; the worn states get a
    // tint and a thicker edge.
    rgb(cr, c[s][0], c[s][1], c[s][2], s == 1 ? 0.0 : 0.3);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s == 1 ? 1 : 2);
    rgb(cr, c[s][0], c[s][1], c[s][2], s == 1 ? 0.5 : 1);
    cairo_stroke(cr);
  }
}

// Kind cells by the technique's kind word, then the "SP" cell at (0, 200).
void draw_waza_lv(cairo_t* cr) {
  const char* kinds[10] = {"常", "攻", "守", "運", "積", "見", "妨", "回", "他", "特"};
  for (int k = 0; k < 10; ++k) {
    cairo_round_rect(cr, 1, 20.0 * k + 1, 30, 18, 4);
    // The hue drifts with the row, from red 0.3 and blue 0.5 at the first to red 0.75 and blue
    // 0.14 at the tenth, so neighbours differ slightly.
    rgb(cr, 0.3 + 0.05 * k, 0.25, 0.5 - 0.04 * k);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, kinds[k], 16, 20.0 * k + 10, 13, true);
  }
  rgb(cr, 0.6, 0.85, 1);
  cairo_text_centered(cr, "SP", 16, 210, 14, true);
}

// The totals panel beside the rows.
void draw_waza_ex(cairo_t* cr) {
  box(cr, 0, 0, 120, 362, 6, 0.85);  // ends inside the work area, above the help line
  const std::pair<double, const char*> rows[] = {{22, "所持ポイント"}, {86, "必要ポイント"}, {150, "残りポイント"}};
  for (const auto& [y, t] : rows) {
    rgb(cr, 0.85, 0.8, 0.6);
    text_left(cr, t, 8, y, 13);
    // The rule sits 33 below the label's middle, leaving a clear band between the two; the rows
    // repeat every 64.
    cairo_rectangle(cr, 6, y + 33, 108, 1);
    rgb(cr, 0.85, 0.7, 0.35, 0.5);
    cairo_fill(cr);
  }
  rgb(cr, 0.75, 0.8, 0.85);
  const char* hint[] = {"＋－で", "レベルを選び", "「強化する」で", "ポイントを払う"};
  for (int i = 0; i < 4; ++i) text_left(cr, hint[i], 8, 230 + 20.0 * i, 12, false);
}

// Maps a character number from the first column to the name in the third. When two rows share a
// number the later one wins.
std::map<int, std::string> chr_names() {
  std::map<int, std::string> out;
  std::vector<TsvRow> rows;
  std::string err;
  // An unreadable table gives an empty map and the error text is dropped, so the name sheet comes
  // out without plates rather than failing.
  if (!read_tsv(picture_source_dir() + "/chr/chr_names.tsv", rows, err)) return out;
  for (const TsvRow& r : rows) {
    if (r.cells.size() < 3) continue;
    try {
      out[std::stoi(r.cells[0])] = r.cells[2];
    } catch (...) {
    }
  }
  return out;
}

void draw_chr_name(cairo_t* cr) {
  for (const auto& [c, n] : chr_names()) {
    // The sheet is 1536 high, 64 rows of 24, and a plate's row is its character number. Row 0
    // stays empty, and numbers beyond 63 would fall off the bottom.
    if (c < 1 || c > 63) continue;
    const double y = 24.0 * c;
    cairo_round_rect(cr, 1, y + 1, 116, 21, 4);
    rgb(cr, 0.45, 0.1, 0.12, 0.92);
    cairo_fill(cr);
    rgb(cr, 1, 0.95, 0.85);
    // size() counts bytes, and kana and kanji take three each in UTF-8, so names of six or more
    // such characters get the smaller type.
    cairo_text_centered(cr, n.c_str(), 59, y + 11.5, n.size() > 15 ? 12 : 14, true);
  }
}

// Decide (0, 0) lit at (0, 32); clear (0, 64) lit at (0, 96).
void draw_ok(cairo_t* cr) {
  const char* names[2] = {"強化する", "クリア"};
  for (int b = 0; b < 2; ++b)
    for (int lit = 0; lit < 2; ++lit) {
      // Each button takes two rows of 32, plain then lit; clear when lit is 64 + 32 = 96.
      const double y = 64.0 * b + 32.0 * lit;
      cairo_round_rect(cr, 2, y + 2, 156, 28, 6);
      if (lit) rgb(cr, 0.85, 0.6, 0.2);
      else rgb(cr, 0.15, 0.3, 0.4);
      cairo_fill(cr);
      rgb(cr, 1, 1, 1);
      cairo_text_centered(cr, names[b], 80, y + 16, 15, true);
    }
}

// The formation panel: the lower right 1024 x 512 of the sheet, shown
// faintly over the status window, with one slot frame a member.
void draw_jin_panel(cairo_t* cr, int members) {
  sel::panel(cr, 1024 + 8, 512 + 8, 1008, 496, 18, 0.7);
  for (int m = 0; m < members; ++m) {
    // Slots are 200 wide and repeat every 232. The fourth spans x 1784 to 1984, inside the panel's
    // right edge at 2040; a fifth would run past it.
    cairo_round_rect(cr, 1024 + 64 + 232.0 * m, 512 + 120, 200, 260, 12);
    sel::rgb(cr, 0.85, 0.7, 0.35, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}
// A recipe's draw function takes only the context, so each member count needs a wrapper of its
// own.
void draw_jin_2(cairo_t* cr) { draw_jin_panel(cr, 2); }
void draw_jin_3(cairo_t* cr) { draw_jin_panel(cr, 3); }
void draw_jin_4(cairo_t* cr) { draw_jin_panel(cr, 4); }

// The difficulty names of the history rows, one row of 24 each.
void draw_rank_para(cairo_t* cr) {
  const char* names[4] = {"EASY", "NORMAL", "HARD", "EXPERT"};
  for (int d = 0; d < 4; ++d) {
    sel::rgb(cr, 1, 0.95, 0.8);
    sel::text_left(cr, names[d], 6, 24.0 * d + 12, 16, true);
  }
}

// The confirm dialog: panel 400 x 100, buttons at (416, 0), cursor at (416, 48).
void draw_kai(cairo_t* cr) {
  box(cr, 0, 0, 400, 100, 8, 0.95);
  rgb(cr, 1, 0.95, 0.8);
  text_left(cr, "強化しますか？", 150, 18, 15);
  rgb(cr, 0.85, 0.8, 0.6);
  text_left(cr, "所持ポイント", 200, 42, 13);
  text_left(cr, "消費ポイント", 200, 62, 13);
  text_left(cr, "残りポイント", 200, 82, 13);
  const char* yn[2] = {"は　い", "いいえ"};
  for (int i = 0; i < 2; ++i) {
    cairo_round_rect(cr, 418, 24.0 * i + 2, 84, 20, 4);
    rgb(cr, 0.15, 0.3, 0.4);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, yn[i], 460, 24.0 * i + 12, 14, true);
  }
  cairo_set_line_width(cr, 2);
  // The cursor's cell at (416, 48) matches a button's cell: the button starts 2 in from its corner
  // and this frame 1 in, so the cursor laid at a button's origin encloses it.
  cairo_round_rect(cr, 417, 49, 86, 22, 4);
  rgb(cr, 1, 0.85, 0.3);
  cairo_stroke(cr);
}

// The history tab: its window, a row's background and the difficulty labels.
void draw_his_win(cairo_t* cr) {
  box(cr, 0, 12, 172, 180, 8, 0.7);
  box(cr, 186, 18, 686, 108, 8, 0.6);
  // With no help line on this tab, the one box covers the height of both lower boxes of draw_win:
  // 366 + 2 + 70 = 438.
  box(cr, 186, 128, 700, 438, 8, 0.78);
}

void draw_his_bg(cairo_t* cr) {
  cairo_round_rect(cr, 1, 1, 674, 98, 6);
  rgb(cr, 0.08, 0.14, 0.2, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  rgb(cr, 0.6, 0.55, 0.35, 0.8);
  cairo_stroke(cr);
}

void draw_his_name(cairo_t* cr) {
  const char* modes[4] = {"EASY", "NORMAL", "HARD", "EXPERT"};
  const double col[4][3] = {{0.5, 0.9, 0.5}, {0.5, 0.8, 1.0}, {1.0, 0.7, 0.3}, {1.0, 0.4, 0.4}};
  for (int m = 0; m < 4; ++m) {
    rgb(cr, col[m][0], col[m][1], col[m][2]);
    // One label per row of 66, which makes the four rows fill the sheet's 264.
    text_left(cr, modes[m], 4, 66.0 * m + 14, 15);
  }
}

// The hero and party tabs: their window and the slot sheet (cursor at (0, 0),
// frame at (128, 0), the hero label at (0, 128), labels A, B, C from (0, 152)).
void draw_party_win(cairo_t* cr) {
  box(cr, 0, 12, 172, 180, 8, 0.7);
  box(cr, 126, 16, 138, 392, 8, 0.7);
  box(cr, 266, 18, 206, 300, 8, 0.6);
}

void draw_party_para(cairo_t* cr) {
  cairo_round_rect(cr, 0, 0, 124, 127, 6);
  rgb(cr, 1, 0.85, 0.35, 0.25);
  cairo_fill(cr);
  cairo_set_line_width(cr, 3);
  // Offset by half the line width, so the stroke's outer edge fills the cell from (128, 0) to
  // (248, 128) without being cut at the sheet's right edge.
  cairo_round_rect(cr, 129.5, 1.5, 117, 125, 8);
  rgb(cr, 1, 0.8, 0.3);
  cairo_stroke(cr);
  const char* labels[4] = {"主人公", "仲間Ａ", "仲間Ｂ", "仲間Ｃ"};
  const double ys[4] = {128, 152, 176, 200};
  for (int i = 0; i < 4; ++i) {
    cairo_round_rect(cr, 1, ys[i] + 1, 54, 18, 4);
    // The hero's label is amber and the three companions' are blue.
    rgb(cr, i == 0 ? 0.7 : 0.15, i == 0 ? 0.4 : 0.35, i == 0 ? 0.1 : 0.6, 0.95);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, labels[i], 28, ys[i] + 10, 12, true);
  }
}

// The formation tab: window, dolls by member and the sheet of cursor (0, 0),
// cell frame (0, 128) and size labels (0, 280).
void draw_jin_win(cairo_t* cr) {
  box(cr, 0, 12, 172, 180, 8, 0.7);
  box(cr, 126, 14, 898, 406, 8, 0.7);
}

void draw_jin_doll(cairo_t* cr) {
  const double col[4][3] = {{0.95, 0.6, 0.1}, {0.2, 0.6, 0.95}, {0.3, 0.8, 0.4}, {0.85, 0.35, 0.75}};
  const char* tag[4] = {"主", "Ａ", "Ｂ", "Ｃ"};
  for (int m = 0; m < 4; ++m) {
    // Cells are 64 wide, but the doll is centred 20 in, not 32; its body covers x 7 to 33 of the
    // cell.
    const double x = 64.0 * m + 20;
    rgb(cr, col[m][0], col[m][1], col[m][2]);
    cairo_arc(cr, x, 14, 10, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_round_rect(cr, x - 13, 26, 26, 40, 8);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, tag[m], x, 45, 13, true);
  }
}

void draw_jin_para(cairo_t* cr) {
  cairo_round_rect(cr, 0, 0, 178, 114, 6);
  rgb(cr, 1, 0.85, 0.35, 0.25);
  cairo_fill(cr);
  cairo_set_line_width(cr, 3);
  cairo_round_rect(cr, 1.5, 129.5, 175, 103, 8);
  rgb(cr, 1, 0.8, 0.3);
  cairo_stroke(cr);
  const char* sizes[3] = {"２人", "３人", "４人"};
  for (int i = 0; i < 3; ++i) {
    // Labels repeat every 24 from y 280, so the third cell ends at 352, the sheet's height.
    cairo_round_rect(cr, 1, 280.0 + 24 * i + 1, 60, 20, 4);
    rgb(cr, 0.15, 0.35, 0.6, 0.95);
    cairo_fill(cr);
    rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, sizes[i], 31, 280.0 + 24 * i + 11, 13, true);
  }
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A new picture needs a routine above and a row here whose size covers everything the
// routine draws.
const std::vector<SelectRecipe>& stat_recipes() {
  static const std::vector<SelectRecipe> r = {
      {"stat_bg", 1280, 720, draw_bg},
      {"stat_win", 1280, 720, draw_win},
      {"stat_ita", 352, 440, draw_ita},
      {"stat_info_bg", 384, 262, draw_info_bg},
      {"stat_com_sel", 560, 200, draw_com_sel},
      {"stat_com_para", 96, 72, draw_com_para},
      {"stat_com_waku", 176, 20, draw_com_waku},
      {"stat_item_bg", 136, 100, draw_item_bg},
      {"stat_waza_lv", 32, 220, draw_waza_lv},
      {"stat_waza_ex", 120, 380, draw_waza_ex},
      {"stat_chr_name", 118, 1536, draw_chr_name},
      {"stat_ok", 160, 128, draw_ok},
      {"stat_jin_win_2", 2048, 1024, draw_jin_2},
      {"stat_jin_win_3", 2048, 1024, draw_jin_3},
      {"stat_jin_win_4", 2048, 1024, draw_jin_4},
      {"stat_rank_para", 128, 96, draw_rank_para},
      {"stat_kai", 512, 100, draw_kai},
      {"stat_his_win", 1280, 720, draw_his_win},
      {"stat_his_bg", 676, 100, draw_his_bg},
      {"stat_his_name", 100, 264, draw_his_name},
      {"stat_party_win", 1024, 576, draw_party_win},
      {"stat_party_para", 248, 224, draw_party_para},
      {"stat_jin_win", 1024, 576, draw_jin_win},
      {"stat_jin_doll", 256, 80, draw_jin_doll},
      {"stat_jin_para", 180, 352, draw_jin_para},
  };
  return r;
}

}  // namespace qmtool
