// The project's .x models as frame hierarchies made through the model
// table's allocator: frames and containers in file order, matrices, the
// skin's bones, and a malformed image that leaves nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/ModelTable.h"
#include "framework/game3d_fixture.h"
#include "mkxfile/scenes.h"
#include "platform/d3dx_xfile.h"

namespace {

class Hierarchy : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
  }
  HRESULT Load(const std::string& bytes, D3DXFRAME** root) {
    return D3DXLoadMeshHierarchyFromXInMemory(bytes.data(), DWORD(bytes.size()), D3DXMESH_SYSTEMMEM, Game3D::Device(),
                                              &alloc_, nullptr, root, &controller_);
  }
  CModelAlloc alloc_;
  ID3DXAnimationController* controller_ = reinterpret_cast<ID3DXAnimationController*>(1);
};

TEST_F(Hierarchy, TheRigAsFramesAndContainers) {
  for (bool binary : {false, true}) {
    const auto top = xscenes::by_name("rig").top;
    D3DXFRAME* root = nullptr;
    const uint32_t frames_before = alloc_.frame_count;
    ASSERT_EQ(Load(binary ? xwrite::binary(top) : xwrite::text(top), &root), D3D_OK) << D3DXFileLastError();
    EXPECT_EQ(controller_, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name, "Root");
    EXPECT_EQ(root->pFrameSibling, nullptr);
    // Root > Body (the box) > Arm (the bar); Root > Bone0 > Bone1; the skin
    // on Root.
    D3DXFRAME* body = root->pFrameFirstChild;
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->Name, "Body");
    EXPECT_EQ(body->TransformationMatrix.m[3][1], 1.0f);
    ASSERT_NE(body->pMeshContainer, nullptr);
    EXPECT_STREQ(body->pMeshContainer->Name, "Box");
    EXPECT_EQ(body->pMeshContainer->NumMaterials, 2u);
    ASSERT_NE(body->pFrameFirstChild, nullptr);
    EXPECT_STREQ(body->pFrameFirstChild->Name, "Arm");
    ASSERT_NE(body->pFrameSibling, nullptr);
    EXPECT_STREQ(body->pFrameSibling->Name, "Bone0");
    EXPECT_STREQ(body->pFrameSibling->pFrameFirstChild->Name, "Bone1");
    auto* skin = static_cast<ModelMeshContainer*>(root->pMeshContainer);
    ASSERT_NE(skin, nullptr);
    EXPECT_STREQ(skin->Name, "Skin");
    ASSERT_NE(skin->pSkinInfo, nullptr);
    EXPECT_EQ(skin->bone_count, 2u);
    EXPECT_STREQ(skin->pSkinInfo->GetBoneName(1), "Bone1");
    EXPECT_EQ(alloc_.frame_count - frames_before, 5u);
    EXPECT_EQ(D3DXFrameDestroy(root, &alloc_), D3D_OK);
  }
}

TEST_F(Hierarchy, BadImagesBuildNothing) {
  const std::string rig = xwrite::text(xscenes::by_name("rig").top);
  // Cut inside the skinned mesh: the frames made before are handed back.
  for (const std::string& bad : {rig.substr(0, rig.size() * 3 / 4), std::string("xof 0303txt 0032\n"),
                                 std::string("xof 0303txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; "
                                             "1; 3; 0,1,7;; } }")}) {
    D3DXFRAME* root = reinterpret_cast<D3DXFRAME*>(1);
    EXPECT_NE(Load(bad, &root), D3D_OK);
    EXPECT_EQ(root, nullptr);
  }
}

}  // namespace
