/*
 * Carries a test frame from start-up to verdict: the framework is opened, the caller draws between
 * begin() and end(), and the back buffer is read into a picture that is saved or compared with a
 * reference. The comparison forgives small colour differences and edges one pixel over. The folder
 * in use before opening is kept in cwd_; pictures are written there and TearDown() hands it back.
 * A failed read gives an empty picture, which compare() and keep() report by its zero width.
 */
#include "frame.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/filectrl.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/Game3D.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "framework/render/frame_open.h"
#include "platform/d3dx_image.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

// Alpha is ignored and each colour channel may differ by up to 12: 0x10 against 0x1C is near, 0x10
// against 0x1D is not.
bool near(uint32_t a, uint32_t b) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 12) return false;
  return true;
}

// Whether colour c is near one of the pixels of `p` within one pixel of (x, y).
bool near_around(const GfxPixels& p, uint32_t x, uint32_t y, uint32_t c) {
  // Coordinates are unsigned, so y - 1 at row 0 would wrap round; the window is cut at the
  // picture's borders instead.
  for (uint32_t yy = y > 0 ? y - 1 : 0; yy <= y + 1 && yy < p.height; ++yy)
    for (uint32_t xx = x > 0 ? x - 1 : 0; xx <= x + 1 && xx < p.width; ++xx)
      if (near(p.get(xx, yy), c)) return true;
  return false;
}

}  // namespace

// Both directions of the neighbour search are needed. Where a thin line is missing from got, its
// background colour is found beside the line in want, but the line's colour is nowhere near in
// got, so the pixel counts.
size_t render_pixels_off(const GfxPixels& got, const GfxPixels& want) {
  size_t off = 0;
  for (uint32_t y = 0; y < got.height && y < want.height; ++y)
    for (uint32_t x = 0; x < got.width && x < want.width; ++x) {
      const uint32_t a = got.get(x, y), b = want.get(x, y);
      if (near(a, b)) continue;
      // An edge one rasteriser covers and another leaves to its neighbour.
      if (near_around(want, x, y, a) && near_around(got, x, y, b)) continue;
      ++off;
    }
  return off;
}

void RenderFrame::open(int width, int height) {
  ASSERT_TRUE(frame_open(width, height, "QM render test", QM_GAME_DIR, &cwd_));
  opened_ = true;
}

void RenderFrame::TearDown() {
  if (!opened_) return;
  frame_close(cwd_);
}

CTexture* RenderFrame::new_texture(int w, int h) {
  return g_texture_mgr->CreateEx(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
}

// A plain function with a context pointer lets the texture() template pass any callable. Texels
// are written as 32 bits, matching the format new_texture() asks for.
void RenderFrame::fill(CTexture* t, uint32_t (*f)(void*, int, int), void* ctx) {
  void* bits = nullptr;
  int32_t pitch = 0;
  uint32_t w = 0, h = 0;
  D3DFORMAT fmt;
  ASSERT_TRUE(t->Lock(nullptr, &bits, &pitch, &w, &h, &fmt));
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + y * pitch)[x] = f(ctx, int(x), int(y));
  t->Unlock();
}

void RenderFrame::begin(uint32_t clear) {
  IDirect3DDevice9* d = Game3D::Device();
  d->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
  d->BeginScene();
}

void RenderFrame::end() { Game3D::Device()->EndScene(); }

GfxPixels RenderFrame::grab() {
  GfxPixels px;
  void* bits = nullptr;
  int32_t pitch = 0;
  D3DFORMAT f = D3DFMT_UNKNOWN;
  uint32_t w = 0, h = 0;
  if (!Game3D::LockBackBuffer(&bits, &pitch, &f, &w, &h)) return px;
  px.allocate(D3DFMT_X8R8G8B8, w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      px.set(x, y, gfx_pixel_to_argb(f, static_cast<uint8_t*>(bits) + y * pitch + x * gfx_format_bytes(f)));
  Game3D::UnlockBackBuffer();
  return px;
}

void RenderFrame::keep(const char* name) {
  GfxPixels got = grab();
  ASSERT_GT(got.width, 0u);
  ASSERT_TRUE(gfx_save_png(got, (cwd_ / (std::string(name) + ".png")).c_str()));
}

void RenderFrame::compare(const char* name) {
  GfxPixels got = grab();
  ASSERT_GT(got.width, 0u);
  fs::path ref = fs::path(QM_FIXTURES) / "render" / (std::string(name) + ".png");
  fs::path out = cwd_ / (std::string(name) + ".png");
  gfx_save_png(got, out.c_str());  // kept beside the test run for inspection
  // In update mode the new reference is written and nothing is compared.
  if (std::getenv("QM_UPDATE_REFERENCE")) {
    ASSERT_TRUE(gfx_save_png(got, ref.c_str()));
    return;
  }
  std::ifstream in(ref, std::ios::binary);
  ASSERT_TRUE(in) << "no reference " << ref;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GfxPixels want;
  ASSERT_EQ(d3dx_decode(bytes.data(), UINT(bytes.size()), &want, nullptr), D3D_OK);
  ASSERT_EQ(want.width, got.width);
  ASSERT_EQ(want.height, got.height);
  const size_t off = render_pixels_off(got, want);
  // The allowance scales with the frame: 256x192 has 49152 pixels, so up to 98 may differ.
  EXPECT_LE(off, size_t(got.width) * got.height / 500) << name << ": " << off << " pixels differ; see " << out;
}
