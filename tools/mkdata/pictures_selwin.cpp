#include "mkdata/pictures_selwin.h"

#include <cairo.h>

#include "mkdata/pictures.h"

namespace qmtool {

namespace {

// A gold double rule around a rounded box.
void gold_frame(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_round_rect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r);
  cairo_set_source_rgb(cr, 0.78, 0.62, 0.28);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_round_rect(cr, x + 5.5, y + 5.5, w - 11, h - 11, r > 4 ? r - 4 : r);
  cairo_set_source_rgba(cr, 0.78, 0.62, 0.28, 0.55);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

struct rgb {
  double r, g, b;
};

// An opaque rounded panel shading from top to bottom, in a gold frame (the
// tiles under it must not show through).
void framed_panel(cairo_t* cr, int w, int h, rgb top, rgb bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_round_rect(cr, 0, 0, w, h, 8);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  gold_frame(cr, 0, 0, w, h, 8);
}

}  // namespace

// Warm paper with a gold frame: the rows' labels are drawn dark on it.
void draw_ma_selwin_bg(cairo_t* cr) {
  framed_panel(cr, 368, 352, {0.98, 0.95, 0.86}, {0.90, 0.85, 0.72});
}

void draw_ma_selwin_bar(cairo_t* cr) {
  // The row bar: a soft amber highlight with a firmer edge.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 20);
  cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.80, 0.35, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.95, 0.62, 0.15, 0.55);
  cairo_round_rect(cr, 0, 0, 240, 20, 4);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.70, 0.38, 0.05, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The tile frame.
  cairo_round_rect(cr, 337.5, 1.5, 33, 51, 4);
  cairo_set_source_rgba(cr, 1.0, 0.55, 0.1, 0.95);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// Deep blue glass with a gold frame: white text reads on it.
void draw_ma_talk_info(cairo_t* cr) {
  framed_panel(cr, 404, 200, {0.06, 0.10, 0.24}, {0.02, 0.04, 0.12});
}

// A red ring with a tick over a picked tile.
void draw_ma_mark_pai(cairo_t* cr) {
  cairo_arc(cr, 20, 20, 15, 0, 6.283185307179586);
  cairo_set_source_rgba(cr, 0.85, 0.1, 0.1, 0.9);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_move_to(cr, 12, 20);
  cairo_line_to(cr, 18, 27);
  cairo_line_to(cr, 29, 13);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
}

// An amber frame around one candidate meld.
void draw_ma_naki_sel(cairo_t* cr) {
  cairo_round_rect(cr, 3, 3, 154, 120, 10);
  cairo_set_source_rgba(cr, 1.0, 0.78, 0.3, 0.22);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 0.6, 0.1, 0.95);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

}  // namespace qmtool
