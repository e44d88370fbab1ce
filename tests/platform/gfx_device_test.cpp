// The graphics layer headless: survey, creation rows, loss rules, copies and
// exact pixels of drawn quads.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9_api.h"
#include "platform/gfx_pixels.h"
#include "platform/gfx_system.h"
#include "platform/gfx_test.h"
#include "platform/window.h"

namespace {

// The field order and the 28-byte size must match kFvf, because the draws pass this struct's
// memory and stride directly.
struct Vertex {
  float x, y, z, rhw;
  DWORD color;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Holds one window, one Direct3D object and at most one device for TearDown to release. Tests
// create the device themselves, so they can choose its parameters or inject faults first. A test
// that releases the device or destroys the window early must set the pointer to null.
class GfxDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx_faults_clear();
    window = gfx_test_window_create(64, 32);
    ASSERT_NE(window, nullptr);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
  }
  // The device is released before the interface and window it was made from. Faults and the call
  // log are global, so they are cleared for the next test.
  void TearDown() override {
    if (dev) dev->Release();
    if (d3d) d3d->Release();
    gfx_test_window_destroy(window);
    gfx_faults_clear();
    gfx_call_log_enable(false);
    gfx_call_log().clear();
  }
  D3DPRESENT_PARAMETERS params() {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    // back_pixel locks the back buffer, which Direct3D allows only with this flag.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    return pp;
  }
  // Uses the reference device type, since the software renderer refuses the HAL type unless a
  // fault says otherwise. It overwrites dev, so a device still held there must be moved elsewhere
  // first.
  void create() {
    D3DPRESENT_PARAMETERS pp = params();
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  }
  // The back buffer's pixel at (x, y) as ARGB.
  uint32_t back_pixel(int x, int y) {
    // GetBackBuffer adds a reference. It has to be dropped again below, because a held back buffer
    // makes Reset fail.
    IDirect3DSurface9* bb = nullptr;
    EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t c = gfx_pixel_to_argb(D3DFMT_X8R8G8B8, static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4);
    bb->UnlockRect();
    bb->Release();
    return c;
  }
  // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift makes the quad
  // cover exactly w by h pixels. With x = 10 and w = 4 the edges lie at 9.5 and 13.5 and enclose
  // centres 10 to 13. The corners run around the quad, as a two-triangle fan needs.
  void quad(float x, float y, float w, float h, DWORD color, float u1 = 1, float v1 = 1) {
    Vertex q[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, 0, 0},
                   {x + w - 0.5f, y - 0.5f, 0, 1, color, u1, 0},
                   {x + w - 0.5f, y + h - 0.5f, 0, 1, color, u1, v1},
                   {x - 0.5f, y + h - 0.5f, 0, 1, color, 0, v1}};
    dev->SetFVF(kFvf);
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(Vertex)), D3D_OK);
  }
  // A 4x4 managed ARGB texture with texel(x, y) at each texel; null when
  // its creation or lock failed.
  template <class Texel>
  IDirect3DTexture9* texture4(Texel texel) {
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    if (!tex) return nullptr;
    D3DLOCKED_RECT lr{};
    const HRESULT hr = tex->LockRect(0, &lr, nullptr, 0);
    EXPECT_EQ(hr, D3D_OK);
    // The texture is released on this path too, so a failed lock leaves no object behind, and the
    // caller needs just its null check.
    if (hr != D3D_OK) {
      tex->Release();
      return nullptr;
    }
    // Rows are found through Pitch, which may be larger than the 16 bytes of four texels.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = texel(x, y);
    tex->UnlockRect(0);
    return tex;
  }
  HWND__* window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
};

// Without hardware rasterization the HAL device type is refused and dev stays null. Setting the
// capability through the fault table opens it, after which a second fault fails the mixed vertex
// processing row alone: the software row on the same adapter still succeeds.
TEST_F(GfxDeviceTest, SoftwareRendererOffersOnlyTheReferenceRow) {
  D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
  D3DPRESENT_PARAMETERS pp = params();
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &dev),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(dev, nullptr);
  gfx_faults().hw_rasterization = 1;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
  gfx_faults().create_hal_mixed = E_OUTOFMEMORY;
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &dev), E_OUTOFMEMORY);
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
}

