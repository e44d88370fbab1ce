/*
 * Creates, fills, locks and restores Direct3D 9 textures. Render targets and copies pair a
 * default-pool texture_ with a system-memory copy_, because the CPU cannot lock the former:
 * ReadBack moves pixels from device to copy, and UpdateTexture moves them the other way. Managed
 * textures need no copy_ and are locked directly. The loaders read the image header first, since
 * LoadImage takes size and format from image_info_. That header keeps the image's own size while
 * width_ and height_ hold the power-of-two sides, and the coordinate helpers convert between the
 * two.
 */
#include "framework/CTexture.h"

#include <cstdio>
#include <cstring>

#include "engine3d/CLagLoader.h"
#include "framework/CCriticalSection.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"

namespace {

void red_line(const char* fmt, const char* text) {
  GameLog::PrintRed(fmt, text);
  GameLog::NewLine();
}

// Ends the log line that a creator began and passes its argument through, so creators can return
// it directly.
bool outcome(bool ok) {
  if (ok)
    GameLog::PrintGreen("Success!");
  else
    GameLog::PrintRed("Failed!");
  GameLog::NewLine();
  return ok;
}

void size_line(uint32_t w, uint32_t h, D3DFORMAT f) {
  GameLog::Print(" : SIZE [ %d x %d ] FORMAT [ %s ] : ", int(w), int(h), Game3D::GetFormatName(f));
}

// Packs an ARGB colour into a 32-bit word; a 16-bit format puts the same texel in both halves, so
// one word covers two texels. For 0xFF8040C0, R5G6B5 gives 0x8000 | 0x0200 | 0x18 = 0x8218 and so
// 0x82188218, while A4R4G4B4 gives 0xF84C and so 0xF84CF84C. Formats not listed yield 0.
uint32_t fill_word(D3DFORMAT f, uint32_t c) {
  uint32_t a = c >> 24, r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF, v;
  switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return c;
    case D3DFMT_R5G6B5: v = (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3; break;
    // One bit of alpha remains: values from 128 up set it, lower ones clear it.
    case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: v = (a > 127 ? 1u : 0u) << 15 | (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3; break;
    case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: v = (a & 0xF0) << 8 | (r & 0xF0) << 4 | (g & 0xF0) | b >> 4; break;
    default: return 0;
  }
  return v | v << 16;
}

}  // namespace

// Rounds up to a power of two, then halves until the result fits. With a maximum of 2048, 300
// gives 512, and 3000 first gives 4096 and then 2048. A request of 0 gives 1, and a maximum of 0
// means no limit. The 0x80000000 bound stops the shift from overflowing to 0, which would loop
// forever.
uint32_t texture_side(uint32_t requested, uint32_t maximum) {
  uint32_t s = 1;
  while (s < requested && s < 0x80000000u) s <<= 1;
  while (maximum && s > maximum) s >>= 1;
  return s;
}

CTexture::CTexture(CBaseMgr* manager, IDirect3DTexture9* adopt) : CBaseSurface(manager), texture_(adopt) {
  // Takes a reference of its own, which release_textures gives back; the caller's reference
  // remains the caller's to release.
  if (texture_) texture_->AddRef();
}

CTexture::~CTexture() { release_textures(); }

// Clearing both pointers makes a repeated call harmless, so creators run it first and failure
// paths can run it again.
void CTexture::release_textures() {
  if (copy_) copy_->Release();
  if (texture_) texture_->Release();
  copy_ = texture_ = nullptr;
}

// Creates a single-level texture. On failure *out is nulled so that no later release touches it.
// The failure text must take two integers and then a string, in that order.
bool CTexture::make(uint32_t w, uint32_t h, DWORD usage, D3DFORMAT f, D3DPOOL pool, IDirect3DTexture9** out,
                    const char* failure) {
  IDirect3DDevice9* d = GetDevice();
  HRESULT hr = d ? d->CreateTexture(w, h, 1, usage, f, pool, out, nullptr) : D3DERR_INVALIDCALL;
  if (hr == D3D_OK) return true;
  *out = nullptr;
  GameLog::PrintRed(failure, int(w), int(h), Game3D::GetErrorText(hr));
  GameLog::NewLine();
  return false;
}

// The common start of the sized creators: image information as requested,
// the category's format and power-of-two sides.
void CTexture::begin_sized(int w, int h, uint32_t category, uint32_t kind, D3DPOOL pool) {
  // The old textures go first, so a failed creation leaves the object empty and not holding its
  // former picture. For a 300 x 200 request on a device that allows 512, image_info_ keeps 300 x
  // 200 while width_ and height_ become 512 and 256.
  release_textures();
  const DeviceCaps& caps = g_adapter_info.caps;
  format_ = Game3D::ChooseFormat(category, D3DFMT_UNKNOWN);
  image_info_.Width = uint32_t(w);
  image_info_.Height = uint32_t(h);
  image_info_.Format = format_;
  kind_ = kind;
  pool_ = pool;
  width_ = texture_side(uint32_t(w), caps.max_texture_width);
  height_ = texture_side(uint32_t(h), caps.max_texture_height);
}

bool CTexture::Create(int w, int h, uint32_t category) {
  GameLog::PrintBlue("CTexture::Create");
  // Direct3D backs managed textures with system memory and restores them itself, which is why
  // OnLostDevice and OnResetDevice skip this pool.
  begin_sized(w, h, category, kPlain, D3DPOOL_MANAGED);
  if (!make(width_, height_, 0, format_, pool_, &texture_, " テクスチャの生成に失敗しました [ %d x %d ] [ %s ]")) return false;
  size_line(width_, height_, format_);
  return true;
}

// Unlike Create, this takes size, format, level count and pool exactly as given, with no
// power-of-two rounding and no category.
bool CTexture::CreateEx(int w, int h, uint32_t levels, DWORD usage, D3DFORMAT f, D3DPOOL pool) {
  GameLog::PrintBlue("CTexture::CreateEx");
  release_textures();
  image_info_.Width = width_ = uint32_t(w);
  image_info_.Height = height_ = uint32_t(h);
  image_info_.Format = format_ = f;
  kind_ = (usage & D3DUSAGE_RENDERTARGET) ? kRenderTarget : kPlain;
  pool_ = pool;
  IDirect3DDevice9* d = GetDevice();
  HRESULT hr = d ? d->CreateTexture(width_, height_, levels, usage, f, pool, &texture_, nullptr) : D3DERR_INVALIDCALL;
  if (hr != D3D_OK) {
    texture_ = nullptr;
    GameLog::PrintRed("テクスチャの生成に失敗しました [ %d x %d ] [ %s ]", w, h, Game3D::GetErrorText(hr));
    GameLog::NewLine();
    return false;
  }
  size_line(width_, height_, format_);
  return true;
}

bool CTexture::CreateRenderTarget(int w, int h, uint32_t category) {
  GameLog::PrintBlue("CTexture::CreateRenderTarget");
  begin_sized(w, h, category, kRenderTarget, D3DPOOL_DEFAULT);
  // copy_ must match the render target in size and format, as GetRenderTargetData demands. If it
  // cannot be made, the second texture is not attempted.
  if (!make(width_, height_, 0, format_, D3DPOOL_SYSTEMMEM, &copy_, "ベーステクスチャの生成に失敗しました [ %d x %d ] [ %s ]") ||
      !make(width_, height_, D3DUSAGE_RENDERTARGET, format_, D3DPOOL_DEFAULT, &texture_,
            "テクスチャの生成に失敗しました [ %d x %d ] [ %s ]"))
    return false;
  size_line(width_, height_, format_);
  GameLog::PrintGreen("Success!");
  GameLog::NewLine();
  return true;
}

// Pixels travel in two steps: from the source's level 0 into the new copy_, then from copy_ into
// the new texture_.
bool CTexture::CreateCopy(CTexture* src) {
  release_textures();
  if (!src || !src->texture_) return false;
  image_info_ = src->image_info_;
  width_ = src->width_;
  height_ = src->height_;
  format_ = src->format_;
  kind_ = kRenderTarget;
  pool_ = D3DPOOL_DEFAULT;
  if (!make(width_, height_, 0, format_, D3DPOOL_SYSTEMMEM, &copy_, "ベーステクスチャの生成に失敗しました [ %d x %d ] [ %s ]") ||
      !make(width_, height_, 0, format_, D3DPOOL_DEFAULT, &texture_, "テクスチャの生成に失敗しました [ %d x %d ] [ %s ]"))
    return false;
  IDirect3DSurface9 *from = src->GetSurfaceLevel(), *to = nullptr;
  copy_->GetSurfaceLevel(0, &to);
  // GetRenderTargetData needs a render target as its source, so copying a source of another kind
  // fails here.
  HRESULT hr = from && to ? GetDevice()->GetRenderTargetData(from, to) : D3DERR_INVALIDCALL;
  if (from) from->Release();
  if (to) to->Release();
  if (hr != D3D_OK) {
    red_line("テクスチャのコピーに失敗しました [ %s ]", Game3D::GetErrorText(hr));
    return false;
  }
  UpdateTexture();
  size_line(width_, height_, format_);
  return true;
}

bool CTexture::CreateFromLAG(const char* archive, const char* entry, uint32_t category) {
  GameLog::Print(": [ %s / %s ] : ", archive ? archive : "", entry ? entry : "");
  CLagLoader reader;
  // The loader returns null on success and an error text otherwise; a missing name is turned into
  // the same kind of error.
  const char* error = archive && entry ? reader.Load(archive, entry) : "Can't Load LAG File";
  if (error) {
    red_line("ファイルの読み込みに失敗しました [ %s ]", error);
    return outcome(false);
  }
  bool ok = LoadFromMemory(reader.GetDdsData(), reader.GetDdsSize(), category, 0, false);
  // The DDS bytes belong to the reader, so they are freed only after LoadFromMemory has finished
  // decoding them.
  reader.FreeImage();
  return outcome(ok);
}

// The CreateFrom functions add the final success or failure line to the log; the LoadFrom
// functions do the work without it.
bool CTexture::CreateFromFile(const char* path, uint32_t category, D3DCOLOR key) {
  GameLog::Print(" : [ %s ] : ", path);
  return outcome(LoadFromFile(path, category, key));
}

bool CTexture::CreateFromMemory(const void* data, uint32_t size, uint32_t category, D3DCOLOR key, bool default_pool) {
  return outcome(LoadFromMemory(data, size, category, key, default_pool));
}

bool CTexture::LoadFromMemory(const void* data, uint32_t size, uint32_t category, D3DCOLOR key, bool default_pool) {
  release_textures();
  if (GetImageInfoFromMemory(data, size) && LoadImage(data, size, category, key, default_pool)) return true;
  // Releases again in case LoadImage stopped halfway, so a false result means no texture is held.
  release_textures();
  return false;
}

bool CTexture::LoadFromFile(const char* path, uint32_t category, D3DCOLOR key) {
  release_textures();
  uint32_t size = 0;
  uint8_t* data = nullptr;
  // As the buffer pointer decides the first branch below, a failed load must leave it null.
  if (!GameFile::Load(path, &data, &size)) data = nullptr;
  bool ok = false;
  if (!data) {
    GameLog::PrintRed("ファイルがみつかりません");
  } else if (!GetImageInfoFromMemory(data, size)) {
    GameLog::PrintRed("画像データの展開に失敗");
  } else if (!LoadImage(data, size, category, key, false)) {
    GameLog::PrintRed("テクスチャの生成に失敗");
  } else {
    ok = true;
  }
  // Separates the specific message from the "Failed!" that CreateFromFile appends to the same log
  // line.
  if (!ok) GameLog::Print(" : ");
  ScopedLock lock(&HeapLogLock);
  MemFree(data);
  return ok;
}

// Relies on image_info_, so GetImageInfoFromMemory must have succeeded on the same data
// beforehand. The texture_ pointer is overwritten, so both callers release the old texture first.
bool CTexture::LoadImage(const void* data, uint32_t size, uint32_t category, D3DCOLOR key, bool default_pool) {
  const DeviceCaps& caps = g_adapter_info.caps;
  width_ = texture_side(image_info_.Width, caps.max_texture_width);
  height_ = texture_side(image_info_.Height, caps.max_texture_height);
  kind_ = kPlain;
  format_ = Game3D::ChooseFormat(category, Game3D::ImageTextureFormat(image_info_.Format));
  D3DPOOL first = default_pool ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
  // Pools are tried in this order until one accepts the texture. Without default_pool that is
  // managed, default, scratch, system memory; with it, the first two swap places.
  const D3DPOOL pools[4] = {first, default_pool ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, D3DPOOL_SCRATCH, D3DPOOL_SYSTEMMEM};
  IDirect3DDevice9* d = GetDevice();
  HRESULT hr = D3DERR_INVALIDCALL;
  for (D3DPOOL p : pools) {
    hr = d ? d->CreateTexture(width_, height_, 1, 0, format_, p, &texture_, nullptr) : D3DERR_INVALIDCALL;
    // Stored on each attempt, so after the loop it names the pool that really holds the texture.
    // Lock and the device-loss handlers depend on that.
    pool_ = p;
    if (hr == D3D_OK) break;
  }
  if (hr != D3D_OK) {
    texture_ = nullptr;
    GameLog::PrintRed("テクスチャの生成に失敗しました [ %d x %d ] [ %s ]", int(width_), int(height_), Game3D::GetErrorText(hr));
    GameLog::NewLine();
    return false;
  }
  IDirect3DSurface9* level = nullptr;
  hr = texture_->GetSurfaceLevel(0, &level);
  if (hr == D3D_OK) {
    hr = LoadRectFromMemory(level, data, size, width_, height_, key);
    // The level reference is returned before the result is examined, so the failure path does not
    // leak it.
    level->Release();
    if (hr != D3D_OK) red_line("画像の読み込みに失敗しました [ %s ]", Game3D::GetErrorText(hr));
  } else {
    red_line("サーフェイスの取得に失敗しました [ %s ]", Game3D::GetErrorText(hr));
  }
  if (hr != D3D_OK) {
    release_textures();
    return false;
  }
  GameLog::Print("SIZE [ %d x %d ] FORMAT [ %s ] MIPMAP [ %d ] : ", int(width_), int(height_),
                 Game3D::GetFormatName(format_), 1);
  UpdateTexture();
  return true;
}

bool CTexture::Lock(const RECT* rect, void** bits, int32_t* pitch, uint32_t* w, uint32_t* h, D3DFORMAT* format) {
  if (!texture_) return false;
  if (locked_) {
    GameLog::PrintRed("テクスチャは既にロックされています");
    GameLog::NewLine();
    return true;
  }
  // Brings a render target's current pixels into copy_ before the CPU sees them. Plain textures
  // return from it at once, and its result does not stop the lock.
  ReadBack();
  // Default-pool textures are reached through copy_, so one without a copy cannot be locked; in
  // the other pools texture_ itself is locked.
  IDirect3DTexture9* target = pool_ == D3DPOOL_DEFAULT ? copy_ : texture_;
  if (!target) return false;
  D3DLOCKED_RECT lr{};
  HRESULT hr = target->LockRect(0, &lr, rect, 0);
  if (hr != D3D_OK) {
    red_line("テクスチャのロックに失敗しました [ %s ]", Game3D::GetErrorText(hr));
    return false;
  }
  locked_ = 1;
  // Remembered so that Unlock releases the very texture that was locked.
  locked_texture_ = target;
  if (bits) *bits = lr.pBits;
  if (pitch) *pitch = lr.Pitch;
  // With a rectangle, the reported size is that of the rectangle, for example 10 to 50 gives 40,
  // and bits points at its top-left corner.
  if (w) *w = rect ? uint32_t(rect->right - rect->left) : width_;
  if (h) *h = rect ? uint32_t(rect->bottom - rect->top) : height_;
  if (format) *format = format_;
  return true;
}

// Locks do not nest: one call ends the lock however often Lock returned true. Changes made in
// copy_ reach the device only through a later UpdateTexture.
void CTexture::Unlock() {
  if (!locked_) return;
  if (locked_texture_) locked_texture_->UnlockRect(0);
  locked_texture_ = nullptr;
  locked_ = 0;
}

void CTexture::UpdateTexture() {
  if (!texture_ || !copy_) return;
  // The device call transfers only regions marked dirty; a null rectangle marks the whole texture.
  texture_->AddDirtyRect(nullptr);
  copy_->AddDirtyRect(nullptr);
  HRESULT hr = GetDevice()->UpdateTexture(copy_, texture_);
  if (hr != D3D_OK) red_line("UpdateTexture() に失敗しました [ %s ]", Game3D::GetErrorText(hr));
}

// Copies level 0 of a render target into copy_. Both surface references are released on success
// and failure alike, since either may have been obtained before an error.
bool CTexture::ReadBack() {
  if (kind_ != kRenderTarget || !texture_ || !copy_) return false;
  IDirect3DSurface9 *from = nullptr, *to = nullptr;
  HRESULT hr = texture_->GetSurfaceLevel(0, &from);
  if (hr == D3D_OK) hr = copy_->GetSurfaceLevel(0, &to);
  if (hr != D3D_OK) {
    red_line("サーフェイスの取得に失敗 [%s]", Game3D::GetErrorText(hr));
  } else {
    hr = GetDevice()->GetRenderTargetData(from, to);
    if (hr != D3D_OK) red_line("テクスチャのコピー処理に失敗 [%s]", Game3D::GetErrorText(hr));
  }
  if (from) from->Release();
  if (to) to->Release();
  return hr == D3D_OK;
}

// The out values start zeroed: a lock that hands back no bits is a failure.
void CTexture::Fill(uint32_t argb) {
  void* bits = nullptr;
  int32_t pitch = 0;
  uint32_t w = 0, h = 0;
  D3DFORMAT f = D3DFMT_UNKNOWN;
  if (!Lock(nullptr, &bits, &pitch, &w, &h, &f) || !bits) return;
  uint32_t word = fill_word(f, argb);
  for (uint32_t y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + size_t(y) * size_t(pitch));
    // The pitch is in bytes, so pitch / 4 counts words and covers any row padding too. A 16-bit
    // row of 256 texels with a pitch of 512 takes 128 words of two texels each.
    for (int32_t x = 0; x < pitch / 4; ++x) row[x] = word;
  }
  Unlock();
  // Must follow Unlock, as a locked copy cannot be uploaded. Without a copy_ it does nothing.
  UpdateTexture();
}

