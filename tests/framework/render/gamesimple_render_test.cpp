// Frames drawn by the 2D quads, the rectangle fill and the fonts, compared
// with reference pictures.
#include <vector>

#include "frame.h"
#include "framework/CFont.h"
#include "framework/Game3D.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "framework/VexaShaderFx.h"

namespace {

// Quadrants red, green, blue, white with a dark corner mark at the top left,
// so every flip and turn shows.
uint32_t pattern(int x, int y) {
  if (x < 12 && y < 12) return 0xFF000000u;
  uint32_t c = x < 32 ? (y < 32 ? 0xFFE03030u : 0xFF3030E0u) : (y < 32 ? 0xFF30E030u : 0xFFF0F0F0u);
  return c;
}

// Source rectangle as x, y, width, height in texels: the whole of a 64x64 texture.
const float kWhole[4] = {0, 0, 64, 64};

}  // namespace

TEST_F(RenderFrame, FlipsTurnsAndTilts) {
  open(256, 192);
  CTexture* t = texture(64, 64, pattern);
  ASSERT_NE(t, nullptr);
  // Without filtering the borders between the quadrants stay sharp when 64 texels are drawn across
  // 48 pixels.
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  begin(0xFF202020);
  for (int flip = 0; flip < 4; ++flip) {
    const float r[4] = {8.0f + 60 * flip, 8, 48, 48};
    GameSimple::DrawRotatedQuad(r, 0, kWhole, 0xFFFFFFFF, &t, flip, 0, 0);
  }
  // Angle, ax and ay are each tried alone, then angle and ax together, so a fault in one of them
  // shows in its own quad.
  struct Turn {
    int32_t angle, ax, ay;
  } turns[] = {{0x4000, 0, 0}, {0, 0x2000, 0}, {0, 0, 0x2000}, {0x1000, 0x4000, 0}};
  for (int i = 0; i < 4; ++i) {
    const float r[4] = {8.0f + 60 * i, 72, 48, 48};
    GameSimple::DrawRotatedQuad(r, turns[i].angle, kWhole, 0xFFFFFFFF, &t, 0, turns[i].ax, turns[i].ay);
  }
  CTexture* none = nullptr;
  const float r[4] = {8, 136, 48, 48};
  GameSimple::DrawRotatedQuad(r, 0, kWhole, 0xFF00C0C0, &none, 0, 0, 0);  // untextured
  // Corners run clockwise from the top left, and no two sides are parallel, so the shape can't be
  // had from a turned rectangle.
  const POINT corners[4] = {{80, 136}, {120, 140}, {112, 184}, {68, 176}};
  GameSimple::DrawFreeQuad(kWhole, 0xFFFFFFFF, &t, 0, corners);
  end();
  compare("quads");
  t->Release();
}