// The same format can pass for one usage and fail for another, so each row pairs a usage and
// resource type with a format. D16 is accepted as a depth surface while its lockable variant is
// not.
TEST_F(GfxDeviceTest, FormatChecksFollowUsage) {
  struct Case {
    DWORD usage;
    D3DRESOURCETYPE type;
    D3DFORMAT format;
    bool ok;
  } cases[] = {
      {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, true},       {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, true},
      {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, false},          {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8, false},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, true},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, true},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16_LOCKABLE, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format) == D3D_OK, c.ok)
        << c.format;
}

TEST_F(GfxDeviceTest, LossRulesAndReset) {
  create();
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr), D3D_OK);
  // Moves the state away from its default, so that the check after the successful reset can tell
  // whether it was restored.
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  // The 2 is how many times TestCooperativeLevel still answers "lost" before it answers "not
  // reset". The Present and Reset calls in between do not use up the count.
  gfx_lose_device(dev, 2);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS pp = params();
  EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // A default-pool texture still alive refuses the reset.
  EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
  // The reset needs every default-pool reference gone: the texture goes first, then the back
  // buffer taken next shows that it blocks the reset in the same way.
  rt->Release();
  IDirect3DSurface9* bb = nullptr;
  dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL) << "a held back buffer refuses it too";
  bb->Release();
  // Even with nothing held, an injected driver error must come back unchanged, and the device must
  // still accept a later Reset once the fault is cleared.
  gfx_faults().reset = D3DERR_DRIVERINTERNALERROR;
  EXPECT_EQ(dev->Reset(&pp), D3DERR_DRIVERINTERNALERROR);
  gfx_faults().reset = 0;
  EXPECT_EQ(dev->Reset(&pp), D3D_OK);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
  DWORD v = 0;
  dev->GetRenderState(D3DRS_SRCBLEND, &v);
  EXPECT_EQ(v, DWORD(D3DBLEND_ONE)) << "states are back at their defaults";
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(GfxDeviceTest, ManagedAndSystemMemoryPoolsDoNotBlockReset) {
  create();
  IDirect3DTexture9 *managed = nullptr, *sys = nullptr;
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_SYSTEMMEM, &sys, nullptr), D3D_OK);
  // With a count of 0 the first query already answers "not reset".
  gfx_lose_device(dev, 0);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  D3DPRESENT_PARAMETERS pp = params();
  // Both textures are still alive here, unlike the render target in the loss test, which had to be
  // released first.
  EXPECT_EQ(dev->Reset(&pp), D3D_OK);
  managed->Release();
  sys->Release();
}

// In the default pool only the dynamic texture can be locked; the managed, system memory and
// scratch ones can be locked without any usage flag. A texture that is already locked refuses
// another lock until it is unlocked.
TEST_F(GfxDeviceTest, LockRulesByPool) {
  create();
  struct Case {
    DWORD usage;
    D3DPOOL pool;
    bool lockable;
  } cases[] = {{0, D3DPOOL_MANAGED, true},
               {0, D3DPOOL_SYSTEMMEM, true},
               {0, D3DPOOL_SCRATCH, true},
               {0, D3DPOOL_DEFAULT, false},
               {D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, true},
               {D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false}};
  for (const auto& c : cases) {
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, c.usage, D3DFMT_A8R8G8B8, c.pool, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    HRESULT hr = t->LockRect(0, &lr, nullptr, 0);
    EXPECT_EQ(hr == D3D_OK, c.lockable) << c.pool << " " << c.usage;
    if (hr == D3D_OK) {
      EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL) << "a second lock";
      t->UnlockRect(0);
    }
    t->Release();
  }
  // Faults for texture creation are indexed by pool. The failed call must leave the output pointer
  // null, so callers can test it.
  gfx_faults().create_texture[D3DPOOL_MANAGED] = D3DERR_OUTOFVIDEOMEMORY;
  IDirect3DTexture9* t = nullptr;
  EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(t, nullptr);
}

