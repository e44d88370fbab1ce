// The 2D triangle batch on the CPU: storage, capacity, scissor clipping,
// depth sort, the vertex mapping and loss and reset of the device buffer.
#include <gtest/gtest.h>

#include <vector>

#include "framework/AppState.h"
#include "framework/CPrimitive2D.h"
#include "platform/window.h"
#include "test_device.h"

namespace {

// The colour defaults to opaque black, and rhw is 1 as for a plain screen vertex.
SimpleVertex vtx(float x, float y, float z = 0, uint32_t colour = 0xFF000000u) {
  SimpleVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.rhw = 1.0f;
  v.colour = colour;
  return v;
}

// All three corners share one z, so the triangle has a single depth to sort by.
std::vector<SimpleVertex> tri(float x0, float y0, float x1, float y1, float x2, float y2, float z = 0) {
  return {vtx(x0, y0, z), vtx(x1, y1, z), vtx(x2, y2, z)};
}

// The screen rectangle as two triangles, as the fill pushes it.
std::vector<SimpleVertex> rect(float x, float y, float w, float h) {
  return {vtx(x, y), vtx(x + w, y), vtx(x + w, y + h), vtx(x + w, y + h), vtx(x, y + h), vtx(x, y)};
}

// Tests free no batch themselves: deleting the manager is the only teardown, and dev_, being a
// member, outlives it.
class Primitive2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dev_.device, nullptr);
    mgr_ = new CPrimitive2DMgr(dev_.device);
  }
  void TearDown() override { delete mgr_; }
  // The device buffer's bytes, as Flush left them.
  std::vector<uint8_t> buffer_bytes(CPrimitive2D* p, IDirect3DVertexBuffer9* vb) {
    // A missing buffer or a failed lock gives an empty result, so the loss test checks the size
    // before it compares contents.
    void* bits = nullptr;
    std::vector<uint8_t> out;
    if (vb && vb->Lock(0, 0, &bits, D3DLOCK_READONLY) == D3D_OK) {
      out.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + p->Used() * p->Stride());
      vb->Unlock();
    }
    return out;
  }
  TestDevice dev_;
  // Vertices in draw order, read back as (x, z) of each.
  std::vector<float> batch_z(CPrimitive2D* p) {
    std::vector<uint8_t> bytes(p->Used() * p->Stride());
    uint32_t n = p->CopyBatch(bytes.data());
    std::vector<float> z;
    for (uint32_t off = 0; off < n; off += p->Stride() * 3) z.push_back(reinterpret_cast<const float*>(&bytes[off])[2]);
    return z;
  }
  CPrimitive2DMgr* mgr_ = nullptr;
};

}  // namespace

TEST_F(Primitive2DTest, TheFadeQuadStoresSixVertices) {
  // Room for 16 vertices in format 0, unsorted.
  CPrimitive2D* p = mgr_->Create(16, 0, false);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Stride(), 20u);
  auto v = rect(0, 0, 1280, 720);
  EXPECT_TRUE(p->Push(v.data(), 2));
  EXPECT_EQ(p->Used(), 6u);
  // Six vertices of 20 bytes.
  EXPECT_EQ(p->WriteOffset(), 120u);
  const float* first = reinterpret_cast<const float*>(p->Store());
  EXPECT_FLOAT_EQ(first[0], -0.5f);  // the screen mapping's half-pixel shift
  EXPECT_FLOAT_EQ(first[1], -0.5f);
  p->Clear();
  EXPECT_EQ(p->Used(), 0u);
  EXPECT_EQ(p->GetPushedCount(), 0u);
  EXPECT_EQ(mgr_->Create(16, 5, false), nullptr);  // no such format
}

TEST_F(Primitive2DTest, CapacityStopsAtTheFirstTriangleThatDoesNotFit) {
  CPrimitive2D* p = mgr_->Create(16, 4, false);
  std::vector<SimpleVertex> six;
  for (int i = 0; i < 6; ++i) {
    auto t = tri(0, 0, 10, 0, 0, 10);
    six.insert(six.end(), t.begin(), t.end());
  }
  // Five triangles take 15 of the 16 places and the sixth would need 18. Push reports false
  // although the five stay stored.
  EXPECT_FALSE(p->Push(six.data(), 6));
  EXPECT_EQ(p->Used(), 15u);
  // Counts the vertices offered, including the three that were not stored.
  EXPECT_EQ(p->GetPushedCount(), 18u);
}

