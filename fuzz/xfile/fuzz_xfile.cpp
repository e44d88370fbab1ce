// The .x reader over the input: the standard and skinning templates are
// registered, the image is enumerated, every data object is walked (names,
// types, data, children, references) and every Mesh object is loaded; then
// the image is loaded as a frame hierarchy and destroyed.
#include <cstdint>
#include <vector>

#include "platform/d3dx_effect.h"
#include "platform/d3dx_mesh.h"
#include "platform/d3dx_xfile.h"

namespace {

// Frames and containers of the plain records, holding what they are given.
class Alloc final : public ID3DXAllocateHierarchy {
 public:
  // Frames carry only their matrix here. The loader passes ownership to the hierarchy, and
  // D3DXFrameDestroy later hands each frame back to DestroyFrame, so new here pairs with delete
  // there.
  HRESULT CreateFrame(const char*, D3DXFRAME** out) override {
    *out = new D3DXFRAME{};
    D3DXMatrixIdentity(&(*out)->TransformationMatrix);
    return S_OK;
  }
  HRESULT CreateMeshContainer(const char*, const D3DXMESHDATA* mesh, const D3DXMATERIAL*, const void*, DWORD,
                              const DWORD*, ID3DXSkinInfo* skin, D3DXMESHCONTAINER** out) override {
    *out = new D3DXMESHCONTAINER{};
    (*out)->MeshData = *mesh;
    // The container holds its own reference to the mesh, and to the skin when there is one;
    // DestroyMeshContainer gives both back, so the two methods must change together.
    mesh->pMesh->AddRef();
    (*out)->pSkinInfo = skin;
    if (skin) skin->AddRef();
    return S_OK;
  }
  HRESULT DestroyFrame(D3DXFRAME* frame) override {
    delete frame;
    return S_OK;
  }
  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* c) override {
    c->MeshData.pMesh->Release();
    if (c->pSkinInfo) c->pSkinInfo->Release();
    delete c;
    return S_OK;
  }
  virtual ~Alloc() = default;
};

// Visits an object depth first. The caller keeps its reference to d and releases it after the
// call, as the loop below does for each child.
void walk(ID3DXFileData* d, int depth) {
  char name[64];
  // Goes in as the room in the buffer, so a longer name cannot run past 64 bytes.
  SIZE_T size = sizeof name;
  d->GetName(name, &size);
  GUID type{};
  d->GetType(&type);
  SIZE_T bytes = 0;
  const void* data = nullptr;
  if (d->Lock(&bytes, &data) == S_OK) {
    // Volatile keeps the reads from being optimised away, so a locked size larger than the real
    // data shows up as a bad read.
    volatile uint8_t sum = 0;
    for (SIZE_T i = 0; i < bytes; ++i) sum = uint8_t(sum + static_cast<const uint8_t*>(data)[i]);
    d->Unlock();
  }
  if (type == TID_D3DRMMesh) {
    ID3DXBuffer *adjacency = nullptr, *materials = nullptr;
    DWORD count = 0;
    ID3DXSkinInfo* skin = nullptr;
    ID3DXMesh* mesh = nullptr;
    if (D3DXLoadSkinMeshFromXof(d, 0, nullptr, &adjacency, &materials, nullptr, &count, &skin, &mesh) == S_OK) {
      ID3DXMesh* blended = nullptr;
      // A mesh without bones still comes with a skin object, hence a test of the bone count and
      // not of the pointer.
      if (skin->GetNumBones() > 0)
        skin->ConvertToIndexedBlendedMesh(mesh, 0, 32, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &blended);
      if (blended) blended->Release();
      mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, nullptr, nullptr, nullptr, nullptr);
      mesh->Release();
      skin->Release();
      adjacency->Release();
      materials->Release();
    }
  }
  // Bounds the recursion on deeply nested input: an object at depth 33 is still read, but its
  // children are not. A reference names an object defined elsewhere, so descending through it
  // could repeat work or loop.
  if (depth > 32 || d->IsReference()) return;
  SIZE_T n = 0;
  d->GetChildren(&n);
  for (SIZE_T i = 0; i < n; ++i) {
    ID3DXFileData* c = nullptr;
    if (d->GetChild(i, &c) == S_OK) {
      walk(c, depth + 1);
      c->Release();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ID3DXFile* file = nullptr;
  D3DXFileCreate(&file);
  // Templates go in before the enumeration, because the data objects are parsed by the templates
  // they name.
  file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);
  file->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES);
  D3DXF_FILELOADMEMORY memory{data, size};
  ID3DXFileEnumObject* e = nullptr;
  if (file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &e) == S_OK) {
    SIZE_T n = 0;
    e->GetChildren(&n);
    for (SIZE_T i = 0; i < n; ++i) {
      ID3DXFileData* d = nullptr;
      if (e->GetChild(i, &d) == S_OK) {
        walk(d, 0);
        d->Release();
      }
    }
    e->Release();
  }
  file->Release();
  // The second pass gives the same bytes to the hierarchy loader. The allocator that built the
  // tree must also destroy it.
  Alloc alloc;
  D3DXFRAME* root = nullptr;
  if (D3DXLoadMeshHierarchyFromXInMemory(data, DWORD(size), 0, nullptr, &alloc, nullptr, &root, nullptr) == S_OK)
    D3DXFrameDestroy(root, &alloc);
  return 0;
}
