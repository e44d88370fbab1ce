// The font's drawing target: a texture's level 0, or the back buffer.
#include "framework/CFont.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"

// Without a target texture the font draws into the back buffer. bits and format are written even
// on failure, so use them only when this returns true.
bool CFont::LockTarget(uint8_t** bits, int32_t* pitch, DWORD* format, uint32_t* width, uint32_t* height) {
  void* b = nullptr;
  D3DFORMAT f = D3DFMT_UNKNOWN;
  bool ok = target_ ? target_->Lock(nullptr, &b, pitch, width, height, &f)
                    : Game3D::LockBackBuffer(&b, pitch, &f, width, height);
  *bits = static_cast<uint8_t*>(b);
  *format = f;
  return ok && b;
}

bool CFont::UnlockTarget() {
  if (target_) {
    target_->Unlock();
    if (update_after_unlock_) target_->UpdateTexture();
    return true;
  }
  Game3D::UnlockBackBuffer();
  return true;
}

// 0 means that drawing goes to the back buffer.
DWORD CFont::TargetFormat() { return target_ ? DWORD(target_->GetFormat()) : 0; }
