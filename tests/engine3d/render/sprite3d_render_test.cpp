// 3D sprites seen through the current camera: a tilted rectangle, a ring,
// a band standing out of the screen and a ribbon.
#include <cmath>

#include "engine3d/Camera.h"
#include "engine3d/CSprite3D.h"
#include "frame.h"
#include "test_camera.h"
#include "framework/CFont.h"
#include "framework/CFontSprite3D.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/Managers.h"

namespace {

uint32_t tiles(int x, int y) {
  uint32_t c = ((x / 8 + y / 8) % 2) ? 0xFFF0F0F0u : 0xFF2080D0u;
  // Painted over the checks, so rows 0 to 3 are red whatever their tile.
  if (y < 4) c = 0xFFE04040u;  // the top edge marks the v direction
  return c;
}

}  // namespace

TEST_F(RenderFrame, Sprites3DThroughTheCamera) {
  open(320, 240);
  ASSERT_TRUE(CreateSprite3DMgr());
  SetTestCamera(320.0f / 240.0f);
  CTexture* t = texture(64, 64, tiles);
  ASSERT_NE(t, nullptr);
  CSprite3D* s = g_sprite3d_mgr->Create(3000, 1);
  ASSERT_NE(s, nullptr);
  // One texture serves all four shapes, so they can be gathered in one sprite and drawn by a
  // single Draw.
  s->AttachTexture(0, t);
  const float rects[1][4] = {{0, 0, 64, 64}};
  CStyle flat, tilted;
  flat.Initialize();
  tilted.Initialize();
  // The rotation goes straight into the style's world matrix, with no Update after it; the text
  // test below changes the vectors instead and calls Update.
  tilted.world.Rotation(0x1800, 0x1000, 0);
  s->PushRect(&tilted, -60, 40, 0, 70, 50, rects, 0xFFFFFFFF, 1);
  s->PushRing(&flat, 60, 40, 0, rects, 18, 34, 0xFFFFFFFF, 0xFFFFC060, 32, 1, 1);
  CStyle standing;
  standing.Initialize();
  standing.world.Rotation(0x3000, 0, 0);
  s->PushBand(&standing, -60, -50, 0, rects, 30, 30, 0xFFFFFFFF, 32, 1, 1);
  // Parallel arrays, one entry per point of the ribbon; all must hold the 5 points passed to
  // PushRibbonXY. Depth grows from 0 to 80 while y swings up and down, so the ribbon is seen at
  // changing distances.
  const float x[5] = {20, 45, 70, 95, 120}, y[5] = {-70, -30, -60, -20, -50}, z[5] = {0, 20, 40, 60, 80},
              w[5] = {6, 9, 12, 9, 6};
  const int32_t a[5] = {0x2000, 0x3000, 0x2000, 0x3000, 0x2000};
  const uint32_t c[5] = {0xFFFFFFFF, 0xFFC0FFC0, 0xFFFFFFFF, 0xFFC0C0FF, 0xFFFFFFFF};
  // A 16 by 64 strip: a quarter of the texture's width at its full height.
  const float strip[4] = {0, 0, 16, 64};
  s->PushRibbonXY(x, y, z, w, a, c, 5, strip);
  // Flush follows the last push and comes before Draw, outside the frame.
  s->Flush();
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  begin(0xFF101820);
  s->Draw();
  end();
  compare("sprites3d");
  s->Release();
  t->Release();
  ReleaseTestCamera();
  DestroyMgr(g_sprite3d_mgr);
}

TEST_F(RenderFrame, TextInSpaceFacingTheCamera) {
  open(320, 160);
  ASSERT_TRUE(CreateSprite3DMgr());
  ASSERT_TRUE(CreateFontSprite3DMgr());
  SetTestCamera(320.0f / 160.0f);
  CFont* font = g_font_mgr->Create("ＭＳ ゴシック", 24, false, false);
  ASSERT_NE(font, nullptr);
  // The strings drawn below are the two lines of this text, so each character they need was named
  // when the sprite was created.
  CFontSprite3D* text = g_font_sprite3d_mgr->Create("麻雀の卓へようこそ\nRiichi 3D", 400, font, true);
  ASSERT_NE(text, nullptr);
  CStyle facing, turned;
  facing.Initialize();
  facing.TurnAround();  // the text faces along the style's front: towards this camera
  facing.position = Vec3{0, 30, 0};
  facing.Update();
  turned.Initialize();
  // The two vectors must stay of unit length and at right angles: 0.866² + 0.5² is about 1, and
  // their products, 0.433 and -0.433, cancel. Otherwise the letters would be stretched or sheared.
  turned.right = Vec3{-0.866f, 0, 0.5f};  // facing the camera, then a twelfth of a turn about y
  turned.front = Vec3{-0.5f, 0, -0.866f};
  turned.position = Vec3{0, -40, 60};
  turned.Update();
  // The letters are gathered between Begin and End before the frame opens; only Render has to
  // stand inside it.
  text->Begin();
  text->DrawTextProp("麻雀の卓へようこそ", &facing, 22, 0xFFFFFFFF);
  text->DrawText("Riichi 3D", &turned, 26, 0xFFFFD070);
  text->End();
  Game3D::SetTextureFilter(true);
  Game3D::SetBlendMode(1);
  begin(0xFF183050);
  text->Render();
  end();
  compare("text_sprites3d");
  text->Release();
  font->Release();
  ReleaseTestCamera();
  DestroyMgr(g_font_sprite3d_mgr);
  DestroyMgr(g_sprite3d_mgr);
}
