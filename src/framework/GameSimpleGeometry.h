// The vertex arithmetic of the 2D quads: rotated and tilted corners, texel
// corners by flip mode, and the eight-set vertices of the bicubic stretch.
#pragma once
#include <cstdint>

#include "framework/SimpleVertex.h"

namespace GameSimple {

// Corner positions in corner order (top-left, top-right, bottom-right,
// bottom-left) of the rectangle {x, y, w, h} turned by `angle` (65,536 per
// turn) or, when ax or ay is not 0, tilted (16,384 per turn). The tilt may
// toggle the flip mode's bits.
void RotatedCorners(const float rect[4], int32_t angle, int32_t ax, int32_t ay, float out[4][2], int* flip);
// Texel corners of the source rectangle {x, y, w, h}, inset by b, placed on
// the quad's corners by the flip mode (bit 1 left-right, bit 2 top-bottom).
void TexelCorners(const float src[4], float inset, int flip, float out[4][2]);
// Fills the four quad vertices: positions, colour, z 0, rhw 1, set 0 texels.
void FillQuad(SimpleVertex v[4], const float pos[4][2], uint32_t colour, const float texel[4][2]);

// One vertex of the bicubic stretch: position with rhw and eight sets.
struct EffectVertex {
  float x, y, z, rhw;
  float uv[16];
};
static_assert(sizeof(EffectVertex) == 80);
inline constexpr uint32_t kEffectVertexFvf = 0x804;

// The working size for a texture of w x h (0 x 0 for none).
void EffectWorkingSize(uint32_t w, uint32_t h, uint32_t* ww, uint32_t* wh);
// The four vertices that stretch the 1280x720 picture at the top left of a
// ww x wh texture over a display of dw x dh, first corner at (x0, y0).
void EffectQuadVertices(float x0, float y0, uint32_t ww, uint32_t wh, int dw, int dh, EffectVertex out[4]);

}  // namespace GameSimple
