// The textured 2D batch's shapes, read back from the batch as drawn, and
// the line and point lists with their clipping, limits and device reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine3d/CLine2D.h"
#include "engine3d/CSprite2D.h"
#include "framework/CTexture.h"
#include "framework/Managers.h"
#include "framework/game3d_fixture.h"

namespace {

// A drawn vertex of a one-stage batch (format 1): position, colour, one pair.
struct Drawn {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(Drawn) == 28);

class Batches : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    ASSERT_TRUE(CreateSprite2DMgr());
    ASSERT_TRUE(CreateLine2DMgr());
    ASSERT_TRUE(CreatePoint2DMgr());
    tex_ = g_texture_mgr->Create(64, 64, 12);
    ASSERT_NE(tex_, nullptr);
    g_texture_mgr->half_texel = 0.0f;
  }
  void TearDown() override {
    if (tex_) tex_->Release();
    Game3DFixture::TearDown();
  }
  // The batch's vertices with the screen mapping's half-pixel shift undone.
  static std::vector<Drawn> Read(const CPrimitive2D* p) {
    std::vector<Drawn> out(p->Used());
    p->CopyBatch(reinterpret_cast<uint8_t*>(out.data()));
    for (Drawn& d : out) d.x += 0.5f, d.y += 0.5f;
    return out;
  }
  CTexture* tex_ = nullptr;
};

TEST_F(Batches, RectanglesMapTheirSourceThroughTheTexture) {
  CSprite2D* s = g_sprite2d_mgr->Create(60, 1, false);
  ASSERT_NE(s, nullptr);
  s->AttachTexture(0, tex_);
  const float dest[4] = {10, 20, 32, 16};
  const SpriteSource src[1] = {{0, 0, 32, 16}};
  s->PushRect(dest, 0, src, 0xFF00FF00, 1);
  std::vector<Drawn> v = Read(s);
  ASSERT_EQ(v.size(), 6u);
  const float want[6][4] = {{10, 20, 0, 0}, {42, 20, 0.5f, 0}, {42, 36, 0.5f, 0.25f},
                            {42, 36, 0.5f, 0.25f}, {10, 36, 0, 0.25f}, {10, 20, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
    EXPECT_EQ(v[i].colour, 0xFF00FF00u);
  }
  s->Clear();
  g_texture_mgr->half_texel = 0.5f;
  s->PushRect(dest, 0, src, 0xFF00FF00, 1);
  v = Read(s);
  EXPECT_FLOAT_EQ(v[0].u, 0.5f / 64);
  EXPECT_FLOAT_EQ(v[2].u, 31.5f / 64);
  EXPECT_FLOAT_EQ(v[2].v, 15.5f / 64);
  // A quarter turn about the centre makes the 32 x 16 rectangle 16 x 32.
  s->Clear();
  s->PushRectRotated(dest, 0, src, 0xFFFFFFFF, 16384, 1, 0, 0);
  v = Read(s);
  auto [lo, hi] = std::minmax_element(v.begin(), v.end(), [](const Drawn& a, const Drawn& b) { return a.x < b.x; });
  EXPECT_NEAR(hi->x - lo->x, 16, 1e-3);
  EXPECT_NEAR(v[0].x, 34, 1e-3);  // the top-left corner turned clockwise to the top right
  EXPECT_NEAR(v[0].y, 12, 1e-3);
  s->Release();
}

TEST_F(Batches, RingsRibbonsAndAFullBatch) {
  CSprite2D* s = g_sprite2d_mgr->Create(300, 1, false);
  ASSERT_NE(s, nullptr);
  const SpriteSource src[1] = {{0, 0, 64, 64}};
  s->PushRing(100, 100, 0, src, 0, 10, 0xFFFFFFFF, 0xFF0000FF, 0, 1, 1);
  EXPECT_EQ(s->Used(), 0u);
  s->PushRing(100, 100, 0, src, 0, 10, 0xFFFFFFFF, 0xFF0000FF, 4, 1, 1);
  std::vector<Drawn> v = Read(s);
  ASSERT_EQ(v.size(), 24u);
  const float outer[4][2] = {{100, 90}, {110, 100}, {100, 110}, {90, 100}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(v[i * 6].x, outer[i][0], 1e-3) << i;
    EXPECT_NEAR(v[i * 6].y, outer[i][1], 1e-3) << i;
    EXPECT_EQ(v[i * 6].colour, 0xFF0000FFu);
    EXPECT_NEAR(v[i * 6 + 2].x, 100, 1e-3);  // the inner radius is the centre
    EXPECT_EQ(v[i * 6 + 2].colour, 0xFFFFFFFFu);
  }
  // A band without a matrix keeps each segment on its chord, its depth
  // split by the thickness; turned about x it stands out of the screen.
  s->Clear();
  s->PushBand(100, 100, 30000, src, 10, 2000, 0xFFFFFFFF, 4, 1, 1);
  v = Read(s);
  ASSERT_EQ(v.size(), 24u);
  EXPECT_NEAR(v[0].x, 100, 1e-3);
  EXPECT_NEAR(v[0].y, 90, 1e-3);
  EXPECT_FLOAT_EQ(v[0].z * 65535, 29000);
  EXPECT_FLOAT_EQ(v[1].z * 65535, 31000);
  EXPECT_NEAR(v[2].x, 110, 1e-3);
  s->Clear();
  s->PushBandRotated3(100, 100, 30000, src, 10, 2000, 0xFFFFFFFF, 4, 0x4000, 0, 0, 1, 1);
  v = Read(s);
  EXPECT_NEAR(std::fabs(v[0].z * 65535 - 30000), 10, 0.05);  // the top of the circle turned into the depth
  EXPECT_GT(std::fabs(v[2].y - v[0].y), 900);  // the thickness now lies across the screen
  s->Clear();
  s->AttachTexture(0, tex_);
  const float x[2] = {10, 50}, y[2] = {10, 10}, z[2] = {0, 0}, w[2] = {4, 4};
  const int32_t a[2] = {16384, 16384};
  const uint32_t c[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  const float rect[4] = {0, 8, 32, 16};
  s->PushRibbon(x, y, z, w, a, c, 2, rect);
  v = Read(s);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].v, 8.0f / 64);
  EXPECT_FLOAT_EQ(v[2].v, 24.0f / 64);
  EXPECT_NEAR(v[0].x, 14, 1e-3);  // half width 4 along the turned normal
  s->Release();
  // A batch of two triangles takes one rectangle and refuses the rest whole.
  CSprite2D* small = g_sprite2d_mgr->Create(6, 1, false);
  ASSERT_NE(small, nullptr);
  small->PushRing(100, 100, 0, src, 0, 10, 0xFFFFFFFF, 0xFFFFFFFF, 8, 1, 1);
  EXPECT_EQ(small->Used(), 6u);
  small->Release();
}

