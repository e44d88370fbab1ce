// The model table's slots and the hierarchy allocator: frames, mesh
// containers with their normals, materials, textures, skinning and bounds,
// and the release of whole hierarchies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine3d/ModelTable.h"
#include "framework/AppState.h"
#include "framework/CTexture.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"
#include "framework/game3d_fixture.h"
#include "platform/d3dx_image.h"

namespace fs = std::filesystem;

namespace {

// Release only counts down and deletes nothing, so the object can live on the test's stack and its
// count can be read after the table has let go of it.
struct Controller : ID3DXAnimationController {
  ULONG AddRef() override { return ULONG(++refs); }
  ULONG Release() override { return ULONG(--refs); }
  int refs = 1;
};

// A quad of two faces in the plane z = 1, positions only or with normals.
ID3DXMesh* quad(DWORD fvf) {
  ID3DXMesh* m = nullptr;
  EXPECT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, fvf, nullptr, &m), D3D_OK);
  uint8_t* v = nullptr;
  m->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  const float pos[4][3] = {{0, 0, 1}, {2, 0, 1}, {2, 4, 1}, {0, 4, 1}};
  // The step is the mesh's own vertex size, 12 bytes with positions alone or 24 with normals, so
  // one loop serves both formats. Only the 12 position bytes are written.
  for (int i = 0; i < 4; ++i) std::memcpy(v + i * m->GetNumBytesPerVertex(), pos[i], 12);
  m->UnlockVertexBuffer();
  uint16_t* ix = nullptr;
  m->LockIndexBuffer(0, reinterpret_cast<void**>(&ix));
  const uint16_t faces[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(ix, faces, sizeof faces);
  m->UnlockIndexBuffer();
  return m;
}

class ModelAlloc : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("qm_model_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "tex");
    GameFile::MarkSlotsClosed();
    GameFile::SetRootFolder("");
    g_app_state.module_folder = dir_.string();
    // Three files of one name told apart by their sizes.
    for (auto [path, side] : {std::pair{"wood.bmp", 4u}, {"tex/wood.bmp", 8u}, {"C:wood.bmp", 16u}}) {
      // The side length identifies the file: a loaded texture 8 wide can only have come from
      // tex/wood.bmp. "C:wood.bmp" is an ordinary file name here, colon included.
      GfxPixels px;
      px.allocate(D3DFMT_A8R8G8B8, side, side);
      ASSERT_TRUE(gfx_save_png(px, (dir_ / path).c_str()));
    }
  }
  void TearDown() override {
    g_app_state.module_folder.clear();
    fs::remove_all(dir_);
    Game3DFixture::TearDown();
  }
  // Builds a container the way the hierarchy loader would, without effects. The caller gives it
  // back through DestroyMeshContainer and still owns its own reference to the mesh.
  ModelMeshContainer* Container(ID3DXMesh* mesh, const D3DXMATERIAL* materials, DWORD count,
                                ID3DXSkinInfo* skin = nullptr) {
    D3DXMESHDATA data{D3DXMESHTYPE_MESH, mesh};
    // Three entries for each face, with 0xFFFFFFFF where an edge has no neighbour. Entry 3 is
    // therefore the first one of face 1.
    const DWORD adjacency[6] = {1, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    D3DXMESHCONTAINER* out = nullptr;
    EXPECT_EQ(alloc_.CreateMeshContainer("box", &data, materials, nullptr, count, adjacency, skin, &out), D3D_OK);
    return static_cast<ModelMeshContainer*>(out);
  }
  fs::path dir_;
  CModelAlloc alloc_;
};

