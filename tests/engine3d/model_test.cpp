// Models from the project's .x files: the frame tree, meshes and animation
// sets the loader builds, the matrices animation and update give at key
// times, segment tests in index order, and the files the loader refuses or
// mends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine3d/AnimationTable.h"
#include "engine3d/CCollisionBuffer.h"
#include "engine3d/CMaterial.h"
#include "engine3d/CModel.h"
#include "engine3d/CVertexBuffer.h"
#include "engine3d/Light.h"
#include "framework/CShader.h"
#include "framework/AppState.h"
#include "framework/CTexture.h"
#include "framework/GameFile.h"
#include "framework/game3d_fixture.h"
#include "mkxfile/scenes.h"
#include "platform/d3dx_image.h"
#include "platform/gfx_pixels.h"

namespace {

namespace fs = std::filesystem;
using namespace ShaderParam;

class Models : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    AnimationTable::ConfiguredCount = 256;
    ASSERT_TRUE(AnimationTable::Initialize());
    ASSERT_TRUE(CreateModelMgr());
  }
  void TearDown() override {
    if (model_) model_->Release();
    model_ = nullptr;
    AnimationTable::Release();
    AnimationTable::ConfiguredCount = 0;
    Game3DFixture::TearDown();
  }
  CModel* Load(const std::string& scene, bool binary = false) {
    const xscenes::Scene s = xscenes::by_name(scene);
    return Load(s.top, binary);
  }
  CModel* Load(const std::vector<xwrite::Object>& top, bool binary = false) {
    const std::string bytes = binary ? xwrite::binary(top) : xwrite::text(top);
    if (model_) model_->Release();
    model_ = g_model_mgr->CreateFromMemory(bytes.data(), uint32_t(bytes.size()), 2, 0, 0, 0);
    return model_;
  }
  CFrame* Frame(const char* name) {
    const int32_t i = model_->FindFrame(name);
    return i < 0 ? nullptr : model_->Frames()[i];
  }
  // Every frame to one set at weight 0.
  void UseSet(uint32_t set) {
    for (uint32_t i = 0; i < model_->GetFrameCount(); ++i) model_->Frames()[i]->SetAnimationBlend(set, int32_t(set), 0);
  }
  void Pose(float t) {
    CMatrix identity;
    identity.Identity();
    model_->Animate(t, t, 1);
    model_->Update(&identity);
  }
  CModel* model_ = nullptr;
};

void ExpectMatrix(const CMatrix& m, const float (&want)[16], const char* what) {
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(m.m()[k], want[k], 1e-4) << what << " element " << k;
}