bool CTexture::StretchFrom(const RECT* dst_rect, CTexture* src, const RECT* src_rect, bool image_coords) {
  if (!dst_rect || !src_rect || !src) return false;
  IDirect3DSurface9 *to = GetSurfaceLevel(), *from = src->GetSurfaceLevel();
  RECT d = *dst_rect, s = *src_rect;
  // Rectangles in image pixels are converted to texels of the rounded sides; a zero image size
  // skips this and avoids dividing by zero.
  if (image_coords && GetImageWidth() && GetImageHeight() && src->GetImageWidth() && src->GetImageHeight()) {
    // Multiplying before dividing keeps the fraction: for an image 300 wide in a 512 texture, 150
    // becomes 150 * 512 / 300 = 256.
    auto scale = [](LONG v, uint32_t side, uint32_t image) { return LONG(uint32_t(v) * side / image); };
    d = RECT{scale(d.left, width_, GetImageWidth()), scale(d.top, height_, GetImageHeight()),
             scale(d.right, width_, GetImageWidth()), scale(d.bottom, height_, GetImageHeight())};
    s = RECT{scale(s.left, src->width_, src->GetImageWidth()), scale(s.top, src->height_, src->GetImageHeight()),
             scale(s.right, src->width_, src->GetImageWidth()), scale(s.bottom, src->height_, src->GetImageHeight())};
  }
  bool ok = false;
  // Filters are tried from linear to none, stopping at the first that the device accepts.
  if (to && from)
    for (D3DTEXTUREFILTERTYPE f : {D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_NONE})
      if ((ok = GetDevice()->StretchRect(from, &s, to, &d, f) == D3D_OK)) break;
  if (to) to->Release();
  if (from) from->Release();
  return ok;
}

