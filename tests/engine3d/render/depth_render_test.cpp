// Depth on a depth surface of the caller's own (the framework draws
// without one): a cube drawn without back-face culling, its far faces after
// its near ones, shows its near faces where depth is tested and its far
// ones where it is not.
#include "engine3d/CPrimitive3D.h"
#include "frame.h"
#include "framework/CSurface.h"
#include "framework/Game3D.h"
#include "framework/Managers.h"
#include "test_camera.h"

namespace {

constexpr uint32_t kNear = 0xFFE04030u;  // the face towards the camera (z = -40)
constexpr uint32_t kFar = 0xFF3050E0u;   // the face away from it (z = +40), drawn last

// Two triangles of a face of the cube of side 80 about the origin: axis
// 0..2 and side -1 or +1.
void push_face(CPrimitive3D* p, int axis, float side, uint32_t colour) {
  const float s = 40;
  Vertex3D v[4];
  const float corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
  for (int i = 0; i < 4; ++i) {
    float c[3];
    c[axis] = side * s;
    c[(axis + 1) % 3] = corners[i][0];
    c[(axis + 2) % 3] = corners[i][1];
    v[i] = Vertex3D{c[0], c[1], c[2], colour, {}};
  }
  const Vertex3D tris[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
  ASSERT_TRUE(p->Push(tris, 2));
}

uint32_t centre(const GfxPixels& px) { return px.get(px.width / 2, px.height / 2) | 0xFF000000u; }

}  // namespace

TEST_F(RenderFrame, ACubeWithoutCullingShowsItsNearFacesWhereDepthIsTested) {
  open(320, 240);
  ASSERT_TRUE(CreatePrimitive3DMgr());
  SetTestCamera(320.0f / 240.0f);
  ASSERT_TRUE(CreateSurfaceMgr());
  CSurface* depth = g_surface_mgr->CreateDepthStencil(320, 240, 2);
  ASSERT_NE(depth, nullptr);
  ASSERT_TRUE(depth->SetDepthStencil());
  CPrimitive3D* cube = g_primitive3d_mgr->Create(64, 0);
  ASSERT_NE(cube, nullptr);
  push_face(cube, 2, -1, kNear);
  push_face(cube, 0, -1, 0xFF40C060u);
  push_face(cube, 1, 1, 0xFFE0C040u);
  push_face(cube, 0, 1, 0xFF8040A0u);
  push_face(cube, 1, -1, 0xFF40C0C0u);
  push_face(cube, 2, 1, kFar);
  cube->world.Rotation(0x0900, 0x1400, 0);
  cube->Flush();
  Game3D::SetBlendMode(0);
  Game3D::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

  // The frame clears the target; the depth surface is the test's to clear.
  auto frame = [&] {
    begin(0xFF101820);
    ASSERT_EQ(Game3D::Device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    cube->Draw();
    end();
  };
  struct Case {
    bool z;
    uint32_t at_centre;
  } cases[] = {{false, kFar}, {true, kNear}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z ? "depth tested" : "depth off");
    Game3D::SetRenderState(D3DRS_ZENABLE, c.z);
    Game3D::SetRenderState(D3DRS_ZWRITEENABLE, c.z);
    frame();
    EXPECT_EQ(centre(grab()), c.at_centre);
  }
  compare("depth_cube");
  // Drawn again, the cleared depth lets the same faces through.
  frame();
  EXPECT_EQ(centre(grab()), kNear);
  // Without the surface nothing is depth-tested, the states as they are.
  ASSERT_EQ(Game3D::Device()->SetDepthStencilSurface(nullptr), D3D_OK);
  begin(0xFF101820);
  cube->Draw();
  end();
  EXPECT_EQ(centre(grab()), kFar);
  Game3D::SetRenderState(D3DRS_ZENABLE, FALSE);
  Game3D::SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  cube->Release();
  depth->Release();
  ReleaseTestCamera();
  DestroyMgr(g_primitive3d_mgr);
  DestroyMgr(g_surface_mgr);
}
