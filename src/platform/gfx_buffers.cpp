// Index buffers, vertex declarations and the transform states. None of them
// reaches GL: the 3D batches keep their data here and the 2D draws use
// transformed vertices.
#include <cstring>

#include "platform/gfx_internal.h"

GfxIndexBuffer::GfxIndexBuffer(GfxDevice* dev, UINT length, DWORD usage_, D3DFORMAT format_, D3DPOOL pool_)
    : device(dev), bytes(length), usage(usage_), format(format_), pool(pool_) {
  device->AddRef();
  device->track(this, pool, length);
}

GfxIndexBuffer::~GfxIndexBuffer() {
  device->untrack(this);
  device->Release();
}

uint32_t GfxIndexBuffer::AddRef() { return uint32_t(++refs); }
uint32_t GfxIndexBuffer::Release() {
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

HRESULT GfxIndexBuffer::GetDevice(IDirect3DDevice9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  device->AddRef();
  *out = device;
  return D3D_OK;
}

HRESULT GfxIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
  if (!data || locked || offset > bytes.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = UINT(bytes.size()) - offset;
  if (size > bytes.size() - offset) return D3DERR_INVALIDCALL;
  *data = bytes.data() + offset;
  locked = true;
  return D3D_OK;
}

HRESULT GfxIndexBuffer::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

HRESULT GfxIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = D3DINDEXBUFFER_DESC{format, D3DRTYPE_INDEXBUFFER, usage, pool, UINT(bytes.size())};
  return D3D_OK;
}

GfxVertexDeclaration::GfxVertexDeclaration(GfxDevice* dev, std::vector<D3DVERTEXELEMENT9> e)
    : device(dev), elements(std::move(e)) {
  device->AddRef();
}

GfxVertexDeclaration::~GfxVertexDeclaration() { device->Release(); }

uint32_t GfxVertexDeclaration::Release() {
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

HRESULT GfxVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* out, UINT* count) {
  if (!count) return D3DERR_INVALIDCALL;
  if (out) std::memcpy(out, elements.data(), elements.size() * sizeof(D3DVERTEXELEMENT9));
  *count = UINT(elements.size());
  return D3D_OK;
}

HRESULT GfxDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DIndexBuffer9** out, void*) {
  gfx_log_call("CreateIndexBuffer %u %u %u", length, unsigned(usage), unsigned(pool));
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (length == 0 || unsigned(pool) > 3 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  *out = new GfxIndexBuffer(this, length, usage, format, pool);
  return D3D_OK;
}

HRESULT GfxDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IDirect3DVertexDeclaration9** out) {
  gfx_log_call("CreateVertexDeclaration");
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!e) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> list;
  constexpr size_t kMaxElements = 64;
  for (;; ++e) {
    list.push_back(*e);
    if (e->Stream == 0xFF) break;
    if (list.size() >= kMaxElements || e->Type >= D3DDECLTYPE_UNUSED) return D3DERR_INVALIDCALL;
  }
  *out = new GfxVertexDeclaration(this, std::move(list));
  return D3D_OK;
}

namespace {
D3DMATRIX* transform_slot(GfxDevice* d, D3DTRANSFORMSTATETYPE state) {
  switch (state) {
    case D3DTS_VIEW: return &d->view;
    case D3DTS_PROJECTION: return &d->projection;
    case D3DTS_WORLD: return &d->world;
  }
  return nullptr;
}
}  // namespace

HRESULT GfxDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) {
  gfx_log_call("SetTransform %u", unsigned(state));
  D3DMATRIX* slot = transform_slot(this, state);
  if (!slot || !m) return D3DERR_INVALIDCALL;
  *slot = *m;
  return D3D_OK;
}

HRESULT GfxDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) {
  D3DMATRIX* slot = transform_slot(this, state);
  if (!slot || !m) return D3DERR_INVALIDCALL;
  *m = *slot;
  return D3D_OK;
}