IDirect3DSurface9* CTexture::GetSurfaceLevel() {
  if (!texture_) return nullptr;
  IDirect3DSurface9* s = nullptr;
  HRESULT hr = texture_->GetSurfaceLevel(0, &s);
  if (hr == D3D_OK) return s;
  red_line("texture get surfacelevel 失敗 [%s]", Game3D::GetErrorText(hr));
  return nullptr;
}

// Gives a surface the CPU can lock: level 0 of copy_, or of the managed texture itself. Either
// comes with a reference for the caller to release; other cases give null.
IDirect3DSurface9* CTexture::GetSysMemSurface() {
  if (copy_) {
    IDirect3DSurface9* s = nullptr;
    return copy_->GetSurfaceLevel(0, &s) == D3D_OK ? s : nullptr;
  }
  return pool_ == D3DPOOL_MANAGED ? GetSurfaceLevel() : nullptr;
}

IDirect3DTexture9* CTexture::GetTexture() {
  if (texture_) texture_->AddRef();
  return texture_;
}

// The returned texture carries an added reference, which the caller must release.
IDirect3DTexture9* CTexture::GetSysMemTexture() {
  if (copy_) {
    copy_->AddRef();
    return copy_;
  }
  return pool_ == D3DPOOL_MANAGED ? GetTexture() : nullptr;
}

