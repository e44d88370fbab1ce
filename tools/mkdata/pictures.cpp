/*
 * Draws a picture by recipe name and supplies the cairo helpers that the drawing functions share.
 * draw_picture finds the size and function for a name, and cairo_picture runs that function on a
 * fresh surface and converts the pixels to an Image. Names not in the table here are looked up in
 * the lists of the select, around and stat pictures. The data folder is the one setting kept
 * between calls, so it has to be set before a picture that reads it is drawn. pictures_shutdown
 * comes after the last drawing.
 */
#include "mkdata/pictures.h"
#include "mkdata/pictures_board.h"
#include "mkdata/pictures_popup.h"
#include "mkdata/pictures_win.h"
#include "mkdata/pictures_chrsel.h"
#include "mkdata/pictures_front.h"
#include "mkdata/pictures_match.h"
#include "mkdata/pictures_around.h"
#include "mkdata/pictures_select.h"
#include "mkdata/pictures_selwin.h"
#include "mkdata/pictures_stat.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace qmtool {

// Looked up by name through the font system, which may put another face in its place if this one
// is not installed; the text would then change shape without an error.
constexpr const char* kFace = "IPAGothic";

using Draw = std::function<void(cairo_t*)>;

// Renders into an ARGB32 surface and converts to straight RGBA.
Image cairo_picture(int w, int h, const Draw& draw) {
  // A new image surface starts fully transparent, so whatever draw leaves uncovered ends with
  // alpha 0.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  draw(cr);
  cairo_destroy(cr);
  // Finishes pending drawing before the pixels are read directly. They belong to the surface, so
  // the copy must be done before it is destroyed.
  cairo_surface_flush(s);
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(size_t(w) * size_t(h) * 4);
  const uint8_t* px = cairo_image_surface_get_data(s);
  // Rows may be padded, so step by the stride and not by w * 4.
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // ARGB32 is one word in native byte order with alpha on top, so channels are taken by
      // shifts, not by byte position.
      uint32_t v = *reinterpret_cast<const uint32_t*>(px + size_t(y) * size_t(stride) + size_t(x) * 4);
      uint32_t a = v >> 24;
      uint8_t* o = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) {
        uint32_t pm = (v >> (16 - 8 * c)) & 0xFF;
        // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives (64
        // * 255 + 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
        o[c] = uint8_t(a ? (pm * 255 + a / 2) / a : 0);
      }
      o[3] = uint8_t(a);
    }
  cairo_surface_destroy(s);
  return img;
}

cairo_surface_t* cairo_surface_of(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  // Cairo asks for a flush before its pixels are touched directly, paired with the mark_dirty
  // after the writes.
  cairo_surface_flush(s);
  uint8_t* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* o = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
      // Colours are scaled down by alpha and truncated, so faint pixels keep few colour steps: 100
      // at alpha 10 is stored as 3 and would read back as 77.
      const uint32_t a = o[3];
      *reinterpret_cast<uint32_t*>(px + size_t(y) * size_t(stride) + size_t(x) * 4) =
          (a << 24) | ((o[0] * a / 255) << 16) | ((o[1] * a / 255) << 8) | (o[2] * a / 255);
    }
  // Tells cairo the pixels changed without its drawing calls, so it does not rely on older cached
  // contents.
  cairo_surface_mark_dirty(s);
  return s;
}

void cairo_text_centered(cairo_t* cr, const char* utf8, double cx, double cy, double size, bool bold) {
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  // Measured after face and size are set, since the extents depend on both.
  cairo_text_extents(cr, utf8, &e);
  // Centres the inked box, not the advance. With width 40, x_bearing 3 and cx 100 the pen starts
  // at 77 and the ink spans 80 to 120. y_bearing is usually negative, which puts the baseline
  // below the middle, and strings with different ink heights get different baselines.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, utf8);
}

double cairo_fit_size(cairo_t* cr, const char* utf8, double size, double w) {
  // Measures with the face already selected on cr, so select it first. Size 6 is returned without
  // being measured, so the text may still be wider than w there; a starting size of 6 or less
  // comes back unchanged.
  for (; size > 6; size -= 0.5) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    if (e.x_advance <= w) break;
  }
  return size;
}

