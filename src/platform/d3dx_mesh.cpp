#include "platform/d3dx_mesh.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Layout {
  int position = -1, position_bytes = 0, normal = -1, psize = -1, diffuse = -1, specular = -1;
  int tex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  DWORD size = 0;
};

Layout layout_of(DWORD fvf) {
  Layout l;
  DWORD at = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: l.position = 0, l.position_bytes = 12, at = 12; break;
    case D3DFVF_XYZRHW: l.position = 0, l.position_bytes = 16, at = 16; break;
    default: break;
  }
  if (fvf & D3DFVF_NORMAL) l.normal = int(at), at += 12;
  if (fvf & D3DFVF_PSIZE) l.psize = int(at), at += 4;
  if (fvf & D3DFVF_DIFFUSE) l.diffuse = int(at), at += 4;
  if (fvf & D3DFVF_SPECULAR) l.specular = int(at), at += 4;
  DWORD tex = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (DWORD i = 0; i < tex && i < 8; ++i) l.tex[i] = int(at), at += 8;
  l.size = at;
  return l;
}

class Mesh final : public ID3DXMesh {
 public:
  Mesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device)
      : faces_(faces), vertices_(vertices), options_(options), fvf_(fvf), device_(device),
        layout_(layout_of(fvf)), vb_(size_t(vertices) * layout_.size), ib_(size_t(faces) * 3), attributes_(faces) {
    if (device_) device_->AddRef();
  }
  ~Mesh() override {
    if (device_) device_->Release();
  }
  ULONG AddRef() override { return ULONG(++refs_); }
  ULONG Release() override {
    int n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }
  DWORD GetNumFaces() override { return faces_; }
  DWORD GetNumVertices() override { return vertices_; }
  DWORD GetFVF() override { return fvf_; }
  DWORD GetOptions() override { return options_; }
  DWORD GetNumBytesPerVertex() override { return layout_.size; }
  HRESULT GetDevice(IDirect3DDevice9** out) override {
    if (!out || !device_) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *out = device_;
    return D3D_OK;
  }
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    auto* m = new Mesh(faces_, vertices_, options, fvf, device);
    const Layout& a = layout_;
    const Layout& b = m->layout_;
    auto copy = [&](int from, int to, int bytes) {
      if (from < 0 || to < 0) return;
      for (DWORD v = 0; v < vertices_; ++v)
        std::memcpy(&m->vb_[size_t(v) * b.size + size_t(to)], &vb_[size_t(v) * a.size + size_t(from)], size_t(bytes));
    };
    copy(a.position, b.position, a.position_bytes < b.position_bytes ? a.position_bytes : b.position_bytes);
    copy(a.normal, b.normal, 12);
    copy(a.psize, b.psize, 4);
    copy(a.diffuse, b.diffuse, 4);
    copy(a.specular, b.specular, 4);
    for (int i = 0; i < 8; ++i) copy(a.tex[i], b.tex[i], 8);
    m->ib_ = ib_;
    m->attributes_ = attributes_;
    *out = m;
    return D3D_OK;
  }
  HRESULT LockVertexBuffer(DWORD, void** data) override { return lock(vb_.data(), data); }
  HRESULT UnlockVertexBuffer() override { return D3D_OK; }
  HRESULT LockIndexBuffer(DWORD, void** data) override { return lock(ib_.data(), data); }
  HRESULT UnlockIndexBuffer() override { return D3D_OK; }
  HRESULT LockAttributeBuffer(DWORD, DWORD** data) override {
    if (!data) return D3DERR_INVALIDCALL;
    *data = attributes_.data();
    return D3D_OK;
  }
  HRESULT UnlockAttributeBuffer() override { return D3D_OK; }
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override {
    if (!size) return D3DERR_INVALIDCALL;
    std::vector<D3DXATTRIBUTERANGE> runs;
    for (DWORD f = 0; f < faces_; ++f) {
      if (runs.empty() || runs.back().AttribId != attributes_[f]) runs.push_back({attributes_[f], f, 0, 0, 0});
      ++runs.back().FaceCount;
    }
    for (D3DXATTRIBUTERANGE& r : runs) {
      DWORD lo = 0xFFFFFFFF, hi = 0;
      for (size_t i = size_t(r.FaceStart) * 3; i < size_t(r.FaceStart + r.FaceCount) * 3; ++i) {
        lo = ib_[i] < lo ? ib_[i] : lo;
        hi = ib_[i] > hi ? ib_[i] : hi;
      }
      r.VertexStart = lo;
      r.VertexCount = hi - lo + 1;
    }
    if (table) std::memcpy(table, runs.data(), runs.size() * sizeof(D3DXATTRIBUTERANGE));
    *size = DWORD(runs.size());
    return D3D_OK;
  }

  const Layout& layout() const { return layout_; }
  std::vector<uint8_t>& vertices() { return vb_; }
  const std::vector<uint16_t>& indices() const { return ib_; }

 private:
  template <class T>
  HRESULT lock(T* p, void** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = p;
    return D3D_OK;
  }
  int refs_ = 1;
  DWORD faces_, vertices_, options_, fvf_;
  IDirect3DDevice9* device_;
  Layout layout_;
  std::vector<uint8_t> vb_;
  std::vector<uint16_t> ib_;
  std::vector<DWORD> attributes_;
};