TEST_F(Batches, AttachTextureHoldsOneReferencePerSlot) {
  CSprite2D* s = g_sprite2d_mgr->Create(6, 1, false);
  CTexture* b = g_texture_mgr->Create(16, 16, 12);
  ASSERT_TRUE(s && b);
  s->AttachTexture(4, tex_);
  EXPECT_EQ(tex_->RefCount(), 1);
  s->AttachTexture(0, tex_);
  s->AttachTexture(0, tex_);
  EXPECT_EQ(tex_->RefCount(), 2);
  s->AttachTexture(0, b);
  EXPECT_EQ(tex_->RefCount(), 1);
  EXPECT_EQ(b->RefCount(), 2);
  s->Release();
  EXPECT_EQ(b->RefCount(), 1);
  b->Release();
}

SimpleVertex at(float x, float y, float z = 0) {
  SimpleVertex v{};
  v.x = x, v.y = y, v.z = z, v.rhw = 1, v.colour = 0xFFFFFFFF;
  return v;
}

TEST_F(Batches, LineListsNeverFillTheirBuffer) {
  CLine2D* l = g_line2d_mgr->Create(8);
  ASSERT_NE(l, nullptr);
  const SimpleVertex line[2] = {at(1, 1), at(5, 5)};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(l->Push(line, 1)) << i;
  EXPECT_FALSE(l->Push(line, 1));
  EXPECT_EQ(l->Used(), 6u);
  EXPECT_EQ(l->GetPushedCount(), 8u);
  l->Clear();
  EXPECT_EQ(l->Used(), 0u);
  EXPECT_EQ(l->GetPushedCount(), 8u);
  l->Release();
  CPoint2D* p = g_point2d_mgr->Create(1);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->Push(line, 1));
  EXPECT_EQ(p->Used(), 0u);
  p->Release();
}

