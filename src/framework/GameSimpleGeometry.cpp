/*
 * Computes corner positions and texture coordinates for 2D quads, without touching the device. For
 * an ordinary quad, RotatedCorners runs first because it may change the flip mode, TexelCorners
 * then orders the source corners by that mode, and FillQuad joins both into vertices. The stretch
 * of the screen picture takes another path: EffectWorkingSize picks a size and EffectQuadVertices
 * builds the vertices from it. No state is kept between calls.
 */
#include "framework/GameSimpleGeometry.h"

#include <cmath>
#include <utility>

#include "framework/CMatrix.h"

namespace GameSimple {

namespace {

constexpr float kTwoPi = 6.2831853071795864f;

// Turns an offset from the centre. As y grows downwards, a positive angle turns clockwise on
// screen: a quarter turn takes (10, 0) to (0, 10).
void flat(float dx, float dy, int32_t angle, float cx, float cy, float* out) {
  float s = sin_units(angle), c = cos_units(angle);
  out[0] = cx + c * dx - s * dy;
  out[1] = cy + c * dy + s * dx;
}

// Turns about z, then y, then x, and scales the result by depth.
void tilted(float dx, float dy, float tz, float tx, float ty, float cx, float cy, float* out) {
  float x1 = dx * std::cos(tz) - dy * std::sin(tz);
  float y1 = dy * std::cos(tz) + dx * std::sin(tz);
  float x2 = x1 * std::cos(ty);
  float z2 = -x1 * std::sin(ty);
  float y3 = y1 * std::cos(tx) + z2 * std::sin(tx);
  float z3 = y1 * std::sin(tx) - z2 * std::cos(tx);
  if (z3 != 0.0f) {
    float k = (3000.0f - z3) / 3000.0f;
    x2 *= k;
    y3 *= k;
  }
  out[0] = cx + x2;
  out[1] = cy + y3;
}

}  // namespace

void RotatedCorners(const float r[4], int32_t angle, int32_t ax, int32_t ay, float out[4][2], int* flip) {
  float hw = r[2] / 2, hh = r[3] / 2, cx = r[0] + hw, cy = r[1] + hh;
  const float d[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  if (ax == 0 && ay == 0) {
    for (int i = 0; i < 4; ++i) flat(d[i][0], d[i][1], angle, cx, cy, out[i]);
    return;
  }
  // The unsigned conversion wraps negative angles properly, because 16384 divides 2^32: -1 becomes
  // 16383.
  uint32_t mz = uint32_t(angle) % 16384, mx = uint32_t(ax) % 16384, my = uint32_t(ay) % 16384;
  float tz = -kTwoPi * float(mz) / 16384, tx = kTwoPi * float(mx) / 16384, ty = kTwoPi * float(my) / 16384;
  for (int i = 0; i < 4; ++i) tilted(d[i][0], d[i][1], tz, tx, ty, cx, cy, out[i]);
  // Seen from behind, the corners swap so the quad stays clockwise and the
  // picture shows mirrored.
  if (my >= 8192) {
    std::swap(out[0], out[1]);
    std::swap(out[2], out[3]);
    *flip ^= 1;
  }
  if (mx >= 8192) {
    // If both tilts reach half a turn, both swaps run and each corner trades places with the one
    // diagonally opposite.
    std::swap(out[0], out[3]);
    std::swap(out[1], out[2]);
    *flip ^= 2;
  }
}

// With source {0, 0, 64, 32} and inset 0.5 the corners run from (0.5, 0.5) to (63.5, 31.5). Flip 1
// then gives the quad's top-left corner (63.5, 0.5). Bits above the lowest two are ignored.
void TexelCorners(const float s[4], float b, int flip, float out[4][2]) {
  const float tl[2] = {s[0] + b, s[1] + b}, tr[2] = {s[0] + s[2] - b, s[1] + b};
  const float br[2] = {s[0] + s[2] - b, s[1] + s[3] - b}, bl[2] = {s[0] + b, s[1] + s[3] - b};
  const float* corner[4] = {tl, tr, br, bl};
  static constexpr int kOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    out[i][0] = corner[kOrder[flip & 3][i]][0];
    out[i][1] = corner[kOrder[flip & 3][i]][1];
  }
}

void FillQuad(SimpleVertex v[4], const float pos[4][2], uint32_t colour, const float texel[4][2]) {
  for (int i = 0; i < 4; ++i) {
    v[i] = SimpleVertex{};
    v[i].x = pos[i][0];
    v[i].y = pos[i][1];
    v[i].rhw = 1.0f;
    v[i].colour = colour;
    v[i].uv[0] = texel[i][0];
    v[i].uv[1] = texel[i][1];
  }
}

// Larger sizes go up to a fixed step and stop at 4096; small ones stay as they are. A 1280x720
// texture gives 2048x1024.
void EffectWorkingSize(uint32_t w, uint32_t h, uint32_t* ww, uint32_t* wh) {
  if (w == 0 && h == 0) {
    *ww = *wh = 2048;
    return;
  }
  *ww = w > 2048 ? 4096 : w > 1024 ? 2048 : w;
  *wh = h > 2048 ? 4096 : h > 1024 ? 2048 : h > 512 ? 1024 : h;
}

void EffectQuadVertices(float x0, float y0, uint32_t ww, uint32_t wh, int dw, int dh, EffectVertex out[4]) {
  float W = float(ww), H = float(wh);
  // The quad covers the whole working texture, so it runs past the display. With ww 2048 and dw
  // 1920 it is 3072 wide, and the 1280 picture columns fill exactly 1920. Height loses y0 twice,
  // for a bar above and one below.
  float x1 = x0 + W * float(dw) / 1280.0f, y1 = y0 + H * (float(dh) - 2 * y0) / 720.0f;
  const float pos[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const float base[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const float dv[4] = {-1.5f / H, -0.5f / H, 0.5f / H, 1.5f / H};
  for (int i = 0; i < 4; ++i) {
    out[i] = EffectVertex{};
    out[i].x = pos[i][0];
    out[i].y = pos[i][1];
    out[i].rhw = 1.0f;
    for (int k = 0; k < 8; ++k) {
      // Sets 0 to 3 sample the column 1.5 texels to the left, sets 4 to 7 the one 0.5 to the left,
      // each over four rows from -1.5 to +1.5.
      out[i].uv[2 * k] = base[i][0] + (k < 4 ? -1.5f / W : -0.5f / W);
      out[i].uv[2 * k + 1] = base[i][1] + dv[k % 4];
    }
  }
}

}  // namespace GameSimple