// Pretransformed quads with the -0.5 offset map texels 1:1 under point
// filtering, and every blend equation lands on the expected bytes.
TEST_F(GfxDeviceTest, QuadsDrawExactTexelsAndBlends) {
  create();
  // Red grows with x and blue with y in steps of 60, so a swapped axis or a shift by one texel
  // changes the colour.
  IDirect3DTexture9* tex = texture4([](int x, int y) { return 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 60); });
  ASSERT_NE(tex, nullptr);
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  dev->SetTexture(0, tex);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  // White diffuse leaves the texture colour unchanged, and four texels across four pixels give one
  // texel per pixel.
  quad(10, 5, 4, 4, 0xFFFFFFFFu);
  dev->SetTexture(0, nullptr);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Alpha 0x80 is 128/255. Red becomes about 255 * 128/255 + 32 * 127/255, or 144, and blue about
  // 96 * 127/255, or 48. The checks below allow one step of rounding.
  quad(20, 0, 4, 4, 0x80FF0000u);
  // Reverse subtract takes the source from the destination: 0x20, 0x40 and 0x60 less 0x10 give
  // 0x10, 0x30 and 0x50.
  dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  quad(30, 0, 4, 4, 0xFF101010u);
  ASSERT_EQ(dev->EndScene(), D3D_OK);
  // The pixels are read after Present, so these checks also depend on the back buffer keeping its
  // contents through it.
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(back_pixel(10 + x, 5 + y), 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 60));
  // These two pixels lie just left and just right of the textured quad; they would change if it
  // were drawn one pixel too wide.
  EXPECT_EQ(back_pixel(9, 5), 0xFF204060u);
  EXPECT_EQ(back_pixel(14, 8), 0xFF204060u);
  uint32_t half = back_pixel(21, 1);
  EXPECT_NEAR(int(half >> 16 & 0xFF), 0x20 + (255 - 0x20) * 128 / 255, 1);
  EXPECT_NEAR(int(half & 0xFF), 0x60 * 127 / 255, 1);
  EXPECT_EQ(back_pixel(31, 1), 0xFF103050u);
  tex->Release();
}

