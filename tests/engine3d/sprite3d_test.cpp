// The 3D triangle batch and the 3D sprite's shapes, read from the batch's
// vertex store.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine3d/CSprite3D.h"
#include "framework/CTexture.h"
#include "framework/Managers.h"
#include "framework/game3d_fixture.h"

namespace {

// Pushes triangles and shapes into 3D batches and compares the stored vertices with positions
// worked out by hand. The shape tests create their batch with type 4, because Read copies the
// store straight into Vertex3D and would misread a shorter stride. A shape test pushes, reads,
// then clears before the next shape, so that index 0 is again the first vertex of the new one. The
// style is a member of the fixture, so a change to its matrix ends with the test that made it.
class Sprites3D : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    ASSERT_TRUE(CreatePrimitive3DMgr());
    ASSERT_TRUE(CreateSprite3DMgr());
    // Without the half-texel inset, texture coordinates are plain fractions; the rectangle test
    // sets 0.5 itself.
    g_texture_mgr->half_texel = 0.0f;
    style_.Initialize();
  }
  // Type 4 stores whole input vertices.
  static std::vector<Vertex3D> Read(const CPrimitive3DBase* p) {
    std::vector<Vertex3D> v(p->Used());
    std::memcpy(v.data(), p->Store(), v.size() * sizeof(Vertex3D));
    return v;
  }
  static void ExpectAt(const Vertex3D& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-3);
    EXPECT_NEAR(v.y, y, 1e-3);
    EXPECT_NEAR(v.z, z, 1e-3);
  }
  CStyle style_;
};

TEST_F(Sprites3D, TriangleListsFillTheirBufferAndSurviveAReset) {
  CPrimitive3D* p = g_primitive3d_mgr->Create(6, 2);
  ASSERT_NE(p, nullptr);
  // Type 2 holds a position (12 bytes), a colour (4) and two coordinate pairs (16), and 0x242 is
  // the matching vertex format: XYZ, diffuse and two texture sets.
  EXPECT_EQ(p->Stride(), 32u);
  EXPECT_EQ(p->Fvf(), 0x242u);
  Vertex3D v[9] = {};
  for (int i = 0; i < 9; ++i) v[i] = Vertex3D{float(i), 1, 2, 0xFF000000u + uint32_t(i), {0.5f, 0.25f, 7, 8, 9, 9}};
  EXPECT_TRUE(p->Push(v, 2));
  // Two triangles fill the six vertices exactly, so a third is refused and Used stays at 6.
  EXPECT_FALSE(p->Push(v + 6, 1));
  EXPECT_EQ(p->Used(), 6u);
  float stored[8];
  // Vertex 4 begins at byte 128. Its eight values are position, colour and the pairs (0.5, 0.25)
  // and (7, 8); the input's two 9s are not stored.
  std::memcpy(stored, p->Store() + 32 * 4, 32);
  EXPECT_EQ(stored[0], 4.0f);
  EXPECT_EQ(stored[7], 8.0f);  // the second pair ends the stored vertex
  p->Flush();
  p->OnLostDevice();
  EXPECT_FALSE(p->HasBuffer());
  p->OnResetDevice();
  ASSERT_TRUE(p->HasBuffer());
  // Recording begins after the reset, so the counts below belong to Draw. Transform 256 is the
  // world matrix.
  Record(true);
  p->Draw();
  EXPECT_EQ(gfx_call_log_matching("SetTransform 256").size(), 1u);
  EXPECT_EQ(gfx_call_log_matching("DrawPrimitive").size(), 1u);
  p->Clear();
  // Clear also zeroes the pushed count here, whereas the 2D line list keeps its count.
  EXPECT_EQ(p->GetPushedCount(), 0u);
  EXPECT_EQ(g_primitive3d_mgr->Create(6, 5), nullptr);
  p->Release();
}

