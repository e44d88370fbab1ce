// Frames of the 2D sprite shapes, the line and point lists, and text
// sprites of Shift-JIS text drawn from a text and from an LFD font with its
// sheets in a LAG archive.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/CLine2D.h"
#include "engine3d/CSprite2D.h"
#include "frame.h"
#include "framework/AppState.h"
#include "framework/CFont.h"
#include "framework/CFontSprite2D.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/Managers.h"
#include "lagpack/lag_write.h"
#include "lagpack/lfd_write.h"
#include "platform/gfx_pixels.h"

namespace fs = std::filesystem;

namespace {

uint32_t checker(int x, int y) {
  uint32_t c = ((x / 8 + y / 8) % 2) ? 0xFFE8E8E8u : 0xFF3060C0u;
  // Red along both the left and the top edge, so a turned or mirrored shape shows which way its
  // texture lies.
  if (x < 4 || y < 4) c = 0xFFE04040u;
  return c;
}

// Smooth bands of colour for the shapes drawn small, where a fine pattern
// would only show how the sampler rounds.
uint32_t bands(int x, int y) {
  // Made for 64 by 64: red reaches 128 + 126 = 254, green 64 + 189 = 253, and blue falls to 255 -
  // 189 = 66. At y = 64 green would be 256 and spill into red's bits.
  return 0xFF000000u | uint32_t(128 + x * 2) << 16 | uint32_t(64 + y * 3) << 8 | uint32_t(255 - x * 3);
}

SimpleVertex at(float x, float y, uint32_t colour) {
  SimpleVertex v{};
  // With rhw at 1 the vertex counts as already transformed, so x and y are pixels of the target
  // and no camera takes part. Fields not named here are zero from the braces.
  v.x = x, v.y = y, v.z = 0, v.rhw = 1, v.colour = colour;
  return v;
}

class SpriteRender : public RenderFrame {
 protected:
  // A failed ASSERT in here returns from this helper alone; the test that called it runs on.
  void Managers() {
    ASSERT_TRUE(CreateSprite2DMgr());
    ASSERT_TRUE(CreateLine2DMgr());
    ASSERT_TRUE(CreatePoint2DMgr());
    ASSERT_TRUE(CreateFontSprite2DMgr());
  }
  void TearDown() override {
    // Managers go in the reverse of their creation order and before the base class's own teardown.
    // This also runs after a test that stopped at an ASSERT.
    DestroyMgr(g_font_sprite2d_mgr);
    DestroyMgr(g_point2d_mgr);
    DestroyMgr(g_line2d_mgr);
    DestroyMgr(g_sprite2d_mgr);
    RenderFrame::TearDown();
    // Only the font test sets dir_; for the other it is empty and nothing is removed.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(SpriteRender, ShapesLinesAndPoints) {
  open(384, 192);
  Managers();
  CTexture* t = texture(64, 64, checker);
  ASSERT_NE(t, nullptr);
  CTexture* smooth = texture(64, 64, bands);
  ASSERT_NE(smooth, nullptr);
  CSprite2D* s = g_sprite2d_mgr->Create(2000, 1, false);
  // A second sprite because the curved shapes use the smooth texture and the rectangles the
  // checked one.
  CSprite2D* round = g_sprite2d_mgr->Create(2000, 1, false);
  ASSERT_TRUE(s && round);
  s->AttachTexture(0, t);
  round->AttachTexture(0, smooth);
  const SpriteSource src[1] = {{0, 0, 64, 64}};
  // Three equal boxes 84 pixels apart, each 64 wide, which leaves gaps of 20 for the turned ones
  // to swing into.
  const float r1[4] = {12, 12, 64, 48}, r2[4] = {96, 12, 64, 48}, r3[4] = {180, 12, 64, 48};
  s->PushRect(r1, 0, src, 0xFFFFFFFF, 1);
  s->PushRectRotated(r2, 0, src, 0xFFFFFFFF, 0x1000, 1, 0, 0);
  s->PushRectRotated3(r3, 0, src, 0xFFFFFFFF, 0, 0x1800, 0, 1);
  round->PushRing(300, 40, 0, src, 12, 30, 0xFFFFFFFF, 0xFF80FF80, 24, 1, 1);
  round->PushBandRotated3(50, 140, 30000, src, 30, 24, 0xFFFFD080, 24, 0x2800, 0, 0, 1, 1);
  // One entry per ribbon point in each array; the count of 4 passed to PushRibbon must match their
  // length.
  const float x[4] = {110, 150, 190, 230}, y[4] = {150, 120, 160, 130}, z[4] = {0, 0, 0, 0}, w[4] = {6, 10, 14, 8};
  const int32_t ang[4] = {0x2000, 0x4000, 0x5000, 0x3000};
  const uint32_t col[4] = {0xFFFFFFFF, 0xFFFFC0C0, 0xFFC0FFC0, 0xFFC0C0FF};
  const float ribbon_src[4] = {0, 0, 16, 64};
  round->PushRibbon(x, y, z, w, ang, col, 4, ribbon_src);
  s->Flush();
  round->Flush();
  CLine2D* l = g_line2d_mgr->Create(64);
  ASSERT_NE(l, nullptr);
  // Left, top, right, bottom. The lines run from y = 96 to 190, past both the top and the bottom
  // of this box, and the first starts at x = 250, left of it, so the cut shows on three sides.
  const RECT clip{260, 100, 370, 180};
  l->SetScissor(&clip);
  for (int i = 0; i < 8; ++i) {
    const SimpleVertex seg[2] = {at(250.0f + 16 * i, 96, 0xFFFFFF00), at(300.0f + 10 * i, 190, 0xFF00FFFF)};
    l->Push(seg, 1);
  }
  l->Flush();
  CPoint2D* p = g_point2d_mgr->Create(256);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) {
    // A grid of ten by ten: i = 37 gives x = 262 + 7 * 11 = 339 and y = 104 + 3 * 8 = 128. The
    // last point, at 361, 176, still lies within the lines' clip box.
    const SimpleVertex v = at(262.0f + (i % 10) * 11, 104.0f + (i / 10) * 8, 0xFFFF4080);
    p->Push(&v, 1);
  }
  p->Flush();
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  begin(0xFF202028);
  s->Draw();
  round->Draw();
  Game3D::Device()->SetTexture(0, nullptr);  // the lists draw untextured and bind nothing themselves
  l->Draw();
  p->Draw();
  end();
  compare("sprites2d");
  p->Release();
  l->Release();
  round->Release();
  s->Release();
  smooth->Release();
  t->Release();
}

TEST_F(SpriteRender, ShiftJisTextFromAFontAndFromAnLfdFile) {
  open(480, 128);
  Managers();
  CFont* font = g_font_mgr->Create("ＭＳ ゴシック", 24, false, false);
  ASSERT_NE(font, nullptr);
  // Every character drawn below is in this string, those of the shorter fixed-pitch line too; a
  // new one there has to be added here, since the live sprite is created from it.
  const char* text = "ソルヴァ麻雀　対局開始！ Riichi";
  CFontSprite2D* live = g_font_sprite2d_mgr->Create(text, 600, font, false, true);
  ASSERT_NE(live, nullptr);

  // The same sheets kept as a LAG archive and an LFD file.
  dir_ = fs::temp_directory_path() / ("qm_font_render_" + std::to_string(getpid()));
  // The process number in the name keeps runs side by side apart; TearDown removes the directory
  // with both files.
  fs::create_directories(dir_);
  std::vector<LagPicture> pics;
  LfdFont lfd;
  // The casts cut to the width of the LFD fields: a size above 255 or a sheet side above 65535
  // would not survive the copy.
  lfd.size = uint8_t(live->FontSize());
  lfd.sheet_width = uint16_t(live->SheetWidth());
  lfd.sheet_height = uint16_t(live->SheetHeight());
  for (int i = 0; i < live->SheetCount(); ++i) {
    CTexture* sheet = live->Sheet(i);
    void* bits = nullptr;
    int32_t pitch = 0;
    uint32_t w = 0, h = 0;
    D3DFORMAT f;
    ASSERT_TRUE(sheet->Lock(nullptr, &bits, &pitch, &w, &h, &f));
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (uint32_t yy = 0; yy < h; ++yy)
      for (uint32_t xx = 0; xx < w; ++xx) {
        // The row address uses the pitch in bytes, which may be more than the width times the
        // pixel size. Whatever format the sheet is locked in, the result is one 32-bit ARGB value.
        uint32_t c = gfx_pixel_to_argb(f, static_cast<uint8_t*>(bits) + yy * pitch + xx * gfx_format_bytes(f));
        // On a little-endian machine the value's bytes lie blue first, as lag_pixels_from_bgra
        // takes them: 0xFF102030 is stored as 30 20 10 FF.
        std::memcpy(&bgra[(size_t(yy) * w + xx) * 4], &c, 4);
      }
    sheet->Unlock();
    std::string name = "sheet" + std::to_string(i);
    // The same name goes into the archive entry and into the font's sheet list, which is what ties
    // the two files together.
    pics.push_back(LagPicture{name, w, h, 5, lag_pixels_from_bgra(bgra.data(), w, h, 5)});
    lfd.sheets.push_back(name);
  }
  // The whole table is copied, kCodeIndexCount entries, however few glyphs the text uses.
  lfd.index.assign(live->IndexTable(), live->IndexTable() + kCodeIndexCount);
  for (int g = 0; g < live->GlyphCount(); ++g) {
    const GlyphRecord& r = live->Records()[g];
    // Glyphs keep their order and their sheet numbers unchanged, which holds because lfd.sheets
    // was filled in sheet order above. The fields are matched by position, so their order counts.
    lfd.glyphs.push_back(LfdGlyph{r.sheet, r.a, r.width, r.c, r.left, r.top, r.right, r.bottom});
  }
  std::vector<uint8_t> lag_bytes, lfd_bytes;
  ASSERT_TRUE(lag_archive_write(pics, &lag_bytes));
  ASSERT_TRUE(lfd_write(lfd, &lfd_bytes));
  const std::string lag_path = (dir_ / "font.lag").string(), lfd_path = (dir_ / "font.lfd").string();
  // Both streams are temporaries and close with their statements, so the files are complete when
  // CreateFromFile opens them.
  std::ofstream(lag_path, std::ios::binary).write(reinterpret_cast<const char*>(lag_bytes.data()), long(lag_bytes.size()));
  std::ofstream(lfd_path, std::ios::binary).write(reinterpret_cast<const char*>(lfd_bytes.data()), long(lfd_bytes.size()));
  CFontSprite2D* stored = g_font_sprite2d_mgr->CreateFromFile(lfd_path.c_str(), lag_path.c_str(), 600, false, 12);
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(stored->Sheet(0), nullptr);

  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  begin(0xFF183048);
  for (CFontSprite2D* f : {live, stored}) f->Begin(0);
  // The same text from both sources, 40 pixels apart and differing only in colour, so a glyph lost
  // or moved on its way through the files shows against the row above.
  live->DrawTextProp(text, 16, 16, 0, 0xFFFFFFFF);
  stored->DrawTextProp(text, 16, 56, 0, 0xFFFFE080);
  live->DrawText("麻雀 Riichi 開始！", 16, 92, 0, 0xFF80FFC0);  // fixed pitch: half cells for one-byte letters
  for (CFontSprite2D* f : {live, stored}) {
    f->End();
    f->Render();
  }
  end();
  compare("text_sprites");
  // The sprites go before the font that the live one was made from; their managers follow in
  // TearDown.
  stored->Release();
  live->Release();
  font->Release();
}

}  // namespace
