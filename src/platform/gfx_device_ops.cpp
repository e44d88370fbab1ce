// The device's copies between surfaces, render targets, states and drawing.
#include <algorithm>
#include <cstring>

#include "platform/gfx_internal.h"

namespace {

// Rectangles are half-open: right and bottom lie one past the last pixel, so the width is right
// minus left.
RECT whole(const GfxSurface* s) { return RECT{0, 0, LONG(s->px.width), LONG(s->px.height)}; }

// Also rejects empty and flipped rectangles, so callers can take differences without getting zero
// or negative sizes. On a 640 by 480 surface, 0, 0, 640, 480 passes, while a right edge of 641 or
// a left equal to right fails.
bool inside(const RECT& r, const GfxSurface* s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(s->px.width) &&
         r.bottom <= LONG(s->px.height);
}

// Replaces the whole pixel store, so both surfaces must have the same format and size; callers
// check that first. dst is not synced beforehand because none of its old pixels survive.
void copy_pixels(GfxSurface* src, GfxSurface* dst) {
  src->sync_to_cpu();
  dst->px.bytes = src->px.bytes;
  dst->touch_cpu();
}

}  // namespace

// Turns a primitive count into a vertex count: 10 triangles need 30 vertices as a list but 12 as a
// strip or fan, where each one after the first adds a single vertex. An unknown type gives 0,
// which draw() refuses.
UINT gfx_vertex_count(D3DPRIMITIVETYPE type, UINT prims) {
  switch (type) {
    case D3DPT_POINTLIST: return prims;
    case D3DPT_LINELIST: return prims * 2;
    case D3DPT_LINESTRIP: return prims + 1;
    case D3DPT_TRIANGLELIST: return prims * 3;
    case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return prims + 2;
    default: return 0;
  }
}


// Copies from system memory into the default pool without scaling or format conversion. A
// destination point is refused, so the region lands at the top left corner: a source of 16, 8, 80,
// 40 goes to 0, 0, 64, 32.
HRESULT GfxDevice::UpdateSurface(IDirect3DSurface9* s, const RECT* sr, IDirect3DSurface9* d, const void* dst_point) {
  gfx_log_call("UpdateSurface");
  auto *src = gfx_surface(s), *dst = gfx_surface(d);
  if (!src || !dst || src->pool != D3DPOOL_SYSTEMMEM || dst->pool != D3DPOOL_DEFAULT ||
      src->px.format != dst->px.format || dst_point)
    return D3DERR_INVALIDCALL;
  RECT r = sr ? *sr : whole(src);
  if (!inside(r, src) || r.right - r.left > LONG(dst->px.width) || r.bottom - r.top > LONG(dst->px.height))
    return D3DERR_INVALIDCALL;
  // The copy may cover only part of dst, so its current pixels must be in px first; otherwise the
  // rest would be stale when touch_cpu() marks the CPU copy as changed.
  dst->sync_to_cpu();
  RECT dr{0, 0, r.right - r.left, r.bottom - r.top};
  gfx_stretch(src->px, r, dst->px, dr, D3DTEXF_NONE);
  dst->touch_cpu();
  return D3D_OK;
}

HRESULT GfxDevice::UpdateTexture(IDirect3DBaseTexture9* s, IDirect3DBaseTexture9* d) {
  gfx_log_call("UpdateTexture");
  auto *src = gfx_texture(s), *dst = gfx_texture(d);
  // The source may have more levels than the destination but not fewer, and the top levels must
  // match in format and size. Level i is copied to level i, so equal top sizes give equal sizes
  // further down.
  if (!src || !dst || src->pool != D3DPOOL_SYSTEMMEM || dst->pool != D3DPOOL_DEFAULT ||
      src->levels[0]->px.format != dst->levels[0]->px.format || src->levels.size() < dst->levels.size() ||
      src->levels[0]->px.width != dst->levels[0]->px.width || src->levels[0]->px.height != dst->levels[0]->px.height)
    return D3DERR_INVALIDCALL;
  for (size_t i = 0; i < dst->levels.size(); ++i) copy_pixels(src->levels[i], dst->levels[i]);
  return D3D_OK;
}

// Reads a render target back into system memory. The surfaces must match exactly, since
// copy_pixels() carries the bytes over without conversion. Bad arguments are reported before a
// lost device is.
HRESULT GfxDevice::GetRenderTargetData(IDirect3DSurface9* r, IDirect3DSurface9* d) {
  gfx_log_call("GetRenderTargetData");
  auto *rt = gfx_surface(r), *dst = gfx_surface(d);
  if (!rt || !dst || !rt->is_render_target() || dst->pool != D3DPOOL_SYSTEMMEM || rt->px.format != dst->px.format ||
      rt->px.width != dst->px.width || rt->px.height != dst->px.height)
    return D3DERR_INVALIDCALL;
  if (state != State::Operational) return D3DERR_DEVICELOST;
  copy_pixels(rt, dst);
  return D3D_OK;
}

