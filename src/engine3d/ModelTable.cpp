/*
 * Builds frames and mesh containers for the D3DX hierarchy functions and keeps finished
 * hierarchies in a table of counted slots. CModelAlloc's create methods allocate zeroed blocks and
 * its destroy methods free them, tolerating containers that are only partly filled. When a slot
 * loses its last reference, ReleaseSlot passes the root to D3DXFrameDestroy with a fresh
 * CModelAlloc, which leads back to those destroy methods. The table pointer and count are shared
 * by all the table functions.
 */
#include "engine3d/ModelTable.h"

#include <cstring>

#include "engine3d/TableBlock.h"
#include "framework/CCriticalSection.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"

namespace {

// A null name is no failure: it gives null with `ok` true, so callers must test `ok` and not the
// pointer. The terminator comes from the extra zeroed byte.
char* copy_name(const char* name, bool* ok) {
  *ok = true;
  if (!name) return nullptr;
  size_t n = std::strlen(name);
  auto* out = static_cast<char*>(MemAllocZero(n + 1));
  if (!out) {
    *ok = false;
    return nullptr;
  }
  std::memcpy(out, name, n);
  return out;
}

template <class T>
T* blocks(size_t count) {
  // No constructor runs, so T must be valid as all zero bytes.
  return static_cast<T*>(MemAllocZero(count * sizeof(T)));
}

template <class T>
void release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// A drive-letter path ("C:...") is cut to what follows its last backslash.
const char* texture_file(const char* name) {
  // The empty-string test comes first so that name[1] is read only when it exists. "C:\tex\a.bmp"
  // becomes "a.bmp", while "tex\a.bmp" stays whole.
  if (name[0] == '\0' || name[1] != ':') return name;
  const char* slash = std::strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

// Ends the log line that CreateMeshContainer opens, which is why its returns go through here.
HRESULT leave(HRESULT hr) {
  GameLog::NewLine();
  return hr;
}

}  // namespace

HRESULT CModelAlloc::CreateFrame(const char* name, D3DXFRAME** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto* f = blocks<ModelFrame>(1);
  if (!f) return E_OUTOFMEMORY;
  bool ok;
  f->Name = copy_name(name, &ok);
  if (!ok) {
    MemFree(f);
    return E_OUTOFMEMORY;
  }
  D3DXMatrixIdentity(&f->TransformationMatrix);
  *out = f;
  ++frame_count;
  return D3D_OK;
}

// Takes its own reference on the given mesh, or clones it with normals, then copies the materials,
// loads their textures, prepares the skin data and measures the bounds. `out` is set and the
// container counted only once all of that has succeeded.
HRESULT CModelAlloc::CreateMeshContainer(const char* name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                                         const void*, DWORD count, const DWORD* adjacency, ID3DXSkinInfo* skin,
                                         D3DXMESHCONTAINER** out) {
  GameLog::Print("　　LOAD MESH : ");
  if (!out || !data) return leave(E_INVALIDARG);
  *out = nullptr;
  if (data->Type != D3DXMESHTYPE_MESH || !data->pMesh) {
    GameLog::Print("TYPE NOT MESH");
    return leave(E_FAIL);
  }
  ID3DXMesh* given = data->pMesh;
  // GetFVF gives 0 when the vertex layout can't be expressed as an FVF code, and the clones below
  // are made from that code.
  if (given->GetFVF() == 0) {
    GameLog::PrintRed("FVF is 0");
    return leave(E_FAIL);
  }
  auto* c = blocks<ModelMeshContainer>(1);
  bool named = true;
  if (c) c->Name = copy_name(name, &named);
  if (!c || !named) {
    MemFree(c);
    GameLog::PrintRed("MEMORY INSUFFICIENT");
    return leave(E_OUTOFMEMORY);
  }
  // From here a failure hands the partly built container back whole.
  auto fail = [&](HRESULT hr) {
    // This works at any stage because the container began as zeros: what has not been made yet is
    // still null.
    DestroyMeshContainer(c);
    return leave(hr);
  };
  const DWORD faces = given->GetNumFaces();
  c->MeshData.Type = D3DXMESHTYPE_MESH;
  if (!(given->GetFVF() & D3DFVF_NORMAL)) {
    HRESULT hr = given->CloneMeshFVF(given->GetOptions(), given->GetFVF() | D3DFVF_NORMAL, Game3D::Device(),
                                     &c->MeshData.pMesh);
    if (FAILED(hr)) return fail(hr);
    D3DXComputeNormals(c->MeshData.pMesh, nullptr);
  } else {
    c->MeshData.pMesh = given;
    given->AddRef();
  }
  ID3DXMesh* mesh = c->MeshData.pMesh;
  c->vertex_count = mesh->GetNumVertices();
  c->face_count = mesh->GetNumFaces();
  GameLog::Print("POLYGON [ %u ] : VERTEX [ %u ] : ", unsigned(c->face_count), unsigned(c->vertex_count));
  // A mesh without materials still gets one entry, which the else branch below fills with a
  // default grey.
  c->NumMaterials = count > 0 ? count : 1;
  c->textures = blocks<CTexture*>(c->NumMaterials);
  c->pMaterials = blocks<D3DXMATERIAL>(c->NumMaterials);
  c->pAdjacency = blocks<DWORD>(size_t(faces) * 3);
  if (!c->textures || !c->pMaterials || !c->pAdjacency) {
    GameLog::Print("MEMORY INSUFFICIENT");
    return fail(E_OUTOFMEMORY);
  }
  if (adjacency) std::memcpy(c->pAdjacency, adjacency, size_t(faces) * 3 * sizeof(DWORD));
  if (count > 0 && materials) {
    // The copy is shallow, so each pTextureFilename still points at the caller's string. It is
    // used for loading and then set to null, so the container never keeps a pointer it doesn't
    // own.
    std::memcpy(c->pMaterials, materials, count * sizeof(D3DXMATERIAL));
    for (DWORD i = 0; i < count; ++i) {
      D3DMATERIAL9& m = c->pMaterials[i].MatD3D;
      // The ambient colour is replaced by a quarter of the diffuse: a diffuse red of 0.8 gives
      // 0.2.
      m.Ambient.r = m.Diffuse.r * 0.25f;
      m.Ambient.g = m.Diffuse.g * 0.25f;
      m.Ambient.b = m.Diffuse.b * 0.25f;
      const char* file = c->pMaterials[i].pTextureFilename;
      if (file) {
        GameLog::Print(" {");
        GameLog::NewLine();
        GameLog::Print("　　");
        c->textures[i] = LoadTextureFromFile(texture_file(file), texture_category, color_key);
        GameLog::Print("} : ");
      }
      c->pMaterials[i].pTextureFilename = nullptr;
    }
  } else {
    D3DMATERIAL9& m = c->pMaterials[0].MatD3D;
    m.Diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0.0f};
    m.Specular = m.Diffuse;
  }
  if (skin) {
    // The reference held in MeshData.pMesh moves to unskinned_mesh without an AddRef, and the
    // clone takes its place. If cloning fails, pMesh must be nulled, or the cleanup would release
    // the same mesh twice.
    c->unskinned_mesh = mesh;
    c->pSkinInfo = skin;
    skin->AddRef();
    HRESULT hr = mesh->CloneMeshFVF(D3DXMESH_MANAGED, mesh->GetFVF(), Game3D::Device(), &c->MeshData.pMesh);
    if (FAILED(hr)) {
      c->MeshData.pMesh = nullptr;
      return fail(hr);
    }
    mesh = c->MeshData.pMesh;
    // The first call, with a null table, only asks for the number of groups; the second fills the
    // table allocated to that size.
    hr = mesh->GetAttributeTable(nullptr, &c->attribute_groups);
    if (FAILED(hr)) return fail(hr);
    c->attribute_table = blocks<D3DXATTRIBUTERANGE>(c->attribute_groups ? c->attribute_groups : 1);
    if (!c->attribute_table) return fail(E_OUTOFMEMORY);
    hr = mesh->GetAttributeTable(c->attribute_table, &c->attribute_groups);
    if (FAILED(hr)) return fail(hr);
    c->bone_count = skin->GetNumBones();
    GameLog::Print("BONE [ %u ] : ", unsigned(c->bone_count));
    // At least one element is requested even without bones, so a null block below can only mean a
    // failed allocation.
    const size_t bones = c->bone_count ? c->bone_count : 1;
    c->bone_matrices = blocks<D3DXMATRIX>(bones);
    c->bone_matrix_pointers = blocks<D3DXMATRIX*>(bones);
    c->bone_offsets = blocks<D3DXMATRIX>(bones);
    if (!c->bone_matrices || !c->bone_matrix_pointers || !c->bone_offsets) return fail(E_OUTOFMEMORY);
    for (DWORD b = 0; b < c->bone_count; ++b)
      if (const D3DXMATRIX* m = skin->GetBoneOffsetMatrix(b)) c->bone_offsets[b] = *m;
  }
  void* vertices = nullptr;
  // If the lock fails, the container is still accepted and its box and sphere stay zero.
  if (SUCCEEDED(mesh->LockVertexBuffer(0, &vertices))) {
    const auto* first = static_cast<const D3DXVECTOR3*>(vertices);
    DWORD stride = mesh->GetNumBytesPerVertex();
    HRESULT hr = D3DXComputeBoundingBox(first, c->vertex_count, stride, &c->box_min, &c->box_max);
    if (SUCCEEDED(hr)) {
      GameLog::Print("BOX [ (%.3lf,%.3lf,%.3lf)-(%.3lf,%.3lf,%.3lf) ] : ", double(c->box_min.x), double(c->box_min.y),
                     double(c->box_min.z), double(c->box_max.x), double(c->box_max.y), double(c->box_max.z));
      hr = D3DXComputeBoundingSphere(first, c->vertex_count, stride, &c->sphere_centre, &c->sphere_radius);
    }
    if (SUCCEEDED(hr))
      GameLog::Print("SPHERE [ %.3lf (%.3lf,%.3lf.%.3lf) ] : ", double(c->sphere_radius), double(c->sphere_centre.x),
                     double(c->sphere_centre.y), double(c->sphere_centre.z));
    // Unlocking comes before the failure check, since fail releases the mesh.
    mesh->UnlockVertexBuffer();
    if (FAILED(hr)) return fail(hr);
  }
  *out = c;
  ++container_count;
  return leave(D3D_OK);
}

