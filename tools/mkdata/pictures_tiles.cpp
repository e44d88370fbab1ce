// The tile faces. Every face is drawn in a 48 x 64 frame and scaled to the
// sizes of the board (pai_sheet.h), down to the 24 x 32 of the two-seat
// rivers, so each suit keeps the counts and arrangements players know and
// no two faces share an outline at that size: the bamboo sticks stand in
// rows with gaps a pixel wide or more, the 1 of bamboo is its bird, the
// circles are coloured discs in their usual patterns, the characters a
// numeral over 萬, the honours their large letters.
#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "mkdata/pictures.h"
#include "mkdata/pictures_board.h"

namespace qmtool {

namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb kGreen{0.05, 0.5, 0.22}, kBlue{0.1, 0.25, 0.7}, kRed{0.8, 0.1, 0.1}, kInk{0.08, 0.08, 0.08};

void set(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// One bamboo stick centred on (cx, cy), len long, leaning by `lean` radians:
// a rounded cane with a joint band across its middle and darker ends.
void stick(cairo_t* cr, double cx, double cy, double len, const Rgb& c, double lean = 0, double w = 6) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, lean);
  cairo_round_rect(cr, -w / 2, -len / 2, w, len, w / 2);
  set(cr, c);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, c.r * 0.45, c.g * 0.45, c.b * 0.45);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_rectangle(cr, -w / 2 + 0.5, -0.75, w - 1, 1.5);
  cairo_set_source_rgb(cr, 0.97, 0.96, 0.9);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The 1 of bamboo: a bird perched on a cane, its tail fanned up behind it,
// all inside the face's margin (x 6..42, y 6..58).
void bird(cairo_t* cr, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Tail feathers, fanning from the rump at (20, 38) up to the top left.
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 20, 38);
    cairo_rotate(cr, -1.15 - 0.3 * (i - 1));
    cairo_scale(cr, 1, 0.36);
    cairo_arc(cr, 13, 0, 13, 0, 2 * M_PI);
    cairo_restore(cr);
    set(cr, i == 1 ? kRed : kGreen);
    cairo_fill(cr);
  }
  // Body.
  cairo_save(cr);
  cairo_translate(cr, 26, 40);
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1, 0.66);
  cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, kGreen);
  cairo_fill(cr);
  // Wing.
  cairo_save(cr);
  cairo_translate(cr, 24, 41);
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, 1, 0.45);
  cairo_arc(cr, 0, 0, 6.5, 0, 2 * M_PI);
  cairo_restore(cr);
  set(cr, kBlue);
  cairo_fill(cr);
  // Head, eye and beak.
  cairo_arc(cr, 33, 29, 5.5, 0, 2 * M_PI);
  set(cr, kRed);
  cairo_fill(cr);
  cairo_arc(cr, 34.5, 28, 1.3, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_move_to(cr, 37.5, 27);
  cairo_line_to(cr, 42, 30);
  cairo_line_to(cr, 37.5, 32);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.85, 0.6, 0.1);
  cairo_fill(cr);
  // Legs and the cane under them.
  cairo_set_source_rgb(cr, 0.45, 0.3, 0.1);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 25, 46);
  cairo_line_to(cr, 23, 52);
  cairo_move_to(cr, 29, 45);
  cairo_line_to(cr, 29, 52);
  cairo_stroke(cr);
  cairo_round_rect(cr, 8, 51, 32, 4, 2);
  set(cr, kGreen);
  cairo_fill(cr);
  cairo_restore(cr);
}

