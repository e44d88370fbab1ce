// Surfaces, textures and vertex buffers: CPU pixels and the lock rules of
// their pools.
#include <cstring>

#include "platform/gfx_internal.h"

// The cast is unchecked, so the interface has to be one this layer created; null stays null.
GfxSurface* gfx_surface(IDirect3DSurface9* s) { return static_cast<GfxSurface*>(s); }
GfxTexture* gfx_texture(IDirect3DBaseTexture9* t) { return static_cast<GfxTexture*>(t); }

// Only a free-standing surface holds a device reference and is tracked by itself. A texture level
// relies on the reference and the tracking of its texture, and a back buffer takes neither. The
// destructor tests the same two conditions, so the pairs must change together.
GfxSurface::GfxSurface(GfxDevice* dev, D3DFORMAT fmt, UINT w, UINT h, DWORD usage_, D3DPOOL pool_,
                       GfxTexture* container_, bool back_buffer_)
    : device(dev), usage(usage_), pool(pool_), container(container_), back_buffer(back_buffer_) {
  px.allocate(fmt, w, h);
  if (!container && !back_buffer) {
    device->AddRef();
    device->track(this, pool, px.bytes.size());
  }
}

// The device reference goes last, because dropping it may end the device that the earlier steps
// still use.
GfxSurface::~GfxSurface() {
  gfx_gl_free_surface(this);
  if (!container && !back_buffer) {
    device->untrack(this);
    device->Release();
  }
}

// A level shares its texture's count, so holding any level keeps the whole texture alive. A back
// buffer is counted in the device, and reaching zero there deletes nothing here.
uint32_t GfxSurface::AddRef() {
  if (container) return container->AddRef();
  if (back_buffer) {
    ++device->back_buffer_refs;
    return uint32_t(device->back_buffer_refs);
  }
  return uint32_t(++refs);
}

