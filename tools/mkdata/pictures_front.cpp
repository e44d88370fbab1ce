/*
 * Paints the logo screen and the title menu's button sheet into the caller's cairo context. The
 * menu draws each label twice through one helper, plain and lit, so the two states share their
 * geometry and differ only in column and colours.
 */
#include "mkdata/pictures_front.h"

#include <cairo.h>

#include "mkdata/pictures.h"

namespace qmtool {

namespace {

void title_button(cairo_t* cr, int row, bool lit, const char* label) {
  double x = lit ? 300 : 0, y = 64.0 * row;
  cairo_round_rect(cr, x + 3, y + 3, 294, 54, 12);
  // Pattern coordinates are those of the sheet, not of the button, so the gradient has to start at
  // this row's y. Fixed at 0 to 60, it would give the rows from 64 down nothing but its end
  // colour.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 60);
  if (lit) {
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.85, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85, 0.5, 0.1);
  } else {
    cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.2, 0.15, 1.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.08, 0.05, 1.0);
  }
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgb(cr, 1, 0.9, 0.6);
  cairo_stroke(cr);
  if (lit) cairo_set_source_rgb(cr, 0.25, 0.1, 0.0);
  else cairo_set_source_rgb(cr, 1, 0.95, 0.85);
  cairo_text_centered(cr, label, x + 150, y + 30, 30, true);
}

}  // namespace

// The studio mark on white: a ring of four tile backs around the name.
void draw_logo(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double cx = 640, cy = 300;
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the column and i / 2 the row, so 0 is top left and 3 bottom right. Those two are
    // equal on that diagonal, which is coloured green; 1 and 2 become orange.
    double dx = (i % 2 ? 1 : -1) * 70, dy = (i / 2 ? 1 : -1) * 70;
    cairo_round_rect(cr, cx + dx - 40, cy + dy - 52, 80, 104, 10);
    cairo_set_source_rgb(cr, i % 2 == i / 2 ? 0.1 : 0.85, i % 2 == i / 2 ? 0.45 : 0.55, i % 2 == i / 2 ? 0.3 : 0.15);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
  cairo_text_centered(cr, "QM SOFT", cx, 520, 64, true);
}

void draw_title_sel(cairo_t* cr) {
  // A label's place in this list is its row on the sheet, 64 pixels apart.
  const char* const labels[3] = {"はじめから", "つづきから", "おわる"};
  for (int row = 0; row < 3; ++row) {
    title_button(cr, row, false, labels[row]);
    title_button(cr, row, true, labels[row]);
  }
}

}  // namespace qmtool
