// The common base of the engine's pixel-holding device objects: the image
// information of a file read from memory, the object's format and size.
#pragma once
#include "framework/CBaseObject.h"
#include "platform/d3dx_image.h"

class CBaseSurface : public CDeviceObject {
 public:
  explicit CBaseSurface(CBaseMgr* manager) : CDeviceObject(manager) {}
  // Decodes an image file in memory into the whole rectangle (0, 0, width,
  // height) of a surface, stretched with the triangle filter.
  virtual HRESULT LoadRectFromMemory(IDirect3DSurface9* dst, const void* data, uint32_t size, uint32_t width,
                                     uint32_t height, D3DCOLOR color_key);
  virtual bool GetImageInfoFromMemory(const void* data, uint32_t size);
  virtual uint32_t GetImageWidth() { return image_info_.Width; }
  virtual uint32_t GetImageHeight() { return image_info_.Height; }
  virtual uint32_t GetWidth() { return width_; }
  virtual uint32_t GetHeight() { return height_; }
  virtual D3DFORMAT GetFormat() { return format_; }
  const D3DXIMAGE_INFO& ImageInfo() const { return image_info_; }

 protected:
  D3DXIMAGE_INFO image_info_{};
  D3DFORMAT format_ = D3DFMT_UNKNOWN;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint8_t locked_ = 0;
};