TEST_F(Primitive2DTest, ScissorClipping) {
  CPrimitive2D* p = mgr_->Create(64, 0, false);
  RECT r{100, 100, 200, 200};
  p->SetScissor(&r);
  struct Case {
    const char* what;
    std::vector<SimpleVertex> t;
    // Clipping can change the number of triangles, so a range is given. The corner case crosses
    // two edges, each adding at most one corner: five corners make three triangles, or nine
    // vertices.
    uint32_t min_stored, max_stored;
  } cases[] = {
      {"wholly left", tri(10, 110, 50, 120, 20, 150), 0, 0},
      {"wholly below", tri(110, 300, 150, 300, 120, 350), 0, 0},
      {"inside", tri(120.5f, 120.5f, 150.5f, 120.5f, 120.5f, 150.5f), 3, 3},
      {"across the top-left corner", tri(80.5f, 80.5f, 150.5f, 80.5f, 80.5f, 150.5f), 3, 9},
  };
  for (const Case& c : cases) {
    p->Clear();
    // Push succeeds even when clipping leaves nothing to store.
    EXPECT_TRUE(p->Push(c.t.data(), 1)) << c.what;
    EXPECT_GE(p->Used(), c.min_stored) << c.what;
    EXPECT_LE(p->Used(), c.max_stored) << c.what;
    EXPECT_EQ(p->Used() % 3, 0u) << c.what;
    const float* f = reinterpret_cast<const float*>(p->Store());
    for (uint32_t i = 0; i < p->Used(); ++i) {
      // Format 0 is five floats a vertex with x and y first. The small tolerance allows for
      // rounding at the cut.
      EXPECT_GE(f[i * 5], 100.0f - 1e-3f) << c.what;
      EXPECT_GE(f[i * 5 + 1], 100.0f - 1e-3f) << c.what;
    }
  }
  // An inside triangle comes out unchanged, in its own vertex order.
  p->Clear();
  auto in = tri(120.5f, 120.5f, 150.5f, 120.5f, 120.5f, 150.5f);
  p->Push(in.data(), 1);
  const float* f = reinterpret_cast<const float*>(p->Store());
  // Float 5 is the x of the second vertex: 150.5 less the half-pixel shift.
  EXPECT_FLOAT_EQ(f[5], 150.0f);
  p->SetScissor(nullptr);
  p->Clear();
  auto left = tri(10, 110, 50, 120, 20, 150);
  p->Push(left.data(), 1);
  EXPECT_EQ(p->Used(), 3u);  // clipping is off again
}

TEST_F(Primitive2DTest, LerpKeepsEachColourByte) {
  SimpleVertex a = vtx(0, 0, 0, 0x00FF0010), b = vtx(10, 20, 0, 0xFF00FF30), out{};
  LerpVertex2D(&a, &b, &out, 0.5f);
  EXPECT_FLOAT_EQ(out.x, 5);
  EXPECT_FLOAT_EQ(out.y, 10);
  // Each byte is blended by itself and the fraction cut: 0x00 and 0xFF give 127.5, stored as 0x7F,
  // and 0x10 and 0x30 give 0x20. Blending the colour as one number would let one channel spill
  // into the next.
  EXPECT_EQ(out.colour, 0x7F7F7F20u);
}