void bamboo(cairo_t* cr, int n, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  constexpr double L = 22, S = 16;  // cane lengths of two-row and three-row faces
  switch (n) {
    case 1: bird(cr, 0, 0); break;
    case 2:
      stick(cr, 24, 19, L, kGreen);
      stick(cr, 24, 45, L, kGreen);
      break;
    case 3:
      stick(cr, 24, 19, L, kGreen);
      stick(cr, 15, 45, L, kGreen);
      stick(cr, 33, 45, L, kGreen);
      break;
    case 4:
      for (double cy : {19.0, 45.0})
        for (double cx : {15.0, 33.0}) stick(cr, cx, cy, L, kGreen);
      break;
    case 5:
      for (double cy : {17.0, 47.0})
        for (double cx : {12.0, 36.0}) stick(cr, cx, cy, L, kGreen);
      stick(cr, 24, 32, L, kRed);
      break;
    case 6:
      for (double cy : {19.0, 45.0})
        for (double cx : {12.0, 24.0, 36.0}) stick(cr, cx, cy, L, kGreen);
      break;
    case 7:
      stick(cr, 24, 13, 14, kRed);
      for (double cy : {32.0, 51.0})
        for (double cx : {12.0, 24.0, 36.0}) stick(cr, cx, cy, S, kGreen);
      break;
    case 8:
      // Two leaning pairs above (their tops together) and two below (their
      // feet together): the eight's rows of four read as ΛΛ over VV.
      for (int row = 0; row < 2; ++row) {
        const double cy = row ? 45 : 19, lean = row ? -0.3 : 0.3;
        for (double cx : {11.0, 29.0}) {
          stick(cr, cx, cy, L, kGreen, lean, 5);
          stick(cr, cx + 8, cy, L, kGreen, -lean, 5);
        }
      }
      break;
    default:
      for (double cy : {13.0, 32.0, 51.0})
        for (double cx : {12.0, 24.0, 36.0}) stick(cr, cx, cy, S, cx == 24 ? kRed : kGreen);
      break;
  }
  cairo_restore(cr);
}

// One circle of the circles suit: a coloured disc with a light ring and a
// dot in the middle.
void coin(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  set(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.97, 0.96, 0.9);
  cairo_set_line_width(cr, r * 0.22);
  cairo_stroke(cr);
}

void circles(cairo_t* cr, int n, double x, double y) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  switch (n) {
    case 1:
      coin(cr, 24, 32, 17, kBlue);
      coin(cr, 24, 32, 8.5, kRed);
      break;
    case 2:
      coin(cr, 24, 18, 10, kGreen);
      coin(cr, 24, 46, 10, kBlue);
      break;
    case 3:
      coin(cr, 12.5, 14, 8, kBlue);
      coin(cr, 24, 32, 8, kRed);
      coin(cr, 35.5, 50, 8, kGreen);
      break;
    case 4:
      coin(cr, 14, 18, 9, kBlue);
      coin(cr, 34, 18, 9, kGreen);
      coin(cr, 14, 46, 9, kGreen);
      coin(cr, 34, 46, 9, kBlue);
      break;
    case 5:
      coin(cr, 13, 15, 8.5, kBlue);
      coin(cr, 35, 15, 8.5, kGreen);
      coin(cr, 24, 32, 8.5, kRed);
      coin(cr, 13, 49, 8.5, kGreen);
      coin(cr, 35, 49, 8.5, kBlue);
      break;
    case 6:
      for (double cx : {15.0, 33.0}) {
        coin(cr, cx, 13, 7.5, kGreen);
        coin(cr, cx, 36, 7.5, kRed);
        coin(cr, cx, 52, 7.5, kRed);
      }
      break;
    case 7:
      coin(cr, 11, 10, 6.5, kGreen);
      coin(cr, 24, 15, 6.5, kGreen);
      coin(cr, 37, 20, 6.5, kGreen);
      for (double cx : {15.0, 33.0}) {
        coin(cr, cx, 37, 7, kRed);
        coin(cr, cx, 53, 7, kRed);
      }
      break;
    case 8:
      for (double cy : {11.0, 25.0, 39.0, 53.0})
        for (double cx : {15.0, 33.0}) coin(cr, cx, cy, 6.5, kBlue);
      break;
    default:
      for (double cy : {14.0, 32.0, 50.0})
        for (double cx : {11.0, 24.0, 37.0}) coin(cr, cx, cy, 6.5, cy == 32 ? kRed : kBlue);
      break;
  }
  cairo_restore(cr);
}

const char* const kNumerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char* const kHonours[7] = {"東", "南", "西", "北", "", "發", "中"};

}  // namespace

