// The characters' figures: one drawing, from a row of data/chr/looks.tsv,
// that every face, stand picture, portrait and cut-in frames in its own way.
#pragma once
#include <initializer_list>
#include <set>
#include <utility>
#include <string>
#include <vector>

struct _cairo;

namespace qmtool {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

struct Look {
  std::string code;
  bool male = false, big = false, small = false;
  std::string face, hair, eyes, clothes, emblem;
  Rgb skin, hair_col, eye_col, cloth_col, trim_col, emblem_col;
  std::set<std::string> extra;
  int pitch = 50, speed = 160;  // the voice's
};

enum class Expr { normal, happy, angry, troubled, surprised };

// False with the file and line on a bad row (an unknown word, a colour
// that is not #RRGGBB, a code given twice).
bool load_looks(const std::string& data_dir, std::vector<Look>& out, std::string& err);
const Look* look_find(const std::vector<Look>& looks, const std::string& code);

// Figure units: the head's centre is the origin, the face about 200 wide,
// the shoulders at y 215 and the torso down past y 1000. px is device pixels
// per unit, so that outlines stay at least a pixel wide at small sizes.
// A chibi figure has a small body under a full-sized head.
void draw_figure(_cairo* cr, const Look& look, Expr expr, double px, bool chibi = false);
// The emblem's sign alone, centred on (cx, cy) with radius r.
void draw_emblem(_cairo* cr, const std::string& emblem, const Rgb& col, double cx, double cy, double r);

void set_rgb(_cairo* cr, const Rgb& c, double alpha = 1.0);
// A closed path through the points (a new path).
void polygon(_cairo* cr, std::initializer_list<std::pair<double, double>> pts);
Rgb shade(const Rgb& c, double k);  // k < 1 darkens, k > 1 lightens toward white

}  // namespace qmtool