class SkinInfo final : public ID3DXSkinInfo {
 public:
  explicit SkinInfo(DWORD bones) : offsets_(bones) {
    for (D3DXMATRIX& m : offsets_) D3DXMatrixIdentity(&m);
  }
  ULONG AddRef() override { return ULONG(++refs_); }
  ULONG Release() override {
    int n = --refs_;
    if (n == 0) delete this;
    return ULONG(n);
  }
  DWORD GetNumBones() override { return DWORD(offsets_.size()); }
  const D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) override { return bone < offsets_.size() ? &offsets_[bone] : nullptr; }
  HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* m) override {
    if (bone >= offsets_.size() || !m) return D3DERR_INVALIDCALL;
    offsets_[bone] = *m;
    return D3D_OK;
  }

 private:
  int refs_ = 1;
  std::vector<D3DXMATRIX> offsets_;
};

}  // namespace

DWORD D3DXGetFVFVertexSize(DWORD fvf) { return layout_of(fvf).size; }

HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (faces == 0 || vertices == 0 || vertices > 0x10000 || layout_of(fvf).position < 0) return D3DERR_INVALIDCALL;
  *out = new Mesh(faces, vertices, options, fvf, device);
  return D3D_OK;
}

HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD*) {
  auto* m = static_cast<Mesh*>(mesh);
  if (!m || m->layout().normal < 0) return D3DERR_INVALIDCALL;
  const Layout& l = m->layout();
  std::vector<uint8_t>& vb = m->vertices();
  const DWORD nv = m->GetNumVertices();
  std::vector<D3DXVECTOR3> sum(nv, D3DXVECTOR3{0, 0, 0});
  auto pos = [&](DWORD v) {
    D3DXVECTOR3 p;
    std::memcpy(&p, &vb[size_t(v) * l.size], 12);
    return p;
  };
  const auto& ib = m->indices();
  for (DWORD f = 0; f < m->GetNumFaces(); ++f) {
    DWORD i[3] = {ib[f * 3], ib[f * 3 + 1], ib[f * 3 + 2]};
    if (i[0] >= nv || i[1] >= nv || i[2] >= nv) continue;
    D3DXVECTOR3 a = pos(i[0]), b = pos(i[1]), c = pos(i[2]);
    D3DXVECTOR3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z}, n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    for (DWORD v : i) sum[v] = D3DXVECTOR3{sum[v].x + n.x, sum[v].y + n.y, sum[v].z + n.z};
  }
  for (DWORD v = 0; v < nv; ++v) {
    D3DXVec3Normalize(&sum[v], &sum[v]);
    std::memcpy(&vb[size_t(v) * l.size + size_t(l.normal)], &sum[v], 12);
  }
  return D3D_OK;
}

HRESULT D3DXCreateSkinInfoFVF(DWORD, DWORD, DWORD bones, ID3DXSkinInfo** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = new SkinInfo(bones);
  return D3D_OK;
}

HRESULT D3DXFrameDestroy(D3DXFRAME* frame, ID3DXAllocateHierarchy* alloc) {
  if (!frame || !alloc) return D3DERR_INVALIDCALL;
  for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c;) {
    D3DXMESHCONTAINER* next = c->pNextMeshContainer;
    alloc->DestroyMeshContainer(c);
    c = next;
  }
  if (frame->pFrameSibling) D3DXFrameDestroy(frame->pFrameSibling, alloc);
  if (frame->pFrameFirstChild) D3DXFrameDestroy(frame->pFrameFirstChild, alloc);
  return alloc->DestroyFrame(frame);
}