uint32_t GfxSurface::Release() {
  if (container) return container->Release();
  if (back_buffer) {
    if (device->back_buffer_refs > 0) --device->back_buffer_refs;
    return uint32_t(device->back_buffer_refs);
  }
  // The count is copied first because refs must not be read once the object is deleted.
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

HRESULT GfxSurface::GetDevice(IDirect3DDevice9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  device->AddRef();
  *out = device;
  return D3D_OK;
}

HRESULT GfxSurface::GetDesc(D3DSURFACE_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = D3DSURFACE_DESC{px.format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, px.width, px.height};
  return D3D_OK;
}

void GfxSurface::sync_to_cpu() {
  if (gpu_newer) gfx_gl_download(this);
  gpu_newer = false;
}

// Gives a pointer straight into px, so nothing is copied back on unlock. One flag covers the whole
// surface: a second lock fails until UnlockRect, even for a separate rectangle. A null rectangle
// means the full surface, and an empty or overhanging one is refused.
HRESULT GfxSurface::LockRect(D3DLOCKED_RECT* out, const RECT* r, DWORD flags) {
  gfx_log_call("LockRect");
  if (!out || locked) return D3DERR_INVALIDCALL;
  bool lockable;
  if (back_buffer)
    lockable = (device->pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  else if (container)
    lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
  else
    lockable = !(usage & D3DUSAGE_RENDERTARGET) || lockable_target;
  if (!lockable || gfx_format_is_depth(px.format)) return D3DERR_INVALIDCALL;
  RECT full{0, 0, LONG(px.width), LONG(px.height)};
  RECT rc = r ? *r : full;
  if (rc.left < 0 || rc.top < 0 || rc.right > full.right || rc.bottom > full.bottom || rc.left >= rc.right ||
      rc.top >= rc.bottom)
    return D3DERR_INVALIDCALL;
  // Any newer GPU picture has to be fetched before the caller sees the pixels, or a partial write
  // would mix with stale ones.
  sync_to_cpu();
  out->Pitch = int32_t(px.pitch);
  // The pitch stays that of the full row: with R5G6B5 and a pitch of 64, a rectangle at left 3,
  // top 2 starts at byte 2 * 64 + 3 * 2 = 134.
  out->pBits = px.row(uint32_t(rc.top)) + size_t(rc.left) * size_t(gfx_format_bytes(px.format));
  locked = true;
  if (!(flags & D3DLOCK_READONLY)) touch_cpu();
  return D3D_OK;
}

HRESULT GfxSurface::UnlockRect() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

GfxTexture::GfxTexture(GfxDevice* dev, UINT w, UINT h, UINT n, DWORD usage_, D3DFORMAT fmt, D3DPOOL pool_)
    : device(dev), pool(pool_), usage(usage_) {
  size_t bytes = 0;
  for (UINT i = 0; i < n; ++i) {
    auto* s = new GfxSurface(dev, fmt, w, h, usage_, pool_, this, false);
    bytes += s->px.bytes.size();
    levels.push_back(s);
    // Sides halve down to 1 and stay there, so 8x2 is followed by 4x1, 2x1 and 1x1.
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  device->AddRef();
  device->track(this, pool, bytes);
}

GfxTexture::~GfxTexture() {
  // Unbind first: the device may hold a level as its render target.
  device->untrack(this);
  // Levels are deleted directly, since their Release would only lower this texture's own count.
  for (auto* s : levels) delete s;
  device->Release();
}

uint32_t GfxTexture::AddRef() { return uint32_t(++refs); }
uint32_t GfxTexture::Release() {
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

// Reads the first level, so a texture needs at least one.
HRESULT GfxTexture::GetDevice(IDirect3DDevice9** out) { return levels[0]->GetDevice(out); }

HRESULT GfxTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level >= levels.size()) return D3DERR_INVALIDCALL;
  return levels[level]->GetDesc(desc);
}

HRESULT GfxTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** out) {
  if (!out || level >= levels.size()) return D3DERR_INVALIDCALL;
  // The reference is taken on the texture; calling Release on the returned surface gives it back.
  AddRef();
  *out = levels[level];
  return D3D_OK;
}

HRESULT GfxTexture::LockRect(UINT level, D3DLOCKED_RECT* out, const RECT* r, DWORD flags) {
  if (level >= levels.size()) return D3DERR_INVALIDCALL;
  return levels[level]->LockRect(out, r, flags);
}

HRESULT GfxTexture::UnlockRect(UINT level) {
  if (level >= levels.size()) return D3DERR_INVALIDCALL;
  return levels[level]->UnlockRect();
}

HRESULT GfxTexture::AddDirtyRect(const RECT*) { return D3D_OK; }

GfxVertexBuffer::GfxVertexBuffer(GfxDevice* dev, UINT length, DWORD usage_, DWORD fvf_, D3DPOOL pool_)
    : device(dev), bytes(length), usage(usage_), fvf(fvf_), pool(pool_) {
  device->AddRef();
  device->track(this, pool, length);
}

GfxVertexBuffer::~GfxVertexBuffer() {
  device->untrack(this);
  device->Release();
}

uint32_t GfxVertexBuffer::AddRef() { return uint32_t(++refs); }
uint32_t GfxVertexBuffer::Release() {
  int n = --refs;
  if (n == 0) delete this;
  return uint32_t(n);
}

HRESULT GfxVertexBuffer::GetDevice(IDirect3DDevice9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  device->AddRef();
  *out = device;
  return D3D_OK;
}

// Size 0 means everything from the offset on: with 100 bytes and offset 40 it becomes 60, while an
// explicit 61 is refused. The offset is checked first so that the subtraction cannot wrap. The
// pointer holds only as long as the vector is not resized.
HRESULT gfx_lock_bytes(std::vector<uint8_t>& bytes, bool& locked, UINT offset, UINT size, void** data) {
  if (!data || locked || offset > bytes.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = UINT(bytes.size()) - offset;
  if (size > bytes.size() - offset) return D3DERR_INVALIDCALL;
  *data = bytes.data() + offset;
  locked = true;
  return D3D_OK;
}

HRESULT gfx_unlock_bytes(bool& locked) {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

// The flags are ignored, so a lock that asks to discard still finds the old contents.
HRESULT GfxVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD) {
  return gfx_lock_bytes(bytes, locked, offset, size, data);
}

HRESULT GfxVertexBuffer::Unlock() { return gfx_unlock_bytes(locked); }

HRESULT GfxVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* d) {
  if (!d) return D3DERR_INVALIDCALL;
  *d = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, UINT(bytes.size()), fvf};
  return D3D_OK;
}