HRESULT GfxDevice::GetFrontBufferData(UINT chain, IDirect3DSurface9* d) {
  gfx_log_call("GetFrontBufferData");
  auto* dst = gfx_surface(d);
  if (chain != 0 || !dst || dst->pool != D3DPOOL_SYSTEMMEM || dst->px.format != D3DFMT_A8R8G8B8)
    return D3DERR_INVALIDCALL;
  // The last presented picture is what the back buffer still holds.
  back_buffer->sync_to_cpu();
  // The copy covers only the area both surfaces share, at its original size. An 800 by 600 back
  // buffer fills the top left of a 1024 by 768 surface and leaves the rest as it was.
  RECT sr{0, 0, LONG(std::min(back_buffer->px.width, dst->px.width)), LONG(std::min(back_buffer->px.height, dst->px.height))};
  gfx_stretch(back_buffer->px, sr, dst->px, sr, D3DTEXF_NONE);
  dst->touch_cpu();
  return D3D_OK;
}

// Scales in CPU memory between two different default-pool colour surfaces. Both rectangles must
// pass inside(), so a mirrored copy through swapped edges is refused.
HRESULT GfxDevice::StretchRect(IDirect3DSurface9* s, const RECT* sr, IDirect3DSurface9* d, const RECT* dr,
                               D3DTEXTUREFILTERTYPE filter) {
  gfx_log_call("StretchRect %u", unsigned(filter));
  auto *src = gfx_surface(s), *dst = gfx_surface(d);
  if (!src || !dst || src == dst || src->pool != D3DPOOL_DEFAULT || dst->pool != D3DPOOL_DEFAULT ||
      filter > D3DTEXF_LINEAR || gfx_format_is_depth(src->px.format) || gfx_format_is_depth(dst->px.format))
    return D3DERR_INVALIDCALL;
  // A plain texture level is no destination in Direct3D 9.
  if (dst->container && !dst->is_render_target()) return D3DERR_INVALIDCALL;
  RECT a = sr ? *sr : whole(src), b = dr ? *dr : whole(dst);
  if (!inside(a, src) || !inside(b, dst)) return D3DERR_INVALIDCALL;
  src->sync_to_cpu();
  // The destination is synced too, because the rectangle b may leave part of it unwritten.
  dst->sync_to_cpu();
  gfx_stretch(src->px, a, dst->px, b, filter);
  dst->touch_cpu();
  return D3D_OK;
}

HRESULT GfxDevice::ColorFill(IDirect3DSurface9* s, const RECT* r, D3DCOLOR color) {
  auto* dst = gfx_surface(s);
  if (!dst || dst->pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  RECT rc = r ? *r : whole(dst);
  if (!inside(rc, dst)) return D3DERR_INVALIDCALL;
  dst->sync_to_cpu();
  // The bounds check above guarantees non-negative coordinates, which the casts to uint32_t rely
  // on. The sync before the loop keeps the pixels outside rc.
  for (LONG y = rc.top; y < rc.bottom; ++y)
    for (LONG x = rc.left; x < rc.right; ++x) dst->px.set(uint32_t(x), uint32_t(y), color);
  dst->touch_cpu();
  return D3D_OK;
}

HRESULT GfxDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* s) {
  gfx_log_call("SetRenderTarget %u", unsigned(index));
  auto* rt = gfx_surface(s);
  // Only one target is supported, and it must already have its framebuffer, which drawing needs.
  if (index != 0 || !rt || !rt->is_render_target() || !rt->gl_fbo) return D3DERR_INVALIDCALL;
  // Bound without a reference; untrack() puts the back buffer here when the surface or its texture
  // goes away. The viewport is reset to the full new target, so a custom viewport has to be set
  // after this call.
  render_target = rt;
  viewport = D3DVIEWPORT9{0, 0, rt->px.width, rt->px.height, 0.0f, 1.0f};
  return D3D_OK;
}

HRESULT GfxDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** out) {
  if (!out || index != 0 || !render_target) return D3DERR_INVALIDCALL;
  render_target->AddRef();
  *out = render_target;
  return D3D_OK;
}

HRESULT GfxDevice::SetDepthStencilSurface(IDirect3DSurface9* s) {
  gfx_log_call("SetDepthStencilSurface");
  // Null detaches the depth surface. A Clear() that asks for depth or stencil then fails until
  // another one is set.
  if (s && !gfx_surface(s)->is_depth()) return D3DERR_INVALIDCALL;
  depth_stencil = s ? gfx_surface(s) : nullptr;
  return D3D_OK;
}