TEST_F(Batches, ClippingSnappingAndDepth) {
  CLine2D* l = g_line2d_mgr->Create(64);
  ASSERT_NE(l, nullptr);
  const RECT box{0, 0, 100, 100};
  l->SetScissor(&box);
  struct Case {
    SimpleVertex a, b;
    uint32_t n;
    float ax, bx;
  } cases[] = {{at(-10, 50), at(50, 50), 2, 0, 50}, {at(-20, -20), at(-10, 300), 0, 0, 0},
               {at(20, 20), at(80, 80), 2, 20, 80}, {at(-10, 50), at(50, -10), 2, 0, 40}};
  for (const Case& c : cases) {
    const SimpleVertex in[2] = {c.a, c.b};
    SimpleVertex out[2];
    ASSERT_EQ(l->ClipLine(out, in), c.n);
    if (!c.n) continue;
    EXPECT_FLOAT_EQ(out[0].x, c.ax);
    EXPECT_FLOAT_EQ(out[1].x, c.bx);
  }
  SimpleVertex snapped[2];
  const SimpleVertex raw[2] = {at(10.5f, -0.7f, 65535), at(3, 3)};
  l->TransformLine(snapped, raw);
  EXPECT_FLOAT_EQ(snapped[0].x, 10.5f);  // 11 before the half-pixel shift
  EXPECT_FLOAT_EQ(snapped[0].y, -0.5f);  // trunc(-0.2) = 0
  EXPECT_FLOAT_EQ(snapped[0].z, 1.0f);
  l->SetDepthScale(true, 50, 50, 0);
  l->TransformLine(snapped, raw);
  EXPECT_FLOAT_EQ(snapped[0].x, 10.5f);
  EXPECT_FLOAT_EQ(snapped[0].rhw, 1.0f);
  l->Release();

  CPoint2D* p = g_point2d_mgr->Create(8);
  ASSERT_NE(p, nullptr);
  p->SetScissor(&box);
  const SimpleVertex pts[3] = {at(100, 100), at(101, 50), at(1, 1)};
  EXPECT_TRUE(p->Push(pts, 3));
  EXPECT_EQ(p->Used(), 2u);  // (101, 50) lands past the right edge
  EXPECT_EQ(p->GetPushedCount(), 2u);
  p->Release();
}

// With the depth scale on, lines and points move towards its centre by
// their depth, before the zoom and the half-pixel shift.
TEST_F(Batches, DepthScaleMovesLinesAndPointsTowardsItsCentre) {
  struct Case {
    bool on;
    float cx, cy, factor, z;
    bool zoom;
    float x, y;
  } cases[] = {
      {false, 640, 360, 100, 65535, false, 649.5f, 369.5f},     // off: only the shift
      {true, 640, 360, 0, 65535, false, 649.5f, 369.5f},        // factor 0: w is 1
      {true, 640, 360, 100, 32767, false, 649.5f, 369.5f},      // the middle depth stays
      {true, 640, 360, 100, 65535, false, 639.696f, 359.696f},  // the deepest, a fiftieth of the way out
      {true, 640, 360, 1, 65535, false, 646.167f, 366.167f},    // two thirds of the way
      {true, 0, 0, 100, 65535, false, 12.245f, 6.755f},         // towards another centre
      {true, 640, 360, 1, 65535, true, 652.833f, 372.833f},     // then zoomed by 2 about (640, 360)
  };
  CLine2D* l = g_line2d_mgr->Create(8);
  CPoint2D* p = g_point2d_mgr->Create(8);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(p, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << " z " << c.z << " centre " << c.cx);
    for (CPrimitive2DBase* b : {static_cast<CPrimitive2DBase*>(l), static_cast<CPrimitive2DBase*>(p)}) {
      b->SetDepthScale(c.on, c.cx, c.cy, c.factor);
      b->SetZoom(c.zoom, 640, 360, 2);
    }
    const SimpleVertex in[2] = {at(650, 370, c.z), at(650, 370, c.z)};
    SimpleVertex line[2], point;
    l->TransformLine(line, in);
    p->TransformPoint(&point, in);
    for (const SimpleVertex& v : {line[0], line[1], point}) {
      EXPECT_NEAR(v.x, c.x, 0.005f);
      EXPECT_NEAR(v.y, c.y, 0.005f);
    }
  }
  l->Release();
  p->Release();
}

TEST_F(Batches, ListsSurviveADeviceReset) {
  CLine2D* l = g_line2d_mgr->Create(16);
  ASSERT_NE(l, nullptr);
  const SimpleVertex lines[4] = {at(1, 2), at(30, 40), at(5, 6, 1000), at(7, 8)};
  l->Push(lines, 2);
  l->Flush();
  auto bytes = [&] {
    std::vector<uint8_t> out(l->WriteOffset());
    void* p = nullptr;
    EXPECT_EQ(l->Buffer()->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(out.data(), p, out.size());
    l->Buffer()->Unlock();
    return out;
  };
  std::vector<uint8_t> before = bytes();
  EXPECT_EQ(std::memcmp(before.data(), l->Store(), before.size()), 0);
  l->OnLostDevice();
  EXPECT_FALSE(l->HasBuffer());
  l->OnResetDevice();
  ASSERT_TRUE(l->HasBuffer());
  EXPECT_EQ(bytes(), before);
  Record(true);
  l->Draw();
  EXPECT_EQ(gfx_call_log_matching("DrawPrimitive").size(), 1u);
  l->Release();
}

}  // namespace