void cairo_tile(cairo_t* cr, int kind, double x, double y) {
  cairo_round_rect(cr, x + 1, y + 1, kTileW - 2, kTileH - 2, 5);
  cairo_set_source_rgb(cr, 0.97, 0.96, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.35, 0.3, 0.25);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  const int suit = (kind - 1) / 9, n = (kind - 1) % 9 + 1;
  if (suit == 0) {
    set(cr, kInk);
    cairo_text_centered(cr, kNumerals[n - 1], x + kTileW / 2.0, y + 19, 26, true);
    set(cr, kRed);
    cairo_text_centered(cr, "萬", x + kTileW / 2.0, y + 46, 24, true);
  } else if (suit == 1) {
    bamboo(cr, n, x, y);
  } else if (suit == 2) {
    circles(cr, n, x, y);
  } else if (n == 5) {
    // White dragon: a blue double frame on the bare face.
    set(cr, kBlue);
    cairo_set_line_width(cr, 3);
    cairo_round_rect(cr, x + 9, y + 10, kTileW - 18, kTileH - 20, 3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_round_rect(cr, x + 14, y + 15, kTileW - 28, kTileH - 30, 2);
    cairo_stroke(cr);
  } else {
    set(cr, n <= 4 ? kInk : n == 6 ? kGreen : kRed);
    cairo_text_centered(cr, kHonours[n - 1], x + kTileW / 2.0, y + kTileH / 2.0, n == 7 ? 38 : 34, true);
  }
}

void draw_tile_sheet(cairo_t* cr) {
  for (int k = 1; k <= 34; ++k) cairo_tile(cr, k, ((k - 1) % kTileCols) * kTileW, ((k - 1) / kTileCols) * kTileH);
}

bool write_tile_contact_sheet(const std::string& path, std::string& err) {
  // Cut from the board's own sheet, so the faces are the pixels the game shows.
  Image full;
  if (!draw_picture("tile_sheet_full", full, err)) return false;
  cairo_surface_t* src = cairo_surface_of(full);

  static const char* const kUse[PAI_CLASSES] = {"48x64: two-seat hands and melds", "30x40: four-seat own and opposite",
                                                "40x30: four-seat sides (lying)", "24x32: two-seat rivers",
                                                "32x24: two-seat riichi tiles (lying)"};
  constexpr int kPad = 8, kLabel = 18, kGap = 4, kZoom = 3, kZoomCols = 17;
  const pai_class& river = pai_classes[PAI_C24];
  const int W = kPad + 35 * (kTileW + kGap);
  int H = kPad;
  for (const pai_class& c : pai_classes) H += kLabel + c.h + kPad;
  H += kLabel + 2 * (river.h * kZoom + kGap) + kPad;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.12, 0.3, 0.2);  // the table's felt
  cairo_paint(cr);
  auto label = [&](const char* text, double ly) {
    cairo_set_source_rgb(cr, 1, 0.95, 0.8);
    cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    cairo_move_to(cr, kPad, ly + 13);
    cairo_show_text(cr, text);
  };
  // Cell i (0 the back, 1..34 the faces) of class c at (dx, dy), scaled by s.
  auto cell = [&](const pai_class& c, int i, double dx, double dy, int s) {
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, src, -double(i * c.w), -double(c.y));
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    cairo_fill(cr);
    cairo_restore(cr);
  };
  double y = kPad;
  for (int ci = 0; ci < PAI_CLASSES; ++ci) {
    const pai_class& c = pai_classes[ci];
    label(kUse[ci], y);
    y += kLabel;
    for (int i = 0; i <= 34; ++i) cell(c, i, kPad + i * (kTileW + kGap), y, 1);
    y += c.h + kPad;
  }
  label("24x32 rivers, each pixel drawn 3 x 3", y);
  y += kLabel;
  for (int k = 1; k <= 34; ++k)
    cell(river, k, kPad + ((k - 1) % kZoomCols) * (river.w * kZoom + kGap),
         y + ((k - 1) / kZoomCols) * (river.h * kZoom + kGap), kZoom);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  const cairo_status_t st = cairo_surface_write_to_png(out, path.c_str());
  cairo_surface_destroy(out);
  if (st != CAIRO_STATUS_SUCCESS) {
    err = "cannot write " + path + ": " + cairo_status_to_string(st);
    return false;
  }
  return true;
}

}  // namespace qmtool
