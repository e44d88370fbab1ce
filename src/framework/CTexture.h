// The engine's device texture: one level in a chosen pool, shadowed by a
// system-memory copy for render targets, created empty, as a render target,
// as a copy of one, or from an image file; it rebuilds itself after device
// loss. CTextureMgr creates, names and finds textures.
#pragma once
#include "framework/CBaseSurface.h"

class CTexture : public CBaseSurface {
 public:
  enum Kind : uint32_t { kRenderTarget = 0, kPlain = 2 };

  // `adopt` hands an existing device texture to the object (one reference).
  explicit CTexture(CBaseMgr* manager, IDirect3DTexture9* adopt = nullptr);
  ~CTexture() override;
  void OnLostDevice() override;
  void OnResetDevice() override;

  virtual bool SetRenderTarget();
  virtual bool SetDepthStencil() { return false; }
  virtual bool Create(int width, int height, uint32_t category);
  virtual bool CreateEx(int width, int height, uint32_t levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  virtual bool CreateRenderTarget(int width, int height, uint32_t category);
  virtual bool CreateCopy(CTexture* source);
  virtual bool CreateFromLAG(const char* archive, const char* entry, uint32_t category);
  virtual bool CreateFromFile(const char* path, uint32_t category, D3DCOLOR color_key);
  virtual bool CreateFromMemory(const void* data, uint32_t size, uint32_t category, D3DCOLOR color_key,
                                bool default_pool);
  virtual bool LoadFromMemory(const void* data, uint32_t size, uint32_t category, D3DCOLOR color_key,
                              bool default_pool);
  virtual bool LoadFromFile(const char* path, uint32_t category, D3DCOLOR color_key);
  virtual bool LoadImage(const void* data, uint32_t size, uint32_t category, D3DCOLOR color_key, bool default_pool);
  // A second lock while locked returns true and writes nothing.
  virtual bool Lock(const RECT* rect, void** bits, int32_t* pitch, uint32_t* width, uint32_t* height,
                    D3DFORMAT* format);
  virtual void Unlock();
  virtual bool StretchFrom(const RECT* dst_rect, CTexture* source, const RECT* src_rect, bool image_coords);
  virtual bool ReadBack();
  virtual void Fill(uint32_t argb);
  virtual void UpdateTexture();
  // Level 0 of the device texture with a reference added, or null.
  virtual IDirect3DSurface9* GetSurfaceLevel();
  virtual IDirect3DSurface9* GetSysMemSurface();
  virtual IDirect3DTexture9* GetTexture();
  virtual IDirect3DTexture9* GetSysMemTexture();
  virtual float TexelToU(float x);
  virtual float TexelToV(float y);
  virtual bool SaveToFile(const char* name, D3DXIMAGE_FILEFORMAT format);

  uint32_t Kind() const { return kind_; }
  D3DPOOL Pool() const { return pool_; }
  bool Locked() const { return locked_ != 0; }

 private:
  bool make(uint32_t w, uint32_t h, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out,
            const char* failure);
  void release_textures();

  uint32_t kind_ = kPlain;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DTexture9* copy_ = nullptr;
  D3DPOOL pool_ = D3DPOOL_DEFAULT;
  IDirect3DTexture9* locked_texture_ = nullptr;
};

class CTextureMgr : public CDeviceObjectMgr {
 public:
  using CDeviceObjectMgr::CDeviceObjectMgr;
  virtual CTexture* Create(int width, int height, uint32_t category);
  virtual CTexture* CreateEx(int width, int height, uint32_t levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  virtual CTexture* CreateRenderTarget(int width, int height, uint32_t category);
  virtual CTexture* CreateCopy(CTexture* source);
  virtual CTexture* FindOrCreateFromLAG(const char* archive, const char* entry, uint32_t category);
  virtual CTexture* FindOrCreateFromFile(const char* name, uint32_t category, D3DCOLOR color_key);
  virtual CTexture* CreateFromMemory(const void* data, uint32_t size, uint32_t category, D3DCOLOR color_key,
                                     bool default_pool);
  // The first listed texture whose name equals the key, letter case aside.
  CTexture* Find(const char* key);

  float half_texel = 0.0f;  // 0.5 while linear filtering is on
};

// Sizes a side to a power of two within the device's maximum.
uint32_t texture_side(uint32_t requested, uint32_t maximum);
// Names equal without regard to ASCII letter case; the bytes of two-byte
// Shift-JIS characters compare exactly.
bool texture_name_equal(const char* a, const char* b);

// Under TextureLock: the texture or null.
CTexture* LoadTextureFromFile(const char* name, uint32_t category, D3DCOLOR color_key);
CTexture* LoadTextureFromMemory(const void* data, uint32_t size, uint32_t category, bool default_pool);
