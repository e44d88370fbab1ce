/*
 * Creates Direct3D 9 surfaces of several kinds and brings them back after device loss. The
 * creators store the category, size, format and kind flags in the object; OnLostDevice drops the
 * device surface, and OnResetDevice reads those stored values to build a new one. A surface loaded
 * from a file also keeps a system-memory copy, from which its pixels are uploaded again. The
 * manager functions at the end run one creator on a new object and hand it out, named, only when
 * that creator succeeds.
 */
#include "framework/CSurface.h"

#include <cstdio>
#include <new>
#include <string>

#include "framework/CCriticalSection.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"

namespace {

void detail(uint32_t w, uint32_t h, D3DFORMAT f) {
  GameLog::Print("[ %u x %u ] : [ %s ] : ", w, h, Game3D::GetFormatName(f));
}

// The format string needs exactly one %s, which receives the error text of hr.
void red_text(const char* fmt, HRESULT hr) {
  GameLog::PrintRed(fmt, Game3D::GetErrorText(hr));
  GameLog::NewLine();
}

}  // namespace

// Both pointers may be null here: a failed creator or a lost device leaves no device surface, and
// only file loading makes copy_.
CSurface::~CSurface() {
  GameLog::PrintRed("CSurface Destruct [%s]", Name());
  GameLog::NewLine();
  if (copy_) copy_->Release();
  if (surface_) surface_->Release();
}

// Stores what OnResetDevice needs for a rebuild. It holds no device resource, so it may run before
// the creation result has been checked.
void CSurface::keep(uint32_t category, uint32_t w, uint32_t h, D3DFORMAT f) {
  category_ = category;
  width_ = w;
  height_ = h;
  surface_format_ = f;
}

// Ends a creator's log line and turns its result into a bool. On failure it nulls surface_ without
// releasing it, so a caller that already holds a valid surface must release it first.
bool CSurface::created(HRESULT hr, const char* failure) {
  if (hr != D3D_OK) {
    surface_ = nullptr;
    red_text(failure, hr);
    return false;
  }
  GameLog::PrintGreen("Success!");
  GameLog::NewLine();
  return true;
}

bool CSurface::Create(int w, int h, uint32_t category) {
  GameLog::PrintBlue("CSurface::Create");
  D3DFORMAT f = Game3D::ChooseFormat(category, D3DFMT_UNKNOWN);
  detail(uint32_t(w), uint32_t(h), f);
  IDirect3DDevice9* d = GetDevice();
  // Without a device the result becomes D3DERR_INVALIDCALL, so that case takes the same logging
  // path as a failed device call.
  HRESULT hr = d ? d->CreateOffscreenPlainSurface(UINT(w), UINT(h), f, D3DPOOL_DEFAULT, &surface_, nullptr)
                 : D3DERR_INVALIDCALL;
  keep(category, uint32_t(w), uint32_t(h), f);
  return created(hr, "サーフェイスの生成に失敗 [ %s ]");
}

// The front buffer is read into a fixed 1024 x 1024 surface from the
// device's one swap chain.
bool CSurface::CreateVram(int, int, uint32_t category) {
  GameLog::PrintBlue("CSurface::CreateVram");
  D3DFORMAT f = Game3D::ChooseFormat(category, D3DFMT_UNKNOWN);
  detail(1024, 1024, f);
  IDirect3DDevice9* d = GetDevice();
  // GetFrontBufferData writes only to a system-memory surface in A8R8G8B8, so both are fixed here
  // whatever format the category chooses.
  HRESULT hr = d ? d->CreateOffscreenPlainSurface(1024, 1024, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface_, nullptr)
                 : D3DERR_INVALIDCALL;
  if (hr != D3D_OK) return created(hr, "Vramサーフェイスの生成に失敗 [ %s ]");
  hr = d->GetFrontBufferData(0, surface_);
  if (hr != D3D_OK) {
    // The surface exists but holds no picture. It is released here because created() only clears
    // the pointer.
    surface_->Release();
    return created(hr, "Vram Get サーフェイスの生成に失敗 [ %s ]");
  }
  keep(category, 1024, 1024, f);
  return created(hr, "");
}