TEST_F(Primitive2DTest, SortingDrawsFarTrianglesFirst) {
  CPrimitive2D* p = mgr_->Create(30, 0, true);
  ASSERT_NE(p, nullptr);
  float d02 = 0.2f * 65535, d09 = 0.9f * 65535;
  // Each triangle has its own x in the second vertex, 1 to 5, as a label. a and c share a depth to
  // show how ties come out.
  auto a = tri(0, 0, 1, 0, 0, 1, d02), b = tri(0, 0, 2, 0, 0, 2, d09), c = tri(0, 0, 3, 0, 0, 3, d02);
  auto far = tri(0, 0, 4, 0, 0, 4, 65535), nearly = tri(0, 0, 5, 0, 0, 5, 65534);
  for (auto* t : {&a, &b, &c, &far, &nearly}) EXPECT_TRUE(p->Push(t->data(), 1));
  EXPECT_EQ(p->Used(), 12u);  // the triangle at 65535 is dropped
  std::vector<uint8_t> bytes(p->Used() * p->Stride());
  ASSERT_EQ(p->CopyBatch(bytes.data()), 12u * 20);
  // The x of each triangle's second vertex tells which it is.
  std::vector<float> order;
  // A triangle takes 60 bytes and a vertex 20, so this reads the second vertex. Adding 0.5 undoes
  // the half-pixel shift and gives back the label.
  for (int k = 0; k < 4; ++k) order.push_back(reinterpret_cast<const float*>(&bytes[size_t(k) * 60 + 20])[0] + 0.5f);
  // Depths fall from 65534 through 0.9 to 0.2 of the range. At equal depth the triangle pushed
  // later comes first, so 3 stands before 1.
  EXPECT_EQ(order, (std::vector<float>{5, 2, 3, 1}));
  p->Clear();
  EXPECT_EQ(p->CopyBatch(bytes.data()), 0u);
}

TEST_F(Primitive2DTest, ZoomAndDepthScale) {
  CPrimitive2D* p = mgr_->Create(3, 4, false);
  SimpleVertex out[3];
  auto t = tri(650, 370, 0, 0, 0, 0, 65535);
  p->SetZoom(true, 640, 360, 2.0f);
  p->SetDepthScale(true, 0, 0, 100.0f);
  p->TransformTriangle(out, t.data());
  // The zoom doubles the distance from its centre: 640 + 10 * 2 = 660, less the half pixel. In the
  // same way y is 360 + 10 * 2 - 0.5.
  EXPECT_FLOAT_EQ(out[0].x, 659.5f);
  EXPECT_FLOAT_EQ(out[0].y, 379.5f);
  EXPECT_NEAR(out[0].z, 51.0f, 0.01f);
  // rhw is the reciprocal of the new z: 1 / 51 is about 0.0196.
  EXPECT_NEAR(out[0].rhw, 0.0196f, 0.0001f);
  p->SetDepthScale(true, 0, 0, 0.0f);  // factor 0: z as without the scale, rhw 1/z
  p->TransformTriangle(out, t.data());
  EXPECT_NEAR(out[0].z, 1.0f, 1e-5f);
  EXPECT_NEAR(out[0].rhw, 1.0f, 1e-5f);
  // The manager's calls reach batches that already exist, so x is back to 650 - 0.5.
  mgr_->SetZoomAll(false, 0, 0, 1);
  mgr_->SetDepthScaleAll(false, 0, 0, 1);
  p->TransformTriangle(out, t.data());
  EXPECT_FLOAT_EQ(out[0].x, 649.5f);
}

TEST_F(Primitive2DTest, LossAndResetRebuildTheSameBuffer) {
  CPrimitive2D* p = mgr_->Create(30, 1, true);
  ASSERT_NE(p, nullptr);
  auto a = tri(0, 0, 1, 0, 0, 1, 100), b = tri(0, 0, 2, 0, 0, 2, 9000);
  p->Push(a.data(), 1);
  p->Push(b.data(), 1);
  // Flush copies the batch into the device buffer; Push alone fills only the store in memory.
  p->Flush();
  std::vector<uint8_t> before = buffer_bytes(p, p->Buffer());
  // Six vertices of 28 bytes, the stride of format 1. This also rules out an empty read, which
  // would make the later comparison meaningless.
  ASSERT_EQ(before.size(), 6u * 28);
  mgr_->OnLostDevice();
  EXPECT_FALSE(p->HasBuffer());
  p->Flush();  // no buffer: nothing happens
  p->Draw();
  // The reset has to create the buffer and fill it again from the store, as nothing is pushed or
  // flushed afterwards.
  mgr_->OnResetDevice();
  ASSERT_TRUE(p->HasBuffer());
  EXPECT_EQ(buffer_bytes(p, p->Buffer()), before);
  // A resize keeps the format and the sorting but empties the batch, so its triangles have to be
  // pushed again.
  ASSERT_TRUE(p->Resize(60));
  EXPECT_EQ(p->Capacity(), 60u);
  EXPECT_EQ(p->Format(), 1u);
  EXPECT_TRUE(p->Sorted());
  EXPECT_EQ(p->Used(), 0u);
}
