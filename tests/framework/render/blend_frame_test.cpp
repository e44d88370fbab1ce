// One headless frame through Game3D: a textured gradient, every blend mode
// over it with textured and untextured quads, the alpha test and the fog
// tint; read back after Present and compared with a reference picture.
// QM_UPDATE_REFERENCE=1 writes the reference instead.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame.h"
#include "framework/CCriticalSection.h"
#include "framework/game3d_fixture.h"
#include "platform/d3dx_image.h"

namespace {

// Field order follows the vertex format quad() sets: position with rhw, then colour, then one pair
// of texture coordinates. The size, 28 bytes, is the draw's stride, so a field added or moved here
// needs the format changed with it.
struct Vertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};

// Corners are moved by half a pixel because Direct3D 9 puts pixel centres on whole coordinates.
// With x = 8 and w = 30 the quad runs from 7.5 to 37.5 and covers exactly columns 8 to 37. A null
// tex unbinds stage 0, leaving the vertex colour alone.
void quad(float x, float y, float w, float h, DWORD color, CTexture* tex) {
  IDirect3DDevice9* d = Game3D::Device();
  IDirect3DTexture9* raw = tex ? tex->GetTexture() : nullptr;
  d->SetTexture(0, raw);
  if (raw) raw->Release();
  Vertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, 0, 0},
                 {x + w - 0.5f, y - 0.5f, 0, 1, color, 1, 0},
                 {x + w - 0.5f, y + h - 0.5f, 0, 1, color, 1, 1},
                 {x - 0.5f, y + h - 0.5f, 0, 1, color, 0, 1}};
  d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  ASSERT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(Vertex)), D3D_OK);
}

// Texels are written as 32-bit values, red growing with x and green with y while blue falls: the
// last texel (63, 63) gets red 252, green 252, blue 129. A failed lock returns the texture
// unfilled; only a failed Create gives null.
CTexture* gradient() {
  CTexture* t = g_texture_mgr->Create(64, 64, 12);
  void* bits = nullptr;
  int32_t pitch = 0;
  if (!t || !t->Lock(nullptr, &bits, &pitch, nullptr, nullptr, nullptr) || !bits) return t;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + y * pitch)[x] =
          0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t(255 - x * 2);
  t->Unlock();
  return t;
}

CTexture* checker() {
  CTexture* t = g_texture_mgr->Create(8, 8, 13);
  void* bits = nullptr;
  int32_t pitch = 0;
  if (!t || !t->Lock(nullptr, &bits, &pitch, nullptr, nullptr, nullptr) || !bits) return t;
  // Texels here are 16 bits wide, while pitch counts bytes, so the row offset is added before the
  // cast. (0, 0) gets 0x0F00 and (1, 0) gets 0xFFFF.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(bits) + y * pitch)[x] = (x + y) % 2 ? 0xFFFF : 0x0F00;
  t->Unlock();
  return t;
}

void draw_frame(CTexture* grad, CTexture* check) {
  IDirect3DDevice9* d = Game3D::Device();
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF101020u, 1.0f, 0);
  ASSERT_EQ(d->BeginScene(), D3D_OK);
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  quad(0, 0, 320, 240, 0xFFFFFFFFu, grad);
  // One column per mode, 34 pixels apart with quads 30 wide: mode 8 starts at 280 and ends at 310,
  // inside the 320 of the background. The three rows end at y = 132, clear of the quads drawn from
  // 150 down.
  for (uint32_t mode = 0; mode < 9; ++mode) {
    Game3D::SetBlendMode(mode);
    float x = 8.0f + float(mode) * 34.0f;
    quad(x, 16, 30, 40, 0x80C06020u, nullptr);
    quad(x, 64, 30, 40, 0xC0FFFFFFu, check);
    quad(x, 112, 30, 20, 0xFF4080FFu, nullptr);
  }
  // The loop leaves mode 8 set, so the mode is put back before the alpha test and fog quads.
  Game3D::SetBlendMode(1);
  Game3D::SetAlphaTest(true);
  quad(20, 150, 64, 64, 0x00FFFFFFu, nullptr);  // alpha 0: dropped
  Game3D::SetAlphaTest(false);
  Game3D::SetFog(0xFFFF00FFu, 0.0f, 1.0f);
  // Fog is on for this one quad only; the same checker is drawn again at x = 180 without it.
  Game3D::SetRenderState(D3DRS_FOGENABLE, TRUE);
  quad(100, 150, 64, 64, 0xFFFFFFFFu, check);
  Game3D::SetRenderState(D3DRS_FOGENABLE, FALSE);
  Game3D::SetTextureFilter(true);
  quad(180, 150, 128, 64, 0xFFFFFFFFu, check);
  ASSERT_EQ(d->EndScene(), D3D_OK);
}

using FrameTest = Game3DFixture;

TEST_F(FrameTest, BlendModesMatchTheReference) {
  // The process id keeps test runs going on side by side from writing the same screenshot.
  std::string shot = ::testing::TempDir() + "qm_shot_" + std::to_string(getpid()) + ".png";
  setenv("QM_SHOT", ("1:" + shot).c_str(), 1);  // read at the first Present
  StartDevice();
  CTexture *grad, *check;
  {
    // The lock covers creating and filling the textures and ends with this block, before the frame
    // is drawn; it is taken again for the releases at the end.
    ScopedLock lock(&TextureLock);
    grad = gradient();
    check = checker();
  }
  ASSERT_NE(grad, nullptr);
  ASSERT_NE(check, nullptr);
  draw_frame(grad, check);
  Game3D::Present();

  void* bits = nullptr;
  int32_t pitch = 0;
  D3DFORMAT f = D3DFMT_UNKNOWN;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(Game3D::LockBackBuffer(&bits, &pitch, &f, &w, &h));
  ASSERT_NE(bits, nullptr);
  GfxPixels frame;
  frame.allocate(f, w, h);
  // Copied row by row, since the locked surface's pitch may be larger than the picture's own.
  for (uint32_t y = 0; y < h; ++y) std::memcpy(frame.row(y), static_cast<uint8_t*>(bits) + y * pitch, frame.pitch);
  Game3D::UnlockBackBuffer();

  std::string reference = std::string(QM_FIXTURES) + "/render/blend_modes.png";
  if (std::getenv("QM_UPDATE_REFERENCE")) {
    ASSERT_TRUE(gfx_save_png(frame, reference.c_str()));
  }
  for (const std::string& path : {reference, shot}) {
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    std::vector<uint8_t> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    GfxPixels want;
    ASSERT_EQ(d3dx_decode(bytes.data(), UINT(bytes.size()), &want, nullptr), D3D_OK) << path;
    // Sizes are checked first because render_pixels_off looks only at the area both pictures
    // share.
    ASSERT_EQ(want.width, w);
    ASSERT_EQ(want.height, h);
    if (path == reference) {
      // Another rasteriser may draw an edge one pixel over; nothing else may differ.
      EXPECT_EQ(render_pixels_off(frame, want), 0u) << path;
      continue;
    }
    // The screenshot is this very frame.
    int worst = 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        for (int s = 0; s < 24; s += 8)
          worst = std::max(worst, std::abs(int(frame.get(x, y) >> s & 0xFF) - int(want.get(x, y) >> s & 0xFF)));
    EXPECT_EQ(worst, 0) << path;
  }
  std::remove(shot.c_str());
  ScopedLock lock(&TextureLock);
  grad->Release();
  check->Release();
}

}  // namespace
