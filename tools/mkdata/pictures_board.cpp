/*
 * Paints the match screen's tile sheet and its small status pictures into a cairo context the
 * caller supplies, using fixed pixel positions. The tile sheet follows the tables of pai_sheet.h:
 * a row per size class with its edge strips beneath, then the separate side pieces. The status
 * pictures are grids of glyphs, sticks and panels, so a changed offset moves a cell away from the
 * layout noted in the header. Nothing here clears the surface or returns a result.
 */
#include "mkdata/pictures_board.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "mkdata/pictures.h"

namespace qmtool {

namespace {

// The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp and inside the
// w x h cell. The corner radius follows the width, so small tiles keep the same look.
void back(cairo_t* cr, double x, double y, double w, double h) {
  cairo_round_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1, w / 10);
  cairo_set_source_rgb(cr, 0.85, 0.55, 0.15);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.45, 0.28, 0.08);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// An edge strip: the ivory side of a standing tile, or its coloured back.
void strip(cairo_t* cr, double x, double y, double w, double h, bool face_up) {
  cairo_rectangle(cr, x, y, w, h);
  if (face_up) cairo_set_source_rgb(cr, 0.88, 0.86, 0.78);
  else cairo_set_source_rgb(cr, 0.75, 0.45, 0.1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.4, 0.3, 0.2);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// One face drawn at the full tile size and scaled into w x h, lying when turned.
void face(cairo_t* cr, int kind, double x, double y, const pai_class& c) {
  // Save and restore keep the move, turn and scale of one tile from adding up on the next.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  if (c.turned) {
    // Cairo applies the scale to the tile first, then the quarter turn, then the shift. The turn
    // sends the tile to negative x, and moving by c.w brings it back into the cell: the tile's top
    // left corner lands at the cell's top right, its bottom left at the cell's top left. For this
    // reason the tile's width is scaled to c.h and its height to c.w.
    cairo_translate(cr, c.w, 0);
    cairo_rotate(cr, M_PI / 2);
    cairo_scale(cr, double(c.h) / kTileW, double(c.w) / kTileH);
  } else {
    cairo_scale(cr, double(c.w) / kTileW, double(c.h) / kTileH);
  }
  cairo_tile(cr, kind, 0, 0);
  cairo_restore(cr);
}

}  // namespace

void draw_tile_sheet_full(cairo_t* cr) {
  for (const pai_class& c : pai_classes) {
    back(cr, 0, c.y, c.w, c.h);
    // Column 0 holds the back, so kind k sits at k * c.w without an offset and the row is 35 tiles
    // wide.
    for (int k = 1; k <= 34; ++k) face(cr, k, k * c.w, c.y, c);
    // Both strips hang directly below the row, c.eh high: ivory under column 0, coloured under
    // column 1.
    strip(cr, 0, c.y + c.h, c.w, c.eh, true);
    strip(cr, c.w, c.y + c.h, c.w, c.eh, false);
  }
  // Side pieces: fronts and tops of tiles seen from the side, backs from across.
  const pai_side fronts[] = {pai_side_42, pai_side_46};
  for (const pai_side& s : fronts) back(cr, s.x, PAI_SIDE_Y, s.w, s.h);
  const pai_side tops[] = {pai_side_43, pai_side_47, pai_side_44n, pai_side_44w};
  for (const pai_side& s : tops) strip(cr, s.x, PAI_SIDE_Y, s.w, s.h, true);
  const pai_side backs[] = {pai_side_45n, pai_side_45w};
  for (const pai_side& s : backs) back(cr, s.x, PAI_SIDE_Y, s.w, s.h);
}

}  // namespace qmtool

namespace qmtool {

namespace {

// The minus is entry 10, after the digits. Loops that stop at 10 leave it out; draw_ma_ten runs to
// 11 to include it.
const char* const kDigits[11] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-"};
const char* const kWinds[4] = {"東", "南", "西", "北"};

void fill_rgb(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill(cr);
}

// The dot's radius tells the two sticks apart: 2.5 for a thousand, 1.5 otherwise.
void stick(cairo_t* cr, double x, double y, double w, double h, bool thousand) {
  cairo_round_rect(cr, x + 1, y + 1, w - 2, h - 2, 2);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.92);
  cairo_fill(cr);
  cairo_arc(cr, x + w / 2, y + h / 2, thousand ? 2.5 : 1.5, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  cairo_fill(cr);
}

}  // namespace

void draw_ma_ba_p4(cairo_t* cr) {
  for (int w = 0; w < 2; ++w)
    for (int d = 0; d < 4; ++d) {
      // Rows are 64 high and run through four dealers per wind: w = 1, d = 2 gives row 6 at y 384,
      // labelled 南3局. Only the first two winds are used.
      const double y = 64 * (4 * w + d);
      cairo_round_rect(cr, 2, y + 2, 220, 60, 8);
      cairo_set_source_rgba(cr, 0.05, 0.15, 0.1, 0.85);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 1, 0.9, 0.6);
      char text[32];
      std::snprintf(text, sizeof text, "%s%d局", kWinds[w], d + 1);
      cairo_text_centered(cr, text, 112, y + 32, 30, true);
    }
}