// The depth buffer: the automatic one or one set by the caller (a smaller
// one than the target is not used), its clear rules, and the Z-buffer
// states on pretransformed quads at depths of their own.
TEST_F(GfxDeviceTest, DepthIsTestedAndWrittenAsTheZStatesSay) {
  D3DPRESENT_PARAMETERS pp = params();
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  IDirect3DSurface9* automatic = nullptr;
  // This reference is held until the end, so the automatic surface can be set again after the test
  // has replaced it.
  ASSERT_EQ(dev->GetDepthStencilSurface(&automatic), D3D_OK);
  ASSERT_NE(automatic, nullptr);
  DWORD z = 0;
  dev->GetRenderState(D3DRS_ZENABLE, &z);
  EXPECT_EQ(z, 1u);  // on by default with an automatic depth buffer
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);  // D16 has no stencil
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetTexture(0, nullptr);
  // Covers the whole 64 by 32 target, so one sampled pixel is enough to tell whether the draw
  // passed.
  auto at_depth = [&](float depth, DWORD colour) {
    Vertex q[4] = {{-0.5f, -0.5f, depth, 1, colour, 0, 0}, {63.5f, -0.5f, depth, 1, colour, 1, 0},
                   {63.5f, 31.5f, depth, 1, colour, 1, 1}, {-0.5f, 31.5f, depth, 1, colour, 0, 1}};
    dev->SetFVF(kFvf);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(Vertex)), D3D_OK);
  };
  // The steps run in order and each builds on the colour and depth left by the ones before; after
  // is the pixel expected once the step is drawn, which is the old colour when the depth test
  // rejects it.
  struct Step {
    DWORD zenable, zwrite, zfunc;
    float depth;
    DWORD colour, after;
  } steps[] = {
      {TRUE, TRUE, D3DCMP_LESSEQUAL, 0.5f, 0xFFFF0000u, 0xFFFF0000u},   // in front of the cleared 1.0
      {TRUE, TRUE, D3DCMP_LESSEQUAL, 0.7f, 0xFF0000FFu, 0xFFFF0000u},   // behind: hidden
      {TRUE, TRUE, D3DCMP_GREATER, 0.7f, 0xFF00FF00u, 0xFF00FF00u},     // the reversed test lets it through
      {TRUE, FALSE, D3DCMP_LESSEQUAL, 0.3f, 0xFFFFFF00u, 0xFFFFFF00u},  // drawn, depth kept at 0.7
      {TRUE, TRUE, D3DCMP_LESSEQUAL, 0.6f, 0xFF00FFFFu, 0xFF00FFFFu},   // so 0.6 still passes
      {FALSE, TRUE, D3DCMP_LESSEQUAL, 0.9f, 0xFFFF00FFu, 0xFFFF00FFu},  // no test, no write
      {TRUE, TRUE, D3DCMP_LESSEQUAL, 0.65f, 0xFF808080u, 0xFFFF00FFu},  // 0.6 is still the depth
  };
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  for (const Step& s : steps) {
    dev->SetRenderState(D3DRS_ZENABLE, s.zenable);
    dev->SetRenderState(D3DRS_ZWRITEENABLE, s.zwrite);
    dev->SetRenderState(D3DRS_ZFUNC, s.zfunc);
    at_depth(s.depth, s.colour);
    EXPECT_EQ(back_pixel(20, 10), s.after) << "depth " << s.depth;
  }

  // Without a depth surface depth is neither tested nor cleared.
  ASSERT_EQ(dev->SetDepthStencilSurface(nullptr), D3D_OK);
  // Starts out non-null, so the null below must have been written by the failing call.
  IDirect3DSurface9* none = automatic;
  EXPECT_EQ(dev->GetDepthStencilSurface(&none), D3DERR_NOTFOUND);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), D3DERR_INVALIDCALL);
  dev->SetRenderState(D3DRS_ZENABLE, TRUE);
  // The compare function is still less-or-equal from the last step, and 0.9 would fail it against
  // the stored 0.6 if the old depth were still in use.
  at_depth(0.9f, 0xFF0000FFu);
  EXPECT_EQ(back_pixel(20, 10), 0xFF0000FFu);
  IDirect3DSurface9* colour = nullptr;
  ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &colour), D3D_OK);
  EXPECT_EQ(dev->SetDepthStencilSurface(colour), D3DERR_INVALIDCALL);  // a colour surface is no depth surface
  colour->Release();

  // One of the caller's own: too small for the back buffer, it is not used.
  IDirect3DSurface9* small = nullptr;
  ASSERT_EQ(dev->CreateDepthStencilSurface(32, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &small, nullptr), D3D_OK);
  ASSERT_EQ(dev->SetDepthStencilSurface(small), D3D_OK);
  // Clears the small surface to depth 0.0. A quad at 0.5 would fail less-or-equal against that, so
  // the green pixel shows that the surface took no part in the draw.
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.0f, 0), D3D_OK);
  at_depth(0.5f, 0xFF00FF00u);
  EXPECT_EQ(back_pixel(20, 10), 0xFF00FF00u);
  ASSERT_EQ(dev->EndScene(), D3D_OK);
  // The small surface is unbound before its last reference held here is dropped.
  ASSERT_EQ(dev->SetDepthStencilSurface(automatic), D3D_OK);
  small->Release();
  automatic->Release();
}

// A modal dialog draws over the frame its window showed last, and only while
// the device that showed it lives.
TEST_F(GfxDeviceTest, TheLastPresentedFrameIsDrawnAgainForItsWindowOnly) {
  // Nothing has been presented for this window yet, so there is no frame to draw.
  EXPECT_FALSE(gfx_window_repaint(window));
  create();
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Blackens the window's buffer directly through GL, so the colour read back can come only from
  // the repaint.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(gfx_window_repaint(window));
  uint8_t px[4] = {};
  // GL counts rows from the bottom, but the frame has one colour throughout, so the flip does not
  // matter.
  glReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 0x20);
  EXPECT_EQ(px[1], 0x40);
  EXPECT_EQ(px[2], 0x60);
  HWND__* other = gfx_test_window_create(16, 16);
  EXPECT_FALSE(gfx_window_repaint(other));
  gfx_test_window_destroy(other);
  // The window itself still exists after this; losing the device alone must be enough to make the
  // repaint fail.
  dev->Release();
  dev = nullptr;
  EXPECT_FALSE(gfx_window_repaint(window));
}

