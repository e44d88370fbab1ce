// Materials: what DrawSubset sets on the device and hands to the effect for
// each mask, the texture references, the colour rules and the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/CMaterial.h"
#include "engine3d/CVertexBuffer.h"
#include "framework/CShader.h"
#include "framework/CTexture.h"
#include "framework/game3d_fixture.h"

namespace {

// An effect wrapper that records what reaches it.
class RecordingShader : public CShader {
 public:
  // Only whether a texture came is noted, so an empty stage shows up as "none" rather than as a
  // missing call.
  void SetTexture(D3DXHANDLE p, CTexture* t) override { calls.push_back(std::string("texture ") + p + (t ? " set" : " none")); }
  // The value is copied, since the pointer need not outlive the call. Entries of vectors count
  // SetVector calls alone, so their index is not the one in calls.
  void SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) override {
    calls.push_back(std::string("vector ") + p);
    vectors.push_back(*v);
  }
  void SetInt(D3DXHANDLE p, int32_t v) override { calls.push_back(std::string("int ") + p + " " + std::to_string(v)); }
  void CommitChanges() override { calls.push_back("commit"); }
  std::vector<std::string> calls;
  std::vector<D3DXVECTOR4> vectors;
};

// Each test runs inside an open scene with one triangle's vertex and index buffers set. The
// fixture keeps one reference to each texture, so the counts the tests expect start from 1.
class Materials : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    // A mesh of one triangle for the indexed draws.
    vb_ = new CVertexBuffer(3);
    ib_ = new CMeshIndex(3);
    for (uint16_t i = 0; i < 3; ++i) ib_->GetData()[i] = i;
    ASSERT_TRUE(vb_->Create(1, 1, 0) && ib_->Create(1, 1));
    vb_->Set();
    ib_->Set();
    a_ = g_texture_mgr->CreateEx(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    b_ = g_texture_mgr->CreateEx(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    ASSERT_TRUE(a_ && b_);
    Game3D::Device()->BeginScene();
  }
  void TearDown() override {
    Game3D::Device()->EndScene();
    // The override is static and may point at a local of the test body, which is gone by now; left
    // set, it would reach into the next test.
    CShader::OverrideEffect = nullptr;
    a_->Release();
    b_->Release();
    ib_->Release();
    vb_->Release();
    Game3DFixture::TearDown();
  }
  CVertexBuffer* vb_ = nullptr;
  CMeshIndex* ib_ = nullptr;
  CTexture *a_ = nullptr, *b_ = nullptr;
  // Attribute 0, one face from face 0, three vertices from vertex 0: the triangle that the index
  // buffer spells out.
  const D3DXATTRIBUTERANGE range_{0, 0, 1, 0, 3};
};

TEST_F(Materials, AnEmptyRangeSetsAndDrawsNothing) {
  CMaterial* m = new CMaterial;
  m->SetUseStates(true);
  RecordingShader fx;
  // The vertex count stays 3, so it is the face count of 0 that stops the draw, before any state
  // or effect call, even with thirteen mask bits set.
  const D3DXATTRIBUTERANGE empty{0, 0, 0, 0, 3};
  Record(true);
  EXPECT_EQ(m->DrawSubset(0x1FFF, &fx, &empty), 0u);
  EXPECT_TRUE(gfx_call_log().empty());
  EXPECT_TRUE(fx.calls.empty());
  m->Release();
}

TEST_F(Materials, StagesBindTheBorrowedTextureAndTheEffectGetsTheOwnedOne) {
  CMaterial* m = new CMaterial;
  m->SetTexture(0, a_);
  m->SetTexture(0, a_);  // the same texture again keeps one reference
  EXPECT_EQ(a_->RefCount(), 2);
  m->SetTexture(1, a_);
  // The order of the two setters matters. A borrowed texture drops the owned one, taking a_ from 3
  // references back to 2, while an owned texture set afterwards leaves the borrowed one in place.
  // Stage 1 then holds both, a_ owned and b_ borrowed.
  m->SetTextureRef(1, b_);  // drops the owned texture of stage 1
  EXPECT_EQ(a_->RefCount(), 2);
  EXPECT_EQ(m->Owned(1), nullptr);
  m->SetTexture(1, a_);
  EXPECT_EQ(m->Borrowed(1), b_);
  RecordingShader fx;
  Record(true);
  EXPECT_EQ(m->DrawSubset(0x20, &fx, &range_), 1u);
  EXPECT_EQ(g_render_state_cache.bound[1], b_);
  // Stages 2 and 3 hold nothing and are cleared on every draw.
  EXPECT_EQ(gfx_call_log_matching("SetTexture 2 none").size(), 1u);
  EXPECT_EQ(gfx_call_log_matching("DrawIndexedPrimitive 4 0 0 3 0 1").size(), 1u);
  m->DrawSubset(0x20, &fx, &range_);
  EXPECT_EQ(gfx_call_log_matching("SetTexture 0 texture").size(), 1u);  // cached the second time
  EXPECT_EQ(gfx_call_log_matching("SetTexture 3 none").size(), 2u);
  // Bit 0x20 sends the two colours, and each draw ends with a commit. No texture reaches the
  // effect without bit 0x400.
  EXPECT_EQ(fx.calls, (std::vector<std::string>{"vector MaterialDiffuse", "vector MaterialAmbient", "commit",
                                                "vector MaterialDiffuse", "vector MaterialAmbient", "commit"}));

  // With the texture-stage parameters the effect takes the owned textures
  // and the device stages stay as they are.
  fx.calls.clear();
  // Recording starts afresh here; the SetTexture calls of the two draws above would otherwise
  // still match.
  Record(true);
  m->DrawSubset(0x400, &fx, &range_);
  EXPECT_TRUE(gfx_call_log_matching("SetTexture").empty());
  EXPECT_EQ(fx.calls, (std::vector<std::string>{"texture TextureStage0 set", "texture TextureStage1 set",
                                                "texture TextureStage2 none", "texture TextureStage3 none",
                                                "commit"}));
  m->Release();
  // Releasing the material gives back its references for stages 0 and 1, from 3 down to the
  // fixture's own.
  EXPECT_EQ(a_->RefCount(), 1);
}