// Divides by the image width and not by width_: 150 in a 300-wide image gives 0.5, even when the
// texture is 512 wide. An empty image gives 0.
float CTexture::TexelToU(float x) { return GetImageWidth() ? x / float(GetImageWidth()) : 0.0f; }
float CTexture::TexelToV(float y) { return GetImageHeight() ? y / float(GetImageHeight()) : 0.0f; }

bool CTexture::SetRenderTarget() {
  if (!texture_) return false;
  IDirect3DDevice9* d = nullptr;
  HRESULT hr = texture_->GetDevice(&d);
  if (hr != D3D_OK) {
    red_line("tex get device 失敗 [%s]", Game3D::GetErrorText(hr));
    return false;
  }
  IDirect3DSurface9* level = GetSurfaceLevel();
  hr = level ? d->SetRenderTarget(0, level) : D3DERR_INVALIDCALL;
  if (hr != D3D_OK) {
    GameLog::PrintRed("tex set render target 失敗 [%x][%s]", unsigned(reinterpret_cast<uintptr_t>(level)),
                      Game3D::GetErrorText(hr));
    GameLog::NewLine();
  }
  // The device keeps its own reference to the current render target, so this one can go right
  // after the call.
  if (level) level->Release();
  d->Release();
  return hr == D3D_OK;
}

