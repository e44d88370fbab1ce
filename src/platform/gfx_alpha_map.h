// Where a texture's alpha is zero and where it is full, kept per sampled
// level so that a draw can leave out what cannot change its target.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx_pixels.h"

struct GfxAlphaMap {
  static constexpr uint32_t kBlock = 8;  // texels per side of a block

  bool built = false;   // matches the pixels as GL last received them
  bool known = false;   // the format's alpha is read here
  uint32_t width = 0, height = 0;
  // The texels whose alpha is above zero, inclusive; x1 < x0 when none.
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  // Blocks holding a texel whose alpha is below full, summed from the top
  // left: entry (bx, by) of (width_in_blocks + 1) counts the blocks above
  // and left of it.
  uint32_t blocks_w = 0, blocks_h = 0;
  std::vector<uint32_t> partial;

  // Reads the pixels (A8R8G8B8 and X8R8G8B8; any other format stays unknown).
  void build(const GfxPixels& px);
  // Whether every texel of the inclusive range of px (the pixels it was
  // built from) has full alpha; false when the range leaves the texture or
  // the format is unknown.
  bool opaque(const GfxPixels& px, int32_t tx0, int32_t ty0, int32_t tx1, int32_t ty1) const;
};