// A window destroyed before its device (the game releases the device after
// the close) takes the device's context with it: the frame still being drawn
// is finished and the context closed while the window is there, the context
// that was current stays current, and the device stays lost.
TEST_F(GfxDeviceTest, AWindowClosedBeforeItsDeviceTakesTheDeviceContext) {
  create();
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  quad(4, 4, 16, 16, 0xFFFF0000u);  // drawn, never presented
  ASSERT_EQ(dev->EndScene(), D3D_OK);
  // A box of its own, with its own context, open meanwhile.
  HWND__* box = gfx_test_window_create(16, 16);
  ASSERT_NE(box, nullptr);
  // A test window's handle is the SDL window pointer itself, so SDL can attach a second context to
  // it.
  SDL_Window* box_window = reinterpret_cast<SDL_Window*>(box);
  SDL_GLContext box_context = SDL_GL_CreateContext(box_window);
  ASSERT_NE(box_context, nullptr);
  // The box's context is current before the other window goes, so closing the device's context has
  // to switch to that one and back again.
  ASSERT_EQ(SDL_GL_MakeCurrent(box_window, box_context), 0);

  gfx_test_window_destroy(window);
  window = nullptr;
  EXPECT_EQ(SDL_GL_GetCurrentContext(), box_context);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t px[4] = {};
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[1], 0xFF) << "the box's context still draws";
  // Repeated queries must not move on to "not reset", as they do after gfx_lose_device, because
  // there is no window left to reset onto.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS pp = params();
  EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  IDirect3DTexture9* tex = nullptr;
  // Creating a managed texture still succeeds on the lost device, so callers that load textures at
  // this point see no error.
  EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  if (tex) tex->Release();
  // Releasing the device after its window must neither fail nor disturb the context that is
  // current.
  dev->Release();
  dev = nullptr;
  EXPECT_EQ(SDL_GL_GetCurrentContext(), box_context);

  // The context is deleted while the window it was made for still exists.
  SDL_GL_DeleteContext(box_context);
  gfx_test_window_destroy(box);
}

// The same through the game's own window, closed as the user closes it: the
// close destroys the window and takes the context of the device with it, so
// the frame drawn and never presented is not left in flight.
TEST_F(GfxDeviceTest, TheGameWindowsCloseTakesTheContextOfTheDeviceDrawingIntoIt) {
  WNDCLASSEXA wc{};
  // The default procedure answers WM_CLOSE by destroying the window, which is what sets off the
  // loss tested here.
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "qm device window";
  RegisterClassExA(&wc);
  HWND hwnd = CreateWindowExA(0, "qm device window", "", WS_POPUP, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  D3DPRESENT_PARAMETERS pp = params();
  // params() names the fixture's window, so the device has to be pointed at this one instead.
  pp.hDeviceWindow = hwnd;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev->TestCooperativeLevel(), D3D_OK);
  window_request_close(hwnd);
  // The close takes effect through the message queue, so the queue is emptied before the window is
  // checked.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  ASSERT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // A count of 0 shows that closing the window left no extra reference on the device.
  EXPECT_EQ(dev->Release(), 0u);
  dev = nullptr;
  UnregisterClassA("qm device window", nullptr);
}

