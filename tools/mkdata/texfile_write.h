// Writes pictures in the game's image container "CLS_TEXFILE".
#pragma once
#include "mkdata/bytes.h"

namespace qmtool {

struct Image {
  int width = 0;
  int height = 0;
  int x_ofs = 0;  // where the picture is drawn relative to its sprite
  int y_ofs = 0;
  Bytes rgba;     // width x height pixels, rows from the top, R G B A
};

struct TexfileOptions {
  int kind = 5;       // 2 palette of 256 colours, 4 three channels, 5 four channels
  bool rle = true;    // run-length planes, else raw
  bool interleaved = false;  // kind 4 only: one plane of B G R pixels
};

// False with a message when the picture cannot be stored (too large, more
// than 256 colours for a palette picture, interleaved storage of kind 2 or 5).
bool texfile_write(const Image& img, const TexfileOptions& opt, Bytes& out, std::string& err);

// Run-length coding of one row as the container's planes use it.
Bytes rle_encode_row(const uint8_t* row, size_t n);

}  // namespace qmtool
