/*
 * Keeps one counted reference per texture slot, binds the slots to the device, and turns source
 * rectangles in texels into texture coordinates.
 */
#include "engine3d/StageTextures.h"

#include "framework/CCriticalSection.h"
#include "framework/CTexture.h"
#include "framework/Managers.h"

StageTextures::~StageTextures() {
  for (CTexture*& t : slots_)
    if (t) {
      ScopedLock lock(&TextureLock);
      t->Release();
      t = nullptr;
    }
}

void StageTextures::Attach(uint32_t stage, CTexture* texture) {
  // Attaching the texture already held changes nothing, so its count stays the same.
  if (stage >= 4 || slots_[stage] == texture) return;
  if (texture) texture->AddRef();
  if (CTexture* old = slots_[stage]) {
    ScopedLock lock(&TextureLock);
    old->Release();
  }
  slots_[stage] = texture;
}

void StageTextures::Bind(CDeviceObject* object) const {
  for (uint32_t s = 0; s < 4; ++s) object->SetTexture(s, slots_[s]);
}

void StageTextures::Corners(TexelCorners* c, const float (*rects)[4], uint32_t stages, float k) const {
  const float h = g_texture_mgr ? g_texture_mgr->half_texel : 0.0f;
  for (uint32_t s = 0; s < stages && s < 4; ++s) {
    CTexture* t = slots_[s];
    if (!t) continue;
    const float* r = rects[s];
    // With an offset of 0.5, x 10 and width 20 give texels 10.5 and 29.5.
    c->uL[s] = t->TexelToU(r[0] + h);
    c->uR[s] = t->TexelToU(r[0] + r[2] - h);
    c->vT[s] = t->TexelToV((r[1] + h) * k);
    c->vB[s] = t->TexelToV((r[1] + r[3] - h) * k);
  }
}