TEST_F(RenderFrame, BlendModesFogAndFill) {
  open(320, 128);
  CTexture* t = texture(64, 64, pattern);
  Game3D::SetTextureFilter(false);
  begin(0xFF000000);
  // A grey ramp from black to white under the nine modes.
  Game3D::SetBlendMode(0);
  SimpleVertex ramp[4] = {};
  const float rx[4] = {0, 320, 320, 0}, ry[4] = {0, 0, 64, 64};
  const uint32_t rc[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
  // Black at x = 0 and white at x = 320 are interpolated across the quad. The mode boxes thus lie
  // over different greys: mode 0 over about 3 to 27, mode 8 over about 226 to 250.
  for (int i = 0; i < 4; ++i) ramp[i].x = rx[i], ramp[i].y = ry[i], ramp[i].rhw = 1, ramp[i].colour = rc[i];
  GameSimple::DrawQuad(ramp, nullptr);
  CTexture* none = nullptr;
  for (int mode = 0; mode < 9; ++mode) {
    Game3D::SetBlendMode(uint32_t(mode));
    const float r[4] = {4.0f + 35 * mode, 8, 30, 48};
    GameSimple::DrawRotatedQuad(r, 0, kWhole, 0x80FF8040, &none, 0, 0, 0);
  }
  // Fog tints a textured quad with its colour.
  Game3D::SetBlendMode(1);
  Game3D::SetFog(0xFF4060FF, 0, 1.0f);
  Game3D::SetRenderState(D3DRS_FOGENABLE, TRUE);
  const float fogged[4] = {8, 72, 48, 48};
  GameSimple::DrawRotatedQuad(fogged, 0, kWhole, 0xFFFFFFFF, &t, 0, 0, 0);
  Game3D::SetRenderState(D3DRS_FOGENABLE, FALSE);
  // The same pattern without fog, beside the fogged one, shows that the tint ends when the state
  // is switched off.
  const float plain[4] = {64, 72, 48, 48};
  GameSimple::DrawRotatedQuad(plain, 0, kWhole, 0xFFFFFFFF, &t, 0, 0, 0);
  // Half-transparent black over the right of the picture through the fade quad.
  g_fade_primitive = g_primitive2d_mgr->Create(16, 0, false);
  ASSERT_NE(g_fade_primitive, nullptr);
  const float fill[4] = {160, 0, 160, 128};
  FillRect2D(fill, 0.0f, 0x80000000u);
  g_fade_primitive->Flush();
  for (int s = 0; s < 4; ++s) Game3D::Device()->SetTexture(DWORD(s), nullptr);
  // The calls above go straight to the device, past the stage cache. With a stale entry left here,
  // a later quad using the same texture would skip its bind and be drawn without it.
  g_render_state_cache.bound[0] = nullptr;
  g_fade_primitive->Draw();
  end();
  compare("blend");
  g_fade_primitive->Release();
  // The global is cleared so that it doesn't point at a released batch in the tests that follow.
  g_fade_primitive = nullptr;
  t->Release();
}

TEST_F(RenderFrame, ShiftJisTextInMonoAndGrey) {
  open(256, 80);
  CTexture* t = texture(256, 64, [](int, int) { return 0u; });
  CFont* mono = g_font_mgr->Create("ＭＳ ゴシック", 24, false, false);
  CFont* grey = g_font_mgr->Create("ＭＳ ゴシック", 24, false, true);
  ASSERT_NE(mono, nullptr);
  ASSERT_NE(grey, nullptr);
  mono->SetTarget(t);
  grey->SetTarget(t);
  // Both fonts draw into the same texture through the manager, one Begin and End pair after the
  // other. The second text starts 30 rows lower, leaving the first in place.
  g_font_mgr->Begin(mono, true);
  g_font_mgr->DrawText(4, 4, 0xFFFFFF, "東京 ABC 麻雀");
  g_font_mgr->End();
  g_font_mgr->Begin(grey, true);
  EXPECT_TRUE(grey->GreyAllowed());
  g_font_mgr->DrawTextPropGray(4, 34, 0xFFE080, "ソルヴァ麻雀 Ｇｒｅｙ");
  g_font_mgr->End();
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  begin(0xFF203040);
  // The texture is drawn at one texel per pixel, 8 rows down, so text placed at y = 4 appears at y
  // = 12.
  const float r[4] = {0, 8, 256, 64}, src[4] = {0, 0, 256, 64};
  GameSimple::DrawRotatedQuad(r, 0, src, 0xFFFFFFFF, &t, 0, 0, 0);
  end();
  compare("text");
  mono->Release();
  grey->Release();
  t->Release();
}

TEST_F(RenderFrame, BicubicStretchToFullHd) {
  open(1920, 1080);
  // A 1280x720 picture at the top left of a 2048x1024 texture: bands,
  // a ring and thin lines that the stretch must keep smooth.
  CTexture* t = texture(2048, 1024, [](int x, int y) -> uint32_t {
    // Magenta fills the texture outside the picture, so any of it in the frame means texels beyond
    // the source rectangle were read.
    if (x >= 1280 || y >= 720) return 0xFFFF00FFu;
    int dx = x - 640, dy = y - 360, d2 = dx * dx + dy * dy;
    // Tested before the lines, so the ring lies over them. On row 360 its right side covers x =
    // 791 to 809.
    if (d2 > 150 * 150 && d2 < 170 * 170) return 0xFFFFFFFFu;
    if (x % 160 == 0 || y % 120 == 0) return 0xFF000000u;
    return 0xFF000000u | uint32_t(x * 255 / 1279) << 16 | uint32_t(y * 255 / 719) << 8 | 0x60u;
  });
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetWidth(), 2048u);
  Game3D::SetBlendMode(0);
  begin(0xFF000000);
  const float r[4] = {0, 0, 1280, 720}, src[4] = {0, 0, 1280, 720};
  // From 1280x720 to 1920x1080 is 1.5 on both axes, so the ring must stay round.
  GameSimple::DrawEffectQuad(r, 0, src, 0xFFFFFFFF, &t, 0, 1920, 1080);
  end();
  compare("bicubic");
  t->Release();
}
