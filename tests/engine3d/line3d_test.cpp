// The 3D line and point lists: their limits, what they store, Clear and the
// refill after a device loss.
#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/CLine3D.h"
#include "framework/Managers.h"
#include "framework/game3d_fixture.h"

namespace {

class Lists3D : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    ASSERT_TRUE(CreateLine3DMgr());
    ASSERT_TRUE(CreatePoint3DMgr());
    for (int i = 0; i < 8; ++i)
      v_[i] = Vertex3D{float(i), float(10 + i), float(20 + i), 0xFF000000u + uint32_t(i), {9, 9, 9, 9, 9, 9, 9, 9}};
  }
  // The stored (x, y, z, colour) of vertex i.
  static void ExpectStored(const CPrimitive3DBase* p, uint32_t i, int source) {
    Vertex3D got{};
    std::memcpy(&got, p->Store() + 16 * i, 16);
    EXPECT_EQ(got.x, float(source));
    EXPECT_EQ(got.z, float(20 + source));
    EXPECT_EQ(got.colour, 0xFF000000u + uint32_t(source));
  }
  Vertex3D v_[8];
};

TEST_F(Lists3D, ListsHoldOneVertexLessThanTheirBuffer) {
  CLine3D* lines = g_line3d_mgr->Create(6);
  CPoint3D* points = g_point3d_mgr->Create(6);
  ASSERT_TRUE(lines && points);
  EXPECT_EQ(lines->Stride(), 16u);
  EXPECT_EQ(points->Fvf(), 0x42u);
  EXPECT_FALSE(lines->Push(v_, 3));  // 4 + 2 is not below 6
  EXPECT_EQ(lines->Used(), 4u);
  EXPECT_EQ(lines->GetPushedCount(), 6u);
  EXPECT_FALSE(points->Push(v_, 6));
  EXPECT_EQ(points->Used(), 5u);
  for (uint32_t i = 0; i < 5; ++i) ExpectStored(points, i, int(i));
  ExpectStored(lines, 3, 3);

  // Clear empties the list and keeps the count of what was offered.
  lines->Clear();
  points->Clear();
  EXPECT_EQ(lines->Used(), 0u);
  EXPECT_EQ(lines->GetPushedCount(), 6u);
  EXPECT_EQ(points->GetPushedCount(), 6u);
  EXPECT_TRUE(points->Push(v_ + 5, 3));
  ExpectStored(points, 0, 5);
  ExpectStored(points, 2, 7);
  lines->Release();
  points->Release();
  EXPECT_TRUE(Logged("CLine3D Destruct"));
  EXPECT_TRUE(Logged("CPoint3D Destruct ["));
}

TEST_F(Lists3D, AResetBetweenFlushAndDrawDrawsTheSameVertices) {
  CLine3D* lines = g_line3d_mgr->Create(8);
  ASSERT_NE(lines, nullptr);
  ASSERT_TRUE(lines->Push(v_, 2));
  lines->Flush();
  lines->OnLostDevice();
  EXPECT_FALSE(lines->HasBuffer());
  lines->OnResetDevice();
  ASSERT_TRUE(lines->HasBuffer());
  Record(true);
  IDirect3DDevice9* d = Game3D::Device();
  d->BeginScene();
  lines->Draw();
  d->EndScene();
  EXPECT_EQ(gfx_call_log_matching("DrawPrimitive 2 0 2").size(), 1u);  // a list of two lines
  lines->Release();
}

}  // namespace
