/*
 * Copies the back buffer or a texture into ARGB pixels, so tests can compare colours whatever the
 * surface format. read_back locks the surface, convert reads it, and only then is it unlocked; a
 * failed lock gives an empty GfxPixels.
 */
#include "gfx_fixture.h"

#include "framework/CTexture.h"

namespace {

GfxPixels convert(const void* bits, int32_t pitch, D3DFORMAT f, uint32_t w, uint32_t h) {
  GfxPixels px;
  px.allocate(D3DFMT_A8R8G8B8, w, h);
  // Rows are pitch bytes apart, which can be more than their pixels take.
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      px.set(x, y, gfx_pixel_to_argb(f, static_cast<const uint8_t*>(bits) + y * pitch + x * gfx_format_bytes(f)));
  return px;
}

}  // namespace

GfxPixels GfxTest::read_back(CTexture* texture) {
  void* bits = nullptr;
  int32_t pitch = 0;
  D3DFORMAT f = D3DFMT_UNKNOWN;
  uint32_t w = 0, h = 0;
  if (!texture) {
    if (!Game3D::LockBackBuffer(&bits, &pitch, &f, &w, &h) || !bits) return {};
    GfxPixels px = convert(bits, pitch, f, w, h);
    Game3D::UnlockBackBuffer();
    return px;
  }
  if (!texture->Lock(nullptr, &bits, &pitch, &w, &h, &f) || !bits) return {};
  GfxPixels px = convert(bits, pitch, f, w, h);
  texture->Unlock();
  return px;
}
