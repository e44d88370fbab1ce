// The bicubic stretch drawn by the device: the effect's program replaces the
// device's own while its pass runs, and every pixel matches the kernel
// worked out on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mkdata/effect_build.h"
#include "platform/d3d9_api.h"
#include "platform/d3dx_effect.h"
#include "platform/gfx_pixels.h"
#include "framework/test_device.h"

namespace {

constexpr int kTex = 16, kOut = 32;

struct EffectVertex {
  float x, y, z, rhw;
  float uv[16];
};

uint32_t texel_colour(int x, int y) {
  return 0xFF000000u | uint32_t((x * 37 + y * 11) & 0xFF) << 16 | uint32_t((x * 5 + y * 53) & 0xFF) << 8 |
         uint32_t(((x ^ y) * 29) & 0xFF);
}

// The kernel on the CPU for output pixel (i, j) of a 2x stretch.
uint32_t expected(int i, int j) {
  auto axis = [](int p, int* base, float w[4]) {
    float t = float(p) / kOut * kTex - 0.5f;
    *base = int(std::floor(t));
    d3dx_bicubic_weights(t - float(*base), w);
  };
  int bx = 0, by = 0;
  float wx[4], wy[4];
  axis(i, &bx, wx);
  axis(j, &by, wy);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float sum = 0;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        int x = std::clamp(bx - 1 + c, 0, kTex - 1), y = std::clamp(by - 1 + r, 0, kTex - 1);
        sum += wx[c] * wy[r] * float((texel_colour(x, y) >> shift) & 0xFF);
      }
    out |= uint32_t(std::lround(std::clamp(sum, 0.0f, 255.0f))) << shift;
  }
  return out;
}

}  // namespace

TEST(BicubicEffect, TheDeviceDrawsTheKernel) {
  TestDevice td(kOut, kOut);
  IDirect3DDevice9* dev = td.device;
  ASSERT_NE(dev, nullptr);

  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(dev->CreateTexture(kTex, kTex, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = texel_colour(x, y);
  tex->UnlockRect(0);

  std::vector<uint8_t> fx = qmtool::build_bicubic_fx();
  ID3DXEffect* effect = nullptr;
  ASSERT_EQ(D3DXCreateEffect(dev, fx.data(), UINT(fx.size()), nullptr, nullptr, 1, nullptr, &effect, nullptr), 0);
  D3DXVECTOR4 size{float(kTex), float(kTex), 0, 0}, d2u{2.0f / kTex, 0, 0, 0};
  effect->SetVector("vSize", &size);
  effect->SetVector("d2u", &d2u);

  // Corners and eight sets as the screen copy builds them, 2x across.
  const float W = kTex, H = kTex, pos[4][2] = {{0, 0}, {kOut, 0}, {kOut, kOut}, {0, kOut}};
  const float base[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, dv[4] = {-1.5f / H, -0.5f / H, 0.5f / H, 1.5f / H};
  EffectVertex v[4] = {};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0];
    v[i].y = pos[i][1];
    v[i].rhw = 1;
    for (int k = 0; k < 8; ++k) {
      v[i].uv[2 * k] = base[i][0] + (k < 4 ? -1.5f : -0.5f) / W;
      v[i].uv[2 * k + 1] = base[i][1] + dv[k % 4];
    }
  }
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 0, 0);
  dev->BeginScene();
  dev->SetTexture(0, tex);
  // The effect samples through stage 0's sampler: clamped at the edges, as
  // the kernel below reads them.
  dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX8);
  UINT passes = 0;
  effect->SetTechnique(effect->GetTechniqueByName("TShader"));
  effect->Begin(&passes, 0);
  ASSERT_EQ(effect->BeginPass(0), 0);
  EXPECT_NE(d3dx_effect_active_pass(), nullptr);
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(EffectVertex)), D3D_OK);
  effect->EndPass();
  effect->End();
  EXPECT_EQ(d3dx_effect_active_pass(), nullptr);
  dev->EndScene();

  IDirect3DSurface9* bb = nullptr;
  ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
  ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  // The quad's left and top sides run through the centres of column 0 and
  // row 0. Which side of such a tie a pixel falls to is the rasteriser's
  // rule (some leave the left column out): those pixels hold the kernel or
  // the clear colour; every other pixel holds the kernel.
  int worst = 0;
  for (int j = 0; j < kOut; ++j)
    for (int i = 0; i < kOut; ++i) {
      uint32_t got = gfx_pixel_to_argb(D3DFMT_X8R8G8B8, static_cast<uint8_t*>(lr.pBits) + j * lr.Pitch + i * 4);
      if ((i == 0 || j == 0) && (got & 0xFFFFFFu) == 0x00FF00u) continue;
      uint32_t want = expected(i, j);
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)));
    }
  bb->UnlockRect();
  bb->Release();
  EXPECT_LE(worst, 2);
  effect->Release();
  tex->Release();
}
