#include "framework/CTexture.h"

CTexture::CTexture(CBaseMgr* manager, IDirect3DTexture9* texture) : CDeviceObject(manager), texture_(texture) {
  if (texture_) texture_->AddRef();
}

CTexture::~CTexture() {
  if (texture_) texture_->Release();
}

IDirect3DTexture9* CTexture::GetTexture() {
  if (texture_) texture_->AddRef();
  return texture_;
}
