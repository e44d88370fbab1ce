// Pictures of the default data set, drawn with cairo. Each recipe named in
// data/pictures.tsv is one drawing function here.
#pragma once
#include "mkdata/texfile_write.h"

namespace qmtool {

// Tile faces on the sheet "CID_MA_PAI": kinds 1..34 (characters 1-9,
// bamboo 1-9, circles 1-9, winds east to north, dragons white, green,
// red), nine to a row, kTileW x kTileH each, from the top left.
inline constexpr int kTileW = 48;
inline constexpr int kTileH = 64;
inline constexpr int kTileCols = 9;

bool draw_picture(const std::string& recipe, Image& out, std::string& err);
// Releases the font caches cairo and fontconfig keep for the process.
void pictures_shutdown();

}  // namespace qmtool