HRESULT CModelAlloc::DestroyFrame(D3DXFRAME* frame) {
  if (!frame) return D3D_OK;
  MemFree(frame->Name);
  MemFree(frame);
  return D3D_OK;
}

// The cast requires a container made by CreateMeshContainer. NumMaterials is set before the
// texture array is allocated, so the loop also tests the array for null.
HRESULT CModelAlloc::DestroyMeshContainer(D3DXMESHCONTAINER* base) {
  if (!base) return D3D_OK;
  auto* c = static_cast<ModelMeshContainer*>(base);
  for (DWORD i = 0; c->textures && i < c->NumMaterials; ++i)
    if (c->textures[i]) {
      ScopedLock lock(&TextureLock);
      release(c->textures[i]);
    }
  release(c->MeshData.pMesh);
  release(c->pSkinInfo);
  release(c->unskinned_mesh);
  for (void* block : {static_cast<void*>(c->Name), static_cast<void*>(c->textures), static_cast<void*>(c->pAdjacency),
                      static_cast<void*>(c->pMaterials), static_cast<void*>(c->attribute_table),
                      static_cast<void*>(c->bone_matrices), static_cast<void*>(c->bone_offsets),
                      static_cast<void*>(c->bone_matrix_pointers)})
    MemFree(block);
  MemFree(c);
  return D3D_OK;
}

