// Index buffers, vertex declarations, the transform states and the indexed
// draw, which gathers the indexed vertices on the CPU and draws them as a
// plain list.
#include <cstring>
#include <vector>

#include "platform/gfx_internal.h"

// Takes a reference on the device, so the device outlives the buffer, and registers the buffer
// with its pool and size. The destructor undoes both.
GfxIndexBuffer::GfxIndexBuffer(GfxDevice* dev, UINT length, DWORD usage_, D3DFORMAT format_, D3DPOOL pool_)
    : device(dev), bytes(length), usage(usage_), format(format_), pool(pool_) {
  device->AddRef();
  device->track(this, pool, length);
}

GfxIndexBuffer::~GfxIndexBuffer() {
  // Comes before Release, which may drop the last reference and end the device.
  device->untrack(this);
  device->Release();
}

uint32_t GfxIndexBuffer::AddRef() { return uint32_t(++refs); }
uint32_t GfxIndexBuffer::Release() {
  // The count is kept in a local because refs is gone after the delete.
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

HRESULT GfxIndexBuffer::GetDevice(IDirect3DDevice9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  // The caller receives its own reference and has to release it.
  device->AddRef();
  *out = device;
  return D3D_OK;
}

// The range check and the lock state are left to the shared helper; the lock flags are ignored.
HRESULT GfxIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
  return gfx_lock_bytes(bytes, locked, offset, size, data);
}

HRESULT GfxIndexBuffer::Unlock() { return gfx_unlock_bytes(locked); }

HRESULT GfxIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = D3DINDEXBUFFER_DESC{format, D3DRTYPE_INDEXBUFFER, usage, pool, UINT(bytes.size())};
  return D3D_OK;
}

GfxVertexDeclaration::GfxVertexDeclaration(GfxDevice* dev, std::vector<D3DVERTEXELEMENT9> e)
    : device(dev), elements(std::move(e)) {
  device->AddRef();
}

GfxVertexDeclaration::~GfxVertexDeclaration() {
  // The device holds the current declaration without a reference, so it must be cleared here or it
  // would point at freed memory.
  if (device->decl == this) device->decl = nullptr;
  device->Release();
}

uint32_t GfxVertexDeclaration::Release() {
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

// With a null out only the count is returned, so a caller can ask for the size first. The count
// includes the end marker and is not read as the room in out, which must be large enough.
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
  // Copies up to and including the end marker, stream 0xFF. The marker is tested before the limit,
  // so 63 elements and the marker pass, while a list without one is refused after 64 reads.
  for (;; ++e) {
    list.push_back(*e);
    if (e->Stream == 0xFF) break;
    if (list.size() >= kMaxElements || e->Type >= D3DDECLTYPE_UNUSED) return D3DERR_INVALIDCALL;
  }
  *out = new GfxVertexDeclaration(this, std::move(list));
  return D3D_OK;
}

namespace {
// Maps a state to the matrix that stores it. Null for any other state, which both callers turn
// into D3DERR_INVALIDCALL.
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

HRESULT GfxDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* d) {
  gfx_log_call("SetVertexDeclaration");
  // No reference is taken, and null clears the current declaration.
  decl = static_cast<GfxVertexDeclaration*>(d);
  return D3D_OK;
}

HRESULT GfxDevice::SetIndices(IDirect3DIndexBuffer9* ib) {
  gfx_log_call("SetIndices");
  indices = static_cast<GfxIndexBuffer*>(ib);
  return D3D_OK;
}

// Copies the vertex of each index in turn into one array and draws that without indices. The order
// is kept and repeated vertices are repeated, so the primitive type stays valid. min_index and
// vertices are only logged; the bounds are checked against the buffers themselves.
HRESULT GfxDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE ptype, INT base, UINT min_index, UINT vertices, UINT start,
                                        UINT prims) {
  gfx_log_call("DrawIndexedPrimitive %u %d %u %u %u %u", unsigned(ptype), int(base), min_index, vertices, start,
               unsigned(prims));
  if (!stream || !indices || !in_scene || stream_stride == 0) return D3DERR_INVALIDCALL;
  const UINT n = gfx_vertex_count(ptype, prims);
  const size_t width = indices->format == D3DFMT_INDEX32 ? 4 : 2;
  // Computed in size_t so that start + n cannot wrap in 32 bits. With start 6, n 6 and 16-bit
  // indices, 24 bytes are needed.
  if (n == 0 || (size_t(start) + n) * width > indices->bytes.size()) return D3DERR_INVALIDCALL;
  std::vector<uint8_t> gathered(size_t(n) * stream_stride);
  for (UINT i = 0; i < n; ++i) {
    // Cleared first because a 16-bit index fills only the two low bytes, on a little-endian host.
    uint32_t index = 0;
    std::memcpy(&index, indices->bytes.data() + (size_t(start) + i) * width, width);
    // Signed and 64 bits wide, as base may be negative: index 2 with base -3 gives -1, which is
    // refused below.
    const int64_t v = int64_t(index) + base;
    const int64_t at = int64_t(stream_offset) + v * int64_t(stream_stride);
    // The whole vertex must fit: offset 64, vertex 5 and stride 20 start at 164 and need 184
    // bytes. A bad index refuses the call before anything is drawn.
    if (v < 0 || at + stream_stride > int64_t(stream->bytes.size())) return D3DERR_INVALIDCALL;
    std::memcpy(&gathered[size_t(i) * stream_stride], stream->bytes.data() + at, stream_stride);
  }
  return draw(ptype, prims, gathered.data(), stream_stride);
}
