#include "mkdata/pictures_board.h"

#include <cairo.h>

#include <cmath>

#include "mkdata/pictures.h"

namespace qmtool {

namespace {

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
  cairo_save(cr);
  cairo_translate(cr, x, y);
  if (c.turned) {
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
    for (int k = 1; k <= 34; ++k) face(cr, k, k * c.w, c.y, c);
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
