// Corner arithmetic of the 2D quads: rotation, tilt, flip modes, the
// half-texel inset and the vertices of the bicubic stretch.
#include <gtest/gtest.h>

#include "framework/GameSimpleGeometry.h"

using GameSimple::RotatedCorners;

namespace {

struct Corners {
  float p[4][2];
};

Corners turn(int32_t angle, int32_t ax = 0, int32_t ay = 0, int* flip = nullptr) {
  const float r[4] = {0, 0, 20, 10};  // centre (10, 5)
  Corners c{};
  int f = 0;
  RotatedCorners(r, angle, ax, ay, c.p, flip ? flip : &f);
  return c;
}

void expect_corners(const Corners& c, const float want[4][2], const char* what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c.p[i][0], want[i][0], 1e-3f) << what << " corner " << i;
    EXPECT_NEAR(c.p[i][1], want[i][1], 1e-3f) << what << " corner " << i;
  }
}

// Twice the signed area: positive for clockwise order on a y-down screen.
float winding(const Corners& c) {
  float a = 0;
  for (int i = 0; i < 4; ++i) a += c.p[i][0] * c.p[(i + 1) % 4][1] - c.p[(i + 1) % 4][0] * c.p[i][1];
  return a;
}

}  // namespace

TEST(GameSimpleGeometry, FlatAndTiltedTurns) {
  const float unturned[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  const float quarter_cw[4][2] = {{15, -5}, {15, 15}, {5, 15}, {5, -5}};
  const float quarter_acw[4][2] = {{5, 15}, {5, -5}, {15, -5}, {15, 15}};
  expect_corners(turn(0), unturned, "angle 0");
  expect_corners(turn(0x10000), unturned, "a full turn counts as 0");
  expect_corners(turn(0x4000), quarter_cw, "0x4000 turns clockwise");
  // With a tilt the angle counts 16,384 a turn and turns the other way.
  expect_corners(turn(0x1000, 0x4000, 0), quarter_acw, "tilted case");
  Corners sixteenth = turn(0x1000);
  EXPECT_GT(sixteenth.p[0][0], 0.0f);  // a sixteenth clockwise moves the top-left corner right
  EXPECT_LT(sixteenth.p[0][1], 0.0f);
}

TEST(GameSimpleGeometry, HalfTurnTiltsStayClockwiseAndMirror) {
  int flip = 0;
  Corners x = turn(0, 0x2000, 0, &flip);
  EXPECT_GT(winding(x), 0.0f);
  EXPECT_EQ(flip, 2);  // top to bottom
  flip = 0;
  Corners y = turn(0, 0, 0x2000, &flip);
  EXPECT_GT(winding(y), 0.0f);
  EXPECT_EQ(flip, 1);  // left to right
  EXPECT_GT(winding(turn(0x4000)), 0.0f);
}

TEST(GameSimpleGeometry, TexelCornersByFlipMode) {
  const float src[4] = {10, 20, 30, 40};
  struct Case {
    int flip;
    float inset;
    float want[4][2];
  } cases[] = {
      {0, 0, {{10, 20}, {40, 20}, {40, 60}, {10, 60}}},
      {1, 0, {{40, 20}, {10, 20}, {10, 60}, {40, 60}}},
      {2, 0, {{10, 60}, {40, 60}, {40, 20}, {10, 20}}},
      {3, 0, {{40, 60}, {10, 60}, {10, 20}, {40, 20}}},
      {0, 0.5f, {{10.5f, 20.5f}, {39.5f, 20.5f}, {39.5f, 59.5f}, {10.5f, 59.5f}}},
  };
  for (const Case& c : cases) {
    float out[4][2];
    GameSimple::TexelCorners(src, c.inset, c.flip, out);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(out[i][0], c.want[i][0]) << c.flip << " " << i;
      EXPECT_FLOAT_EQ(out[i][1], c.want[i][1]) << c.flip << " " << i;
    }
  }
}

TEST(GameSimpleGeometry, TheBicubicStretchSpansTheWorkingSize) {
  uint32_t w = 0, h = 0;
  struct Size {
    uint32_t in_w, in_h, w, h;
  } sizes[] = {{2048, 2048, 2048, 2048}, {1280, 720, 2048, 1024}, {3000, 400, 4096, 400}, {0, 0, 2048, 2048}};
  for (const Size& s : sizes) {
    GameSimple::EffectWorkingSize(s.in_w, s.in_h, &w, &h);
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
  }
  GameSimple::EffectVertex v[4];
  GameSimple::EffectQuadVertices(0, 0, 2048, 2048, 1920, 1080, v);
  EXPECT_FLOAT_EQ(v[2].x, 3072.0f);
  EXPECT_FLOAT_EQ(v[2].y, 3072.0f);
  EXPECT_FLOAT_EQ(1280.0f / 2048 * v[2].x, 1920.0f);  // texel 1280 lands on the right edge
  EXPECT_FLOAT_EQ(v[0].uv[0], -1.5f / 2048);
  EXPECT_FLOAT_EQ(v[0].uv[1], -1.5f / 2048);
  EXPECT_FLOAT_EQ(v[2].uv[8], 1 - 0.5f / 2048);
  EXPECT_FLOAT_EQ(v[2].uv[15], 1 + 1.5f / 2048);
}
