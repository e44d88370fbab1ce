// The camera table, the apply step that publishes the current camera, and
// the packing of the light table into its constant block.
#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/Camera.h"
#include "engine3d/Collision.h"
#include "engine3d/Light.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"
#include "framework/game3d_fixture.h"

namespace {

// Elements 0, 5, 10 and 15 are the diagonal, hence i % 5. The comparison is exact, so it suits
// matrices that were set to identity rather than computed.
bool is_identity(const CMatrix& m) {
  for (int i = 0; i < 16; ++i)
    if (m.m()[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
  return true;
}

TEST(CameraTable, InitializeGivesIdentityEverywhereAndReleaseIsRepeatable) {
  Camera::ConfiguredCount = 0;
  // The published matrices are static and outlive the table, so View is spoilt first to prove that
  // Initialize writes it.
  Camera::View.Scaling(2, 2, 2);
  ASSERT_TRUE(Camera::Initialize());
  EXPECT_EQ(Camera::Count(), 32u);
  // Initialize replaces a count of 0 with the default 32 and stores it back, which is why the
  // tests put 0 back when they finish.
  EXPECT_EQ(Camera::ConfiguredCount, 32u);
  for (const CMatrix* m : {&Camera::Projection, &Camera::View, &Camera::ViewProjection, &Camera::InverseViewProjection})
    EXPECT_TRUE(is_identity(*m));
  for (uint32_t i = 0; i < Camera::Count(); ++i) {
    const CameraEntry& e = Camera::Table()[i];
    EXPECT_EQ(e.in_use, 0);
    EXPECT_TRUE(is_identity(e.projection) && is_identity(e.view) && is_identity(e.view_projection));
    EXPECT_TRUE(is_identity(e.style.world));
    // The alignment has to hold in every entry, so the size of CameraEntry must stay a multiple of
    // 16 when fields are added.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e.view.m()) % 16, 0u);
  }
  Camera::Release();
  EXPECT_EQ(Camera::Table(), nullptr);
  // A second Release finds no table and must do nothing.
  Camera::Release();
  Camera::ConfiguredCount = 0;
}

TEST(CameraTable, ResetReturnsACameraToItsInitialState) {
  Camera::ConfiguredCount = 4;
  ASSERT_TRUE(Camera::Initialize());
  CameraEntry& e = Camera::Table()[2];
  e.in_use = 1;
  e.references = 2;
  e.eye[1] = 4;
  e.view.Scaling(3, 3, 3);
  e.style.position = Vec3{1, 2, 3};
  // Reset clears the entry although two references are still counted; it does not wait for them to
  // be given back.
  Camera::Reset(2);
  EXPECT_EQ(e.in_use, 0);
  EXPECT_EQ(e.references, 0u);
  EXPECT_EQ(e.eye[1], 0.0f);
  EXPECT_TRUE(is_identity(e.view));
  EXPECT_EQ(e.style.position.z, 0.0f);
  Camera::Release();
  Camera::ConfiguredCount = 0;
}

TEST(CameraTable, InitializeReportsAFailedAllocation) {
  MemFailAfter(0);
  EXPECT_FALSE(Camera::Initialize());
  EXPECT_EQ(Camera::Table(), nullptr);
  Camera::ConfiguredCount = 0;
}

class CameraApply : public Game3DFixture {};

TEST_F(CameraApply, NoCurrentCameraTouchesNothing) {
  StartDevice();
  ASSERT_TRUE(Camera::Initialize());
  EXPECT_EQ(Camera::Current, -1);  // the device start clears it
  Camera::View.Scaling(5, 5, 5);
  // Recording starts after the device start, so calls made during that start cannot be mistaken
  // for the camera's.
  Record(true);
  Camera::Apply();
  // Checks the second way into the apply step: both the direct call and the device reset must
  // leave View and the device's transforms alone.
  Game3D::ResetDeviceStates();
  EXPECT_TRUE(gfx_call_log_matching("SetTransform").empty());
  EXPECT_EQ(Camera::View.m()[0], 5.0f);
  Camera::Release();
}

TEST_F(CameraApply, PublishesTheCameraBuildsTheFrustumAndSetsTheDevice) {
  StartDevice();
  ASSERT_TRUE(Camera::Initialize());
  CameraEntry& e = Camera::Table()[3];
  e.in_use = 1;
  e.references = 1;
  e.eye[0] = 1, e.eye[1] = 2, e.eye[2] = 3;
  e.view.Scaling(1, 1, 1);
  e.view.at(3, 0) = 7;  // a move along x
  e.projection.Scaling(2, 2, 1);
  // The product is view times projection, with the move in row 3, so the move of 7 is scaled to
  // 14. The other order would leave it at 7.
  e.view.Multiply(&e.view_projection, &e.projection);
  Camera::Current = 3;
  Record(true);
  Game3D::ResetDeviceStates();  // the device reset applies the current camera
  EXPECT_EQ(gfx_call_log_matching("SetTransform").size(), 2u);
  EXPECT_EQ(Camera::EyePosition[1], 2.0f);
  EXPECT_EQ(Camera::View.at(3, 0), 7.0f);
  EXPECT_EQ(Camera::ViewProjection.at(3, 0), 14.0f);
  // The camera maps x to 2 * (x + 7), so its inverse is x / 2 - 7, which gives 0.5 on the diagonal
  // and -7 in row 3.
  EXPECT_FLOAT_EQ(Camera::InverseViewProjection.at(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(Camera::InverseViewProjection.at(3, 0), -7.0f);
  // Clip corner (-1, -1, 0) back in world space: x = -1/2 - 7, y = -1/2.
  EXPECT_FLOAT_EQ(Collision::FrustumCorners[0].x, -7.5f);
  EXPECT_FLOAT_EQ(Collision::FrustumCorners[0].y, -0.5f);
  D3DMATRIX view;
  // Reads the matrix back from the device, which shows what arrived there and not just that a call
  // was logged.
  ASSERT_EQ(Game3D::Device()->GetTransform(D3DTS_VIEW, &view), D3D_OK);
  EXPECT_EQ(view.m[3][0], 7.0f);
  // Current is cleared before the table goes; otherwise the next device reset would look up entry
  // 3 in a released table.
  Camera::Current = -1;
  Camera::Release();
}

TEST(LightTable, ConstantsAfterInitializeAreZero) {
  ASSERT_TRUE(Light::Initialize());
  EXPECT_EQ(Light::Lights[2].Ambient.r, 1.0f);
  EXPECT_EQ(Light::Lights[2].Ambient.a, 0.0f);
  EXPECT_EQ(Light::Lights[0].Range, 100.0f);
  EXPECT_EQ(Light::Lights[3].Attenuation2, 0.1f);
  LightConstants c;
  // The block is filled with 0x5A so that a byte GetShaderConstants fails to write shows up. All
  // of it must be zero although the lights hold defaults such as a range of 100, because none is
  // enabled.
  std::memset(&c, 0x5A, sizeof c);
  Light::GetShaderConstants(&c);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&c);
  for (size_t i = 0; i < sizeof c; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(LightTable, PacksEnabledLightsOnly) {
  ASSERT_TRUE(Light::Initialize());
  // The enable value is passed on as it stands, so 2 stays 2, while the other fields are scaled by
  // 1 or 0. The directional flag needs an enabled light: the last case has the type but still
  // expects 0.
  struct Case {
    uint8_t enable;
    D3DLIGHTTYPE type;
    int32_t directional;
  } cases[] = {{1, D3DLIGHT_DIRECTIONAL, 1}, {2, D3DLIGHT_POINT, 0}, {1, D3DLIGHT_SPOT, 0}, {0, D3DLIGHT_DIRECTIONAL, 0}};
  for (int i = 0; i < 4; ++i) {
    Light::Enabled[i] = cases[i].enable;
    Light::Lights[i].Type = cases[i].type;
    Light::Lights[i].Position = D3DVECTOR{float(i), 2, 3};
    Light::Lights[i].Direction = D3DVECTOR{0, -1, float(i)};
    Light::Lights[i].Diffuse = D3DCOLORVALUE{0.5f, 0.25f, 1, 1};
    Light::Lights[i].Specular = D3DCOLORVALUE{float(i + 1), 0, 0, 1};
  }
  const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  std::memcpy(Light::SceneAmbient, ambient, sizeof ambient);
  LightConstants c;
  Light::GetShaderConstants(&c);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.use[i], cases[i].enable);
    EXPECT_EQ(c.directional[i], cases[i].directional);
    float on = cases[i].enable ? 1.0f : 0.0f;
    // The 0.1 is the Attenuation2 default left by Initialize, as the loop above does not set it.
    EXPECT_EQ(c.attenuation[i], 0.1f * on);
    EXPECT_EQ(c.position[i][0], float(i) * on);
    EXPECT_EQ(c.position[i][3], on);
    EXPECT_EQ(c.direction[i][2], float(i) * on);
    EXPECT_EQ(c.direction[i][3], on);
    EXPECT_EQ(c.colour[i][1], 0.25f * on);
  }
  EXPECT_EQ(c.specular[0], 1.0f);  // light 0's, whatever the others hold
  EXPECT_EQ(c.ambient[3], 0.4f);
  // These offsets pin the layout: three groups of four 4-byte values take 48 bytes, then position,
  // direction and colour take 64 each, 48 + 192 = 240.
  EXPECT_EQ(offsetof(LightConstants, position), 48u);
  EXPECT_EQ(offsetof(LightConstants, specular), 240u);
  // The lights and the ambient colour are static. They are put back so that the all-zero check
  // holds in whatever order the tests run.
  std::memset(Light::SceneAmbient, 0, sizeof ambient);
  Light::Initialize();
}

}  // namespace
