// The geometry tests with exact answers: ray against triangle, segment
// against quad, boxes, the frustum and the box-in-frustum decision.
#include <gtest/gtest.h>

#include "engine3d/Camera.h"
#include "engine3d/Collision.h"

namespace {

using V = D3DXVECTOR3;

TEST(RayTriangle, Cases) {
  const V t0{0, 0, 0}, t1{1, 0, 0}, t2{0, 1, 0};
  // The end point only gives a direction: t is a distance from the start, 2 for a segment of
  // length 4, and not a fraction. The whole line is tested, so a triangle behind the start is
  // still a hit, with t = -1, and a caller that wants a segment must check t. u is the weight of
  // t1 and v that of t2, so a ray through T1 gives 1 and 0.
  struct Case {
    const char* what;
    V start, end;
    bool hit;
    float t, u, v;
  } cases[] = {
      {"front face", {0.25f, 0.25f, 2}, {0.25f, 0.25f, -2}, true, 2, 0.25f, 0.25f},
      {"back face", {0.25f, 0.25f, -2}, {0.25f, 0.25f, 2}, true, 2, 0.25f, 0.25f},
      {"through T1", {1, 0, 3}, {1, 0, 0}, true, 3, 1, 0},
      {"on the long edge", {0.5f, 0.5f, 1}, {0.5f, 0.5f, 0}, true, 1, 0.5f, 0.5f},
      {"outside", {1, 1, 1}, {1, 1, -1}, false, 0, 0, 0},
      {"parallel", {0, 0, 1}, {1, 0, 1}, false, 0, 0, 0},
      {"behind the start", {0.25f, 0.25f, -1}, {0.25f, 0.25f, -3}, true, -1, 0.25f, 0.25f},
      {"no direction", {0.25f, 0.25f, 1}, {0.25f, 0.25f, 1}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    float t = 9, u = 9, v = 9;
    ASSERT_EQ(Collision::RayTriangle(c.start, c.end, t0, t1, t2, &t, &u, &v), c.hit) << c.what;
    if (!c.hit) continue;
    EXPECT_FLOAT_EQ(t, c.t) << c.what;
    EXPECT_FLOAT_EQ(u, c.u) << c.what;
    EXPECT_FLOAT_EQ(v, c.v) << c.what;
  }
}

TEST(SegmentQuad, Cases) {
  const V quad[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  // The same corners backwards: the answer must not depend on the winding.
  const V reversed[4] = {quad[3], quad[2], quad[1], quad[0]};
  const D3DXPLANE plane{0, 0, 1, 0};
  // One end lying on the plane counts as a crossing, but a segment wholly in the plane does not,
  // even where it runs across the quad. The slanted case crosses at (1, 1, 0).
  struct Case {
    const char* what;
    V p0, p1;
    bool hit;
  } cases[] = {
      {"through the middle", {1, 1, -1}, {1, 1, 1}, true},
      {"both ends above", {1, 1, 1}, {1, 1, 3}, false},
      {"one end touching", {1, 1, 0}, {1, 1, 2}, true},
      {"in the plane", {0.5f, 1, 0}, {1.5f, 1, 0}, false},
      {"beside the quad", {3, 1, -1}, {3, 1, 1}, false},
      {"slanted through", {0, 0, -1}, {2, 2, 1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Collision::SegmentQuad(c.p0, c.p1, quad, plane), c.hit) << c.what;
    EXPECT_EQ(Collision::SegmentQuad(c.p0, c.p1, reversed, plane), c.hit) << c.what << " (other winding)";
  }
  // A plane whose normal is mostly x projects onto (y, z).
  const V side[4] = {{0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {0, 0, 2}};
  // The crossing is at y = 1, z = 1, inside the quad's 0 to 2; the next case crosses at y = 3.
  // Dropping z instead of x would flatten this quad to a line.
  EXPECT_TRUE(Collision::SegmentQuad({-1, 1, 1}, {1, 1, 1}, side, D3DXPLANE{1, 0, 0, 0}));
  EXPECT_FALSE(Collision::SegmentQuad({-1, 3, 1}, {1, 3, 1}, side, D3DXPLANE{1, 0, 0, 0}));
}

TEST(Boxes, CornersAndInwardPlanes) {
  CMatrix world;
  world.Identity();
  world.at(3, 0) = 10;  // moved along x
  CollisionBox b;
  Collision::BuildBox(&b, V{-1, -2, -3}, V{1, 2, 3}, world);
  // The corner numbers read as bits, 1 for high x, 2 for high y and 4 for high z. Corner 5 is 4 +
  // 1, so its y is the low one, -2.
  EXPECT_EQ(b.corners[0].x, 9);
  EXPECT_EQ(b.corners[7].x, 11);
  EXPECT_EQ(b.corners[5].y, -2);
  EXPECT_EQ(b.corners[6].z, 3);
  const V inside{10, 0, 0}, outside{12, 0, 0};
  EXPECT_EQ(Collision::Outcode(inside, b.planes), 0u);
  EXPECT_EQ(Collision::Outcode(outside, b.planes), 1u << 3);  // beyond the right plane only
  // Bit k is set when the point is behind inward plane k. Here z = -9 is below -3, which sets bit
  // 0, and y = 5 is above 2, which sets bit 4.
  EXPECT_EQ(Collision::Outcode(V{10, 5, -9}, b.planes), (1u << 0) | (1u << 4));
}

class Frustum : public ::testing::Test {
 protected:
  void SetUp() override {
    // BuildFrustum takes its corners back to world space through this matrix, so it must be set
    // first. With identity the clip box itself, -1 to 1 in x and y and 0 to 1 in z, becomes the
    // frustum.
    Camera::InverseViewProjection.Identity();
    Collision::BuildFrustum(V{-1, -1, 0}, V{1, 1, 1});
  }
  static CollisionBox Box(V lo, V hi) {
    CMatrix world;
    world.Identity();
    CollisionBox b;
    Collision::BuildBox(&b, lo, hi, world);
    return b;
  }
};

TEST_F(Frustum, IdentityGivesTheClipBox) {
  // Order: near, far, left, right, top, bottom. The normals point inwards, so far is 1 - z, which
  // is positive before z = 1.
  const D3DXPLANE expected[6] = {{0, 0, 1, 0}, {0, 0, -1, 1}, {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}};
  for (int k = 0; k < 6; ++k) {
    const D3DXPLANE& p = Collision::FrustumPlanes[k];
    EXPECT_NEAR(p.a, expected[k].a, 1e-6) << "plane " << k;
    EXPECT_NEAR(p.b, expected[k].b, 1e-6) << "plane " << k;
    EXPECT_NEAR(p.c, expected[k].c, 1e-6) << "plane " << k;
    EXPECT_NEAR(p.d, expected[k].d, 1e-6) << "plane " << k;
  }
  EXPECT_EQ(Collision::FrustumCorners[5].x, 1);
  EXPECT_EQ(Collision::FrustumCorners[5].y, -1);
  EXPECT_EQ(Collision::FrustumCorners[5].z, 1);
}

TEST_F(Frustum, BoxDecisions) {
  // Corner tests alone cannot settle two of these. The box around the frustum has all its corners
  // outside, and the bar has neither a corner inside the frustum nor a frustum corner inside
  // itself, as its y stays within 0.1.
  struct Case {
    const char* what;
    V lo, hi;
    bool meets;
  } cases[] = {
      {"inside", {-0.1f, -0.1f, 0.2f}, {0.1f, 0.1f, 0.3f}, true},
      {"beyond the far plane", {-0.1f, -0.1f, 2}, {0.1f, 0.1f, 3}, false},
      {"left of the frustum", {-5, -0.1f, 0.2f}, {-3, 0.1f, 0.3f}, false},
      {"around the whole frustum", {-10, -10, -10}, {10, 10, 10}, true},
      {"a bar across it: decided by the edges", {-5, -0.1f, 0.4f}, {5, 0.1f, 0.6f}, true},
      {"past the right plane", {1.5f, 1.5f, -0.5f}, {3, 3, 0.5f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Collision::BoxInFrustum(Box(c.lo, c.hi)), c.meets) << c.what;
}

}  // namespace