TEST_F(ModelAlloc, NormalsAreAddedOnlyWhereMissing) {
  ID3DXMesh* plain = quad(D3DFVF_XYZ);
  ModelMeshContainer* c = Container(plain, nullptr, 0);
  ASSERT_NE(c, nullptr);
  // A mesh without normals is not changed in place: the container holds a different mesh with the
  // wider format.
  ASSERT_NE(c->MeshData.pMesh, plain);
  EXPECT_EQ(c->MeshData.pMesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
  float* v = nullptr;
  c->MeshData.pMesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  // Six floats make a vertex now, so v[5] is the z of the first normal. Its sign depends on the
  // winding, hence the absolute value.
  EXPECT_FLOAT_EQ(std::fabs(v[5]), 1.0f);  // the normal of a quad in a z plane
  c->MeshData.pMesh->UnlockVertexBuffer();
  EXPECT_EQ(c->vertex_count, 4u);
  EXPECT_EQ(c->face_count, 2u);
  EXPECT_EQ(c->pAdjacency[3], 0u);
  EXPECT_EQ(c->box_max.y, 4.0f);
  EXPECT_EQ(c->sphere_centre.x, 1.0f);
  EXPECT_TRUE(Logged("POLYGON [ 2 ] : VERTEX [ 4 ] : "));
  EXPECT_TRUE(Logged("BOX [ (0.000,0.000,1.000)-(2.000,4.000,1.000) ] : "));
  // No materials: one grey one without a texture.
  EXPECT_EQ(c->NumMaterials, 1u);
  EXPECT_EQ(c->pMaterials[0].MatD3D.Diffuse.g, 0.5f);
  EXPECT_EQ(c->pMaterials[0].MatD3D.Diffuse.a, 0.0f);
  EXPECT_EQ(c->pMaterials[0].MatD3D.Specular.r, 0.5f);
  EXPECT_EQ(c->textures[0], nullptr);
  alloc_.DestroyMeshContainer(c);
  plain->Release();

  ID3DXMesh* lit = quad(D3DFVF_XYZ | D3DFVF_NORMAL);
  c = Container(lit, nullptr, 0);
  // With normals already there, the container takes the mesh itself and adds a reference.
  EXPECT_EQ(c->MeshData.pMesh, lit);
  EXPECT_EQ(lit->Release(), 1u);  // the container holds the other reference
  alloc_.DestroyMeshContainer(c);
  // Both containers are destroyed by now, so this counts the ones made, not the ones alive.
  EXPECT_EQ(alloc_.container_count, 2u);
}

TEST_F(ModelAlloc, MaterialsGetAQuarterOfTheirDiffuseAsAmbientAndTheirTextures) {
  // The expected sizes show how each name is resolved: the full drive path is cut to wood.bmp (4),
  // the relative path keeps its folder (8), and the drive without a backslash is used as it stands
  // (16). The fourth material has no name and gets no texture.
  char drive[] = "C:\\data\\tex\\wood.bmp", folder[] = "tex\\wood.bmp", bare[] = "C:wood.bmp";
  D3DXMATERIAL m[4] = {};
  m[0].MatD3D.Diffuse = D3DCOLORVALUE{0.8f, 0.4f, 0.2f, 1};
  // The 9s must be overwritten by a quarter of the diffuse, 0.8 / 4 = 0.2 for red, while the
  // ambient alpha of 0.7 is kept.
  m[0].MatD3D.Ambient = D3DCOLORVALUE{9, 9, 9, 0.7f};
  m[0].pTextureFilename = drive;
  m[1].pTextureFilename = folder;
  m[2].pTextureFilename = bare;
  ID3DXMesh* mesh = quad(D3DFVF_XYZ | D3DFVF_NORMAL);
  ModelMeshContainer* c = Container(mesh, m, 4);
  ASSERT_NE(c, nullptr);
  const D3DCOLORVALUE& a = c->pMaterials[0].MatD3D.Ambient;
  EXPECT_FLOAT_EQ(a.r, 0.2f);
  EXPECT_FLOAT_EQ(a.g, 0.1f);
  EXPECT_FLOAT_EQ(a.b, 0.05f);
  EXPECT_FLOAT_EQ(a.a, 0.7f);
  const uint32_t sides[4] = {4, 8, 16, 0};
  for (int i = 0; i < 4; ++i) {
    // The names belong to the caller's materials, so the container's copies must not keep pointing
    // at them.
    EXPECT_EQ(c->pMaterials[i].pTextureFilename, nullptr);
    if (!sides[i]) {
      EXPECT_EQ(c->textures[i], nullptr);
      continue;
    }
    ASSERT_NE(c->textures[i], nullptr) << i;
    EXPECT_EQ(c->textures[i]->GetImageWidth(), sides[i]) << i;
  }
  CTexture* wood = c->textures[0];
  // This extra reference keeps the texture alive past the container, so that its count can still
  // be read.
  wood->AddRef();
  alloc_.DestroyMeshContainer(c);
  EXPECT_EQ(wood->RefCount(), 1);  // the container's reference went back
  wood->Release();
  mesh->Release();
}

TEST_F(ModelAlloc, SkinnedContainersKeepTheUnskinnedMeshAndTheBoneOffsets) {
  ID3DXSkinInfo* skin = nullptr;
  ASSERT_EQ(D3DXCreateSkinInfoFVF(4, D3DFVF_XYZ, 3, &skin), D3D_OK);
  D3DXMATRIX offset;
  D3DXMatrixIdentity(&offset);
  // A translation of 6 along y, set on the last of the three bones, shows that each offset lands
  // at its own bone's index.
  offset.m[3][1] = 6;
  skin->SetBoneOffsetMatrix(2, &offset);
  ID3DXMesh* mesh = quad(D3DFVF_XYZ | D3DFVF_NORMAL);
  DWORD* attributes = nullptr;
  mesh->LockAttributeBuffer(0, &attributes);
  // Putting the second face in attribute group 1 gives two groups of one face each, so the second
  // starts at face 1.
  attributes[1] = 1;
  mesh->UnlockAttributeBuffer();
  ModelMeshContainer* c = Container(mesh, nullptr, 0, skin);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->unskinned_mesh, mesh);
  EXPECT_NE(c->MeshData.pMesh, mesh);
  EXPECT_EQ(c->MeshData.pMesh->GetOptions(), D3DXMESH_MANAGED);
  EXPECT_EQ(c->attribute_groups, 2u);
  EXPECT_EQ(c->attribute_table[1].FaceStart, 1u);
  EXPECT_EQ(c->bone_count, 3u);
  EXPECT_EQ(c->bone_offsets[2].m[3][1], 6.0f);
  EXPECT_EQ(c->bone_matrices[0].m[0][0], 0.0f);
  EXPECT_TRUE(Logged("BONE [ 3 ] : "));
  alloc_.DestroyMeshContainer(c);
  // Counts of zero here and below show that the container returned the references it took on the
  // skin and the mesh.
  EXPECT_EQ(skin->Release(), 0u);
  EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(ModelAlloc, RefusedMeshData) {
  ID3DXMesh* mesh = quad(D3DFVF_XYZ);
  D3DXMESHDATA patch{D3DXMESHTYPE_PATCHMESH, mesh};
  // Starts as a non-null value, so the null check after the call proves that a refusal clears it.
  D3DXMESHCONTAINER* out = reinterpret_cast<D3DXMESHCONTAINER*>(1);
  EXPECT_EQ(alloc_.CreateMeshContainer("p", &patch, nullptr, nullptr, 0, nullptr, nullptr, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(Logged("TYPE NOT MESH"));
  // The very first allocation fails, before there is anything to undo. The later limit of 4 stops
  // halfway and so tests the clean-up of a partly built container.
  MemFailAfter(0);
  D3DXMESHDATA data{D3DXMESHTYPE_MESH, mesh};
  EXPECT_EQ(alloc_.CreateMeshContainer("p", &data, nullptr, nullptr, 0, nullptr, nullptr, &out), E_OUTOFMEMORY);
  EXPECT_TRUE(Logged("MEMORY INSUFFICIENT"));
  MemFailAfter(4);  // the container, its name and two of its arrays come; the third does not
  EXPECT_EQ(alloc_.CreateMeshContainer("p", &data, nullptr, nullptr, 0, nullptr, nullptr, &out), E_OUTOFMEMORY);
  // Turns the forced failures off again before anything else allocates.
  MemFailAfter(-1);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(mesh->Release(), 0u);  // nothing of the refused containers holds it
}

TEST_F(ModelAlloc, TheTableReleasesWholeHierarchiesWhateverTheirReferences) {
  // A configured count of zero falls back to 64 slots.
  ModelTable::ConfiguredCount = 0;
  ASSERT_TRUE(ModelTable::Initialize());
  EXPECT_EQ(ModelTable::Count(), 64u);
  D3DXFRAME *root = nullptr, *child = nullptr, *sibling = nullptr;
  ASSERT_EQ(alloc_.CreateFrame("root", &root), D3D_OK);
  ASSERT_EQ(alloc_.CreateFrame(nullptr, &child), D3D_OK);
  ASSERT_EQ(alloc_.CreateFrame("sibling", &sibling), D3D_OK);
  EXPECT_EQ(root->TransformationMatrix.m[2][2], 1.0f);
  EXPECT_STREQ(root->Name, "root");
  EXPECT_EQ(child->Name, nullptr);
  // Root, then its child, then the child's sibling, with the mesh on the child: a release that
  // missed either kind of link would leave frames behind.
  root->pFrameFirstChild = child;
  child->pFrameSibling = sibling;
  ID3DXMesh* mesh = quad(D3DFVF_XYZ);
  child->pMeshContainer = Container(mesh, nullptr, 0);
  mesh->Release();
  Controller controller;
  ModelSlot& s = ModelTable::Table()[9];
  // The slot is filled by hand with five references, a controller, the frame tree and a memory
  // block.
  s = ModelSlot{1, 5, &controller, static_cast<ModelFrame*>(root), MemAllocZero(64)};
  // One release only lowers the count from 5 to 4. The empty slot 8 and the index -1 are refused.
  EXPECT_TRUE(ModelTable::ReleaseSlot(9));
  EXPECT_EQ(s.references, 4u);
  EXPECT_FALSE(ModelTable::ReleaseSlot(8));
  EXPECT_FALSE(ModelTable::ReleaseSlot(-1));
  ModelTable::Release();  // the sanitizer build sees any frame or block left behind
  // Releasing the table frees the slot's contents although four references remained, and takes the
  // controller's single reference once.
  EXPECT_EQ(controller.refs, 0);
  EXPECT_EQ(ModelTable::Table(), nullptr);
  EXPECT_EQ(alloc_.frame_count, 3u);
}

}  // namespace