void draw_ma_bow(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (int d = 0; d < 10; ++d) cairo_text_centered(cr, kDigits[d], 8 * d + 4, 8, 12, true);
  // The sign takes the 8-pixel cell after the digits, x 80 to 88.
  cairo_text_centered(cr, "×", 84, 4, 8, false);
  stick(cr, 0, 16, 32, 8, true);
  stick(cr, 0, 24, 32, 8, false);
}

void draw_ma_nokori_bg(cairo_t* cr) {
  cairo_round_rect(cr, 1, 1, 54, 54, 8);
  cairo_set_source_rgba(cr, 0.05, 0.15, 0.1, 0.85);
  cairo_fill(cr);
}

void draw_ma_nokori_name(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.8);
  cairo_text_centered(cr, "残り", 24, 10, 12, false);
}

void draw_ma_nokori_kaz(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (int d = 0; d < 10; ++d) cairo_text_centered(cr, kDigits[d], 5, 16 * d + 8, 14, true);
}

void draw_ma_oyako(cairo_t* cr) {
  fill_rgb(cr, 0, 0, 20, 24, 0.75, 0.1, 0.1);
  fill_rgb(cr, 20, 0, 20, 24, 0.25, 0.25, 0.3);
  // White has to be set after both fills, because fill_rgb leaves its own colour as the source.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_text_centered(cr, "親", 10, 12, 16, true);
  cairo_text_centered(cr, "子", 30, 12, 16, true);
}

void draw_ma_muki(cairo_t* cr) {
  for (int w = 0; w < 4; ++w) {
    fill_rgb(cr, 20 * w, 0, 20, 24, 0.1, 0.2, 0.45);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_text_centered(cr, kWinds[w], 20 * w + 10, 12, 16, true);
  }
}

void draw_ma_riti(cairo_t* cr) {
  stick(cr, 0, 0, 64, 8, true);
  // The riichi mark of the technique rows: a standing stick on a red badge.
  cairo_round_rect(cr, 40.5, 40.5, 15, 19, 3);
  cairo_set_source_rgb(cr, 0.75, 0.1, 0.1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 0.85, 0.4);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Badge and stick share the centre (48, 50): 40.5 + 15 / 2 across for the badge, 45 + 6 / 2 for
  // the stick.
  stick(cr, 45, 42, 6, 16, true);
}

void draw_ma_ten(cairo_t* cr) {
  for (int col = 0; col < 2; ++col) {
    if (col) cairo_set_source_rgb(cr, 1, 0.35, 0.35);
    else cairo_set_source_rgb(cr, 1, 1, 1);
    for (int d = 0; d < 11; ++d) cairo_text_centered(cr, kDigits[d], 24 * col + 6, 24 * d + 10, 18, true);
    // The unit fills the twelfth 24-pixel cell, right after the eleven glyphs: 11 * 24 = 264.
    cairo_text_centered(cr, "点", 24 * col + 12, 264 + 12, 16, false);
  }
}

void draw_ma_v4_bg(cairo_t* cr) {
  // Inset by half the line width of 2, so the rim's outer edge meets the 220x160 border exactly.
  cairo_round_rect(cr, 1, 1, 218, 158, 10);
  cairo_set_source_rgba(cr, 0.08, 0.12, 0.2, 0.85);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.7, 0.6, 0.3);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void draw_ma_v4_bg_ue(cairo_t* cr) {
  // These are the same values as kTone in pictures_match.cpp; change both together to keep the
  // seat colours matching.
  static const double tone[4][3] = {{0.9, 0.3, 0.3}, {0.3, 0.8, 0.3}, {0.3, 0.5, 0.9}, {0.9, 0.8, 0.3}};
  for (int p = 0; p < 4; ++p) {
    // Frames repeat every 200 rows and have no fill, so the middle stays as it was. The last
    // starts at 603 and its stroke ends at 758.5, within the 760 rows.
    cairo_round_rect(cr, 3, 200 * p + 3, 214, 154, 9);
    cairo_set_source_rgb(cr, tone[p][0], tone[p][1], tone[p][2]);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}

}  // namespace qmtool
