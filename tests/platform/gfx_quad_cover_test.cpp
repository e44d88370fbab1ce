// Pictures blended over the target by source alpha: drawing only where the
// texels can change the target, and without the blend where they are all of
// full alpha, leaves every pixel as the whole blended draw makes it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/test_device.h"
#include "platform/d3d9_api.h"
#include "platform/gfx_pixels.h"
#include "platform/gfx_test.h"

namespace {

// The device, the background texture and the read-back loops share this size, so one background
// texel falls on each target pixel.
constexpr int kW = 320, kH = 160;

// The field order is fixed by kFvf: position with rhw, then diffuse colour, then one pair of
// texture coordinates. sizeof(Vertex) is the stride given to the draw, so a new field needs a
// matching flag.
struct Vertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A fixed hash of the coordinates, the same on every run. Neighbouring texels get unrelated
// colours, so a pixel left out, shifted or drawn twice is very likely to show up in the
// comparison.
uint32_t noise(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ h >> 12;
}

class QuadCoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dev, nullptr);
    // The background: noise over the whole target.
    background = texture(kW, kH, D3DFMT_X8R8G8B8, [](uint32_t x, uint32_t y) { return noise(x, y); });
    // The picture: transparent padding around an opaque block, a
    // translucent patch in the block's lower right corner.
    picture = texture(256, 128, D3DFMT_A8R8G8B8, [](uint32_t x, uint32_t y) {
      // The offset of 1000 keeps the picture's colours from matching the background's at equal
      // coordinates. The mask clears the alpha byte, which the lines below fill in.
      const uint32_t rgb = noise(x + 1000, y) & 0xFFFFFF;
      // The block spans columns 16 to 207 and rows 8 to 71. The padding has alpha 0 but keeps its
      // noise colour, so drawing it without the blend would change the target.
      if (x < 16 || x > 207 || y < 8 || y > 71) return rgb;
      // The patch is columns 200 to 207 of rows 60 to 71, at alpha 0x80.
      return (x >= 200 && y >= 60 ? 0x80000000u : 0xFF000000u) | rgb;
    });
  }
  void TearDown() override {
    // Both pointers are still null when SetUp stopped at its check of the device.
    if (picture) picture->Release();
    if (background) background->Release();
    // The switch outlives the fixture: an ASSERT that fails in the pass with it off would
    // otherwise leave it off for later tests.
    gfx_quad_cover_enable(true);
  }
  template <class F>
  IDirect3DTexture9* texture(uint32_t w, uint32_t h, D3DFORMAT format, F texel) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Rows are lr.Pitch bytes apart, which may be more than w * 4, so each row's address is worked
    // out in bytes before the cast.
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = texel(x, y);
    t->UnlockRect(0);
    return t;
  }
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, DWORD color) {
    // The corners run round the rectangle, as the fan needs: its triangles are corners 0, 1, 2 and
    // 0, 2, 3. With rhw 1 the positions are already target pixels.
    Vertex q[4] = {{x0, y0, 0, 1, color, u0, v0},
                   {x1, y0, 0, 1, color, u1, v0},
                   {x1, y1, 0, 1, color, u1, v1},
                   {x0, y1, 0, 1, color, u0, v1}};
    dev->SetFVF(kFvf);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(Vertex)), D3D_OK);
  }
  // Pixels come row by row from the top, so pixel (x, y) is at index y * kW + x in both frames.
  std::vector<uint32_t> back_buffer() {
    std::vector<uint32_t> out;
    IDirect3DSurface9* bb = nullptr;
    EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        out.push_back(gfx_pixel_to_argb(D3DFMT_X8R8G8B8, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4));
    bb->UnlockRect();
    bb->Release();
    return out;
  }
  // Declared before dev because members are initialised in order and dev takes its pointer from
  // here.
  TestDevice test_device{kW, kH};
  IDirect3DDevice9* dev = test_device.device;
  IDirect3DTexture9* background = nullptr;
  IDirect3DTexture9* picture = nullptr;
};

