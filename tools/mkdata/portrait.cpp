/*
 * Reads the characters' looks from a table and draws each as a layered vector figure. Units are
 * centred on the head, about 100 to either side, with y growing downward and the body running to
 * 1600. Loading checks the words of each row against fixed lists, so the drawing code picks shapes
 * by comparing words and has no error path. draw_figure then paints from back to front, and that
 * order alone decides what hides what. Shapes are handed between helpers as the context's current
 * path, while the Pen carries the scale and ink.
 */
#include "mkdata/portrait.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "common/tsv.h"

namespace qmtool {

namespace {

// Takes exactly "#" and six hex digits: "#FF8000" gives 1, about 0.502 and 0. c is left alone on
// failure.
bool parse_rgb(const std::string& s, Rgb& c) {
  if (s.size() != 7 || s[0] != '#') return false;
  // Checked by hand because std::stoul throws on text without digits and would accept a sign,
  // leading blanks or an early end.
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  unsigned v = unsigned(std::stoul(s.substr(1), nullptr, 16));
  c = {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
  return true;
}

bool one_of(const std::string& s, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (s == w) return true;
  return false;
}

// Each word needs a branch in draw_emblem. A word added here alone would pass the loader and draw
// an empty badge.
const std::initializer_list<const char*> kEmblems = {"wind", "sword", "wave", "eye",  "ring",  "flower", "clock",
                                                     "circle", "feather", "bell", "snow", "spark", "heart", "bomb",
                                                     "wing", "fan",    "drop",  "bolt", "moon",  "star",   "crown"};
// Each word is looked up by name in one of the drawing steps, so a new one needs its code there as
// well.
const std::initializer_list<const char*> kExtras = {"glasses", "headband", "scar",  "beard",  "beads",
                                                    "earring", "goggles",  "clip",  "ribbon", "horns",
                                                    "crown",   "flowers",  "aura",  "bell"};

// Columns: code, build, face, skin, hair, hair colour, eyes, eye colour, clothes, cloth, trim,
// emblem, emblem colour, extras, pitch, speed. Stops at the first fault with the reason in why; l
// may then be partly filled.
bool read_look(const TsvRow& r, Look& l, std::string& why) {
  const auto& c = r.cells;
  if (c.size() != 16) return why = "expected 16 columns", false;
  l.code = c[0];
  std::istringstream build(c[1]);
  // Comma-separated words in any order, as in "m,big". The word f is accepted and sets no flag.
  for (std::string w; std::getline(build, w, ',');) {
    if (w == "m") l.male = true;
    else if (w == "big") l.big = true;
    else if (w == "small") l.small = true;
    else if (w != "f") return why = "unknown build '" + w + "'", false;
  }
  l.face = c[2], l.hair = c[4], l.eyes = c[6], l.clothes = c[8], l.emblem = c[11];
  // The words accepted here and below must match those the drawing functions compare with. The
  // last shape in such a chain is often the fallback, so a word allowed here but not handled there
  // would quietly draw as another shape.
  if (!one_of(l.face, {"round", "oval", "sharp", "broad"})) return why = "unknown face '" + l.face + "'", false;
  if (!one_of(l.hair, {"short", "spiky", "long", "ponytail", "twin", "bob", "bun", "swept", "hime", "wavy", "bald"}))
    return why = "unknown hair '" + l.hair + "'", false;
  if (!one_of(l.eyes, {"round", "sharp", "narrow", "sleepy", "gentle"})) return why = "unknown eyes '" + l.eyes + "'", false;
  if (!one_of(l.clothes, {"jacket", "kimono", "robe", "hoodie", "uniform", "dress", "coat"}))
    return why = "unknown clothes '" + l.clothes + "'", false;
  if (!one_of(l.emblem, kEmblems)) return why = "unknown emblem '" + l.emblem + "'", false;
  Rgb* cols[] = {&l.skin, &l.hair_col, &l.eye_col, &l.cloth_col, &l.trim_col, &l.emblem_col};
  // Runs parallel to cols: at[i] is the column that fills cols[i], so the two arrays must be
  // changed together.
  const int at[] = {3, 5, 7, 9, 10, 12};
  for (int i = 0; i < 6; ++i)
    if (!parse_rgb(c[size_t(at[i])], *cols[i])) return why = "a colour must be #RRGGBB: '" + c[size_t(at[i])] + "'", false;
  // A lone "-" stands for no extras. Otherwise each word must be known, and the set makes repeats
  // harmless.
  if (c[13] != "-") {
    std::istringstream ex(c[13]);
    for (std::string w; std::getline(ex, w, ',');) {
      if (!one_of(w, kExtras)) return why = "unknown extra '" + w + "'", false;
      l.extra.insert(w);
    }
  }
  char* end = nullptr;
  l.pitch = int(std::strtol(c[14].c_str(), &end, 10));
  // *end is not zero when something follows the number, so "12a" is refused. Both limits are
  // themselves allowed.
  if (*end || l.pitch < 0 || l.pitch > 99) return why = "pitch out of 0..99", false;
  l.speed = int(std::strtol(c[15].c_str(), &end, 10));
  if (*end || l.speed < 80 || l.speed > 450) return why = "speed out of 80..450", false;
  return true;
}

// --- small drawing helpers -------------------------------------------------

constexpr double kPi = 3.14159265358979;

// Passed by reference through the drawing steps. The floor in line() matters for small pictures:
// at px 0.1 it is 9 units, so a 4-unit outline is widened to 9 and still covers nearly a pixel.
struct Pen {
  cairo_t* cr;
  double px;  // device pixels per unit
  Rgb ink;    // outline colour
  // An outline of w units, never thinner than a device pixel.
  void line(double w) { cairo_set_line_width(cr, std::max(w, 0.9 / px)); }
  // Strokes and uses up the current path. The round joins and caps stay set on the context
  // afterwards, until an enclosing restore.
  void outline(double w = 4.0) {
    set_rgb(cr, ink);
    line(w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // Fills before stroking, so the inner half of the line lies over the fill's edge.
  void fill_outline(const Rgb& fill, double w = 4.0) {
    set_rgb(cr, fill);
    cairo_fill_preserve(cr);
    outline(w);
  }
};

// Adds to the current path without clearing it, so several ellipses can be collected and filled
// together. Both radii must be non-zero, as cairo puts the context in an error state on a scale of
// zero.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Without a new sub-path cairo would join the arc to the previous point with a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // The scale is undone before anyone strokes; otherwise the line would be thick one way and thin
  // the other.
  cairo_restore(cr);
}

void band(cairo_t* cr, double x0, double y0, double x1, double y1, double w);
double shoulder_w(const Look& l);

// Cel shading: the part of the current path beyond a soft curve on the
// side away from the light (the light comes from the upper left) takes a
// flat shadow. Flat tones keep the pictures' runs long.
void shade_path(cairo_t* cr, double x0, double x1, double alpha) {
  cairo_save(cr);
  // The shadow is a huge shape cut to the current path by this clip, which the restore at the end
  // removes.
  cairo_clip_preserve(cr);
  // The edge lies 62 % of the way across: for -140..140 that is x 33.6, so the left and larger
  // part stays lit.
  double mid = x0 + (x1 - x0) * 0.62;
  cairo_new_path(cr);
  cairo_move_to(cr, mid, -4000);
  // The 4000s only have to lie beyond the figure, so that no end of the shadow shows inside the
  // clip.
  cairo_curve_to(cr, mid - (x1 - x0) * 0.12, -300, mid + (x1 - x0) * 0.05, 300, mid - (x1 - x0) * 0.08, 4000);
  cairo_line_to(cr, x1 + 4000, 4000);
  cairo_line_to(cr, x1 + 4000, -4000);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, alpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

// --- face and head ---------------------------------------------------------

struct FaceShape {
  // Widths are half widths from the middle line; y values grow downward from the head's centre.
  double jaw_w, jaw_y, chin_y, chin_w;
};

// The chin tells the shapes apart most: half width 10 at y 134 for sharp, 44 at y 124 for broad. A
// word not tested here is drawn as oval.
FaceShape face_shape(const Look& l) {
  if (l.face == "round") return {94, 70, 120, 34};
  if (l.face == "sharp") return {84, 66, 134, 10};
  if (l.face == "broad") return {100, 78, 124, 44};
  return {88, 70, 128, 22};  // oval
}

void face_path(cairo_t* cr, const FaceShape& f) {
  cairo_new_path(cr);
  // From the left temple over the top to the right one. The curves then go down the right side,
  // across the chin and up the left with mirrored numbers, so a change on one side must be
  // repeated on the other.
  cairo_arc(cr, 0, -20, 100, kPi, 2 * kPi);
  cairo_curve_to(cr, 100, 20, f.jaw_w + 4, f.jaw_y - 20, f.jaw_w, f.jaw_y);
  cairo_curve_to(cr, f.jaw_w - 8, f.jaw_y + 30, f.chin_w + 20, f.chin_y - 4, f.chin_w, f.chin_y);
  // The four shapes all have some chin width, so this curve is drawn for each; with zero width the
  // two cheeks would meet in a point.
  if (f.chin_w > 0) cairo_curve_to(cr, f.chin_w * 0.4, f.chin_y + 3, -f.chin_w * 0.4, f.chin_y + 3, -f.chin_w, f.chin_y);
  cairo_curve_to(cr, -f.chin_w - 20, f.chin_y - 4, -f.jaw_w + 8, f.jaw_y + 30, -f.jaw_w, f.jaw_y);
  cairo_curve_to(cr, -f.jaw_w - 4, f.jaw_y - 20, -100, 20, -100, -20);
  cairo_close_path(cr);
}

void draw_ears(Pen& p, const Look& l) {
  for (int s : {-1, 1}) {
    // The ear reaches from 82 to 110 on its side. Ears are drawn before the face, which then
    // covers their inner part.
    ellipse(p.cr, s * 96, 28, 14, 22);
    p.fill_outline(l.skin, 3.5);
    cairo_move_to(p.cr, s * 94, 20);
    cairo_curve_to(p.cr, s * 100, 24, s * 100, 34, s * 94, 40);
    set_rgb(p.cr, shade(l.skin, 0.8));
    p.line(3);
    cairo_stroke(p.cr);
  }
}

void draw_face(Pen& p, const Look& l) {
  FaceShape f = face_shape(l);
  face_path(p.cr, f);
  set_rgb(p.cr, l.skin);
  cairo_fill_preserve(p.cr);
  p.outline(4);
}

void fringe(cairo_t* cr, const std::vector<std::pair<double, double>>& tips, bool round_tips, bool spiky);
std::vector<std::pair<double, double>> fringe_tips(const Look& l);

// The fringe's shadow on the forehead, and the cheek's on the far side.
void draw_face_shadow(Pen& p, const Look& l, const std::vector<std::pair<double, double>>& tips, bool round_tips) {
  cairo_t* cr = p.cr;
  cairo_save(cr);
  face_path(cr, face_shape(l));
  // Keeps the shadow on the skin; without the clip the moved fringe would also darken what lies
  // around the head.
  cairo_clip(cr);
  cairo_translate(cr, 4, 10);
  // The same fringe moved by (4, 10), so its lower edge peeps out under the real one drawn later.
  // It passes no spikes even for spiky hair, since the tufts stand away from the forehead.
  fringe(cr, tips, round_tips, false);
  set_rgb(cr, shade(l.skin, 0.72), 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
}

// One eye centred on (cx, 18); side -1 is the figure's right (the viewer's left).
void draw_eye(Pen& p, const Look& l, Expr e, int side) {
  cairo_t* cr = p.cr;
  const double cx = side * 40, cy = 20;
  // Half width, half height and the rise of the outer corner; a negative tilt lets that corner
  // droop, as in gentle eyes.
  double rx = 21, ry = 24, tilt = 0;
  if (l.eyes == "sharp") ry = 17, tilt = 7;
  else if (l.eyes == "narrow") ry = 9, rx = 20;
  else if (l.eyes == "sleepy") ry = 15;
  else if (l.eyes == "gentle") ry = 21, tilt = -3;
  // Scales the size chosen above, so a character's eye shape survives the mood: a narrow eye goes
  // from 9 to 11.25 high, still far below a round one.
  if (e == Expr::surprised) ry *= 1.25, rx *= 1.1;
  if (e == Expr::troubled) ry *= 0.9;
  const Rgb lash = shade(l.hair_col, 0.3);
  if (e == Expr::happy) {
    // A closed, smiling eye.
    cairo_move_to(cr, cx - rx, cy + 6);
    // The closed eye is a single arch. It uses the width but not the height or tilt, and returns
    // before an iris is drawn.
    cairo_curve_to(cr, cx - rx * 0.5, cy - 14, cx + rx * 0.5, cy - 14, cx + rx, cy + 6);
    set_rgb(cr, lash);
    p.line(7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  // The eye's opening: the upper lid rises to the outer corner by tilt;
  // an angry lid drops toward the nose.
  const double in_x = cx - side * rx, out_x = cx + side * rx;
  // Smaller is higher. Sharp eyes give an inner height of 4.9 and an outer one of -4, so the lid
  // climbs outward.
  double in_top = cy - ry + 4 - tilt * 0.3, out_top = cy - ry - tilt;
  // For a round eye the inner lid drops 13.2 and the outer 3.6, which makes the scowl.
  if (e == Expr::angry) in_top += ry * 0.55, out_top += ry * 0.15;
  if (l.eyes == "sleepy") in_top += 5, out_top += 5;
  auto opening = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, in_x, cy + 2);
    // The two tops are control points, not points on the lid, so the curve stays below them.
    cairo_curve_to(cr, in_x, in_top, out_x, out_top, out_x, cy - tilt * 0.4);
    cairo_curve_to(cr, out_x, cy + ry * 0.9, in_x, cy + ry * 0.9, in_x, cy + 2);
    cairo_close_path(cr);
  };
  opening();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  // The iris is often taller than the opening. The clip cuts it at the lids, so it looks partly
  // covered and not squashed.
  cairo_clip(cr);
  // Iris with a gradient from the lid's shadow to a light lower rim.
  double ix = cx + (e == Expr::troubled ? side * 3 : 0), iy = cy + 2;
  // The width is capped at 15.5 and the height held to at least 12. A narrow eye, 9 high,
  // therefore keeps an iris of 12 that the lids cut, and not a tiny dot.
  double irx = std::min(rx * 0.72, 15.5), iry = std::max(ry * 0.95, 12.0);
  if (e == Expr::surprised) irx *= 0.75, iry *= 0.75;
  // The gradient runs over exactly the iris's height, so it must be built after the changes for
  // surprise.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, iy - iry, 0, iy + iry);
  Rgb dark = shade(l.eye_col, 0.35), light = shade(l.eye_col, 1.6);
  cairo_pattern_add_color_stop_rgb(g, 0, dark.r, dark.g, dark.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, l.eye_col.r, l.eye_col.g, l.eye_col.b);
  cairo_pattern_add_color_stop_rgb(g, 1, light.r, light.g, light.b);
  ellipse(cr, ix, iy, irx, iry);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context keeps its own reference while the pattern is its source; this gives up ours, which
  // would otherwise leak.
  cairo_pattern_destroy(g);
  ellipse(cr, ix, iy + 1, irx * 0.45, iry * 0.5);
  set_rgb(cr, shade(l.eye_col, 0.2));
  cairo_fill(cr);
  // The offsets are not multiplied by side, so both eyes carry the highlight at the upper left,
  // where the light comes from.
  ellipse(cr, ix - irx * 0.35, iy - iry * 0.4, irx * 0.32, iry * 0.26);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  ellipse(cr, ix + irx * 0.35, iy + iry * 0.45, irx * 0.15, iry * 0.12);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  // The lid's shadow over the white.
  cairo_rectangle(cr, cx - rx - 2, cy - ry - 12, rx * 2 + 4, 12);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.08);
  cairo_fill(cr);
  // Ends the clip to the opening; the lash lies on that edge and beyond it and would be cut in
  // half.
  cairo_restore(cr);
  // Upper lash line, thick, with a flick at the outer corner; a thin lower line.
  cairo_new_path(cr);
  cairo_move_to(cr, in_x - side * 2, cy + 3);
  // Follows the upper lid 2 units higher and runs 6 past the outer corner, which gives the flick.
  cairo_curve_to(cr, in_x, in_top - 2, out_x, out_top - 2, out_x + side * 6, cy - tilt * 0.4 - 6);
  set_rgb(cr, lash);
  p.line(l.male ? 6 : 7.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - rx * 0.5, cy + ry * 0.9 - 1);
  // The lower line spans only the middle of the lid and leans outward by 4. It keeps the lash
  // colour set above.
  cairo_curve_to(cr, cx - rx * 0.2, cy + ry * 0.95, cx + rx * 0.2, cy + ry * 0.95, cx + rx * 0.5 + side * 4, cy + ry * 0.85);
  p.line(2.5);
  cairo_stroke(cr);
}

void draw_brows(Pen& p, const Look& l, Expr e) {
  for (int side : {-1, 1}) {
    // Heights at the nose end and the outer end; mid is added to the curve's two inner points, so
    // a negative value arches the brow upward. Angry brows have the low end at the nose, troubled
    // ones the high end.
    double inner_y = -16, outer_y = -20, mid = -6;
    if (e == Expr::angry) inner_y = -2, outer_y = -22, mid = -2;
    else if (e == Expr::troubled) inner_y = -30, outer_y = -14, mid = -3;
    else if (e == Expr::happy) inner_y = -22, outer_y = -22, mid = -6;
    else if (e == Expr::surprised) inner_y = -34, outer_y = -30, mid = -8;
    // Sharp-eyed characters frown slightly at rest. Tested for the normal face alone, so it does
    // not override the brows of a mood.
    if (l.eyes == "sharp" && e == Expr::normal) inner_y = -12, outer_y = -24;
    const double ix = side * 16, ox = side * 64;
    cairo_move_to(p.cr, ix, inner_y);
    cairo_curve_to(p.cr, side * 32, inner_y + mid, side * 50, outer_y + mid, ox, outer_y);
    set_rgb(p.cr, shade(l.hair_col, 0.45));
    p.line(l.male ? 8 : 5);
    cairo_set_line_cap(p.cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(p.cr);
  }
}

// Fills the current path as an open mouth with a detail inside it (the
// detail sets its own path and colour), then outlines it.
void open_mouth(Pen& p, const Rgb& inside, const Rgb& line, const std::function<void()>& detail) {
  cairo_t* cr = p.cr;
  set_rgb(cr, inside);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  // Holds the detail inside the lips, so it may be drawn larger than what should show.
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  // The callback lays a path and sets a colour; the fill is done here, inside the clip.
  detail();
  cairo_fill(cr);
  cairo_restore(cr);
  set_rgb(cr, line);
  p.line(3);
  cairo_stroke(cr);
}

void draw_mouth(Pen& p, const Look& l, Expr e) {
  cairo_t* cr = p.cr;
  const Rgb line = shade(l.skin, 0.35), inside = {0.55, 0.16, 0.2}, tongue = {0.93, 0.45, 0.5};
  cairo_new_path(cr);
  // There is no default case: a new Expr value would get no mouth until it is given one here.
  switch (e) {
    case Expr::happy:
      cairo_move_to(cr, -24, 82);
      cairo_curve_to(cr, -10, 86, 10, 86, 24, 82);
      cairo_curve_to(cr, 20, 104, -20, 104, -24, 82);
      cairo_close_path(cr);
      open_mouth(p, inside, line, [&] {
        // The tongue is centred below the lower lip, at y 104, so only its upper part shows
        // through the clip.
        ellipse(cr, 0, 104, 16, 10);
        set_rgb(cr, tongue);
      });
      break;
    case Expr::angry:
      polygon(cr, {{-20, 86}, {20, 86}, {14, 102}, {-14, 102}});
      open_mouth(p, inside, line, [&] {
        // Starts 2 above the mouth's top edge; the clip trims it to a strip from y 86 to 91.
        cairo_rectangle(cr, -22, 84, 44, 7);  // clenched teeth
        cairo_set_source_rgb(cr, 1, 1, 1);
      });
      break;
    case Expr::troubled:
      cairo_move_to(cr, -16, 92);
      cairo_curve_to(cr, -10, 86, -4, 86, 0, 90);
      cairo_curve_to(cr, 4, 94, 10, 94, 16, 88);
      set_rgb(cr, line);
      p.line(3.5);
      cairo_stroke(cr);
      break;
    case Expr::surprised:
      ellipse(cr, 0, 94, 8, 10);
      set_rgb(cr, inside);
      cairo_fill_preserve(cr);
      set_rgb(cr, line);
      p.line(3);
      cairo_stroke(cr);
      break;
    case Expr::normal:
      cairo_move_to(cr, -13, 87);
      cairo_curve_to(cr, -6, 92, 6, 92, 13, 87);
      set_rgb(cr, line);
      p.line(3.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      break;
  }
}

void draw_features(Pen& p, const Look& l, Expr e) {
  cairo_t* cr = p.cr;
  // Cheeks: a soft blush, stronger when happy or troubled.
  double blush = l.male ? 0.12 : 0.28;
  // Goes from 0.12 to 0.24 for male looks and from 0.28 to 0.40 for the others.
  if (e == Expr::happy || e == Expr::troubled) blush += 0.12;
  for (int s : {-1, 1}) {
    // The gradient reaches zero alpha at radius 24, the radius of the circle filled with it, so
    // the blush has no visible rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(s * 60, 58, 0, s * 60, 58, 24);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.45, 0.5, blush);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.45, 0.5, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, s * 60, 58, 24, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  draw_eye(p, l, e, -1);
  draw_eye(p, l, e, 1);
  draw_brows(p, l, e);
  // The nose: a small shadow line.
  cairo_move_to(cr, 3, 50);
  cairo_line_to(cr, -3, 62);
  set_rgb(cr, shade(l.skin, 0.6));
  p.line(3);
  cairo_stroke(cr);
  draw_mouth(p, l, e);
}

// The signs drawn over the hair: sweat when troubled, a vein when angry.
void draw_marks(Pen& p, Expr e) {
  cairo_t* cr = p.cr;
  if (e == Expr::troubled) {
    // A drop of sweat at the temple.
    cairo_move_to(cr, 82, -6);
    cairo_curve_to(cr, 72, 14, 74, 26, 84, 26);
    cairo_curve_to(cr, 94, 26, 96, 14, 82, -6);
    cairo_set_source_rgba(cr, 0.6, 0.85, 1, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.2, 0.45, 0.7, 1);
    p.line(2.5);
    cairo_stroke(cr);
  }
  if (e == Expr::angry) {
    // The cross-shaped vein of anger.
    cairo_save(cr);
    cairo_translate(cr, 72, -56);
    cairo_scale(cr, 1.5, 1.5);
    for (int k = 0; k < 4; ++k) {
      // The turns add up, so each pass lays the same bracket a quarter further round. Points are
      // placed when added, so the four brackets form one path for both strokes.
      cairo_rotate(cr, kPi / 2);
      cairo_move_to(cr, 4, 4);
      cairo_curve_to(cr, 6, 10, 12, 10, 14, 6);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);  // an edge that reads over dark hair
    // Wide white first, then narrow red over the same path. The scale of 1.5 applies to the widths
    // too, so 7 becomes 10.5 figure units.
    p.line(7);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.15);
    p.line(3.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

// --- hair --------------------------------------------------------------------

Rgb hair_ink(const Look& l) { return shade(l.hair_col, 0.35); }

// Hair in its colour; with shadow, the side away from the light darker.
void hair_fill(Pen& p, const Look& l, bool shadow = true) {
  set_rgb(p.cr, l.hair_col);
  cairo_fill_preserve(p.cr);
  if (shadow) shade_path(p.cr, -140, 140, 0.22);
  Rgb ink = p.ink;
  // The pen is shared with the other steps, so the hair's dark tone is lent to it and the former
  // ink put back afterwards.
  p.ink = hair_ink(l);
  p.outline(4);
  p.ink = ink;
}

// Hair that hangs behind the head and shoulders.
void draw_back_hair(Pen& p, const Look& l) {
  cairo_t* cr = p.cr;
  const std::string& h = l.hair;
  cairo_new_path(cr);
  if (h == "long" || h == "hime" || h == "wavy") {
    // Length of the hair and half the width at its ends; hime is cut straight and narrower than
    // long.
    double len = h == "wavy" ? 470 : 520, w = h == "hime" ? 128 : 140;
    cairo_move_to(cr, -108, -40);
    cairo_curve_to(cr, -130, 120, -w - 10, 300, -w, len);
    if (h == "wavy") {
      for (int i = 0; i < 4; ++i) {
        // Four scallops of w / 2 each close the hem from -w to w: with w 140 they start at -140,
        // -70, 0 and 70.
        double x0 = -w + i * w / 2, x1 = x0 + w / 2;
        cairo_curve_to(cr, x0 + 10, len + 30, x1 - 10, len + 30, x1, len);
      }
    } else {
      cairo_curve_to(cr, -w / 2, len + 18, w / 2, len + 18, w, len);
    }
    cairo_curve_to(cr, w + 10, 300, 130, 120, 108, -40);
    cairo_close_path(cr);
    hair_fill(p, l);
  } else if (h == "bob") {
    cairo_move_to(cr, -112, -40);
    cairo_curve_to(cr, -126, 40, -124, 110, -112, 130);
    cairo_curve_to(cr, -60, 140, 60, 140, 112, 130);
    cairo_curve_to(cr, 124, 110, 126, 40, 112, -40);
    cairo_close_path(cr);
    hair_fill(p, l);
  } else if (h == "ponytail") {
    // Hangs on one side only, the viewer's right, beginning behind the crown.
    cairo_move_to(cr, 40, -110);
    cairo_curve_to(cr, 170, -120, 200, 40, 180, 240);
    cairo_curve_to(cr, 172, 300, 150, 330, 140, 340);
    cairo_curve_to(cr, 150, 250, 130, 60, 60, -40);
    cairo_close_path(cr);
    hair_fill(p, l);
  } else if (h == "twin") {
    for (int s : {-1, 1}) {
      // Each tail is filled on its own, because hair_fill uses up the path.
      cairo_new_path(cr);
      cairo_move_to(cr, s * 80, -70);
      cairo_curve_to(cr, s * 170, -60, s * 190, 120, s * 170, 330);
      cairo_curve_to(cr, s * 165, 370, s * 150, 390, s * 140, 400);
      cairo_curve_to(cr, s * 150, 250, s * 120, 60, s * 90, -10);
      cairo_close_path(cr);
      hair_fill(p, l);
    }
  } else if (h != "bald") {
    // A short cut still shows a little behind the ears.
    ellipse(cr, 0, -18, 112, 108);
    hair_fill(p, l);
  }
}

// The fringe: locks hanging from the crown over the forehead. tips gives
// each lock's x and how far down it reaches.
void fringe(cairo_t* cr, const std::vector<std::pair<double, double>>& tips, bool round_tips, bool spiky) {
  // Crown, from the left temple over the top to the right temple; a spiky
  // cut throws tufts out all round it, swept back from the face.
  cairo_new_path(cr);
  cairo_move_to(cr, -108, 30);
  if (spiky) {
    // Nineteen points alternate between the base radius of 110 and tufts of up to 150, the longest
    // at the top, where t is 0.5.
    const int n = 9;
    for (int k = 0; k <= 2 * n; ++k) {
      double t = double(k) / (2 * n), a = kPi * (1.02 + 0.96 * t);
      double r = k % 2 ? 150 - 18 * std::abs(t - 0.5) : 110;
      // Turns each tuft away from the top: about -0.16 radians for the first on the left and the
      // same the other way on the right.
      double lean = k % 2 ? (t - 0.5) * 0.35 : 0;
      cairo_line_to(cr, r * std::cos(a + lean), -24 + r * std::sin(a + lean) * 1.02);
    }
    cairo_line_to(cr, 108, 30);
  } else {
    cairo_curve_to(cr, -122, -60, -80, -138, 0, -138);
    cairo_curve_to(cr, 80, -138, 122, -60, 108, 30);
  }
  // Locks from right to left along the forehead.
  double prev_x = 108, prev_y = 30;
  // The crown has just ended at the right temple, so the tips are walked backward. They must be
  // listed from left to right, or the outline would cross itself.
  for (auto it = tips.rbegin(); it != tips.rend(); ++it) {
    double x = it->first, y = it->second;
    // The gap between two locks lies halfway across and 26 above the higher tip: from (60, -6) to
    // (30, -6) it is (45, -32).
    double notch_x = (prev_x + x) / 2, notch_y = std::min(prev_y, y) - 26;
    if (round_tips) {
      cairo_curve_to(cr, prev_x, prev_y - 10, notch_x + 6, notch_y, notch_x, notch_y);
      cairo_curve_to(cr, notch_x - 4, notch_y + 10, x + 8, y, x, y);
    } else {
      cairo_line_to(cr, notch_x, notch_y);
      cairo_line_to(cr, x, y);
    }
    prev_x = x, prev_y = y;
  }
  // Returns to the left temple, where the crown began.
  cairo_curve_to(cr, -100, 0, -106, 20, -108, 30);
  cairo_close_path(cr);
}

// Both the fringe and its shadow on the forehead take their tips from here, so the two agree. Keep
// each list in rising x, and remember that a larger y hangs lower: hime is nearly level, while
// swept falls toward the right.
std::vector<std::pair<double, double>> fringe_tips(const Look& l) {
  const std::string& h = l.hair;
  if (h == "hime") return {{-96, -4}, {-60, -6}, {-30, -6}, {0, -6}, {30, -6}, {60, -6}, {96, -4}};
  if (h == "swept") return {{-96, 10}, {-62, -2}, {-30, 4}, {6, 14}, {44, 26}, {82, 40}};
  if (h == "spiky") return {{-98, 40}, {-66, 10}, {-34, 22}, {0, 6}, {34, 24}, {66, 8}, {98, 40}};
  if (h == "wavy" || h == "bob") return {{-96, 30}, {-58, 2}, {-20, 8}, {20, 4}, {58, 8}, {96, 30}};
  if (h == "short" && l.male) return {{-96, 8}, {-60, -4}, {-24, 4}, {12, -6}, {50, 2}, {92, 12}};
  // Left for long, ponytail, twin and bun, and for short hair on looks that are not male.
  return {{-98, 30}, {-64, 0}, {-30, 10}, {4, -2}, {36, 10}, {68, 2}, {98, 30}};
}

void draw_front_hair(Pen& p, const Look& l) {
  cairo_t* cr = p.cr;
  const std::string& h = l.hair;
  if (h == "bald") {
    // A shaven crown: the skin's own shine.
    cairo_arc(cr, -30, -80, 26, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    return;
  }
  bool round_tips = h == "wavy" || h == "bob";
  const auto tips = fringe_tips(l);
  fringe(cr, tips, round_tips, h == "spiky");
  hair_fill(p, l, false);
  // A darker strand line down into each lock.
  for (const auto& [x, y] : tips) {
    // Strands start closer together at the crown, at 0.55 of the tip's x, and fan out, ending 14
    // short of the tip. They gather in one path for a single stroke.
    cairo_move_to(cr, x * 0.55, -96);
    cairo_curve_to(cr, x * 0.8, -60, x * 0.95, -30, x * 0.98, y - 14);
  }
  set_rgb(cr, shade(l.hair_col, 0.62));
  p.line(3);
  cairo_stroke(cr);
  // The shine across the crown.
  cairo_new_path(cr);
  // Covers the upper left of the crown up to the very top, the side the light falls on.
  cairo_arc(cr, 0, -30, 92, kPi * 1.18, kPi * 1.5);
  set_rgb(cr, shade(l.hair_col, 1.7), 0.7);
  p.line(9);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  if (!l.male && (h == "long" || h == "hime" || h == "twin" || h == "ponytail" || h == "short")) {
    // Locks in front of the ears.
    for (int s : {-1, 1}) {
      cairo_new_path(cr);
      cairo_move_to(cr, s * 100, -20);
      // The locks are drawn after the face and ears and so lie over them. Hime locks end at 150,
      // the others at 130.
      cairo_curve_to(cr, s * 116, 40, s * 112, 110, s * (h == "hime" ? 108 : 98), h == "hime" ? 150 : 130);
      cairo_curve_to(cr, s * 92, 100, s * 88, 30, s * 84, -10);
      cairo_close_path(cr);
      hair_fill(p, l);
    }
  }
  if (h == "bun") {
    cairo_new_path(cr);
    ellipse(cr, 0, -150, 48, 40);
    hair_fill(p, l);
  }
}

// --- body ------------------------------------------------------------------

double shoulder_w(const Look& l) {
  // Half the width across the shoulders. Size is tested before sex, so a big look is 240 either
  // way, and male only decides between 214 and 188 when neither size is set. With both sizes
  // given, big wins.
  return l.big ? 240 : l.small ? 172 : l.male ? 214 : 188; }

// sw is half the shoulder width, and waist and hip are shares of it: at 188 a waist that is not
// male is about 128. The outline ends at y 1600, which also limits the clothes clipped to it.
void torso_path(cairo_t* cr, double sw, bool male) {
  const double waist = sw * (male ? 0.8 : 0.68), hip = sw * (male ? 0.82 : 0.8);
  cairo_new_path(cr);
  cairo_move_to(cr, -40, 168);
  cairo_curve_to(cr, -sw * 0.6, 178, -sw * 0.95, 196, -sw, 260);
  cairo_curve_to(cr, -sw * 1.02, 330, -sw * 0.92, 420, -sw * 0.88, 470);
  cairo_curve_to(cr, -sw * 0.8, 560, -waist, 600, -waist, 660);
  cairo_curve_to(cr, -waist, 740, -hip, 800, -hip, 880);
  cairo_line_to(cr, -hip, 1600);
  cairo_line_to(cr, hip, 1600);
  cairo_line_to(cr, hip, 880);
  cairo_curve_to(cr, hip, 800, waist, 740, waist, 660);
  cairo_curve_to(cr, waist, 600, sw * 0.8, 560, sw * 0.88, 470);
  cairo_curve_to(cr, sw * 0.92, 420, sw * 1.02, 330, sw, 260);
  cairo_curve_to(cr, sw * 0.95, 196, sw * 0.6, 178, 40, 168);
  cairo_close_path(cr);
}

// An arm hanging at the side: sleeve, cuff and hand.
void draw_arm(Pen& p, const Look& l, int s) {
  cairo_t* cr = p.cr;
  // long_sleeve is kept as a number but used as a yes or no; it pushes the outer edge out by 30
  // toward the wrist.
  const double sw = shoulder_w(l), w = l.male ? 66 : 56, long_sleeve = l.clothes == "kimono" || l.clothes == "robe";
  // Middle lines of the arm at shoulder, elbow and wrist, mirrored by s. With sw 188 and w 56 they
  // are 162.8, 196 and 182, so the arm bows outward a little.
  const double sx = s * (sw - w * 0.45), ex = s * (sw + 8), wx = s * (sw - 6);
  cairo_new_path(cr);
  cairo_move_to(cr, sx - s * w * 0.55, 250);
  cairo_curve_to(cr, sx - s * w * 0.3, 190, sx + s * w * 0.6, 200, sx + s * w * 0.6, 280);
  cairo_curve_to(cr, ex + s * w * 0.55, 420, ex + s * (w * 0.5 + (long_sleeve ? 30 : 0)), 600, wx + s * w * 0.5, 780);
  cairo_line_to(cr, wx - s * w * 0.5, 790);
  cairo_curve_to(cr, ex - s * w * 0.5, 600, sx - s * w * 0.5, 420, sx - s * w * 0.55, 250);
  cairo_close_path(cr);
  // The arm on the viewer's right is turned from the light.
  Rgb sleeve = s > 0 ? shade(l.cloth_col, 0.84) : l.cloth_col;
  p.fill_outline(sleeve, 4);
  // Hand after sleeve and cuff after hand: the cuff hides the place where the two meet.
  ellipse(cr, wx + s * 2, 812, w * 0.38, 40);
  p.fill_outline(l.skin, 3.5);
  band(cr, wx - s * w * 0.52, 780, wx + s * w * 0.52, 770, 22);
  p.fill_outline(l.trim_col, 3);
}

void draw_neck(Pen& p, const Look& l) {
  cairo_t* cr = p.cr;
  cairo_new_path(cr);
  // Longer than what will show: the clothes cover the foot and the face covers the top, so neither
  // end needs to fit exactly.
  cairo_move_to(cr, -30, 96);
  cairo_line_to(cr, -34, 200);
  cairo_line_to(cr, 34, 200);
  cairo_line_to(cr, 30, 96);
  cairo_close_path(cr);
  p.fill_outline(l.skin, 3.5);
  // The chin's shadow.
  cairo_move_to(cr, -32, 110);
  cairo_curve_to(cr, -10, 140, 10, 140, 32, 110);
  cairo_line_to(cr, 32, 100);
  cairo_line_to(cr, -32, 100);
  cairo_close_path(cr);
  set_rgb(cr, shade(l.skin, 0.8));
  cairo_fill(cr);
}

void band(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
  // The two ends must differ, since their distance divides. w is the whole thickness: from (0, 0)
  // to (10, 0) with w 4 the corners lie at y 2 and -2.
  double dx = x1 - x0, dy = y1 - y0, n = std::hypot(dx, dy);
  double ox = -dy / n * w / 2, oy = dx / n * w / 2;
  // Drops whatever path was pending, so each band has to be filled before the next is laid.
  cairo_new_path(cr);
  cairo_move_to(cr, x0 + ox, y0 + oy);
  cairo_line_to(cr, x1 + ox, y1 + oy);
  cairo_line_to(cr, x1 - ox, y1 - oy);
  cairo_line_to(cr, x0 - ox, y0 - oy);
  cairo_close_path(cr);
}

void draw_clothes(Pen& p, const Look& l) {
  cairo_t* cr = p.cr;
  const double sw = shoulder_w(l);
  const std::string& c = l.clothes;
  const Rgb dark = shade(l.cloth_col, 0.78);
  if (c == "hoodie") {
    // The hood lies behind the neck.
    ellipse(cr, 0, 190, 110, 40);
    p.fill_outline(dark, 4);
  }
  torso_path(cr, sw, l.male);
  set_rgb(cr, l.cloth_col);
  cairo_fill_preserve(cr);
  shade_path(cr, -sw, sw, 0.16);
  p.outline(4);
  cairo_save(cr);
  // The torso's outline is laid again as a clip. The details below may then be plain oversized
  // rectangles and still end at the body's edge.
  torso_path(cr, sw, l.male);
  cairo_clip(cr);
  if (c == "jacket" || c == "coat") {
    // The shirt in the open front, then the lapels.
    cairo_move_to(cr, -60, 170);
    cairo_line_to(cr, 0, c == "coat" ? 420 : 340);
    cairo_line_to(cr, 60, 170);
    cairo_close_path(cr);
    p.fill_outline(c == "coat" ? shade(l.trim_col, 0.55) : l.trim_col, 3.5);
    for (int s : {-1, 1}) {
      cairo_move_to(cr, s * 44, 170);
      cairo_line_to(cr, s * (c == "coat" ? 150 : 110), c == "coat" ? 150 : 190);
      cairo_line_to(cr, s * (c == "coat" ? 120 : 84), 300);
      // The lapels meet 10 below the shirt's point and so cover it.
      cairo_line_to(cr, 0, c == "coat" ? 430 : 350);
      cairo_close_path(cr);
      p.fill_outline(c == "coat" ? l.trim_col : dark, 3.5);
    }
    if (c == "jacket") {
      // The front seam starts where the jacket's lapels meet.
      band(cr, 0, 350, 0, 1600, 6);
      set_rgb(cr, dark);
      cairo_fill(cr);
    }
  } else if (c == "kimono" || c == "robe") {
    // Crossed collars, left over right, and the sash.
    band(cr, -50, 168, 40, 420, 30);
    p.fill_outline(l.trim_col, 3.5);
    band(cr, 56, 168, -60, 470, 30);
    p.fill_outline(l.trim_col, 3.5);
    if (c == "robe") {
      // The robe's sash runs slantwise from shoulder to hip; the kimono's lies level, with a
      // darker cord along its middle.
      band(cr, -sw, 250, sw, 760, 60);
      p.fill_outline(shade(l.trim_col, 0.9), 3.5);
    } else {
      cairo_rectangle(cr, -sw - 10, 600, 2 * sw + 20, 90);
      p.fill_outline(l.trim_col, 3.5);
      cairo_rectangle(cr, -sw - 10, 636, 2 * sw + 20, 14);
      set_rgb(cr, shade(l.trim_col, 0.7));
      cairo_fill(cr);
    }
  } else if (c == "hoodie") {
    for (int s : {-1, 1}) {
      cairo_move_to(cr, s * 26, 210);
      cairo_curve_to(cr, s * 30, 260, s * 24, 300, s * 28, 340);
      set_rgb(cr, l.trim_col);
      p.line(6);
      cairo_stroke(cr);
      ellipse(cr, s * 28, 344, 7, 9);
      p.fill_outline(l.trim_col, 2.5);
    }
    cairo_rectangle(cr, -sw * 0.6, 720, sw * 1.2, 140);
    p.fill_outline(dark, 3.5);
  } else if (c == "uniform") {
    cairo_rectangle(cr, -48, 160, 96, 44);
    p.fill_outline(l.trim_col, 3.5);
    band(cr, 0, 204, 0, 1600, 10);
    set_rgb(cr, shade(l.trim_col, 0.8));
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
      ellipse(cr, -18, 250 + i * 110, 7, 7);
      p.fill_outline(l.trim_col, 2.5);
    }
    for (int s : {-1, 1}) {
      cairo_move_to(cr, s * 70, 196);
      cairo_line_to(cr, s * (sw - 6), 214);
      cairo_line_to(cr, s * (sw + 4), 262);
      cairo_line_to(cr, s * 90, 236);
      cairo_close_path(cr);
      p.fill_outline(l.trim_col, 3.5);
    }
  } else if (c == "dress") {
    // A scooped neckline with a frill, and a ribbon.
    cairo_move_to(cr, -90, 172);
    cairo_curve_to(cr, -70, 270, 70, 270, 90, 172);
    cairo_close_path(cr);
    // The neckline is skin painted over the cloth, and the frill's broad stroke then hides the
    // border between them.
    p.fill_outline(l.skin, 3.5);
    cairo_move_to(cr, -96, 170);
    cairo_curve_to(cr, -74, 282, 74, 282, 96, 170);
    set_rgb(cr, l.trim_col);
    p.line(14);
    cairo_stroke(cr);
    for (int s : {-1, 1}) {
      cairo_move_to(cr, 0, 262);
      cairo_line_to(cr, s * 42, 240);
      cairo_line_to(cr, s * 42, 290);
      cairo_close_path(cr);
      p.fill_outline(shade(l.emblem_col, 1.0), 3);
    }
    ellipse(cr, 0, 264, 10, 10);
    p.fill_outline(shade(l.emblem_col, 0.8), 3);
  }
  // Below the waist: trousers under a belt, a hoodie's ribbed hem.
  if (c == "jacket" || c == "uniform" || (c == "hoodie" && l.male)) {
    // The rectangle is wider and longer than the body and is cut by the clip. It precedes the
    // belt, whose lower edge at 700 closes the join.
    cairo_rectangle(cr, -sw - 20, 700, 2 * sw + 40, 1000);
    set_rgb(cr, shade(l.cloth_col, c == "uniform" ? 0.7 : 0.45));
    cairo_fill(cr);
    band(cr, 0, 700, 0, 1600, 4);
    set_rgb(cr, shade(l.cloth_col, 0.3));
    cairo_fill(cr);
  }
  if (c == "jacket" || c == "uniform" || c == "coat") {
    // Covers y 662 to 700, down to the top of the trousers. A coat has no trousers but still gets
    // a belt, in a darker shade of its cloth.
    cairo_rectangle(cr, -sw - 20, 662, 2 * sw + 40, 38);
    p.fill_outline(c == "coat" ? shade(l.cloth_col, 0.6) : Rgb{0.18, 0.14, 0.12}, 3.5);
    cairo_rectangle(cr, -22, 664, 44, 34);
    p.fill_outline({0.85, 0.7, 0.3}, 3);
  } else if (c == "hoodie") {
    cairo_rectangle(cr, -sw - 20, 660, 2 * sw + 40, 44);
    p.fill_outline(l.trim_col, 3.5);
  }
  // The skirt must come after the clip is lifted, because it spreads wider than the torso.
  cairo_restore(cr);
  if (c == "dress") {
    // The skirt flares from the waist, with a sash over the seam.
    const double waist = sw * 0.68, flare = sw * 1.05;
    cairo_new_path(cr);
    cairo_move_to(cr, -waist, 650);
    cairo_curve_to(cr, -waist - 30, 760, -flare, 900, -flare - 20, 1600);
    cairo_line_to(cr, flare + 20, 1600);
    cairo_curve_to(cr, flare, 900, waist + 30, 760, waist, 650);
    cairo_close_path(cr);
    set_rgb(cr, l.cloth_col);
    cairo_fill_preserve(cr);
    shade_path(cr, -flare, flare, 0.16);
    p.outline(4);
    for (int k = -2; k <= 2; ++k) {  // the pleats
      // Five pleats spread downward with the skirt: at sw 188 the outermost goes from about 89 at
      // y 700 to about 178 at the foot.
      cairo_move_to(cr, k * waist * 0.35, 700);
      cairo_line_to(cr, k * flare * 0.45, 1600);
    }
    set_rgb(cr, shade(l.cloth_col, 0.75));
    p.line(3);
    cairo_stroke(cr);
    // Lies across y 650, where the skirt begins, and hides that edge.
    cairo_rectangle(cr, -waist - 6, 628, 2 * waist + 12, 40);
    p.fill_outline(l.trim_col, 3.5);
  }
}

// Shoulder-level details drawn over the clothes.
void draw_neck_extras(Pen& p, const Look& l) {
  cairo_t* cr = p.cr;
  if (l.extra.count("beads")) {
    for (int i = 0; i <= 14; ++i) {
      // Fifteen beads on the lower half of an oval. Bead 7 gets an angle of half a turn's half, so
      // it hangs lowest, at (0, 310), and is the gold one.
      double a = kPi * (0.08 + 0.84 * i / 14.0);
      ellipse(cr, 100 * std::cos(a), 190 + 120 * std::sin(a), 11, 11);
      p.fill_outline(i == 7 ? Rgb{0.85, 0.65, 0.2} : Rgb{0.35, 0.18, 0.1}, 2.5);
    }
  }
}

// --- extras on the head -------------------------------------------------------

void flower(Pen& p, double cx, double cy, double r, const Rgb& col) {
  cairo_t* cr = p.cr;
  for (int k = 0; k < 5; ++k) {
    // The first petal points straight up and the others follow a fifth of a turn apart; the yellow
    // centre comes last to cover where they meet.
    double a = -kPi / 2 + k * 2 * kPi / 5;
    ellipse(cr, cx + r * 0.55 * std::cos(a), cy + r * 0.55 * std::sin(a), r * 0.48, r * 0.48);
    p.fill_outline(col, 2.5);
  }
  ellipse(cr, cx, cy, r * 0.3, r * 0.3);
  p.fill_outline({1, 0.85, 0.3}, 2);
}

void draw_head_extras(Pen& p, const Look& l) {
  cairo_t* cr = p.cr;
  // The tests are independent, so a look may wear several extras. Their order in the code, not in
  // the table, decides which lies on top: a crown covers flowers, for instance.
  const auto& x = l.extra;
  if (x.count("scar")) {
    cairo_move_to(cr, -66, 40);
    cairo_line_to(cr, -38, 72);
    cairo_move_to(cr, -62, 62);
    cairo_line_to(cr, -52, 50);
    set_rgb(cr, {0.7, 0.3, 0.3});
    p.line(4);
    cairo_stroke(cr);
  }
  if (x.count("beard")) {
    cairo_move_to(cr, -60, 96);
    cairo_curve_to(cr, -40, 150, 40, 150, 60, 96);
    cairo_curve_to(cr, 40, 116, -40, 116, -60, 96);
    cairo_close_path(cr);
    hair_fill(p, l);
  }
  if (x.count("glasses")) {
    for (int s : {-1, 1}) {
      cairo_new_path(cr);
      ellipse(cr, s * 40, 20, 30, 24);
      // The lens is nearly clear, so the eyes already drawn stay visible.
      cairo_set_source_rgba(cr, 0.8, 0.9, 1, 0.18);
      cairo_fill_preserve(cr);
      set_rgb(cr, {0.25, 0.2, 0.3});
      p.line(4);
      cairo_stroke(cr);
    }
    cairo_move_to(cr, -10, 16);
    cairo_curve_to(cr, -4, 10, 4, 10, 10, 16);
    p.line(4);
    cairo_stroke(cr);
  }
  if (x.count("headband")) {
    cairo_new_path(cr);
    // Radius 104 lies just outside the skull's 100, so the band sits on the hair from temple to
    // temple.
    cairo_arc(cr, 0, -20, 104, kPi * 1.05, kPi * 1.95);
    cairo_set_source_rgb(cr, 0.78, 0.16, 0.16);
    p.line(18);
    cairo_stroke(cr);
    cairo_move_to(cr, -100, -50);
    cairo_curve_to(cr, -150, -40, -170, 0, -190, 30);
    cairo_move_to(cr, -100, -44);
    cairo_curve_to(cr, -140, -10, -150, 30, -160, 60);
    p.line(12);
    cairo_stroke(cr);
  }
  if (x.count("goggles")) {
    cairo_new_path(cr);
    // The strap and lenses sit above the brow, as goggles pushed up, and leave the eyes free.
    cairo_arc(cr, 0, -20, 106, kPi * 1.1, kPi * 1.9);
    set_rgb(cr, {0.25, 0.22, 0.2});
    p.line(12);
    cairo_stroke(cr);
    for (int s : {-1, 1}) {
      cairo_new_path(cr);
      ellipse(cr, s * 36, -92, 30, 24);
      p.fill_outline({0.55, 0.5, 0.45}, 4);
      ellipse(cr, s * 36, -92, 20, 15);
      set_rgb(cr, {0.45, 0.8, 0.95});
      cairo_fill(cr);
      ellipse(cr, s * 36 - 7, -97, 6, 4);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill(cr);
    }
  }
  if (x.count("clip")) {
    cairo_save(cr);
    cairo_translate(cr, 76, -62);
    // Turned about the clip's own centre, which was moved to the origin first.
    cairo_rotate(cr, 0.5);
    cairo_rectangle(cr, -20, -6, 40, 12);
    p.fill_outline(l.emblem_col, 3);
    cairo_restore(cr);
  }
  if (x.count("bell")) {
    ellipse(cr, 80, -60, 16, 16);
    p.fill_outline({0.95, 0.75, 0.2}, 3);
    cairo_move_to(cr, 70, -56);
    cairo_line_to(cr, 90, -56);
    set_rgb(cr, {0.5, 0.35, 0.1});
    p.line(3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    flower(p, 102, -84, 18, {0.95, 0.45, 0.3});
  }
  if (x.count("ribbon")) {
    for (int s : {-1, 1}) {
      cairo_move_to(cr, 86, -98);
      cairo_line_to(cr, 86 + s * 40, -130);
      cairo_line_to(cr, 86 + s * 44, -70);
      cairo_close_path(cr);
      p.fill_outline(l.trim_col, 3);
    }
    ellipse(cr, 86, -98, 10, 10);
    p.fill_outline(shade(l.trim_col, 0.8), 3);
  }
  if (x.count("flowers")) {
    const bool crown = l.code.size() > 4;  // the blossoming form wears a wreath
    flower(p, -84, -86, 24, {1, 1, 1});
    flower(p, 88, -70, 20, shade(l.emblem_col, 1.3));
    // Five blossoms 30 apart follow the curve of the head: the middle one at y -126, the outer
    // ones at -110.
    if (crown)
      for (int k = 0; k < 5; ++k) flower(p, -60 + k * 30, -126 + std::abs(k - 2) * 8, 20, k % 2 ? Rgb{1, 1, 1} : l.emblem_col);
  }
  if (x.count("horns")) {
    // A dragon's horns sweeping up and back, with ridged bands.
    for (int s : {-1, 1}) {
      cairo_new_path(cr);
      cairo_move_to(cr, s * 56, -104);
      cairo_curve_to(cr, s * 60, -170, s * 110, -230, s * 190, -250);
      cairo_curve_to(cr, s * 130, -214, s * 104, -160, s * 96, -92);
      cairo_close_path(cr);
      p.fill_outline({0.78, 0.88, 1.0}, 4);
      for (int k = 1; k <= 3; ++k) {
        double t = k / 4.0;
        // Squaring t roughly follows the horn's bend, which goes up before it goes out: at t 0.5
        // the ridge starts at x 89.5, y -177. The ridges shorten toward the tip.
        double ax = s * (56 + (190 - 56) * t * t), ay = -104 - 146 * t;
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, ax + s * (40 - 30 * t), ay + 10 + 8 * t);
      }
      set_rgb(cr, {0.35, 0.5, 0.75});
      p.line(3);
      cairo_stroke(cr);
    }
  }
  if (x.count("crown")) {
    cairo_move_to(cr, -60, -118);
    cairo_line_to(cr, -66, -180);
    cairo_line_to(cr, -32, -146);
    cairo_line_to(cr, 0, -196);
    cairo_line_to(cr, 32, -146);
    cairo_line_to(cr, 66, -180);
    cairo_line_to(cr, 60, -118);
    cairo_close_path(cr);
    p.fill_outline({0.96, 0.78, 0.22}, 4);
    for (int k = -1; k <= 1; ++k) {
      ellipse(cr, k * 34, -132, 7, 7);
      // The middle stone, k 0, is red and its neighbours are blue.
      p.fill_outline(k ? Rgb{0.2, 0.5, 0.9} : Rgb{0.9, 0.15, 0.2}, 2);
    }
  }
  if (x.count("earring")) {
    cairo_move_to(cr, -98, 50);
    cairo_line_to(cr, -98, 64);
    set_rgb(cr, {0.85, 0.7, 0.2});
    p.line(3);
    cairo_stroke(cr);
    ellipse(cr, -98, 72, 7, 9);
    p.fill_outline({0.95, 0.8, 0.25}, 2.5);
  }
}

// Must be drawn first, as it glows behind the figure. The gradient fades to nothing at radius 300,
// the edge of the shape it fills, so no border shows.
void draw_aura(cairo_t* cr, const Look& l) {
  if (!l.extra.count("aura")) return;
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 40, 60, 0, 40, 300);
  Rgb c = l.emblem_col;
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  ellipse(cr, 0, 40, 300, 300);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

}  // namespace

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  cairo_new_path(cr);
  // Without a current point cairo treats the first line_to as a move_to, so the first corner needs
  // no special case.
  for (const auto& [x, y] : pts) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
}

void set_rgb(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Up to 1 the factor darkens by multiplying; above 1 it mixes toward white, fully at 2 and beyond.
// A channel of 0.4 becomes 0.2 with k 0.5 and 0.7 with k 1.5.
Rgb shade(const Rgb& c, double k) {
  if (k <= 1) return {c.r * k, c.g * k, c.b * k};
  double t = std::min(k - 1, 1.0);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t};
}

// If the file cannot be read, out keeps its old content. A bad row stops the load and leaves the
// rows before it in out.
bool load_looks(const std::string& data_dir, std::vector<Look>& out, std::string& err) {
  const std::string path = data_dir + "/chr/looks.tsv";
  std::vector<TsvRow> rows;
  if (!read_tsv(path, rows, err)) return false;
  out.clear();
  for (const TsvRow& r : rows) {
    Look l;
    std::string why;
    if (!read_look(r, l, why)) return err = path + ":" + std::to_string(r.line) + ": " + why, false;
    // look_find returns the first match, so a second row with the same code could never be
    // reached.
    if (look_find(out, l.code)) return err = path + ":" + std::to_string(r.line) + ": code given twice", false;
    out.push_back(l);
  }
  return true;
}

// Returns nullptr for an unknown code. The pointer leads into the vector and is good only until
// the vector is changed.
const Look* look_find(const std::vector<Look>& looks, const std::string& code) {
  for (const Look& l : looks)
    if (l.code == code) return &l;
  return nullptr;
}

// The caller places and scales the context beforehand and passes the matching px, which affects
// only how thin lines may get. The head is at the origin.
void draw_figure(cairo_t* cr, const Look& l, Expr e, double px, bool chibi) {
  Pen p{cr, px, {0.16, 0.1, 0.12}};
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  draw_aura(cr, l);
  draw_back_hair(p, l);
  cairo_save(cr);
  if (chibi) {
    // A small, round body under the full-sized head.
    cairo_translate(cr, 0, 100);
    // Scaling about y 100 keeps the neck at the head: y 660 moves to about 335 while y 100 stays.
    // The inner save confines this to the body, so the head keeps its size.
    cairo_scale(cr, 0.6, 0.42);
    cairo_translate(cr, 0, -100);
  }
  draw_neck(p, l);
  draw_clothes(p, l);
  draw_neck_extras(p, l);
  if (!chibi) {
    draw_arm(p, l, -1);
    draw_arm(p, l, 1);
  }
  // On the figure's left breast, at about x 86 for a width of 188. It is drawn before the body's
  // scale is undone, so it shrinks with a chibi body.
  draw_emblem(cr, l.emblem, l.emblem_col, shoulder_w(l) * 0.46, 330, 34);
  cairo_restore(cr);
  draw_ears(p, l);
  draw_face(p, l);
  // After the face, which would cover it, and before the features, so that eyes and brows are not
  // tinted. The rounding test must match the one in draw_front_hair.
  if (l.hair != "bald") draw_face_shadow(p, l, fringe_tips(l), l.hair == "wavy" || l.hair == "bob");
  draw_features(p, l, e);
  draw_front_hair(p, l);
  draw_head_extras(p, l);
  draw_marks(p, e);
  cairo_restore(cr);
}

void draw_emblem(cairo_t* cr, const std::string& em, const Rgb& col, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The signs are designed for a badge of radius 30; r 34 enlarges them by about 1.13, lines
  // included.
  cairo_scale(cr, r / 30.0, r / 30.0);
  Pen p{cr, 1, shade(col, 0.35)};
  // A round badge behind the sign, so it reads on any cloth.
  ellipse(cr, 0, 0, 30, 30);
  // Chooses the ground by the colour's brightness: (1, 0.9, 0.5) adds up to 2.4 and gets the dark
  // ground, (0.9, 0.2, 0.2) with 1.3 the pale one.
  Rgb back = (col.r + col.g + col.b) > 2.2 ? Rgb{0.25, 0.3, 0.45} : Rgb{0.98, 0.97, 0.92};
  p.fill_outline(back, 3);
  set_rgb(cr, col);
  cairo_new_path(cr);
  auto stroke = [&](double w) {
    // Both helpers set the colour anew, so a branch that switched to another one can go on using
    // them. Each uses up the path.
    set_rgb(cr, col);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  };
  auto fill = [&] {
    set_rgb(cr, col);
    cairo_fill(cr);
  };
  if (em == "wind") {
    for (int k = 0; k < 3; ++k) {
      cairo_move_to(cr, -20, -12 + k * 12);
      // The three gusts get shorter downward, ending at x 20, 14 and 8.
      cairo_curve_to(cr, 0, -18 + k * 12, 14, -6 + k * 12, 20 - k * 6, -14 + k * 12);
    }
    stroke(4);
  } else if (em == "sword") {
    band(cr, -14, 14, 16, -16, 6);
    // Filled at once, because the next band clears the path.
    fill();
    band(cr, -18, 6, -6, 18, 5);
    fill();
  } else if (em == "wave") {
    cairo_move_to(cr, -22, 8);
    cairo_curve_to(cr, -16, -16, 8, -20, 12, -4);
    cairo_curve_to(cr, 4, -8, 0, 2, 8, 6);
    cairo_curve_to(cr, 14, 8, 20, 4, 22, 8);
    stroke(4.5);
  } else if (em == "eye") {
    cairo_move_to(cr, -22, 0);
    cairo_curve_to(cr, -8, -16, 8, -16, 22, 0);
    cairo_curve_to(cr, 8, 16, -8, 16, -22, 0);
    stroke(3.5);
    ellipse(cr, 0, 0, 7, 7);
    fill();
  } else if (em == "ring") {
    ellipse(cr, 0, 0, 17, 17);
    stroke(7);
  } else if (em == "flower") {
    for (int k = 0; k < 5; ++k) {
      double a = -kPi / 2 + k * 2 * kPi / 5;
      // The petals turn the same way in one path, so their overlaps fill as one shape.
      ellipse(cr, 11 * std::cos(a), 11 * std::sin(a), 9, 9);
    }
    fill();
    ellipse(cr, 0, 0, 5, 5);
    cairo_set_source_rgb(cr, 1, 0.9, 0.4);
    cairo_fill(cr);
  } else if (em == "clock") {
    ellipse(cr, 0, 0, 19, 19);
    stroke(4);
    cairo_move_to(cr, 0, -12);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, 9, 5);
    stroke(4);
  } else if (em == "circle") {
    // Leaves a gap of 0.6 radians, about 34 degrees, at the right.
    cairo_arc(cr, 0, 0, 17, 0.4, 2 * kPi - 0.2);
    stroke(6);
  } else if (em == "feather") {
    cairo_move_to(cr, -16, 18);
    cairo_curve_to(cr, -10, -2, 4, -18, 18, -20);
    cairo_curve_to(cr, 16, -2, 2, 12, -16, 18);
    fill();
    cairo_move_to(cr, -18, 20);
    cairo_line_to(cr, 10, -10);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  } else if (em == "bell") {
    cairo_move_to(cr, -16, 10);
    cairo_curve_to(cr, -16, -20, 16, -20, 16, 10);
    cairo_close_path(cr);
    fill();
    cairo_rectangle(cr, -19, 9, 38, 5);
    fill();
    ellipse(cr, 0, 16, 4, 4);
    fill();
  } else if (em == "snow") {
    for (int k = 0; k < 3; ++k) {
      double a = k * kPi / 3;
      // Each line passes through the centre, so three of them make six arms.
      cairo_move_to(cr, -20 * std::cos(a), -20 * std::sin(a));
      cairo_line_to(cr, 20 * std::cos(a), 20 * std::sin(a));
    }
    stroke(4);
  } else if (em == "spark" || em == "star") {
    int n = em == "star" ? 5 : 4;
    double ro = 22, ri = em == "star" ? 9 : 6;
    for (int k = 0; k < 2 * n; ++k) {
      // Points alternate between the outer and inner radius, beginning at the top: ten for the
      // star, eight for the spark.
      double a = -kPi / 2 + k * kPi / n, rr = k % 2 ? ri : ro;
      cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    fill();
  } else if (em == "heart") {
    cairo_move_to(cr, 0, 18);
    cairo_curve_to(cr, -30, -2, -14, -26, 0, -8);
    cairo_curve_to(cr, 14, -26, 30, -2, 0, 18);
    fill();
  } else if (em == "bomb") {
    ellipse(cr, -3, 4, 15, 15);
    fill();
    cairo_move_to(cr, 8, -8);
    cairo_curve_to(cr, 14, -16, 18, -18, 20, -22);
    stroke(3);
    ellipse(cr, 21, -22, 4, 4);
    cairo_set_source_rgb(cr, 1, 0.8, 0.2);
    cairo_fill(cr);
  } else if (em == "wing") {
    for (int k = 0; k < 3; ++k) {
      cairo_move_to(cr, -18, 12);
      // The three feathers share the root at (-18, 12) and are filled together.
      cairo_curve_to(cr, -10, -10 + k * 6, 8, -20 + k * 8, 20 - k * 4, -18 + k * 10);
      cairo_curve_to(cr, 10, -6 + k * 8, -4, 4 + k * 4, -18, 12);
    }
    fill();
  } else if (em == "fan") {
    cairo_move_to(cr, 0, 16);
    cairo_arc(cr, 0, 16, 30, -kPi * 0.85, -kPi * 0.15);
    cairo_close_path(cr);
    fill();
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int k = 1; k < 5; ++k) {
      // Four ribs divide the fan's 0.7 of a half turn into five equal parts; at 28 they stop just
      // short of its rim at 30.
      double a = -kPi * 0.85 + k * kPi * 0.7 / 5;
      cairo_move_to(cr, 0, 16);
      cairo_line_to(cr, 28 * std::cos(a), 16 + 28 * std::sin(a));
    }
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  } else if (em == "drop") {
    cairo_move_to(cr, 0, -22);
    cairo_curve_to(cr, 6, -8, 16, 2, 16, 8);
    cairo_curve_to(cr, 16, 24, -16, 24, -16, 8);
    cairo_curve_to(cr, -16, 2, -6, -8, 0, -22);
    fill();
  } else if (em == "bolt") {
    polygon(cr, {{4, -24}, {-12, 4}, {0, 4}, {-6, 24}, {14, -6}, {2, -6}, {10, -24}});
    fill();
  } else if (em == "moon") {
    cairo_arc(cr, 0, 0, 19, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 9, -5, 16, 2 * kPi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fill();
  } else if (em == "crown") {
    polygon(cr, {{-18, 12}, {-20, -12}, {-9, -2}, {0, -18}, {9, -2}, {20, -12}, {18, 12}});
    fill();
  }
  cairo_restore(cr);
}

}  // namespace qmtool
