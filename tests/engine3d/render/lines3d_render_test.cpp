// 3D lines and points seen through the camera: a wire cube turned out of the
// screen plane, with a point on each corner and a point ring in depth.
#include <cmath>

#include "engine3d/CLine3D.h"
#include "frame.h"
#include "framework/Game3D.h"
#include "framework/Managers.h"
#include "test_camera.h"

TEST_F(RenderFrame, LinesAndPointsThroughTheCamera) {
  open(320, 240);
  ASSERT_TRUE(CreateLine3DMgr());
  ASSERT_TRUE(CreatePoint3DMgr());
  SetTestCamera(320.0f / 240.0f);
  CLine3D* lines = g_line3d_mgr->Create(64);
  CPoint3D* points = g_point3d_mgr->Create(64);
  ASSERT_TRUE(lines && points);
  Vertex3D corner[8];
  for (int i = 0; i < 8; ++i) {
    const float s = 40;
    corner[i] = Vertex3D{i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s, i & 4 ? 0xFFFFD040u : 0xFF40C0FFu, {}};
  }
  const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) {
    const Vertex3D pair[2] = {corner[e[0]], corner[e[1]]};
    ASSERT_TRUE(lines->Push(pair, 1));
  }
  ASSERT_TRUE(points->Push(corner, 8));
  Vertex3D ring[24];
  for (int i = 0; i < 24; ++i) {
    const float a = float(i) * 6.2831853f / 24;
    ring[i] = Vertex3D{90 * std::cos(a), -70, 90 * std::sin(a), 0xFFFFFFFFu, {}};
  }
  ASSERT_TRUE(points->Push(ring, 24));
  lines->world.Rotation(0x1400, 0x1c00, 0);
  points->world = lines->world;
  lines->Flush();
  points->Flush();
  // The frame survives a loss between upload and draw.
  lines->OnLostDevice();
  lines->OnResetDevice();
  Game3D::SetBlendMode(0);
  begin(0xFF101820);
  lines->Draw();
  points->Draw();
  end();
  compare("lines3d");
  lines->Release();
  points->Release();
  ReleaseTestCamera();
  DestroyMgr(g_line3d_mgr);
  DestroyMgr(g_point3d_mgr);
}