// The video system's shutdown closes the context of a device nobody
// released; the window stays usable for a new device.
TEST_F(GfxDeviceTest, ContextsLeftOpenAreClosedBeforeTheVideoShutdown) {
  create();
  // The scene is left open with a quad in it, so the contexts are closed while drawing is
  // unfinished.
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  quad(0, 0, 8, 8, 0xFF0000FFu);
  gfx_close_all_contexts();
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  // create() writes to dev, so the old device is kept aside, both to be released later and to stay
  // alive beside the new one.
  IDirect3DDevice9* left = dev;
  dev = nullptr;
  create();
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
  EXPECT_EQ(back_pixel(10, 10), 0xFF102030u);
  // Releasing the old device must not harm the new one on the same window; the Present that
  // follows checks this.
  left->Release();
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Each draw's stage operations, arguments, alpha test and fog take effect
// at once, also when a combination comes back after others.
TEST_F(GfxDeviceTest, EachDrawUsesItsOwnStageChoices) {
  create();
  IDirect3DTexture9* tex = texture4([](int, int) { return 0xFF2080C0u; });
  ASSERT_NE(tex, nullptr);
  // One row holds the stage 0 colour setup, the alpha test and fog switches, the vertex colour and
  // the pixel expected from them over a black target.
  struct draw {
    DWORD colorop, arg1, arg2;
    DWORD alpha_test, fog;
    DWORD diffuse, want;
  };
  // The texture is 0x2080C0 throughout. Modulate with 0x80 halves it to 0x104060. Add gives 0x20 +
  // 0x10 = 0x30 in red, while green and blue pass 0xFF and are held there. The complement of
  // 0x0F2F4F is 0xF0D0B0. The last row repeats the first, to catch state left over from the rows
  // between.
  const draw draws[] = {
      {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0, 0xFF808080u, 0xFF104060u},
      {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0, 0xFF123456u, 0xFF123456u},
      {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0, 0xFF10A050u, 0xFF30FFFFu},
      {D3DTOP_SELECTARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT, D3DTA_CURRENT, 0, 0, 0xFF0F2F4Fu, 0xFFF0D0B0u},
      {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 1, 0, 0x40FFFFFFu, 0xFF000000u},  // fails the test
      {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 1, 0, 0xC0FFFFFFu, 0xFFFFFFFFu},
      {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 1, 0xFFFFFFFFu, 0xFF00FF00u},  // all fog colour
      {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0, 0xFF808080u, 0xFF104060u},
  };
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // The test passes alpha strictly above 0x80, so 0x40 is dropped and leaves the black clear,
  // while 0xC0 is drawn.
  dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
  dev->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00u);
  dev->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev->BeginScene(), D3D_OK);
  dev->SetTexture(0, tex);
  // Alpha comes from the vertex colour; the texture's own alpha is 0xFF and would pass the test in
  // both rows.
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  int x = 0;
  for (const draw& d : draws) {
    dev->SetTextureStageState(0, D3DTSS_COLOROP, d.colorop);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, d.arg1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, d.arg2);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, d.alpha_test);
    dev->SetRenderState(D3DRS_FOGENABLE, d.fog);
    quad(float(x), 0, 4, 4, d.diffuse);
    // Quads are 4 wide and placed 6 apart, so they do not touch; the eighth starts at x = 42 and
    // still fits the 64-pixel target.
    x += 6;
  }
  ASSERT_EQ(dev->EndScene(), D3D_OK);
  x = 0;
  for (const draw& d : draws) {
    const uint32_t got = back_pixel(x + 1, 1);
    // Compares blue, green and red in turn and leaves alpha out, since the back buffer format does
    // not store it.
    for (int s = 0; s < 24; s += 8)
      EXPECT_NEAR(int(got >> s & 0xFF), int(d.want >> s & 0xFF), 1) << "draw at x " << x << ": " << std::hex << got;
    x += 6;
  }
  tex->Release();
}