bool CSurface::CreateFromFile(const char* path, uint32_t category) {
  GameLog::PrintBlue("CSurface::CreateFromFile");
  uint32_t size = 0;
  uint8_t* data = nullptr;
  // A failed load forces data to null, so the test below depends on this one pointer alone.
  if (!GameFile::Load(path, &data, &size)) data = nullptr;
  bool ok = false;
  if (!data) {
    GameLog::PrintRed("ファイルがみつかりません");
    GameLog::NewLine();
  } else if (GetImageInfoFromMemory(data, size)) {
    // The format matching the file's own pixels goes in as the second argument, where the sized
    // creators pass D3DFMT_UNKNOWN.
    D3DFORMAT f = Game3D::ChooseFormat(category, Game3D::ImageTextureFormat(image_info_.Format));
    uint32_t w = image_info_.Width, h = image_info_.Height;
    detail(w, h, f);
    IDirect3DDevice9* d = GetDevice();
    // The image is decoded into the system-memory surface and then uploaded. UpdateSurface
    // requires this pairing: a system-memory source and a default-pool target of the same format.
    HRESULT hr = d->CreateOffscreenPlainSurface(w, h, f, D3DPOOL_SYSTEMMEM, &copy_, nullptr);
    if (hr == D3D_OK) hr = d->CreateOffscreenPlainSurface(w, h, f, D3DPOOL_DEFAULT, &surface_, nullptr);
    if (hr != D3D_OK) {
      red_text("サーフェイスの生成に失敗 [ %s ]", hr);
    } else if ((hr = LoadRectFromMemory(copy_, data, size, w, h, 0)) != D3D_OK) {
      red_text("画像の読み込みに失敗しました [ %s ]", hr);
    } else {
      d->UpdateSurface(copy_, nullptr, surface_, nullptr);
      keep(category, w, h, f);
      format_ = f;
      // Clearing both kind flags sends a later OnResetDevice to its offscreen branch, the one that
      // refills from copy_.
      render_target_ = depth_stencil_ = 0;
      ok = created(D3D_OK, "");
    }
  }
  // The file buffer is freed while HeapLogLock is held, on success and failure alike; the lock
  // lasts until the return.
  ScopedLock lock(&HeapLogLock);
  MemFree(data);
  return ok;
}

bool CSurface::CreateRenderTarget(int w, int h, uint32_t category) {
  GameLog::PrintBlue("CSurface::CreateRenderTarget");
  D3DFORMAT f = Game3D::ChooseFormat(category, D3DFMT_UNKNOWN);
  detail(uint32_t(w), uint32_t(h), f);
  IDirect3DDevice9* d = GetDevice();
  // The TRUE argument makes the render target lockable.
  HRESULT hr = d ? d->CreateRenderTarget(UINT(w), UINT(h), f, D3DMULTISAMPLE_NONE, 0, TRUE, &surface_, nullptr)
                 : D3DERR_INVALIDCALL;
  keep(category, uint32_t(w), uint32_t(h), f);
  render_target_ = 1;
  return created(hr, "サーフェイスの生成に失敗 [ %s ]");
}

bool CSurface::CreateDepthStencil(int w, int h, uint32_t category) {
  GameLog::PrintBlue("CSurface::CreateDepthStencil");
  D3DFORMAT f = Game3D::ChooseFormat(category, D3DFMT_UNKNOWN);
  GameLog::Print(" : SIZE [ %u x %u ] : FORMAT [ %s ] : ", uint32_t(w), uint32_t(h), Game3D::GetFormatName(f));
  IDirect3DDevice9* d = GetDevice();
  // Here the TRUE argument means discard: the depth contents become undefined once another
  // depth-stencil surface is set.
  HRESULT hr = d ? d->CreateDepthStencilSurface(UINT(w), UINT(h), f, D3DMULTISAMPLE_NONE, 0, TRUE, &surface_, nullptr)
                 : D3DERR_INVALIDCALL;
  keep(category, uint32_t(w), uint32_t(h), f);
  depth_stencil_ = 1;
  return created(hr, "サーフェイスの生成に失敗 [ %s ]");
}

bool CSurface::SetRenderTarget() {
  IDirect3DDevice9* d = nullptr;
  // The surface is asked for its own device, which adds a reference that is released below.
  if (!surface_ || surface_->GetDevice(&d) != D3D_OK) return false;
  bool ok = d->SetRenderTarget(0, surface_) == D3D_OK;
  d->Release();
  return ok;
}

bool CSurface::SetDepthStencil() {
  IDirect3DDevice9* d = nullptr;
  if (surface_ && surface_->GetDevice(&d) == D3D_OK) {
    d->SetDepthStencilSurface(surface_);
    d->Release();
  }
  return true;
}