// Mask bit 0x1000 lets the draw-edit values through. Flags 0x11 and 0x01 differ only in bit 0x10,
// which turns the destination blend from INVSRCALPHA (6) to ONE (2); the effect's int is 1 for
// both. Without the mask bit, flag 0x11 changes nothing.
TEST_F(Materials, TheDrawEditBitSetsTheBlendAndItsTwoParameters) {
  struct Case {
    ShaderParamMask mask;
    uint32_t flag;
    const char* dest_blend;  // the call expected, or null for none
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0x1000, 0x11, "SetRenderState 20 2", {"vector UvPara", "int DrawEditFlag 1", "commit"}},
      {0x1000, 0x01, "SetRenderState 20 6", {"vector UvPara", "int DrawEditFlag 1", "commit"}},
      {0x0, 0x11, nullptr, {"commit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    // ZERO is neither of the expected blends, so the draw has a real change to make that a state
    // cache cannot swallow. It is set before recording starts, which keeps this call out of the
    // log.
    Game3D::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    CMaterial* m = new CMaterial;
    const float colour[4] = {1, 1, 1, 1}, uv[4] = {0.5f, 0.25f, 2, 2};
    EXPECT_EQ(m->SetDrawEdit(colour, uv, c.flag), c.flag);
    RecordingShader fx;
    Record(true);
    m->DrawSubset(c.mask, &fx, &range_);
    EXPECT_EQ(fx.calls, c.calls);
    if (c.dest_blend) {
      EXPECT_EQ(gfx_call_log_matching(c.dest_blend).size(), 1u);
      // Without bit 0x20 no colours are sent, so the first vector is UvPara and its y is uv[1].
      EXPECT_EQ(fx.vectors[0].y, 0.25f);
    } else {
      EXPECT_TRUE(gfx_call_log_matching("SetRenderState").empty());
    }
    m->Release();
  }
}

TEST_F(Materials, TheOverrideEffectTakesTheCalls) {
  CMaterial* m = new CMaterial;
  RecordingShader own, override_fx;
  CShader::OverrideEffect = &override_fx;
  m->DrawSubset(0x20, &own, &range_);
  EXPECT_TRUE(own.calls.empty());
  // The three calls are diffuse, ambient and commit, all taken by the override although an effect
  // was passed in.
  EXPECT_EQ(override_fx.calls.size(), 3u);
  // Neither effect: the parameters are skipped and the range still drawn.
  CShader::OverrideEffect = nullptr;
  Record(true);
  EXPECT_EQ(m->DrawSubset(0x1020, nullptr, &range_), 1u);
  EXPECT_EQ(gfx_call_log_matching("DrawIndexedPrimitive").size(), 1u);
  m->Release();
}

TEST_F(Materials, ColoursAndNames) {
  CMaterial* m = new CMaterial;
  EXPECT_EQ(m->Material().Diffuse.a, 1.0f);
  EXPECT_EQ(m->Material().Ambient.g, 0.3f);
  D3DMATERIAL9 in{};
  in.Diffuse = {1, 0.5f, 0, 1};
  in.Ambient = {9, 9, 9, 0.75f};
  in.Emissive = {0.1f, 0.1f, 0.1f, 0};
  in.Power = 8;
  m->SetMaterial(&in);
  // The ambient colour is derived: 0.3 of the diffuse plus the emissive. Red gives 1 * 0.3 + 0.1 =
  // 0.4, green 0.5 * 0.3 + 0.1 = 0.25, blue 0 + 0.1. The 9s passed in are dropped and only the
  // ambient alpha is kept.
  EXPECT_FLOAT_EQ(m->Material().Ambient.r, 0.4f);
  EXPECT_FLOAT_EQ(m->Material().Ambient.g, 0.25f);
  EXPECT_FLOAT_EQ(m->Material().Ambient.b, 0.1f);
  EXPECT_EQ(m->Material().Ambient.a, 0.75f);
  EXPECT_EQ(m->Material().Power, 8.0f);
  EXPECT_EQ(m->SetAlpha(0.5f), 0.5f);
  EXPECT_EQ(m->SetBlendMode(3), 3u);
  EXPECT_EQ(m->States().blend_mode, 3u);
  EXPECT_EQ(m->SetStageState(2, 1, 7), 7u);
  // Stage states lie in one flat array, 33 to a stage, so state 1 of stage 2 is entry 67.
  EXPECT_EQ(m->States().stage[2 * 33 + 1], 7u);

  // A name is cut to 259 characters and its terminator.
  const std::string long_name(400, 'n');
  EXPECT_EQ(std::string(m->SetTextureName(1, long_name.c_str())).size(), 259u);
  char out[CMaterial::kNameBytes];
  m->GetTextureName(1, out);
  EXPECT_EQ(std::string(out), long_name.substr(0, 259));
  m->SetTextureName(0, "tile.png");
  m->GetTextureName(0, out);
  EXPECT_STREQ(out, "tile.png");
  out[0] = 'x';
  // Stage 4 is past the last one. Reading its name still writes an empty string over the old
  // buffer contents, and setting it returns an empty string, not null.
  m->GetTextureName(4, out);
  EXPECT_STREQ(out, "");
  EXPECT_STREQ(m->SetTextureName(4, "ignored"), "");
  m->Release();
}

}  // namespace
