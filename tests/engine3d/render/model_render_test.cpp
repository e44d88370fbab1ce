// The project's rig model loaded from its .x text, given generated effects
// of four lights, and drawn animated at two times of its "Swing" set: the
// cube on the body grows and the frame tree moves, the skinned strip bends
// with its upper bone.
#include <cmath>
#include <string>

#include "engine3d/AnimationTable.h"
#include "engine3d/CModel.h"
#include "engine3d/Light.h"
#include "frame.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/Managers.h"
#include "mkxfile/scenes.h"
#include "test_camera.h"

namespace {

uint32_t checker(int x, int y) { return ((x / 8 + y / 8) % 2) ? 0xFFF0E6D2u : 0xFF8A5A2Cu; }

class ModelFrame : public RenderFrame {
 protected:
  void SetUp() override {
    open(320, 240);
    SetTestCamera(320.0f / 240.0f);
    AnimationTable::ConfiguredCount = 256;
    ASSERT_TRUE(AnimationTable::Initialize());
    ASSERT_TRUE(CreateModelMgr());
    ASSERT_TRUE(Light::Initialize());
    D3DLIGHT9& l = Light::Lights[0];
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {1.0f, 0.95f, 0.9f, 1.0f};
    const float s = 1.0f / std::sqrt(3.0f);
    l.Direction = {s, -s, s};
    Light::Enabled[0] = 1;
    Light::SceneAmbient[0] = Light::SceneAmbient[1] = Light::SceneAmbient[2] = 0.3f;
  }
  void TearDown() override {
    if (model_) model_->Release();
    delete g_model_mgr;
    g_model_mgr = nullptr;
    AnimationTable::Release();
    AnimationTable::ConfiguredCount = 0;
    ReleaseTestCamera();
    RenderFrame::TearDown();
  }
  void Draw(float t, const char* reference) {
    // The model 22 times its size, turned so three faces of the cube show,
    // and moved so both times fit the view.
    CMatrix turn, scale, place;
    turn.Rotation(0x0900, 0x1400, 0);
    scale.Scaling(22, 22, 22);
    scale.Multiply(&place, &turn);
    place.at(3, 0) = -55;
    place.at(3, 1) = -30;
    model_->Animate(t, t, 1);
    model_->Update(&place);
    Game3D::SetTextureFilter(true);
    Game3D::SetBlendMode(0);
    Game3D::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    begin(0xFF202830);
    // The cube's twelve faces, less those turned away, and the strip's four.
    EXPECT_GT(model_->Draw(), 0u);
    end();
    Game3D::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    compare(reference);
  }
  CModel* model_ = nullptr;
};

TEST_F(ModelFrame, TheRigAnimatedAtTwoTimes) {
  const std::string bytes = xwrite::text(xscenes::by_name("rig").top);
  model_ = g_model_mgr->CreateFromMemory(bytes.data(), uint32_t(bytes.size()), 2, 0, 0, 0);
  ASSERT_NE(model_, nullptr);
  model_->CreateEffects(2, -1);
  ASSERT_NE(model_->GetMeshArray()[0]->Effect(), nullptr);
  ASSERT_NE(model_->GetMeshArray()[1]->Effect(), nullptr);
  CTexture* tex = texture(64, 64, checker);
  ASSERT_NE(tex, nullptr);
  model_->SetMaterialTexture(0, tex, -1, -1);
  tex->Release();
  Draw(0, "model_rig_t0");
  Draw(15, "model_rig_t15");
}

}  // namespace
