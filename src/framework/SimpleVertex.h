// The screen vertex of every 2D quad and batch: pretransformed position,
// diffuse colour and four texture-coordinate pairs (vertex code 0x444).
#pragma once
#include <cstddef>
#include <cstdint>

struct SimpleVertex {
  float x, y, z, rhw;
  uint32_t colour;  // ARGB, alpha in the top byte
  float uv[8];      // (u, v) of stages 0..3
};
static_assert(sizeof(SimpleVertex) == 52);
static_assert(offsetof(SimpleVertex, colour) == 16);
static_assert(offsetof(SimpleVertex, uv) == 20);

inline constexpr uint32_t kSimpleVertexFvf = 0x444;
