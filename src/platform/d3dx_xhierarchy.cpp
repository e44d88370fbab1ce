// Frame hierarchies of a .x image built through an allocation interface.
#include <cstring>
#include <string>

#include "platform/d3dx_effect.h"
#include "platform/d3dx_mesh.h"
#include "platform/d3dx_xfile.h"

namespace {

// Parses a .x image held in memory and turns it into a tree of frames and mesh containers made by
// the caller's allocator. The entry function registers both template blocks before it opens the
// enumeration, then passes top-level Frame and Mesh objects to one Builder, which recurses through
// nested frames and hangs containers on their frame. New nodes are linked through a pointer to the
// next empty slot, so file order becomes sibling order. On failure the tree built so far goes back
// to the allocator.
std::string name_of(ID3DXFileData* d) {
  SIZE_T n = 0;
  if (d->GetName(nullptr, &n) != S_OK || n == 0) return {};
  std::string s(n, '\0');
  if (d->GetName(s.data(), &n) != S_OK) return {};
  // The size counts the terminator: "Arm" reports 4 and is cut to 3 characters.
  s.resize(n ? n - 1 : 0);
  return s;
}

class Builder {
 public:
  Builder(DWORD options, IDirect3DDevice9* device, ID3DXAllocateHierarchy* alloc)
      : options_(options), device_(device), alloc_(alloc) {}

  // Appends the container of a Mesh object to the frame.
  HRESULT mesh(ID3DXFileData* d, D3DXFRAME* frame) {
    ID3DXBuffer *adjacency = nullptr, *materials = nullptr;
    DWORD count = 0;
    ID3DXSkinInfo* skin = nullptr;
    ID3DXMesh* mesh = nullptr;
    HRESULT hr =
        D3DXLoadSkinMeshFromXof(d, options_, device_, &adjacency, &materials, nullptr, &count, &skin, &mesh);
    if (hr != D3D_OK) return hr;
    const D3DXMESHDATA data{D3DXMESHTYPE_MESH, mesh};
    D3DXMESHCONTAINER* container = nullptr;
    const std::string name = name_of(d);
    hr = alloc_->CreateMeshContainer(name.empty() ? nullptr : name.c_str(), &data,
                                     static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()), nullptr, count,
                                     static_cast<const DWORD*>(adjacency->GetBufferPointer()),
                                     skin->GetNumBones() ? skin : nullptr, &container);
    if (hr == D3D_OK && container) {
      // Walks to the null end of the list, so the allocator must return frames and containers with
      // null links.
      D3DXMESHCONTAINER** at = &frame->pMeshContainer;
      while (*at) at = &(*at)->pNextMeshContainer;
      *at = container;
    }
    // These references are dropped even on success, so an allocator that keeps the mesh or skin
    // must hold its own.
    adjacency->Release();
    materials->Release();
    skin->Release();
    mesh->Release();
    return hr;
  }

  // A Frame object as a frame with its subtree; null on failure, after the
  // part built is handed back.
  HRESULT frame(ID3DXFileData* d, D3DXFRAME** out) {
    *out = nullptr;
    const std::string name = name_of(d);
    D3DXFRAME* f = nullptr;
    HRESULT hr = alloc_->CreateFrame(name.empty() ? nullptr : name.c_str(), &f);
    if (hr != D3D_OK || !f) return hr != D3D_OK ? hr : E_OUTOFMEMORY;
    D3DXFRAME** last_child = &f->pFrameFirstChild;
    D3DXFileEachChild(d, [&](ID3DXFileData* c) {
      const GUID t = D3DXFileType(c);
      if (t == TID_D3DRMFrameTransformMatrix) {
        SIZE_T size = 0;
        const void* p = nullptr;
        // A matrix is 16 floats of 4 bytes; with another size the frame keeps the matrix the
        // allocator gave it.
        if (c->Lock(&size, &p) == S_OK && size == 64) std::memcpy(&f->TransformationMatrix, p, 64);
        c->Unlock();
      } else if (t == TID_D3DRMFrame && !c->IsReference()) {
        // References are passed over, since building their target here would duplicate it, or
        // recurse without end for an enclosing frame.
        hr = frame(c, last_child);
        if (*last_child) last_child = &(*last_child)->pFrameSibling;
      } else if (t == TID_D3DRMMesh && !c->IsReference()) {
        hr = mesh(c, f);
      }
      return hr == D3D_OK;
    });
    if (hr != D3D_OK) {
      // Children finished earlier are already linked to f and go with it; a failed child has
      // destroyed itself and left its slot null.
      D3DXFrameDestroy(f, alloc_);
      return hr;
    }
    *out = f;
    return D3D_OK;
  }

 private:
  DWORD options_;
  IDirect3DDevice9* device_;
  ID3DXAllocateHierarchy* alloc_;
};

}  // namespace

HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* alloc, void*, D3DXFRAME** root,
                                           ID3DXAnimationController** controller) {
  if (!data || !alloc || !root) return D3DERR_INVALIDCALL;
  *root = nullptr;
  if (controller) *controller = nullptr;
  ID3DXFile* file = nullptr;
  D3DXFileCreate(&file);
  HRESULT hr = file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);
  if (hr == S_OK) hr = file->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES);
  ID3DXFileEnumObject* e = nullptr;
  const D3DXF_FILELOADMEMORY memory{data, size};
  if (hr == S_OK) hr = file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &e);
  Builder build(options, device, alloc);
  D3DXFRAME* first = nullptr;
  D3DXFRAME** last = &first;
  SIZE_T n = 0;
  if (e) e->GetChildren(&n);
  for (SIZE_T i = 0; i < n && hr == S_OK; ++i) {
    ID3DXFileData* d = nullptr;
    if (e->GetChild(i, &d) != S_OK) continue;
    const GUID t = D3DXFileType(d);
    if (t == TID_D3DRMFrame) {
      hr = build.frame(d, last);
    } else if (t == TID_D3DRMMesh) {
      hr = alloc->CreateFrame(nullptr, last);
      if (hr == D3D_OK && !*last) hr = E_OUTOFMEMORY;
      if (hr == D3D_OK) hr = build.mesh(d, *last);
    }
    // Other object types leave the slot null for the next frame: with Frame, Material, Mesh, the
    // mesh's unnamed frame becomes the first frame's sibling.
    if (*last) last = &(*last)->pFrameSibling;
    d->Release();
  }
  if (e) e->Release();
  file->Release();
  if (hr == S_OK && !first) hr = D3DXFERR_NOTFOUND;  // nothing to make a tree of
  if (hr != S_OK) {
    // A top-level mesh that failed still has its unnamed frame linked, so it is freed here too.
    if (first) D3DXFrameDestroy(first, alloc);
    return hr;
  }
  *root = first;
  return D3D_OK;
}
