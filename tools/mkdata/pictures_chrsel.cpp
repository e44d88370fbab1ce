/*
 * Paints the select mode's room, lower window, menu strip, hover frames and face frames into the
 * caller's cairo context. Each function is independent and sets its own colours and line widths.
 * The sizes of the window come from the header's constants, while the other cell positions are
 * written out here and have to agree with the header's layout.
 */
#include "mkdata/pictures_chrsel.h"

#include <cairo.h>

#include <utility>

#include "mkdata/pictures.h"
#include "mkdata/pictures_select.h"

namespace qmtool {

// A felt-green room with a faint diagonal weave.
void draw_chrsel_bg(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 720);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.05, 0.22, 0.16);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.01, 0.08, 0.06);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.04);
  cairo_set_line_width(cr, 2);
  // Each line runs 720 to the right over the 720 rows, so starting at -720 is what covers the
  // lower left corner.
  for (int x = -720; x < 1280; x += 40) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 720, 720);
  }
  cairo_stroke(cr);
}

// A dark translucent band with a gold rule along its top.
void draw_chrsel_win(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, kChrselWinW, kChrselWinH);
  cairo_set_source_rgba(cr, 0.0, 0.02, 0.03, 0.75);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, kChrselWinW, 3);
  cairo_set_source_rgb(cr, 0.85, 0.7, 0.35);
  cairo_fill(cr);
}

void draw_chrsel_com(cairo_t* cr) {
  const char* const labels[10] = {"対戦",   "特別戦", "ステータス", "難易度", "四人打ち",
                                  "説明",   "タイトルへ", "？？？",   "主人公", "パートナー"};
  for (int item = 0; item < 10; ++item) {
    for (int lit = 0; lit < 2; ++lit) {
      // A 142 x 24 cell with a 1-pixel margin. The last item starts at y 225 and its strip ends at
      // 248, inside the 250 rows.
      const double x = lit ? 157 : 0, y = 25.0 * item;
      sel::lit_strip(cr, x + 1, y + 1, 140, 22, 5, lit, {0.1, 0.2, 0.16, 1}, labels[item], 15);
    }
  }
}

void draw_chrsel_sel(cairo_t* cr) {
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgb(cr, 1.0, 0.9, 0.3);
  // Insets of 1.5 match half the 3-pixel line, so the outer edges measure exactly 142 x 24 here
  // and 48 x 48 from y 32 below.
  cairo_round_rect(cr, 1.5, 1.5, 139, 21, 5);
  cairo_stroke(cr);
  cairo_round_rect(cr, 1.5, 33.5, 45, 45, 6);
  cairo_stroke(cr);
}

// The face cell's frame for the 48-pixel lists at (0, 0) and for the
// history's 32-pixel cells at (56, 0).
void draw_chrsel_face_bg(cairo_t* cr) {
  for (const auto& [x, size] : {std::pair{0, 48}, std::pair{56, 32}}) {
    cairo_rectangle(cr, x + 0.5, 0.5, size - 1, size - 1);
    cairo_set_source_rgb(cr, 0.15, 0.25, 0.3);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.6);
    cairo_stroke(cr);
  }
}

}  // namespace qmtool