HRESULT GfxDevice::GetDepthStencilSurface(IDirect3DSurface9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = depth_stencil;
  if (!depth_stencil) return D3DERR_NOTFOUND;
  depth_stencil->AddRef();
  return D3D_OK;
}

// Scenes do not nest. DrawPrimitive() and DrawPrimitiveUP() need in_scene, while Clear() and
// Present() do not check it.
HRESULT GfxDevice::BeginScene() {
  gfx_log_call("BeginScene");
  if (in_scene) return D3DERR_INVALIDCALL;
  in_scene = true;
  return D3D_OK;
}

HRESULT GfxDevice::EndScene() {
  gfx_log_call("EndScene");
  if (!in_scene) return D3DERR_INVALIDCALL;
  in_scene = false;
  return D3D_OK;
}

// Depth and stencil are cleared only where a depth-stencil surface is in
// use, and stencil only where its format has stencil bits.
HRESULT GfxDevice::Clear(DWORD count, const D3DRECT* rects, DWORD clear_flags, D3DCOLOR color, float z,
                         DWORD stencil) {
  gfx_log_call("Clear %u %08X", unsigned(clear_flags), unsigned(color));
  if (count && !rects) return D3DERR_INVALIDCALL;
  if ((clear_flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth_stencil) return D3DERR_INVALIDCALL;
  if (clear_flags & D3DCLEAR_STENCIL) {
    // depth_stencil cannot be null here, as the check above has already refused the stencil flag
    // without a surface.
    D3DFORMAT f = depth_stencil->px.format;
    if (f != D3DFMT_D24S8 && f != D3DFMT_D15S1 && f != D3DFMT_D24X4S4 && f != D3DFMT_D24FS8) return D3DERR_INVALIDCALL;
  }
  const DWORD any = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  // Argument errors are reported even on a lost device, but a valid clear there succeeds without
  // doing anything, as draw() does. The caller learns of the loss from Present() or
  // TestCooperativeLevel().
  if (state != State::Operational || !(clear_flags & any) || !make_current()) return D3D_OK;
  gfx_gl_clear(this, count, rects, clear_flags, color, z, stencil);
  return D3D_OK;
}

HRESULT GfxDevice::SetViewport(const D3DVIEWPORT9* v) {
  if (!v) return D3DERR_INVALIDCALL;
  gfx_log_call("SetViewport %u %u %u %u", unsigned(v->X), unsigned(v->Y), unsigned(v->Width), unsigned(v->Height));
  // Measured against the current target, so set the target first. At 640 wide, X 600 with Width 40
  // fits, while Width 41 is refused.
  if (!render_target || v->X + v->Width > render_target->px.width || v->Y + v->Height > render_target->px.height)
    return D3DERR_INVALIDCALL;
  viewport = *v;
  return D3D_OK;
}

HRESULT GfxDevice::GetViewport(D3DVIEWPORT9* v) {
  if (!v) return D3DERR_INVALIDCALL;
  *v = viewport;
  return D3D_OK;
}

HRESULT GfxDevice::SetRenderState(D3DRENDERSTATETYPE s, DWORD v) {
  gfx_log_call("SetRenderState %u %u", unsigned(s), unsigned(v));
  // The state number indexes rs directly, so this bound protects the array; the cast also turns a
  // negative number into a large one that fails. Values are stored as given, without a check.
  if (unsigned(s) >= unsigned(kRenderStateWords)) return D3DERR_INVALIDCALL;
  rs[s] = v;
  return D3D_OK;
}

HRESULT GfxDevice::GetRenderState(D3DRENDERSTATETYPE s, DWORD* v) {
  if (!v || unsigned(s) >= unsigned(kRenderStateWords)) return D3DERR_INVALIDCALL;
  *v = rs[s];
  return D3D_OK;
}

HRESULT GfxDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** out) {
  if (!out || stage >= DWORD(kTextureStages)) return D3DERR_INVALIDCALL;
  *out = textures[stage];
  // The caller owns the reference added here, though the binding itself holds none. An empty stage
  // returns success with null.
  if (*out) (*out)->AddRef();
  return D3D_OK;
}

HRESULT GfxDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* t) {
  gfx_log_call("SetTexture %u %s", unsigned(stage), t ? "texture" : "none");
  if (stage >= DWORD(kTextureStages)) return D3DERR_INVALIDCALL;
  // No reference is taken; untrack() clears the stage when the texture goes away.
  textures[stage] = gfx_texture(t);
  return D3D_OK;
}

HRESULT GfxDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD* v) {
  if (!v || stage >= DWORD(kTextureStages) || unsigned(t) >= unsigned(kStageStateWords)) return D3DERR_INVALIDCALL;
  *v = tss[stage][t];
  return D3D_OK;
}

