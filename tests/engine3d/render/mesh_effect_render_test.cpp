// A lit, textured sphere drawn through a generated effect: one directional
// light and the scene ambient, two subsets with their own materials, the
// vertex and index buffers of a static mesh and the camera's transform.
#include <cmath>
#include <cstdlib>
#include <cstring>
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

namespace {

// A square of clip-space half size 0.15 about (x, y), as four vertices.
void square(MeshVertex* v, float x, float y) {
  const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  for (int i = 0; i < 4; ++i) {
    v[i].position[0] = x + 0.15f * corner[i][0];
    v[i].position[1] = y + 0.15f * corner[i][1];
    v[i].position[2] = 0.5f;
    v[i].colour = 0xFFFFFFFFu;
  }
}

D3DXMATRIX translation(float x) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  m.m[3][0] = x;
  return m;
}

}  // namespace

// Each vertex input of the generated effects reads its fields by semantic
// from the vertex kind's declaration: the second position of morphing, the
// blend weights and the palette indices (a colour on the device) place the
// square where the vertex function puts it.
TEST_F(RenderFrame, GeneratedEffectsReadEachVertexKindBySemantic) {
  open(64, 64);
  struct Case {
    const char* what;
    uint32_t kind, flags, weights;
    float expected_x;  // clip space
  };
  const Case cases[] = {
      {"static", kMeshStatic, ShaderFlag::kStatic, 0, 0.0f},
      {"morph to the second position", kMeshMorph, ShaderFlag::kMorph, 0, -0.5f},
      {"one bone, palette entry 1", kMeshSkinned1, ShaderFlag::kSkinned, 1, 0.5f},
      {"three weights, the rest on entry 1", kMeshSkinned3, ShaderFlag::kSkinned, 3, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVertexBuffer* vb = new CVertexBuffer(4);
    CMeshIndex* ib = new CMeshIndex(6);
    MeshVertex* v = vb->GetData();
    square(v, 0, 0);
    for (int i = 0; i < 4; ++i) {
      v[i].morph_position[0] = v[i].position[0] - 0.5f;
      v[i].morph_position[1] = v[i].position[1];
      v[i].morph_position[2] = v[i].position[2];
      v[i].blend_weights[0] = v[i].blend_weights[1] = 0.25f;
      v[i].blend_weights[2] = 0.9f;  // the last weight is what the others leave
      const uint8_t palette[4] = {uint8_t(c.weights == 1 ? 1 : 0), 0, 1, 0};
      std::memcpy(v[i].blend_indices, palette, 4);
    }
    const uint16_t faces[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(ib->GetData(), faces, sizeof faces);
    ASSERT_TRUE(vb->Create(2, 0, c.kind));
    ASSERT_TRUE(ib->Create(2, 0));
    CShader* shader = new CShader;
    ShaderParamMask mask = 0;
    ASSERT_TRUE(shader->Create(c.flags | ShaderFlag::kUnlit, c.weights, 2, &mask));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX bones[2] = {identity, translation(0.5f)};
    shader->SetMatrix("mTransform", &identity);
    shader->SetMatrixArray("mBoneMatrixArray", bones, 2);
    shader->SetFloat("MorphWeight", 1.0f);
    CMaterial* m = new CMaterial;
    const D3DXATTRIBUTERANGE all{0, 0, 2, 0, 4};
    begin(0xFF000000);
    vb->Set();
    ib->Set();
    shader->Begin(nullptr, 0);
    shader->BeginPass(0);
    EXPECT_EQ(m->DrawSubset(mask, shader, &all), 2u);
    shader->EndPass();
    shader->End();
    end();
    const GfxPixels px = grab();
    const int column = int((c.expected_x + 1) * 32);
    EXPECT_EQ(px.get(uint32_t(column), 32) & 0xFFFFFF, 0xFFFFFFu) << "at column " << column;
    for (int other : {8, 16, 32, 40, 48}) {
      if (std::abs(other - column) > 6) {
        EXPECT_EQ(px.get(uint32_t(other), 32) & 0xFFFFFF, 0u) << "at column " << other;
      }
    }
    m->Release();
    shader->Release();
    ib->Release();
    vb->Release();
  }
}
