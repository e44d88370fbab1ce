/*
 * Draws the number popups' digit sheet and icons with cairo, straight onto the context the caller
 * passes in. The icons come from two shared shapes that take a colour, and for the stamps a word,
 * and lay everything out around the middle of a 52 x 52 cell. The digit sheet stands apart: it
 * picks its own font and places its glyphs one at a time.
 */
#include "mkdata/pictures_popup.h"

#include <cairo.h>

#include <cmath>

#include "mkdata/pictures.h"

namespace qmtool {

namespace {

// A sixteen-point burst centred in the 52x52 cell.
void burst(cairo_t* cr, double r, double g, double b) {
  cairo_new_path(cr);
  for (int i = 0; i < 32; ++i) {
    // Even points lie at radius 24 and odd ones at 15, so 32 points, each pi / 16 further on, make
    // 16 spikes; point 0 is (50, 26), the tip on the right.
    const double a = M_PI * i / 16, rad = i % 2 ? 15 : 24;
    const double x = 26 + rad * std::cos(a), y = 26 + rad * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_radial(26, 26, 2, 26, 26, 24);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0.9);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.05, 0.8);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// A slanted stamp with two characters.
void stamp(cairo_t* cr, const char* utf8, double r, double g, double b) {
  cairo_save(cr);
  cairo_translate(cr, 26, 26);
  cairo_rotate(cr, -0.25);
  cairo_round_rect(cr, -24, -12, 48, 24, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, r, g, b, 1);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_text_centered(cr, utf8, 0, 0, 17, true);
  cairo_restore(cr);
}

}  // namespace

void draw_ma_pop_kaz(cairo_t* cr) {
  static const double kColour[4][3] = {{1, 0.35, 0.3}, {0.4, 0.7, 1}, {0.4, 1, 0.5}, {1, 0.85, 0.3}};
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 28);
  for (int row = 0; row < 4; ++row)
    for (int d = 0; d < 10; ++d) {
      const char s[2] = {char('0' + d), 0};
      cairo_text_extents_t e;
      cairo_text_extents(cr, s, &e);
      cairo_new_path(cr);
      // Centres the inked box, not the advance, on (14, 15) of the cell, so a narrow 1 sits as
      // squarely as an 8.
      cairo_move_to(cr, 32 * row + 14 - e.width / 2 - e.x_bearing, 32 * d + 15 - e.height / 2 - e.y_bearing);
      cairo_text_path(cr, s);
      cairo_set_source_rgba(cr, 0.05, 0.03, 0.03, 0.95);
      cairo_set_line_width(cr, 4);
      // The border goes first: the fill then covers the inner half of the 4-wide line and leaves a
      // dark rim of 2 pixels.
      cairo_stroke_preserve(cr);
      cairo_set_source_rgb(cr, kColour[row][0], kColour[row][1], kColour[row][2]);
      cairo_fill(cr);
    }
}

void draw_ma_pop_icon(cairo_t* cr) { burst(cr, 0.9, 0.25, 0.15); }
void draw_ma_pop_icon_b(cairo_t* cr) { burst(cr, 0.2, 0.45, 0.95); }
void draw_ma_pop_icon_hit(cairo_t* cr) { burst(cr, 0.6, 0.25, 0.85); }
void draw_ma_pop_mark(cairo_t* cr) { stamp(cr, "無効", 0.4, 0.4, 0.45); }
void draw_ma_pop_mark_hit(cairo_t* cr) { stamp(cr, "防御", 0.2, 0.4, 0.85); }

}  // namespace qmtool