HRESULT GfxDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) {
  gfx_log_call("SetTextureStageState %u %u %u", unsigned(stage), unsigned(t), unsigned(v));
  if (stage >= DWORD(kTextureStages) || unsigned(t) >= unsigned(kStageStateWords)) return D3DERR_INVALIDCALL;
  tss[stage][t] = v;
  return D3D_OK;
}

HRESULT GfxDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE t, DWORD* v) {
  if (!v || sampler >= DWORD(kTextureStages) || unsigned(t) >= unsigned(kSamplerStateWords)) return D3DERR_INVALIDCALL;
  *v = ss[sampler][t];
  return D3D_OK;
}

HRESULT GfxDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE t, DWORD v) {
  gfx_log_call("SetSamplerState %u %u %u", unsigned(sampler), unsigned(t), unsigned(v));
  if (sampler >= DWORD(kTextureStages) || unsigned(t) >= unsigned(kSamplerStateWords)) return D3DERR_INVALIDCALL;
  ss[sampler][t] = v;
  return D3D_OK;
}

HRESULT GfxDevice::SetSoftwareVertexProcessing(BOOL software) {
  gfx_log_call("SetSoftwareVertexProcessing %d", int(software));
  // Only a device made for mixed processing may switch.
  if (!(flags & D3DCREATE_MIXED_VERTEXPROCESSING)) return software == software_vp ? D3D_OK : D3DERR_INVALIDCALL;
  software_vp = software ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT GfxDevice::SetFVF(DWORD code) {
  gfx_log_call("SetFVF %X", unsigned(code));
  fvf = code;
  // An FVF code and a declaration exclude each other: draw() skips its FVF check when decl is set,
  // so an old one must not stay behind.
  decl = nullptr;
  return D3D_OK;
}

HRESULT GfxDevice::GetFVF(DWORD* out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = fvf;
  return D3D_OK;
}

HRESULT GfxDevice::SetStreamSource(UINT index, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) {
  gfx_log_call("SetStreamSource %u %u", offset, stride);
  if (index != 0) return D3DERR_INVALIDCALL;
  // Bound without a reference, like textures. Offset and stride are in bytes and are not checked
  // here; DrawPrimitive() tests them against the buffer size.
  stream = static_cast<GfxVertexBuffer*>(vb);
  stream_offset = offset;
  stream_stride = stride;
  return D3D_OK;
}

// Common end of both draw calls. Without a declaration the FVF must contain a position,
// transformed or not. Invalid input is refused first; a valid draw on a lost device then returns
// D3D_OK without drawing, so a game can finish its frame.
HRESULT GfxDevice::draw(D3DPRIMITIVETYPE ptype, UINT prims, const uint8_t* data, UINT stride) {
  UINT n = gfx_vertex_count(ptype, prims);
  if (n == 0 || stride == 0 || (!decl && !(fvf & (D3DFVF_XYZRHW | D3DFVF_XYZ)))) return D3DERR_INVALIDCALL;
  if (state != State::Operational || !make_current()) return D3D_OK;
  gfx_gl_draw(this, ptype, n, data, stride);
  return D3D_OK;
}

HRESULT GfxDevice::DrawPrimitive(D3DPRIMITIVETYPE ptype, UINT start, UINT prims) {
  gfx_log_call("DrawPrimitive %u %u %u", unsigned(ptype), start, prims);
  if (!stream || !in_scene) return D3DERR_INVALIDCALL;
  // Widened to size_t before multiplying, so large 32-bit values do not wrap on 64-bit builds.
  // With offset 0, start 4 and stride 24, first is 96; two listed triangles need 6 vertices, 144
  // bytes, so need is 240 and a buffer of exactly 240 bytes passes.
  size_t first = size_t(stream_offset) + size_t(start) * stream_stride;
  size_t need = first + size_t(gfx_vertex_count(ptype, prims)) * stream_stride;
  if (need > stream->bytes.size()) return D3DERR_INVALIDCALL;
  return draw(ptype, prims, stream->bytes.data() + first, stream_stride);
}

HRESULT GfxDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE ptype, UINT prims, const void* data, UINT stride) {
  gfx_log_call("DrawPrimitiveUP %u %u", unsigned(ptype), prims);
  if (!data || !in_scene) return D3DERR_INVALIDCALL;
  // As in Direct3D 9, drawing from user memory unbinds the stream, so DrawPrimitive() fails until
  // SetStreamSource() is called again.
  stream = nullptr;
  return draw(ptype, prims, static_cast<const uint8_t*>(data), stride);
}

// Simulates a loss: the GL context stays, so the device can recover. The next frames calls to
// TestCooperativeLevel() report it lost, and the one after asks for a reset; with 0 the first call
// already does. d must be a GfxDevice, as the cast is not checked.
void gfx_lose_device(IDirect3DDevice9* d, int frames) {
  auto* dev = static_cast<GfxDevice*>(d);
  dev->state = GfxDevice::State::Lost;
  dev->lost_queries = frames;
}
