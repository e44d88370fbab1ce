// Pictures of the default data set, drawn with cairo. Each recipe named in
// data/pictures.tsv is one drawing function here.
#pragma once
#include <functional>

#include "mkdata/texfile_write.h"

struct _cairo;
struct _cairo_surface;

namespace qmtool {

// Tile faces on the sheet "CID_MA_PAI": kinds 1..34 (characters 1-9,
// bamboo 1-9, circles 1-9, winds east to north, dragons white, green,
// red), nine to a row, kTileW x kTileH each, from the top left.
inline constexpr int kTileW = 48;
inline constexpr int kTileH = 64;
inline constexpr int kTileCols = 9;

// A picture drawn by `draw` on a clear w x h ARGB surface, as straight RGBA.
Image cairo_picture(int w, int h, const std::function<void(_cairo*)>& draw);
// The premultiplied ARGB32 surface of a straight-RGBA picture (the inverse
// of cairo_picture); the caller destroys it.
_cairo_surface* cairo_surface_of(const Image& img);
// One face of kind 1..34 at kTileW x kTileH with its top left at (x, y).
void cairo_tile(_cairo* cr, int kind, double x, double y);
// The sheet "CID_MA_PAI": the 34 faces in kind order, kTileCols to a row.
void draw_tile_sheet(_cairo* cr);
// A review PNG of every tile at every size the board draws it (cut from the
// board's sheet), with the river size enlarged three times.
bool write_tile_contact_sheet(const std::string& path, std::string& err);
// A closed rounded rectangle path (corner radius r).
void cairo_round_rect(_cairo* cr, double x, double y, double w, double h, double r);
// A w x h window of the result screens: a rounded panel shading from `top`
// to `bottom` (RGBA) under a gold rim, with a fainter gold rule 6 inside it
// (corner radius r outside, inner_r inside; the rule at inner_alpha).
void cairo_gold_window(_cairo* cr, double w, double h, double r, double inner_r, const double (&top)[4],
                       const double (&bottom)[4], double inner_alpha);
// Tries the current font at `size`, then half a point less each time, until
// `utf8` is no wider than w; returns the size it stopped at (6 at the least)
// and leaves the last size tried set on cr.
double cairo_fit_size(_cairo* cr, const char* utf8, double size, double w);
// A line of text in the game's face centred on (cx, cy).
void cairo_text_centered(_cairo* cr, const char* utf8, double cx, double cy, double size, bool bold = false);

bool draw_picture(const std::string& recipe, Image& out, std::string& err);
// The data folder whose tables the name sheets are drawn from.
void picture_source_dir_set(const std::string& data_dir);
const std::string& picture_source_dir();
// Releases the font caches cairo and fontconfig keep for the process.
void pictures_shutdown();

}  // namespace qmtool