TEST_F(GfxDeviceTest, RenderTargetReadBackAndStretch) {
  create();
  IDirect3DTexture9 *rt = nullptr, *copy = nullptr;
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &rt, nullptr), D3D_OK);
  ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  IDirect3DSurface9 *level = nullptr, *copy_level = nullptr, *bb = nullptr;
  rt->GetSurfaceLevel(0, &level);
  copy->GetSurfaceLevel(0, &copy_level);
  ASSERT_EQ(dev->SetRenderTarget(0, level), D3D_OK);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
  // The copy goes from a default-pool render target to a system memory surface of the same size
  // and format, which can then be locked.
  ASSERT_EQ(dev->GetRenderTargetData(level, copy_level), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(copy_level->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Full red in 5-6-5 sets the top five bits, giving 0xF800.
  EXPECT_EQ(*static_cast<uint16_t*>(lr.pBits), 0xF800);
  copy_level->UnlockRect();
  dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  // Drawing goes back to the back buffer, so the texture is no longer the target when it serves as
  // the stretch source.
  dev->SetRenderTarget(0, bb);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  // Right and bottom are exclusive: the 8x8 source fills pixels 4 to 19, so (19, 19) is red and
  // (20, 20) keeps the black clear.
  RECT to{4, 4, 20, 20};
  ASSERT_EQ(dev->StretchRect(level, nullptr, bb, &to, D3DTEXF_POINT), D3D_OK);
  EXPECT_EQ(dev->StretchRect(copy_level, nullptr, bb, &to, D3DTEXF_POINT), D3DERR_INVALIDCALL) << "system memory source";
  EXPECT_EQ(back_pixel(4, 4), 0xFFFF0000u);
  EXPECT_EQ(back_pixel(19, 19), 0xFFFF0000u);
  EXPECT_EQ(back_pixel(20, 20), 0xFF000000u);
  bb->Release();
  level->Release();
  copy_level->Release();
  rt->Release();
  copy->Release();
}

TEST_F(GfxDeviceTest, CallLogRecordsStateCalls) {
  create();
  gfx_call_log_enable(true);
  // Drops earlier entries, so the count of two below covers just the calls made here.
  gfx_call_log().clear();
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  dev->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  auto lines = gfx_call_log_matching("Set");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "SetRenderState 19 2");
  EXPECT_EQ(lines[1], "SetSamplerState 1 5 2");
  // State numbers end at 209 in Direct3D 9, so 210 is refused.
  EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATETYPE(210), 0), D3DERR_INVALIDCALL);
}

// Packs an ARGB value into each format and unpacks it again, so out shows what the format loses.
// Four-bit channels repeat their digit: 0x80402010 keeps 8, 4, 2, 1 and returns as 0x88442211.
// One-bit alpha turns on between 0x7F and 0x80. Formats without alpha read back as opaque, and the
// alpha-only format reads back as white.
TEST(GfxPixelsTest, FormatsRoundTrip) {
  struct Case {
    D3DFORMAT format;
    uint32_t in, out;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 0x80123456u, 0x80123456u}, {D3DFMT_X8R8G8B8, 0x00123456u, 0xFF123456u},
      {D3DFMT_R5G6B5, 0xFFFF0000u, 0xFFFF0000u},   {D3DFMT_R5G6B5, 0xFF00FF00u, 0xFF00FF00u},
      {D3DFMT_A1R5G5B5, 0x80FF0000u, 0xFFFF0000u}, {D3DFMT_A1R5G5B5, 0x7FFF0000u, 0x00FF0000u},
      {D3DFMT_X1R5G5B5, 0x000000FFu, 0xFF0000FFu}, {D3DFMT_A4R4G4B4, 0xF0F0F0F0u, 0xFFFFFFFFu},
      {D3DFMT_A4R4G4B4, 0x80402010u, 0x88442211u}, {D3DFMT_A8, 0x7F000000u, 0x7FFFFFFFu},
      {D3DFMT_L8, 0xFF808080u, 0xFF808080u},       {D3DFMT_A8L8, 0x40FFFFFFu, 0x40FFFFFFu},
  };
  for (const auto& c : cases) {
    // Four bytes hold one pixel of the widest format in the table; narrower ones leave the rest
    // zero.
    uint8_t buf[4] = {};
    gfx_pixel_from_argb(c.format, c.in, buf);
    EXPECT_EQ(gfx_pixel_to_argb(c.format, buf), c.out) << c.format << " " << std::hex << c.in;
  }
}

}  // namespace