TEST_F(Models, TheRigBuildsItsTreeMeshesAndSets) {
  for (bool binary : {false, true}) {
    ASSERT_NE(Load("rig", binary), nullptr);
    const char* frames[] = {"Root", "Body", "Arm", "Bone0", "Bone1"};
    ASSERT_EQ(model_->GetFrameCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_STREQ(model_->Frames()[i]->Name(), frames[i]);
    // Meshes in the same pre-order: the root's skin, the body's box, the
    // arm's bar.
    ASSERT_EQ(model_->GetMeshCount(), 3u);
    EXPECT_STREQ(model_->GetMeshArray()[0]->Name(), "Skin");
    EXPECT_STREQ(model_->GetMeshArray()[1]->Name(), "Box");
    EXPECT_STREQ(model_->GetMeshArray()[2]->Name(), "Hand");
    EXPECT_TRUE(model_->IsSkinned(0));
    EXPECT_FALSE(model_->IsSkinned(1));
    EXPECT_TRUE(model_->IsSkinned(99));
    ASSERT_EQ(model_->GetAnimationSetCount(), 2u);
    EXPECT_EQ(model_->FindAnimationSet("Pose"), 1);
    EXPECT_EQ(model_->GetAnimationSetLength(0), 20u);
    EXPECT_EQ(model_->GetAnimationSetLength(1), 30u);
    EXPECT_EQ(model_->GetAnimationSetLength(2), 0u);
    // The box: six quads as twelve triangles over 24 corners (normals split
    // them), white without vertex colours; the skin keeps its colours.
    CBaseMesh* box = model_->GetMeshArray()[1];
    EXPECT_EQ(box->Indices()->GetCount(), 36u);
    EXPECT_EQ(box->Vertices()->GetCount(), 24u);
    EXPECT_EQ(box->Vertices()->GetData()[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<CMesh*>(box)->RangeCount(), 2u);
    auto* skin = static_cast<CBoneMesh*>(model_->GetMeshArray()[0]);
    EXPECT_NE(skin->Vertices()->GetData()[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(skin->GetPaletteSize(), 2u);
    EXPECT_EQ(skin->GetMaxInfluences(), 2u);
    EXPECT_EQ(skin->Kind(), 2u);
    EXPECT_TRUE(skin->BonesBound());
    // Palette slots and weights by height: the bottom on bone 0, the middle
    // shared half and half, the top on bone 1.
    ASSERT_EQ(skin->Vertices()->GetCount(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
      const MeshVertex& v = skin->Vertices()->GetData()[i];
      const int row = int(v.position[1]);
      EXPECT_EQ(v.blend_indices[0], row == 2 ? 1 : 0) << i;
      EXPECT_EQ(v.blend_indices[1], row == 1 ? 1 : 0) << i;
      EXPECT_FLOAT_EQ(v.blend_weights[0], row == 1 ? 0.5f : 1.0f) << i;
    }
    // Bones read their frames' combined matrices in place.
    EXPECT_EQ(skin->BoneMatrix(1), Frame("Bone1")->GetCombinedMatrix()->m());
    CBaseObject* got = nullptr;
    EXPECT_TRUE(model_->GetObject(0, g_tag_frame, &got));
    EXPECT_EQ(got, model_->GetRootFrame());
    EXPECT_EQ(got->RefCount(), 2);
    got->Release();
    EXPECT_FALSE(model_->GetObject(0, kMaterialTypeTag, &got));
  }
  EXPECT_TRUE(Logged("[ Root ]"));
  EXPECT_TRUE(Logged("LoadMesh -> Bone [ 2 ]"));
}

TEST_F(Models, AnimateAndUpdateGiveTheKeyTimesMatrices) {
  ASSERT_NE(Load("rig"), nullptr);
  UseSet(0);
  // At 10: the arm turned a quarter about y; the root half way to (4, 0, 0);
  // the body scaled 1.5 and standing at (0, 1, 0).
  Pose(10);
  const float arm10[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 2, 0, 0, 1};
  ExpectMatrix(Frame("Arm")->Animated(), arm10, "arm at 10");
  const float arm10_world[16] = {0, 0, 1.5f, 0, 0, 1.5f, 0, 0, -1.5f, 0, 0, 0, 5, 1, 0, 1};
  ExpectMatrix(*Frame("Arm")->GetCombinedMatrix(), arm10_world, "arm's world at 10");
  // At 20: the arm half turned, the root at (4, 0, 0), the body doubled.
  Pose(20);
  const float arm20_world[16] = {-2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 8, 1, 0, 1};
  ExpectMatrix(*Frame("Arm")->GetCombinedMatrix(), arm20_world, "arm's world at 20");
  // The upper bone turned a quarter about z, a unit above the lower one.
  const float bone1[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};
  ExpectMatrix(Frame("Bone1")->Animated(), bone1, "bone 1 at 20");
  // The skinned mesh follows the model's matrix, not its frame's.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ExpectMatrix(*model_->GetMeshArray()[0]->GetCombinedMatrix(), identity, "skin");
  // The pose set's matrix keys give their matrices back.
  UseSet(1);
  Pose(30);
  const float arm30[16] = {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1, 2, 3, 1};
  ExpectMatrix(Frame("Arm")->Animated(), arm30, "arm at 30 of the pose");
  // Half way between the two sets at 20 and 30: translation and scale blend
  // linearly, the rotation on the shorter arc.
  for (uint32_t i = 0; i < model_->GetFrameCount(); ++i) model_->Frames()[i]->SetAnimationBlend(0, 1, 0.5f);
  CMatrix m;
  m.Identity();
  model_->Animate(20, 30, 1);
  const CMatrix& a = Frame("Arm")->Animated();
  EXPECT_NEAR(a.at(3, 0), 1.5f, 1e-4);
  EXPECT_NEAR(a.at(3, 1), 1.0f, 1e-4);
  EXPECT_NEAR(a.at(3, 2), 1.5f, 1e-4);
  const float row = std::sqrt(a.at(1, 0) * a.at(1, 0) + a.at(1, 1) * a.at(1, 1) + a.at(1, 2) * a.at(1, 2));
  EXPECT_NEAR(row, 1.5f, 1e-4);
}

TEST_F(Models, RayTestRecordsHitsInIndexOrder) {
  ASSERT_NE(Load("rig"), nullptr);
  UseSet(0);
  Pose(0);
  CBaseMesh* box = model_->GetMeshArray()[1];  // at (0, 1, 0)
  const float start[3] = {0.2f, 1.1f, -5}, end[3] = {0.2f, 1.1f, 5};
  ASSERT_TRUE(box->RayTest(start, end, nullptr, true));
  ASSERT_EQ(box->GetHitCount(), 2u);
  float local[3], world[3], normal[3], world_normal[3];
  ASSERT_TRUE(box->GetHit(0, local, world, normal, world_normal));
  EXPECT_NEAR(world[2], -0.5f, 1e-5);  // the -z face's triangles come first
  EXPECT_NEAR(local[1], 0.1f, 1e-5);
  EXPECT_NEAR(std::fabs(normal[2]), 1.0f, 1e-5);
  ASSERT_TRUE(box->GetHit(1, local, world, nullptr, nullptr));
  EXPECT_NEAR(world[2], 0.5f, 1e-5);
  // A segment that stops short, and one of no length, hit nothing.
  const float short_end[3] = {0.2f, 1.1f, -1};
  EXPECT_FALSE(box->RayTest(start, short_end, nullptr, false));
  EXPECT_FALSE(box->RayTest(start, start, nullptr, false));
  // Moved with the body at 20 (scale 2, root at x 4): the hits follow.
  Pose(20);
  const float across[3] = {4.4f, 1.2f, -5}, across_end[3] = {4.4f, 1.2f, 5};
  ASSERT_TRUE(box->RayTest(across, across_end, nullptr, false));
  ASSERT_EQ(box->GetHitCount(), 2u);
  ASSERT_TRUE(box->GetHit(0, local, world, nullptr, nullptr));
  EXPECT_NEAR(world[2], -1.0f, 1e-4);
  EXPECT_NEAR(local[0], 0.2f, 1e-4);
}

TEST_F(Models, LooseObjectsGetTheirDefaults) {
  ASSERT_NE(Load("loose"), nullptr);
  // The meshes before any frame share a root of their own; the frame keeps
  // its first mesh. The unnamed frame is a second root.
  CFrame* root = model_->GetRootFrame();
  EXPECT_STREQ(root->Name(), "FRAME_ROOT");
  EXPECT_EQ(model_->GetMeshCount(), 1u);
  EXPECT_STREQ(root->Mesh()->Name(), "NO_NAME");
  EXPECT_EQ(model_->Roots().Count(), 2u);
  EXPECT_STREQ(model_->Roots().Tail()->Name(), "NO_NAME");
  // The set without a name, its block without keys passed over: the later
  // block moves the root, and the set lasts 40.
  ASSERT_EQ(model_->GetAnimationSetCount(), 1u);
  EXPECT_STREQ(model_->Set(0)->Name(), "");
  EXPECT_EQ(model_->GetAnimationSetLength(0), 40u);
  UseSet(0);
  Pose(20);
  EXPECT_NEAR(root->Animated().at(3, 1), 2.5f, 1e-5);
}

TEST_F(Models, BoneLimitsAndMissingBones) {
  ASSERT_NE(Load("bones48"), nullptr);
  ASSERT_EQ(model_->GetMeshCount(), 1u);
  auto* chain = static_cast<CBoneMesh*>(model_->GetMeshArray()[0]);
  EXPECT_TRUE(chain->IsSkinned());
  EXPECT_EQ(chain->GetPaletteSize(), 32u);
  EXPECT_EQ(chain->BoneCount(), 48u);
  EXPECT_TRUE(chain->BonesBound());
  EXPECT_TRUE(Logged("LoadMesh -> Bone [ 32 ]"));

  ASSERT_NE(Load("bones49"), nullptr);
  EXPECT_EQ(model_->GetMeshCount(), 0u);
  EXPECT_TRUE(Logged("１つのメッシュに使えるボーン数は 48 までです"));

  // A bone without a frame refuses the skin instead of leaving it a null
  // matrix to draw with.
  ASSERT_NE(Load("orphan"), nullptr);
  ASSERT_EQ(model_->GetMeshCount(), 1u);
  EXPECT_FALSE(static_cast<CBoneMesh*>(model_->GetMeshArray()[0])->BonesBound());
  EXPECT_TRUE(Logged("ボーン [ Ghost ] のフレームがありません"));
  EXPECT_EQ(model_->Draw(), 0u);
}

TEST_F(Models, FilesWithoutAModelAreRefused) {
  // Only a set: no frame to walk.
  xwrite::Object set = xwrite::animation_set("Lonely");
  EXPECT_EQ(Load({set}), nullptr);
  EXPECT_TRUE(Logged("フレームがありません"));
  // Cut short and not an .x file at all.
  const std::string whole = xwrite::binary(xscenes::by_name("rig").top);
  for (const std::string& bad : {whole.substr(0, whole.size() / 2), std::string("not a model")}) {
    CModel* m = g_model_mgr->CreateFromMemory(bad.data(), uint32_t(bad.size()), 2, 0, 0, 0);
    EXPECT_EQ(m, nullptr);
  }
  EXPECT_TRUE(Logged("列挙オブジェクトの作成に失敗"));
  EXPECT_EQ(g_model_mgr->Count(), 0u);
  EXPECT_EQ(g_model_mgr->CreateFromFile("no_such_model.x", 2, 0, 0, 0), nullptr);
  EXPECT_TRUE(Logged("ファイルが読み込めませんでした"));
}

// Two meshes whose materials name one picture (behind a folder) and a
// missing one: the name is cut to the file, textured colours turn white, the
// picture is made once and shared, and the missing one leaves its stage
// empty without failing the model.
TEST_F(Models, MaterialsCarryTheFilesColoursAndTextures) {
  const fs::path dir = fs::temp_directory_path() / ("qm_models_" + std::to_string(getpid()));
  fs::create_directories(dir);
  GameFile::MarkSlotsClosed();
  GameFile::SetRootFolder("");
  g_app_state.module_folder = dir.string();
  GfxPixels picture;
  picture.allocate(D3DFMT_A8R8G8B8, 4, 4);
  ASSERT_TRUE(gfx_save_png(picture, (dir / "shared.png").c_str()));

  using namespace xwrite;
  const float grey[4] = {0.5f, 0.4f, 0.2f, 1}, none[3] = {0, 0, 0}, glow[3] = {0.1f, 0.1f, 0.1f};
  auto textured = [&](const char* name, const char* a, const char* b) {
    Object m = mesh(name, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 2, 1}, {1, 2, 3}});
    Object list = material_list(2, {0, 1});
    list.add(material("A", grey, 1, none, glow, a));
    list.add(material("B", grey, 1, none, none, b));
    m.add(list);
    return m;
  };
  Object root = frame("Root", kIdentity);
  root.add(textured("One", "pictures\\shared.png", ""));
  Object child = frame("Child", kIdentity);
  child.add(textured("Two", "shared.png", "missing.png"));
  root.add(child);
  ASSERT_NE(Load({root}), nullptr);
  ASSERT_EQ(model_->GetMeshCount(), 2u);
  CMaterial* m[4];
  for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(model_->GetMeshArray()[i / 2]->GetMaterial(i % 2, kMaterialTypeTag, &m[i]));
  char name[260];
  m[0]->GetTextureName(0, name);
  EXPECT_STREQ(name, "shared.png");
  EXPECT_FLOAT_EQ(m[0]->Material().Diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(m[0]->Material().Diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(m[1]->Material().Diffuse.r, 0.5f);  // no texture: the file's colour
  EXPECT_FLOAT_EQ(m[0]->Material().Ambient.r, 0.3f + 0.1f);
  ASSERT_NE(m[0]->Owned(0), nullptr);
  EXPECT_EQ(m[0]->Owned(0), m[2]->Owned(0));
  EXPECT_EQ(m[0]->Owned(0)->RefCount(), 2);
  EXPECT_EQ(m[1]->Owned(0), nullptr);
  EXPECT_EQ(m[3]->Owned(0), nullptr);
  EXPECT_TRUE(Logged("} : Load Textures : {"));
  EXPECT_TRUE(Logged("Success!"));

  // Material indices: 1 up to the count picks one, 0 or past the count all.
  model_->SetMaterialBlendMode(1, 0, 0);
  EXPECT_EQ(m[0]->States().blend_mode, 1u);
  EXPECT_EQ(m[1]->States().blend_mode, 1u);
  EXPECT_NE(m[2]->States().blend_mode, 1u);
  model_->SetMaterialBlendMode(2, -1, 1);
  EXPECT_EQ(m[0]->States().blend_mode, 1u);
  EXPECT_EQ(m[1]->States().blend_mode, 2u);
  EXPECT_EQ(m[3]->States().blend_mode, 2u);
  // The mesh setters' own rule: an index within the table is that material.
  model_->SetMaterialAlpha(0.25f, -1, 0);
  EXPECT_FLOAT_EQ(m[2]->Material().Diffuse.a, 0.25f);
  EXPECT_FLOAT_EQ(m[3]->Material().Diffuse.a, 1.0f);
  for (CMaterial* x : m) x->Release();
  g_app_state.module_folder.clear();
  fs::remove_all(dir);
}

TEST_F(Models, MorphTargetsBoundsAndDrawFlags) {
  ASSERT_NE(Load("rig"), nullptr);
  CModel* first = model_;
  first->AddRef();
  ASSERT_NE(Load("rig"), nullptr);
  // A mesh of the same vertex count lends its shape: the static box becomes
  // a morph, the skin widens its kind but is no morph; another count
  // changes nothing.
  model_->CopyMorphTarget(1, first, 1);
  EXPECT_TRUE(model_->GetMeshArray()[1]->IsMorph());
  EXPECT_EQ(model_->GetMeshArray()[1]->Kind(), 1u);
  model_->CopyMorphTarget(0, first, 0);
  EXPECT_EQ(model_->GetMeshArray()[0]->Kind(), 5u);
  EXPECT_FALSE(model_->GetMeshArray()[0]->IsMorph());
  model_->CopyMorphTarget(2, first, 1);
  EXPECT_EQ(model_->GetMeshArray()[2]->Kind(), 0u);
  first->Release();

  // Draw flags: a mask of 0 changes nothing, an index past the meshes
  // reaches none, a negative one all.
  model_->SetDrawFlags(1, 0, -1);
  EXPECT_EQ(model_->GetDrawFlags(0), 0u);
  model_->SetDrawFlags(1, 1, 5);
  EXPECT_EQ(model_->GetDrawFlags(2), 0u);
  model_->SetDrawFlags(1, 1, -1);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(model_->GetDrawFlags(i), 1u);
  EXPECT_EQ(model_->GetDrawFlags(99), 0u);
  EXPECT_EQ(model_->Draw(), 0u);

  // A flat mesh gets a box 0.002 deep around its plane.
  ASSERT_NE(Load("loose"), nullptr);
  float lo[3], hi[3];
  model_->GetMeshArray()[0]->GetBoundingBox(lo, hi, nullptr);
  EXPECT_FLOAT_EQ(lo[2], -0.001f);
  EXPECT_FLOAT_EQ(hi[2], 0.001f);
  EXPECT_FLOAT_EQ(hi[0], 1.0f);
}

// The override effect records what a mesh hands its effect.
class RecordingShader : public CShader {
 public:
  void SetMatrix(D3DXHANDLE p, const D3DXMATRIX* v) override { matrices[p] = *v; }
  void SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) override { vectors[p] = *v; }
  void SetVectorArray(D3DXHANDLE p, const D3DXVECTOR4* v, uint32_t n) override { arrays[p].assign(v, v + n); }
  void SetFloatArray(D3DXHANDLE p, const float* v, uint32_t n) override { floats[p].assign(v, v + n); }
  void SetFloat(D3DXHANDLE p, float v) override { floats[p] = {v}; }
  void SetBoolArray(D3DXHANDLE p, const BOOL*, uint32_t) override { floats[p] = {}; }
  size_t Count() const { return matrices.size() + vectors.size() + arrays.size() + floats.size(); }
  void Clear() {
    matrices.clear();
    vectors.clear();
    arrays.clear();
    floats.clear();
  }
  std::map<std::string, D3DXMATRIX> matrices;
  std::map<std::string, D3DXVECTOR4> vectors;
  std::map<std::string, std::vector<D3DXVECTOR4>> arrays;
  std::map<std::string, std::vector<float>> floats;
};

TEST_F(Models, EffectParametersFollowTheMaskAndTheMeshSpace) {
  ASSERT_NE(Load("rig"), nullptr);
  auto* box = static_cast<CMesh*>(model_->GetMeshArray()[1]);
  auto* skin = static_cast<CBoneMesh*>(model_->GetMeshArray()[0]);
  ASSERT_TRUE(Light::Initialize());
  Light::Enabled[0] = Light::Enabled[1] = 1;
  Light::Lights[0].Type = D3DLIGHT_DIRECTIONAL;
  Light::Lights[0].Direction = {0, 0, 1};
  Light::Lights[1].Type = D3DLIGHT_POINT;
  Light::Lights[1].Position = {4, 6, 8};
  Game3D::SetFog(0, 0.0f, 1.0f);
  RecordingShader shader;
  CShader::OverrideEffect = &shader;
  // Nothing without a mask.
  CMatrix world;
  world.Scaling(2, 2, 2);
  box->SetEffect(nullptr, 0);
  box->SetEffectParameters(&world);
  EXPECT_EQ(shader.Count(), 0u);

  box->SetEffect(nullptr, 0xFFFF);
  box->SetEffectParameters(&world);
  const D3DXMATRIX& edit = shader.matrices.at("MatrixEdit");
  EXPECT_EQ(edit.m[0][0], 1.0f);
  EXPECT_EQ(edit.m[3][3], 1.0f);
  EXPECT_EQ(shader.matrices.at("mWorld").m[1][1], 2.0f);
  const std::vector<D3DXVECTOR4>& lights = shader.arrays.at("LightParameter");
  ASSERT_EQ(lights.size(), 4u);
  EXPECT_FLOAT_EQ(lights[0].z, 1.0f);  // a direction stays of unit length
  EXPECT_FLOAT_EQ(lights[1].x, 2.0f);  // a position comes into the mesh's space
  EXPECT_FLOAT_EQ(lights[1].z, 4.0f);
  EXPECT_FLOAT_EQ(lights[2].x, 0.0f);
  EXPECT_EQ(shader.floats.at("FogParameter"), (std::vector<float>{-1.0f, 1.0f}));

  // The skinned mesh works in world space whatever its matrix.
  shader.Clear();
  skin->SetEffect(nullptr, kWorld | kWorldView | kLights);
  skin->SetEffectParameters();
  EXPECT_EQ(shader.matrices.at("mWorld").m[0][0], 1.0f);
  EXPECT_EQ(shader.matrices.count("AddPos"), 0u);
  EXPECT_FLOAT_EQ(shader.arrays.at("LightParameter")[1].z, 8.0f);
  CShader::OverrideEffect = nullptr;
}

// 32-bit meshes reach the 16-bit device buffers only when their indices fit.
TEST_F(Models, WideIndicesNarrowWhenTheyFit) {
  for (DWORD vertices : {DWORD(3), DWORD(70000)}) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(1, vertices, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL,
                                nullptr, &mesh),
              D3D_OK);
    uint32_t* ib = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&ib));
    ib[0] = 0, ib[1] = vertices - 2, ib[2] = vertices - 1;
    mesh->UnlockIndexBuffer();
    float* vb = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vb));
    vb[(vertices - 2) * 6] = 1.0f;
    vb[(vertices - 1) * 6 + 1] = 1.0f;
    mesh->UnlockVertexBuffer();
    auto* m = new CMesh(2, 0);
    // The load renumbers the vertices a face uses; the conversion alone
    // meets the wide numbers as stored.
    const bool ok = vertices == 3 ? m->Load(mesh, nullptr, nullptr) : m->Convert(mesh, nullptr, 0);
    EXPECT_EQ(ok, vertices == 3) << vertices;
    if (ok) {
      EXPECT_EQ(m->Indices()->GetData()[2], 2u);
    }
    m->Release();
    mesh->Release();
  }
  EXPECT_TRUE(Logged("インデックスが16ビットに収まりません"));
}

}  // namespace