namespace ModelTable {

uint32_t ConfiguredCount = 0;

namespace {
constexpr uint32_t kDefaultSlots = 64;
ModelSlot* g_table = nullptr;
uint32_t g_count = 0;
}  // namespace

bool Initialize() {
  if (g_table) Release();
  bool ok = table_make(g_table, g_count, ConfiguredCount, kDefaultSlots);
  GameLog::NewLine();
  return ok;
}

void Release() {
  table_free(g_table, g_count, [](uint32_t i) {
    // Forcing the count to 1 makes ReleaseSlot destroy the hierarchy at once instead of dropping
    // one of several references.
    g_table[i].references = 1;
    ReleaseSlot(int32_t(i));
  });
}

// With 3 references a call leaves 2 and keeps the hierarchy; at 1 it frees everything and resets
// the slot to unused. Both return true, so the result doesn't tell whether the model is gone.
bool ReleaseSlot(int32_t index) {
  if (!g_table || index < 0 || uint32_t(index) >= g_count) return false;
  ModelSlot& s = g_table[index];
  if (!s.used) return false;
  if (s.references > 1) {
    --s.references;
    return true;
  }
  MemFree(s.block);
  if (s.root) {
    // A temporary allocator is enough because the destroy methods read none of its members.
    CModelAlloc alloc;
    D3DXFrameDestroy(s.root, &alloc);
  }
  release(s.controller);
  s = ModelSlot{};
  return true;
}

ModelSlot* Table() { return g_table; }
uint32_t Count() { return g_count; }

}  // namespace ModelTable
