// A lit, textured sphere drawn through a generated effect: one directional
// light and the scene ambient, two subsets with their own materials, the
// vertex and index buffers of a static mesh and the camera's transform.
#include <cmath>
#include <vector>

#include "engine3d/CMaterial.h"
#include "engine3d/CVertexBuffer.h"
#include "frame.h"
#include "framework/CShader.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "test_camera.h"

namespace {

constexpr int kRings = 16, kSegments = 32;

uint32_t checker(int x, int y) { return ((x / 16 + y / 16) % 2) ? 0xFFF4F0E8u : 0xFF3070C0u; }

// A sphere of radius r: rings from the top, each vertex's normal its
// direction; two faces per quad, wound clockwise seen from outside.
void build_sphere(float r, CVertexBuffer** vb, CMeshIndex** ib) {
  const int columns = kSegments + 1;
  *vb = new CVertexBuffer(uint32_t((kRings + 1) * columns));
  *ib = new CMeshIndex(uint32_t(kRings * kSegments * 6));
  MeshVertex* v = (*vb)->GetData();
  for (int i = 0; i <= kRings; ++i)
    for (int j = 0; j <= kSegments; ++j) {
      const float t = 3.14159265f * float(i) / kRings, p = 6.2831853f * float(j) / kSegments;
      const float n[3] = {std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
      MeshVertex& m = v[i * columns + j];
      for (int k = 0; k < 3; ++k) m.position[k] = r * n[k], m.normal[k] = n[k];
      m.colour = 0xFFFFFFFFu;
      m.uv[0] = 2.0f * float(j) / kSegments;
      m.uv[1] = float(i) / kRings;
    }
  uint16_t* x = (*ib)->GetData();
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      const uint16_t a = uint16_t(i * columns + j), b = uint16_t(a + 1), c = uint16_t(a + columns), d = uint16_t(c + 1);
      const uint16_t quad[6] = {a, b, c, b, d, c};
      for (uint16_t q : quad) *x++ = q;
    }
}

}  // namespace

TEST_F(RenderFrame, LitTexturedMeshThroughAGeneratedEffect) {
  open(320, 240);
  SetTestCamera(320.0f / 240.0f);
  CVertexBuffer* vb = nullptr;
  CMeshIndex* ib = nullptr;
  build_sphere(70, &vb, &ib);
  ASSERT_TRUE(vb->Create(2, 0, kMeshStatic));
  ASSERT_TRUE(ib->Create(2, 0));
  CTexture* tex = texture(128, 128, checker);
  ASSERT_NE(tex, nullptr);

  CShader* shader = new CShader;
  ShaderParamMask mask = 0;
  ASSERT_TRUE(shader->Create(ShaderFlag::kStatic | ShaderFlag::kLight1 | ShaderFlag::kCopy, 0, 0, &mask));
  ASSERT_EQ(mask, 0x8F1u);

  // Turned a little towards the viewer, so the top and the light show.
  CMatrix world;
  world.Rotation(0x0C00, 0x1000, 0);
  D3DXMATRIX transform;
  D3DXMatrixMultiply(&transform, reinterpret_cast<const D3DXMATRIX*>(world.m()),
                     reinterpret_cast<const D3DXMATRIX*>(Camera::Table()[0].view_projection.m()));
  shader->SetMatrix("mTransform", &transform);
  const BOOL use[4] = {TRUE, FALSE, FALSE, FALSE}, directional[4] = {TRUE, TRUE, TRUE, TRUE};
  shader->SetBoolArray("LightIsUse", use, 4);
  shader->SetBoolArray("LightIsDirectional", directional, 4);
  const float s = 1.0f / std::sqrt(3.0f);
  const D3DXVECTOR4 direction[4] = {{s, -s, s, 0}}, colour[4] = {{1.0f, 0.95f, 0.85f, 1}},
                    ambient{0.22f, 0.22f, 0.3f, 1};
  shader->SetVectorArray("LightParameter", direction, 4);
  shader->SetVectorArray("LightColor", colour, 4);
  shader->SetVector("LightAmbient", &ambient);

  // The upper half in the texture's own colours, the lower half tinted.
  CMaterial* upper = new CMaterial;
  CMaterial* lower = new CMaterial;
  upper->SetTexture(0, tex);
  lower->SetTexture(0, tex);
  lower->SetDiffuse(1.0f, 0.55f, 0.3f, 1.0f);
  const uint32_t half = kRings / 2 * kSegments * 2, columns = kSegments + 1;
  const D3DXATTRIBUTERANGE top{0, 0, half, 0, (kRings / 2 + 1) * columns},
      bottom{1, half, half, kRings / 2 * columns, (kRings / 2 + 1) * columns};

  Game3D::SetTextureFilter(true);
  Game3D::SetBlendMode(0);
  Game3D::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  begin(0xFF182028);
  vb->Set();
  ib->Set();
  uint32_t passes = 0;
  ASSERT_TRUE(shader->Begin(&passes, 0));
  ASSERT_EQ(passes, 1u);
  shader->BeginPass(0);
  EXPECT_EQ(upper->DrawSubset(mask, shader, &top), half);
  EXPECT_EQ(lower->DrawSubset(mask, shader, &bottom), half);
  shader->EndPass();
  shader->End();
  end();
  Game3D::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  compare("mesh_effect");

  upper->Release();
  lower->Release();
  shader->Release();
  tex->Release();
  ib->Release();
  vb->Release();
  ReleaseTestCamera();
}