// A null rectangle stands for the whole surface on its side. ClipRect takes both rectangles by
// pointer and may change them, so it works on local copies and the caller's rectangles stay as
// they were.
bool CSurface::Blit(const RECT* dst_rect, CSurface* src, const RECT* src_rect) {
  if (!src || !src->surface_ || !surface_) return false;
  RECT d = dst_rect ? *dst_rect : RECT{0, 0, LONG(width_), LONG(height_)};
  RECT s = src_rect ? *src_rect : RECT{0, 0, LONG(src->width_), LONG(src->height_)};
  if (!Game3D::ClipRect(&d, &s)) return false;
  IDirect3DDevice9* dev = GetDevice();
  // Linear filtering is tried first; the unfiltered call runs only if the first one fails.
  return dev->StretchRect(src->surface_, &s, surface_, &d, D3DTEXF_LINEAR) == D3D_OK ||
         dev->StretchRect(src->surface_, &s, surface_, &d, D3DTEXF_NONE) == D3D_OK;
}

IDirect3DSurface9* CSurface::GetSurface() {
  if (surface_) surface_->AddRef();
  return surface_;
}

// Default-pool surfaces must be released before the device can be reset. copy_ lives in system
// memory and survives.
void CSurface::OnLostDevice() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
}

void CSurface::OnResetDevice() {
  IDirect3DDevice9* d = GetDevice();
  // A surface that still exists is kept; creating over it would leak its reference.
  if (!d || surface_) return;
  HRESULT hr;
  if (render_target_) {
    // The format is chosen again from the category, while the depth-stencil branch reuses the
    // stored format.
    surface_format_ = Game3D::ChooseFormat(category_, D3DFMT_UNKNOWN);
    hr = d->CreateRenderTarget(width_, height_, surface_format_, D3DMULTISAMPLE_NONE, 0, TRUE, &surface_, nullptr);
  } else if (depth_stencil_) {
    hr = d->CreateDepthStencilSurface(width_, height_, surface_format_, D3DMULTISAMPLE_NONE, 0, TRUE, &surface_, nullptr);
  } else {
    surface_format_ = Game3D::ChooseFormat(category_, surface_format_);
    hr = d->CreateOffscreenPlainSurface(width_, height_, surface_format_, D3DPOOL_DEFAULT, &surface_, nullptr);
    // Only a surface with a copy_ gets its pixels back; the other kinds return with undefined
    // contents.
    if (hr == D3D_OK && copy_) d->UpdateSurface(copy_, nullptr, surface_, nullptr);
  }
  if (hr == D3D_OK) return;
  surface_ = nullptr;
  red_text("サーフェイスのリストアに失敗 [ %s ]", hr);
}

namespace {

// "KIND [WxH] FORMAT" with the format the category chooses.
std::string sized_name(const char* kind, int w, int h, uint32_t category) {
  char name[96];
  snprintf(name, sizeof name, "%s [%dx%d] %s", kind, w, h,
           Game3D::GetFormatName(Game3D::ChooseFormat(category, D3DFMT_UNKNOWN)));
  return name;
}

// Runs op on a new surface and names it only after success. A failed op gives up the object and
// yields null, as does a failed allocation, which nothrow reports as null instead of throwing.
template <class Op>
CSurface* make_surface(CSurfaceMgr* mgr, const char* name, Op&& op) {
  auto* s = new (std::nothrow) CSurface(mgr);
  if (!s) return nullptr;
  if (!op(s)) {
    s->Release();
    return nullptr;
  }
  s->SetName(name);
  return s;
}

}  // namespace

CSurface* CSurfaceMgr::Create(int w, int h, uint32_t category) {
  // The temporary string lives until the whole expression ends, so the c_str() pointer stays valid
  // throughout make_surface.
  return make_surface(this, sized_name("OFFSCREEN", w, h, category).c_str(),
                      [&](CSurface* s) { return s->Create(w, h, category); });
}

CSurface* CSurfaceMgr::CreateVram(int w, int h, uint32_t category) {
  return make_surface(this, sized_name("OFFSCREEN", w, h, category).c_str(),
                      [&](CSurface* s) { return s->CreateVram(w, h, category); });
}

CSurface* CSurfaceMgr::CreateFromFile(const char* file, uint32_t category) {
  char path[260];
  // The resolved path serves both as the file to load and as the surface's name.
  if (!GameFile::ResolvePath(path, file)) return nullptr;
  return make_surface(this, path, [&](CSurface* s) { return s->CreateFromFile(path, category); });
}

CSurface* CSurfaceMgr::CreateRenderTarget(int w, int h, uint32_t category) {
  return make_surface(this, sized_name("RENDER_TARGET", w, h, category).c_str(),
                      [&](CSurface* s) { return s->CreateRenderTarget(w, h, category); });
}

CSurface* CSurfaceMgr::CreateDepthStencil(int w, int h, uint32_t category) {
  return make_surface(this, sized_name("DEPTH_STENCIL", w, h, category).c_str(),
                      [&](CSurface* s) { return s->CreateDepthStencil(w, h, category); });
}
