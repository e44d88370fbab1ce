/*
 * Draws the window pictures and font pages of the user interface and packs them into one archive
 * in the game folder. Each drawing function paints with cairo at fixed coordinates, so it has to
 * agree with the size given in the table of add_window_pictures. Pictures are then encoded by
 * texfile_write and added to the archive under their labels. build_ui_data runs the steps in order
 * and adds the archive to the boot list last.
 */
#include "mkdata/ui_data.h"

#include <cairo.h>

#include <cmath>

#include "mkdata/archive_write.h"
#include "mkdata/pictures.h"
#include "mkdata/sounds.h"

namespace qmtool {

namespace {

// The frame: a deep blue panel with a gold rim. Windows show its four
// corners, so the rim must run straight from each corner to the middle.
void draw_frame(cairo_t* cr) {
  // The path stays 2 pixels inside the 512 x 512 picture; the 3 pixel rim reaches 1.5 pixels
  // beyond it and is not cut off.
  cairo_round_rect(cr, 2, 2, 508, 508, 14);
  cairo_set_source_rgba(cr, 0.04, 0.08, 0.22, 0.86);
  // Keeps the path, so that the rim is stroked along the same outline; the stroke then clears it
  // for the inner line.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.86, 0.7, 0.3);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_round_rect(cr, 7, 7, 498, 498, 10);
  cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Only adds a closed shape to the current path; the caller fills or strokes it, which lets two
// arrows share one fill.
void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_close_path(cr);
}

// Up and down arrows, 32 x 32 each, side by side.
void draw_arrow_strip(cairo_t* cr) {
  triangle(cr, 16, 6, 28, 26, 4, 26);
  triangle(cr, 48, 26, 36, 6, 60, 6);
  cairo_set_source_rgb(cr, 0.95, 0.85, 0.45);
  cairo_fill(cr);
}

// The cursor: an arrow pointing right, filling its square.
void draw_cursor(cairo_t* cr, double s) {
  triangle(cr, s * 0.15, s * 0.1, s * 0.9, s * 0.5, s * 0.15, s * 0.9);
  cairo_set_source_rgb(cr, 1, 0.8, 0.2);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.35, 0.2, 0);
  // The outline is 1 pixel wide at every size, while the arrow itself scales with s.
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Selection bars of 300 x 60 on a 320 x 64 grid: column 0 at rest, column 1
// entered; one row per tint.
void draw_sel_bar(cairo_t* cr) {
  const double tint[4][3] = {{0.2, 0.4, 0.8}, {0.2, 0.6, 0.35}, {0.7, 0.3, 0.2}, {0.5, 0.3, 0.7}};
  for (int row = 0; row < 4; ++row)
    for (int e = 0; e < 2; ++e) {
      // Each bar sits 2 pixels inside its cell: row 3, entered, starts at x = 322, y = 194.
      cairo_round_rect(cr, e * 320 + 2, row * 64 + 2, 296, 56, 10);
      // A bar at rest has its tint darkened to 55 percent: the blue 0.8 of row 0 becomes 0.44. It
      // is also more transparent.
      double k = e ? 1.0 : 0.55;
      cairo_set_source_rgba(cr, tint[row][0] * k, tint[row][1] * k, tint[row][2] * k, e ? 0.9 : 0.6);
      cairo_fill_preserve(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, e ? 0.9 : 0.4);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
}

void draw_ok_bar(cairo_t* cr) {
  cairo_round_rect(cr, 2, 2, 252, 60, 12);
  cairo_set_source_rgba(cr, 0.85, 0.55, 0.1, 0.9);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 32);
  // Sets the left end of the text's baseline, not its top corner.
  cairo_move_to(cr, 100, 44);
  cairo_show_text(cr, "OK");
}

void draw_mark_ok(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.15, 0.6, 0.3);
  // The fill clears the circle from the path, so the stroke below draws the tick alone.
  cairo_fill(cr);
  cairo_move_to(cr, 8, 16);
  cairo_line_to(cr, 14, 23);
  cairo_line_to(cr, 25, 9);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

void draw_mark_sel(cairo_t* cr) {
  for (int i = 0; i < 10; ++i) {
    // Ten points, 36 degrees apart, alternate between radius 15 and 6 and make a five-pointed
    // star. y grows downwards, so the start at -90 degrees is the top point, (16, 1). With no
    // current point, the first cairo_line_to acts as a move.
    double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 6 : 15;
    cairo_line_to(cr, 16 + r * std::cos(a), 16 + r * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 0.85, 0.2);
  cairo_fill(cr);
}

// One picture to draw: its archive label, its size in pixels and its painter. A std::function
// takes the plain functions as well as the lambdas that fix the cursor size.
struct UiPicture {
  const char* label;
  int w, h;
  std::function<void(cairo_t*)> draw;
};

bool add_window_pictures(ArchiveWriter& arc, std::string& err) {
  const UiPicture pics[] = {
      {"CID_RK3_WAKU_ITA", 512, 512, draw_frame},
      {"CID_RK3_WAKU_BAR", 64, 32, draw_arrow_strip},
      {"CID_RK3_YAZI24", 24, 24, [](cairo_t* cr) { draw_cursor(cr, 24); }},
      {"CID_RK3_YAZI20", 20, 20, [](cairo_t* cr) { draw_cursor(cr, 20); }},
      {"CID_RK3_YAZI16", 16, 16, [](cairo_t* cr) { draw_cursor(cr, 16); }},
      {"CID_ALL_SEL_BAR", 640, 256, draw_sel_bar},
      {"CID_ALL_OK_BAR", 256, 64, draw_ok_bar},
      {"CID_PARTY_MARK_OK", 32, 32, draw_mark_ok},
      {"CID_PARTY_MARK_SEL", 32, 32, draw_mark_sel},
  };
  for (const UiPicture& p : pics) {
    Bytes data;
    // The default options give kind 5 with run-length planes, which keeps the alpha that the
    // translucent panels and bars need.
    if (!texfile_write(cairo_picture(p.w, p.h, p.draw), TexfileOptions{}, data, err) || !arc.add(p.label, data, err)) {
      err = std::string(p.label) + ": " + err;
      return false;
    }
  }
  return true;
}

// The glyph codes are gathered once and shared by all fonts. Each page adds two entries, the drawn
// picture and the list of its characters as plain bytes.
bool add_fonts(const std::string& data_dir, ArchiveWriter& arc, std::string& err) {
  std::vector<uint16_t> codes = font_glyph_set(data_dir);
  for (const FontDef& f : font_defs()) {
    std::vector<std::string> lists;
    if (!font_page_lists(f, codes, lists, err)) return false;
    // List p belongs to f.pages[p], so a font must define at least as many pages as it gets lists.
    for (size_t p = 0; p < lists.size(); ++p) {
      Image img;
      Bytes data;
      if (!draw_font_page(f, lists[p], img, err) || !texfile_write(img, TexfileOptions{}, data, err) ||
          !arc.add(f.pages[p].pic_label, data, err) ||
          !arc.add(f.pages[p].list_label, Bytes(lists[p].begin(), lists[p].end()), err)) {
        err = f.pages[p].pic_label + ": " + err;
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool build_ui_data(const std::string& data_dir, const std::string& game_dir, std::string& err) {
  ArchiveWriter arc;
  bool ok = add_fonts(data_dir, arc, err) && add_window_pictures(arc, err);
  // Runs after a failure too, which is why the result is held in ok instead of being returned at
  // once.
  pictures_shutdown();
  // The boot list is changed only after the archive has been written, so a failed write leaves the
  // list as it was.
  return ok && arc.write(game_dir + "/" + kUiArchive, err) && boot_list_add(game_dir, kUiArchive, err);
}

}  // namespace qmtool
