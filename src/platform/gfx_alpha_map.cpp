/*
 * Scans a texture's alpha once and then answers quickly whether a range of it is fully opaque.
 * build records the box around the texels with any alpha and a running two-dimensional count of
 * blocks that are not full; opaque reads four of those counts for the inner blocks and tests the
 * edge texels itself. build must run first, and again when the pixels change, because opaque
 * combines the stored counts with the pixels it is given.
 */
#include "platform/gfx_alpha_map.h"

#include <algorithm>

void GfxAlphaMap::build(const GfxPixels& px) {
  built = true;
  width = px.width, height = px.height;
  // Starts with an empty box, which the early return below leaves in place.
  x0 = y0 = 0, x1 = y1 = -1;
  // Rounds up, so width 20 has 3 blocks, the last only 4 texels wide.
  blocks_w = (width + kBlock - 1) / kBlock, blocks_h = (height + kBlock - 1) / kBlock;
  known = (px.format == D3DFMT_A8R8G8B8 || px.format == D3DFMT_X8R8G8B8) && px.pitch >= width * 4 &&
          px.bytes.size() >= size_t(px.pitch) * height;
  partial.clear();
  if (!known || width == 0 || height == 0) return;
  const uint32_t stride = blocks_w + 1;
  // The extra row and column stay zero, so sums at the top and left edges need no special case.
  partial.assign(size_t(stride) * (blocks_h + 1), 0);
  // This format has no alpha to read: the box is the whole texture and the counts stay zero.
  if (px.format == D3DFMT_X8R8G8B8) {
    x1 = int32_t(width) - 1, y1 = int32_t(height) - 1;
    return;
  }
  std::vector<uint8_t> block_partial(blocks_w);
  int32_t lo = int32_t(width), hi = -1, top = -1, bottom = -1;
  for (uint32_t by = 0; by < blocks_h; ++by) {
    std::fill(block_partial.begin(), block_partial.end(), 0);
    for (uint32_t y = by * kBlock; y < std::min(height, (by + 1) * kBlock); ++y) {
      // Alpha is the fourth byte of each little-endian pixel.
      const uint8_t* a = px.row(y) + 3;
      int32_t first = -1, last = -1;
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t v = a[size_t(x) * 4];
        if (v != 0) {
          if (first < 0) first = int32_t(x);
          last = int32_t(x);
        }
        block_partial[x / kBlock] |= uint8_t(v != 255);
      }
      // A fully transparent row does not widen the box, but its blocks are already marked above.
      if (first < 0) continue;
      lo = std::min(lo, first), hi = std::max(hi, last);
      if (top < 0) top = int32_t(y);
      bottom = int32_t(y);
    }
    // Above plus left counts the diagonal entry twice, so it is taken off once before this block
    // is added.
    for (uint32_t bx = 0; bx < blocks_w; ++bx)
      partial[size_t(by + 1) * stride + bx + 1] = partial[size_t(by) * stride + bx + 1] +
                                                  partial[size_t(by + 1) * stride + bx] -
                                                  partial[size_t(by) * stride + bx] + block_partial[bx];
  }
  if (hi >= 0) x0 = lo, x1 = hi, y0 = top, y1 = bottom;
}

bool GfxAlphaMap::opaque(const GfxPixels& px, int32_t tx0, int32_t ty0, int32_t tx1, int32_t ty1) const {
  if (!known || tx0 < 0 || ty0 < 0 || tx1 >= int32_t(width) || ty1 >= int32_t(height) || tx0 > tx1 || ty0 > ty1)
    return false;
  if (px.format == D3DFMT_X8R8G8B8) return true;
  // Whole blocks inside the range by their sums, the texels around them
  // one by one.
  const int32_t b = int32_t(kBlock);
  // The start rounds up and the end down, exclusive: texels 3..30 give blocks 1 and 2, that is
  // texels 8..23.
  const int32_t bx0 = (tx0 + b - 1) / b, by0 = (ty0 + b - 1) / b, bx1 = (tx1 + 1) / b, by1 = (ty1 + 1) / b;
  // An empty inner range, so that without a whole block each texel is tested.
  int32_t ix0 = tx1 + 1, ix1 = tx1, iy0 = ty1 + 1, iy1 = ty1;  // the inner texels, inclusive
  if (bx0 < bx1 && by0 < by1) {
    const uint32_t stride = blocks_w + 1;
    auto at = [&](int32_t x, int32_t y) { return partial[size_t(y) * stride + size_t(x)]; };
    if (at(bx1, by1) - at(bx1, by0) - at(bx0, by1) + at(bx0, by0) != 0) return false;
    ix0 = bx0 * b, ix1 = bx1 * b - 1, iy0 = by0 * b, iy1 = by1 * b - 1;
  }
  for (int32_t y = ty0; y <= ty1; ++y) {
    const uint8_t* a = px.row(uint32_t(y)) + 3;
    const bool inner_row = y >= iy0 && y <= iy1;
    for (int32_t x = tx0; x <= tx1; ++x) {
      if (inner_row && x == ix0) x = ix1 + 1;
      // When the inner blocks reach tx1 the jump lands past the range, so this must come before
      // the read.
      if (x > tx1) break;
      if (a[size_t(x) * 4] != 255) return false;
    }
  }
  return true;
}