TEST_F(QuadCoverTest, PicturesDrawTheSamePixelsAsTheWholeBlendedDraw) {
  struct Case {
    const char* what;
    float x0, y0, x1, y1, u0, v0, u1, v1;
    DWORD filter, address, color;
    bool left_out;  // whether the draw can leave anything out
  };
  // Direct3D 9 has pixel centres at whole coordinates. A quad from 10 + h to 266 + h runs from 9.5
  // to 265.5 and covers pixels 10 to 265, one for each of 256 texels.
  const float h = -0.5f;  // texel centres on pixel centres
  // The opaque block cases take 192 by 52 texels to as many pixels and stop at row 60, just above
  // the translucent patch. Half diffuse alpha makes even those texels translucent, so the blend
  // has to stay. The padding case takes rows 80 to 127, all of alpha 0: nothing needs drawing, and
  // that too counts as a use.
  const Case cases[] = {
      {"whole texture, one texel a pixel", 10 + h, 5 + h, 266 + h, 133 + h, 0, 0, 1, 1, D3DTEXF_POINT, D3DTADDRESS_WRAP, 0xFFFFFFFF, true},
      {"the same, linear", 10 + h, 5 + h, 266 + h, 133 + h, 0, 0, 1, 1, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, 0xFFFFFFFF, true},
      {"opaque block only", 20 + h, 30 + h, 212 + h, 82 + h, 16 / 256.f, 8 / 128.f, 208 / 256.f, 60 / 128.f,
       D3DTEXF_POINT, D3DTADDRESS_WRAP, 0xFFFFFFFF, true},
      {"opaque block, linear reaching the padding", 20 + h, 30 + h, 212 + h, 82 + h, 16 / 256.f, 8 / 128.f,
       208 / 256.f, 60 / 128.f, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, 0xFFFFFFFF, false},
      {"opaque block at half diffuse alpha", 20 + h, 30 + h, 212 + h, 82 + h, 16 / 256.f, 8 / 128.f, 208 / 256.f,
       60 / 128.f, D3DTEXF_POINT, D3DTADDRESS_WRAP, 0x80FFFFFF, false},
      {"stretched, clamped", 0.3f, 0.7f, 300.6f, 150.2f, 0, 0, 1, 1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 0xFFC08040, true},
      {"shrunk off the pixel centres", 3.25f, 2.75f, 203.25f, 102.75f, 0, 0, 1, 1, D3DTEXF_POINT, D3DTADDRESS_WRAP,
       0xFFFFFFFF, true},
      {"mirrored in u", 10 + h, 5 + h, 266 + h, 133 + h, 1, 0, 0, 1, D3DTEXF_POINT, D3DTADDRESS_WRAP, 0xFFFFFFFF, true},
      {"repeated twice, off the target", -100 + h, -20 + h, 412 + h, 236 + h, 0, 0, 2, 2, D3DTEXF_LINEAR,
       D3DTADDRESS_WRAP, 0xFFFFFFFF, false},
      {"padding alone", 10 + h, 5 + h, 110 + h, 105 + h, 0, 80 / 128.f, 100 / 256.f, 1, D3DTEXF_POINT,
       D3DTADDRESS_WRAP, 0xFFFFFFFF, true},
  };
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Multiplies texture alpha by diffuse alpha; the case at half diffuse alpha depends on it.
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> frames[2];
    unsigned uses = 0;
    // The pass with the switch off comes first and gives the reference frame; uses keeps the count
    // of the second pass, with the switch on.
    for (int on = 0; on < 2; ++on) {
      gfx_quad_cover_enable(on == 1);
      ASSERT_EQ(dev->BeginScene(), D3D_OK);
      // The pass before left blending on. The background must replace the whole target, as nothing
      // else clears the last frame.
      dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      for (DWORD f : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER}) dev->SetSamplerState(0, D3DSAMPLERSTATETYPE(f), D3DTEXF_POINT);
      dev->SetTexture(0, background);
      quad(h, h, kW + h, kH + h, 0, 0, 1, 1, 0xFFFFFFFF);
      dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      for (DWORD f : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER}) dev->SetSamplerState(0, D3DSAMPLERSTATETYPE(f), c.filter);
      dev->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
      dev->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
      dev->SetTexture(0, picture);
      quad(c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u1, c.v1, c.color);
      ASSERT_EQ(dev->EndScene(), D3D_OK);
      uses = gfx_quad_cover_uses();
      frames[on] = back_buffer();
    }
    EXPECT_EQ(uses, c.left_out ? 1u : 0u);
    ASSERT_EQ(frames[0].size(), frames[1].size());
    size_t differ = 0;
    // Counting the differences gives one failure a case instead of up to 51,200.
    for (size_t i = 0; i < frames[0].size(); ++i) differ += frames[0][i] != frames[1][i];
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace
