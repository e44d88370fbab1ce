#include "mkdata/pictures_mes.h"

#include <cairo.h>

#include <cmath>

#include "mkdata/pictures.h"
#include "mkdata/pictures_results.h"
#include "mkdata/tables.h"

namespace qmtool {

namespace {

// The message window: a deep blue band under a gold rule, brightest where
// the text runs. Layout A shows it whole (1280 x 158); layout B shows its
// top left 620 x 120, so the left end carries the same finish.
Image mes_win() {
  return cairo_picture(1280, 158, [](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 158);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.08, 0.12, 0.3, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.02, 0.04, 0.12, 0.94);
    cairo_round_rect(cr, 2, 2, 1276, 154, 10);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 0.86, 0.7, 0.3);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_round_rect(cr, 7, 7, 1266, 144, 7);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

// The page icon: a gold triangle pointing down, with a soft glow.
Image mes_icon() {
  return cairo_picture(32, 32, [](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 2, 16, 16, 15);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.5, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.5, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_move_to(cr, 7, 10);
    cairo_line_to(cr, 25, 10);
    cairo_line_to(cr, 16, 25);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 0.82, 0.25);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.4, 0.25, 0.05);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  });
}

void arrow(cairo_t* cr, double cx, double cy, double dir) {
  cairo_move_to(cr, cx - 7, cy - 4 * dir);
  cairo_line_to(cr, cx + 7, cy - 4 * dir);
  cairo_line_to(cr, cx, cy + 6 * dir);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.95, 0.85, 0.5);
  cairo_fill(cr);
}

// The backlog's scroll bar: x 0..20 the track with its arrows at the top
// and bottom 38 rows, x 32..52 the thumb, whose top half is read from the
// top and bottom half from the bottom, so its caps sit at both ends.
Image mes_bar() {
  return cairo_picture(64, 720, [](cairo_t* cr) {
    cairo_round_rect(cr, 1, 0, 19, 720, 6);
    cairo_set_source_rgba(cr, 0.05, 0.07, 0.16, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.86, 0.7, 0.3, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    arrow(cr, 10.5, 19, -1);
    arrow(cr, 10.5, 701, 1);
    for (double y : {38.0, 682.0}) {
      cairo_move_to(cr, 3, y);
      cairo_line_to(cr, 18, y);
    }
    cairo_stroke(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(32, 0, 53, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.75, 0.6, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.55, 0.2);
    cairo_round_rect(cr, 33, 1, 19, 718, 8);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 0.35, 0.22, 0.05);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  });
}

// A speech balloon cell of 388 x 128; the face sits at (8, 8), the text
// from x 118. Wide balloons join the left and right halves of the cell, so
// the outline runs straight along the middle. The accent follows the seat.
Image balloon(int seat) {
  static const double accent[4][3] = {{0.2, 0.45, 0.85}, {0.85, 0.25, 0.25}, {0.2, 0.65, 0.35}, {0.9, 0.6, 0.15}};
  return cairo_picture(388, 128, [seat](cairo_t* cr) {
    const double* a = accent[seat];
    cairo_round_rect(cr, 2, 2, 384, 124, 18);
    cairo_set_source_rgba(cr, 1, 1, 0.98, 0.95);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, a[0], a[1], a[2]);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_round_rect(cr, 6, 6, 376, 116, 15);
    cairo_set_source_rgba(cr, a[0], a[1], a[2], 0.25);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The text runs white on the layer, so a deep panel sits behind it.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 10, 0, 118);
    cairo_pattern_add_color_stop_rgba(g, 0, a[0] * 0.45, a[1] * 0.45, a[2] * 0.45, 0.92);
    cairo_pattern_add_color_stop_rgba(g, 1, a[0] * 0.25, a[1] * 0.25, a[2] * 0.25, 0.95);
    cairo_round_rect(cr, 114, 8, 266, 112, 10);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  });
}

}  // namespace

std::vector<PicJob> fixed_picture_jobs() {
  std::vector<PicJob> jobs = {
      {"CID_MES_WIN", "fixed", 5, mes_win},
      {"CID_MES_ICON", "fixed", 5, mes_icon},
      {"CID_TEX_MES_BAR", "fixed", 5, mes_bar},
  };
  for (int s = 0; s < 4; ++s)
    jobs.push_back({"CID_MA_SERIFU_BG_P" + std::to_string(s + 1), "fixed", 5, [s] { return balloon(s); }});
  return jobs;
}

bool build_contact_sheets(const std::string& data_dir, const std::string& out_dir, std::string& err) {
  std::vector<PicJob> jobs;
  if (!chr_picture_jobs(data_dir, jobs, err)) return false;
  for (PicJob& j : fixed_picture_jobs()) jobs.push_back(std::move(j));
  if (!results_picture_jobs(data_dir, jobs, err)) return false;
  std::vector<PictureDef> pics;
  if (!load_pictures(data_dir, pics, err)) return false;
  for (const PictureDef& p : pics)
    jobs.push_back({p.label, "fixed", p.kind, [recipe = p.recipe] {
                      Image img;
                      std::string e;
                      draw_picture(recipe, img, e);
                      return img;
                    }});
  bool ok = write_contact_sheets(jobs, out_dir, err);
  pictures_shutdown();
  return ok;
}

}  // namespace qmtool