void cairo_round_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without this the first arc would be joined by a line to the current point of an earlier path.
  cairo_new_sub_path(cr);
  // The arcs run clockwise from the top right, and cairo links each to the one before with a
  // straight side; closing the path adds the top edge. r should be at most half the shorter side,
  // or the corners overlap.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void cairo_gold_window(cairo_t* cr, double w, double h, double r, double inner_r, const double (&top)[4],
                       const double (&bottom)[4], double inner_alpha) {
  // The rim is stroked centred on this path, so at width 2.5 it reaches from -0.25 to 2.25 and
  // stays almost wholly inside the picture.
  cairo_round_rect(cr, 1, 1, w - 2, h - 2, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(g, 0, top[0], top[1], top[2], top[3]);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom[0], bottom[1], bottom[2], bottom[3]);
  cairo_set_source(cr, g);
  // Keeps the path, which the rim stroke below uses again.
  cairo_fill_preserve(cr);
  // cr holds its own reference to the pattern, so ours can go now.
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.86, 0.72, 0.38, 1);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_round_rect(cr, 7, 7, w - 14, h - 14, inner_r);
  cairo_set_source_rgba(cr, 0.86, 0.72, 0.38, inner_alpha);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The title: the name over a winning hand laid face up. The three title
// buttons stand at x 900 and right from y 400, so the hand ends before them.
static void draw_title(cairo_t* cr) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 720);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.05, 0.22, 0.15);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.01, 0.08, 0.05);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Tile kinds: characters 1-3, circles 4-6, bamboo 7-9, three east winds and a pair of red
  // dragons.
  static const int kHand[14] = {1, 2, 3, 22, 23, 24, 16, 17, 18, 28, 28, 28, 34, 34};
  // A step is 48 * 1.1 + 4 = 56.8. The last tile starts at 80 + 13 * 56.8 + 14 = 832.4 and its
  // face ends at 885.2, short of the buttons at 900; check this sum when changing scale or x0.
  const double scale = 1.1, step = kTileW * scale + 4, x0 = 80, y0 = 440;
  for (int i = 0; i < 14; ++i) {
    double x = x0 + i * step + (i == 13 ? 14 : 0);  // the winning tile stands a little apart
    cairo_save(cr);
    // Translated before scaling, so x and y0 stay in screen units while the tile is drawn in its
    // own 48 x 64 units.
    cairo_translate(cr, x, y0);
    cairo_scale(cr, scale, scale);
    // Drawn before the face, which covers all but the strip showing at the right and bottom.
    cairo_round_rect(cr, 2, 5, kTileW, kTileH, 5);  // the tile's thickness below its face
    cairo_set_source_rgb(cr, 0.85, 0.55, 0.15);
    cairo_fill(cr);
    cairo_tile(cr, kHand[i], 0, 0);
    cairo_restore(cr);
  }
  cairo_set_source_rgb(cr, 1, 0.95, 0.8);
  cairo_text_centered(cr, "ソルヴァ麻雀", 640, 260, 120);
}

