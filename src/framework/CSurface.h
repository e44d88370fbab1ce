// One device surface: offscreen plain, front-buffer capture, loaded from an
// image file, render target or depth-stencil, each able to rebuild itself
// after device loss. CSurfaceMgr creates and names surfaces by kind.
#pragma once
#include "framework/CBaseSurface.h"

class CSurface : public CBaseSurface {
 public:
  using CBaseSurface::CBaseSurface;
  ~CSurface() override;
  void OnLostDevice() override;
  void OnResetDevice() override;

  virtual bool SetRenderTarget();
  virtual bool SetDepthStencil();
  virtual bool Create(int width, int height, uint32_t category);
  virtual bool CreateVram(int width, int height, uint32_t category);
  virtual bool CreateFromFile(const char* path, uint32_t category);
  virtual bool CreateRenderTarget(int width, int height, uint32_t category);
  virtual bool CreateDepthStencil(int width, int height, uint32_t category);
  virtual bool Blit(const RECT* dst_rect, CSurface* source, const RECT* src_rect);
  // The device surface with a reference added, or null.
  virtual IDirect3DSurface9* GetSurface();

  bool IsRenderTarget() const { return render_target_ != 0; }
  bool IsDepthStencil() const { return depth_stencil_ != 0; }

 private:
  bool created(HRESULT hr, const char* failure);

  uint32_t category_ = 0;
  IDirect3DSurface9* surface_ = nullptr;
  IDirect3DSurface9* copy_ = nullptr;
  D3DFORMAT surface_format_ = D3DFMT_UNKNOWN;
  uint8_t render_target_ = 0;
  uint8_t depth_stencil_ = 0;
};

class CSurfaceMgr : public CDeviceObjectMgr {
 public:
  using CDeviceObjectMgr::CDeviceObjectMgr;
  virtual CSurface* Create(int width, int height, uint32_t category);
  virtual CSurface* CreateVram(int width, int height, uint32_t category);
  virtual CSurface* CreateFromFile(const char* name, uint32_t category);
  virtual CSurface* CreateRenderTarget(int width, int height, uint32_t category);
  virtual CSurface* CreateDepthStencil(int width, int height, uint32_t category);
};
