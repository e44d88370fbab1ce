// A device texture. The least form: it holds the Direct3D texture and hands
// it out with a reference added; loading and drawing come with the device.
#pragma once
#include "framework/CBaseObject.h"

class CTexture : public CDeviceObject {
 public:
  explicit CTexture(CBaseMgr* manager, IDirect3DTexture9* texture = nullptr);
  ~CTexture() override;
  void OnLostDevice() override {}
  void OnResetDevice() override {}
  // The caller releases the reference added; null when none is held.
  IDirect3DTexture9* GetTexture();

 private:
  IDirect3DTexture9* texture_ = nullptr;
};