bool draw_picture(const std::string& recipe, Image& out, std::string& err) {
  // Name to ((width, height), function), built on the first call. The function does not get the
  // size, so the two must agree: drawing beyond the surface is cut off. The tile sheet, for
  // example, is 432 x 256, as 34 faces at nine to a row need four rows.
  static const std::map<std::string, std::pair<std::pair<int, int>, void (*)(cairo_t*)>> recipes = {
      {"title", {{1280, 720}, draw_title}},
      {"tile_sheet", {{kTileW * kTileCols, kTileH * 4}, draw_tile_sheet}},
      {"tile_sheet_full", {{PAI_SHEET_W, PAI_SHEET_H}, draw_tile_sheet_full}},
      {"ma_ba_p4", {{224, 512}, draw_ma_ba_p4}},
      {"ma_bow", {{88, 32}, draw_ma_bow}},
      {"ma_nokori_bg", {{56, 56}, draw_ma_nokori_bg}},
      {"ma_nokori_name", {{48, 48}, draw_ma_nokori_name}},
      {"ma_nokori_kaz", {{10, 160}, draw_ma_nokori_kaz}},
      {"ma_oyako", {{40, 24}, draw_ma_oyako}},
      {"ma_muki", {{80, 24}, draw_ma_muki}},
      {"ma_riti", {{64, 64}, draw_ma_riti}},
      {"ma_ten", {{48, 288}, draw_ma_ten}},
      {"ma_v4_bg", {{220, 160}, draw_ma_v4_bg}},
      {"ma_v4_bg_ue", {{220, 760}, draw_ma_v4_bg_ue}},
      {"logo", {{kLogoW, kLogoH}, draw_logo}},
      {"title_sel", {{kTitleSelW, kTitleSelH}, draw_title_sel}},
      {"chrsel_bg", {{1280, 720}, draw_chrsel_bg}},
      {"chrsel_win", {{kChrselWinW, kChrselWinH}, draw_chrsel_win}},
      {"chrsel_com", {{kChrselComW, kChrselComH}, draw_chrsel_com}},
      {"chrsel_sel", {{kChrselSelW, kChrselSelH}, draw_chrsel_sel}},
      {"chrsel_face_bg", {{88, 48}, draw_chrsel_face_bg}},
      {"ma_bg_sita", {{1280, 720}, draw_ma_bg_sita}},
      {"ma_bg_ue_a", {{1280, 560}, draw_ma_bg_ue_a}},
      {"ma_bg_ue_b", {{1280, 160}, draw_ma_bg_ue_b}},
      {"ma_bg_v4_naka", {{1000, 720}, draw_ma_bg_v4_naka}},
      {"ma_bg_v4_ue", {{1280, 720}, draw_ma_bg_v4_ue}},
      {"ma_ba_bg", {{256, 64}, draw_ma_ba_bg}},
      {"ma_nokori_bg_vs", {{56, 56}, draw_ma_nokori_bg_vs}},
      {"ma_vs_bg", {{256, 120}, draw_ma_vs_bg}},
      {"ma_chr_name", {{104, 24 * kNamePlates}, draw_ma_chr_name}},
      {"chrsel_v4_name", {{160, 20 * kNamePlates}, draw_chrsel_v4_name}},
      {"ma_chr_name_vs", {{122, 16 * kNamePlates}, draw_ma_chr_name_vs}},
      {"ma_riti_yazi", {{32, 16}, draw_ma_riti_yazi}},
      {"ma_push", {{56, 56}, draw_ma_push}},
      {"ma_lv_kaz", {{44, 200}, draw_ma_lv_kaz}},
      {"ma_stat_name", {{32, 36}, draw_ma_stat_name}},
      {"ma_gage", {{124, 352}, draw_ma_gage}},
      {"ma_mahi", {{56, 240}, draw_ma_mahi}},
      {"ma_sub_icon", {{56, 240}, draw_ma_sub_icon}},
      {"ma_yaku_win", {{400, 360}, draw_ma_yaku_win}},
      {"ma_yaku_name", {{480, 456}, draw_ma_yaku_name}},
      {"ma_yaku_ten", {{240, 600}, draw_ma_yaku_ten}},
      {"ma_yaku_pt_bg", {{202, 120}, draw_ma_yaku_pt_bg}},
      {"ma_yaku_pt_kaz", {{20, 240}, draw_ma_yaku_pt_kaz}},
      {"ma_pop_kaz", {{128, 320}, draw_ma_pop_kaz}},
      {"ma_pop_icon", {{52, 52}, draw_ma_pop_icon}},
      {"ma_pop_icon_b", {{52, 52}, draw_ma_pop_icon_b}},
      {"ma_pop_icon_hit", {{52, 52}, draw_ma_pop_icon_hit}},
      {"ma_pop_mark", {{52, 52}, draw_ma_pop_mark}},
      {"ma_pop_mark_hit", {{52, 52}, draw_ma_pop_mark_hit}},
      {"ma_auto_tumo", {{120, 82}, draw_ma_auto_tumo}},
      {"ma_kinsi", {{128, 200}, draw_ma_kinsi}},
      {"ma_rwaku", {{366, 102}, draw_ma_rwaku}},
      {"ma_rname", {{960, 1008}, draw_ma_rname}},
      {"ma_selwin_bg", {{368, 352}, draw_ma_selwin_bg}},
      {"ma_selwin_bar", {{384, 64}, draw_ma_selwin_bar}},
      {"ma_talk_info", {{404, 200}, draw_ma_talk_info}},
      {"ma_mark_pai", {{40, 40}, draw_ma_mark_pai}},
      {"ma_naki_sel", {{160, 126}, draw_ma_naki_sel}},
  };
  auto it = recipes.find(recipe);
  if (it == recipes.end()) {
    // Reached only when the table above lacks the name, so the table wins over a list entry of the
    // same name, and earlier lists win over later ones.
    for (const auto* list : {&select_recipes(), &around_recipes(), &stat_recipes()})
      for (const SelectRecipe& r : *list)
        if (recipe == r.name) {
          out = cairo_picture(r.width, r.height, r.draw);
          return true;
        }
    // out is left untouched for an unknown name.
    err = "no picture recipe \"" + recipe + "\"";
    return false;
  }
  out = cairo_picture(it->second.first.first, it->second.first.second, it->second.second);
  return true;
}

namespace {
// Relative to the working directory until picture_source_dir_set replaces it.
std::string g_source_dir = "data";
}

void picture_source_dir_set(const std::string& data_dir) { g_source_dir = data_dir; }
// Refers to the shared string itself, so a later set changes what a kept reference shows.
const std::string& picture_source_dir() { return g_source_dir; }

void pictures_shutdown() {
  // Cairo goes first because its font caches hold fontconfig objects. No surface, context or
  // pattern may still be alive at this point.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace qmtool