TEST_F(Sprites3D, RectanglesAreOrientedByTheStyle) {
  CSprite3D* s = g_sprite3d_mgr->Create(60, 4);
  CTexture* t = g_texture_mgr->CreateEx(64, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  ASSERT_TRUE(s && t);
  s->AttachTexture(0, t);
  s->AttachTexture(0, t);
  s->AttachTexture(5, t);
  // One reference from the creation and one from slot 0: attaching the same texture again adds
  // none, and slot 5 takes none.
  EXPECT_EQ(t->RefCount(), 2);
  g_texture_mgr->half_texel = 0.5f;
  const float rects[1][4] = {{10, 20, 30, 40}};
  s->PushRect(&style_, 100, 200, 300, 8, 6, rects, 0xFFFFFFFF, 1);
  std::vector<Vertex3D> v = Read(s);
  ASSERT_EQ(v.size(), 6u);
  // Centre (100, 200) plus half of 8 x 6 gives (104, 203). The source's left edge lies at the
  // larger x, so u grows as x falls.
  ExpectAt(v[0], 104, 203, 300);
  ExpectAt(v[1], 96, 203, 300);
  ExpectAt(v[2], 96, 197, 300);
  ExpectAt(v[4], 104, 197, 300);
  // The source is x, y, width, height: u runs from 10 to 40 and v from 20 to 60, each end drawn in
  // by half a texel before dividing by 64 or 128.
  EXPECT_FLOAT_EQ(v[0].uv[0], 10.5f / 64);
  EXPECT_FLOAT_EQ(v[1].uv[0], 39.5f / 64);
  EXPECT_FLOAT_EQ(v[0].uv[1], 20.5f / 128);
  EXPECT_FLOAT_EQ(v[2].uv[1], 59.5f / 128);
  EXPECT_EQ(v[0].uv[2], 0.0f);  // stages past the count get 0
  s->Clear();
  // Row 3 of the world matrix is the translation, so the first corner moves from (104, 203, 300)
  // to (114, 223, 330).
  style_.world.at(3, 0) = 10, style_.world.at(3, 1) = 20, style_.world.at(3, 2) = 30;
  s->PushRect(&style_, 100, 200, 300, 8, 6, rects, 0xFFFFFFFF, 1);
  ExpectAt(Read(s)[0], 114, 223, 330);
  s->Release();
  EXPECT_EQ(t->RefCount(), 1);
  t->Release();
}

TEST_F(Sprites3D, RingsBandsAndRibbons) {
  CSprite3D* s = g_sprite3d_mgr->Create(200, 4);
  ASSERT_NE(s, nullptr);
  const float rects[1][4] = {{0, 0, 16, 16}};
  s->PushRing(&style_, 100, 200, 300, rects, 1, 2, 0xFF0000FF, 0xFFFF0000, 4, 1, 1);
  std::vector<Vertex3D> v = Read(s);
  ASSERT_EQ(v.size(), 24u);
  // The outer radius 2 starts at the smaller y and goes on towards larger x; index 2 is an inner
  // vertex and has the first colour.
  ExpectAt(v[0], 100, 198, 300);  // B0
  ExpectAt(v[1], 102, 200, 300);  // B1
  EXPECT_EQ(v[2].colour, 0xFF0000FFu);
  s->Clear();
  s->PushRing(&style_, 100, 200, 300, rects, 1, 2, 0, 0, 0, 1, 1);
  EXPECT_EQ(s->Used(), 0u);
  s->PushBand(&style_, 100, 200, 300, rects, 2, 6, 0xFFFFFFFF, 4, 1, 1);
  v = Read(s);
  // The thickness 6 is split about z = 300, giving 297 and 303.
  ExpectAt(v[0], 100, 198, 297);  // L0
  ExpectAt(v[1], 100, 198, 303);  // H0
  s->Clear();
  const float x[3] = {1000, 1010, 1020}, y[3] = {2000, 2010, 2020}, z[3] = {3000, 3010, 3020}, w[3] = {1, 2, 3};
  const int32_t a[3] = {0, 0, 0};
  const uint32_t c[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  const float rect[4] = {0, 0, 16, 16};
  s->PushRibbonXY(x, y, z, w, a, c, 3, rect);
  v = Read(s);
  ASSERT_EQ(v.size(), 12u);
  // At angle 0 the width is a half width laid along y: 2000 -/+ 1 at the first point, 2010 -/+ 2
  // at the second. Three points make two segments of six vertices.
  const float want[6][2] = {{1000, 1999}, {1000, 2001}, {1010, 2008}, {1010, 2008}, {1010, 2012}, {1000, 2001}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(v[i].x, want[i][0], 1e-3) << i;
    EXPECT_NEAR(v[i].y, want[i][1], 1e-3) << i;
  }
  EXPECT_EQ(v[0].z, 3000.0f);
  // Index 2 is on the middle point and index 10 on the last, so v advances by equal parts along
  // the ribbon.
  EXPECT_FLOAT_EQ(v[2].uv[1], (v[0].uv[1] + v[10].uv[1]) / 2);
  s->Clear();
  s->PushRibbonYZ(x, y, z, w, a, c, 1, rect);
  // A single point has no segment to draw.
  EXPECT_EQ(s->Used(), 0u);
  s->PushRibbonXZ(x, y, z, w, a, c, 2, rect);
  ExpectAt(Read(s)[0], 1000, 2000, 2999);
  s->Release();
}

}  // namespace