bool CTexture::SaveToFile(const char* name, D3DXIMAGE_FILEFORMAT format) {
  // Saving works from copy_, so a texture without one, such as a managed texture, returns false.
  if (!texture_ || !copy_) return false;
  ReadBack();
  return D3DXSaveTextureToFileA(name, format, copy_, nullptr) == D3D_OK;
}

void CTexture::OnLostDevice() {
  // Only default-pool textures block a device reset. copy_ is kept, as it is in system memory.
  if (pool_ != D3DPOOL_DEFAULT || !texture_) return;
  texture_->Release();
  texture_ = nullptr;
}

void CTexture::OnResetDevice() {
  // An existing texture is left alone, so a reset without a preceding loss call does not leak it.
  if (pool_ != D3DPOOL_DEFAULT || texture_) return;
  // The stored kind restores the usage flag, without which the texture could not be set as a
  // render target again. Its contents are undefined until something draws to it.
  DWORD usage = kind_ == kRenderTarget ? D3DUSAGE_RENDERTARGET : 0;
  IDirect3DDevice9* d = GetDevice();
  HRESULT hr = d ? d->CreateTexture(width_, height_, 1, usage, format_, D3DPOOL_DEFAULT, &texture_, nullptr)
                 : D3DERR_INVALIDCALL;
  if (hr != D3D_OK) {
    texture_ = nullptr;
    red_line("テクスチャの生成に失敗しました [ %s ]", Game3D::GetErrorText(hr));
    return;
  }
  if (kind_ == kPlain) UpdateTexture();
}
