// LAG entries drawn as textures and as picture sheets.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/CSheet.h"
#include "frame.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "lagpack/lag_write.h"

namespace fs = std::filesystem;

namespace {

// Bytes blue, green, red, alpha: a colour wheel of quadrants with a dark
// corner mark and a light frame, so a wrong layout, a swapped channel or a
// flipped row shows.
std::vector<uint8_t> picture(uint32_t w, uint32_t h) {
  // Four bytes a pixel with no padding between rows; the size_t casts here and in the index keep
  // the products from wrapping in 32 bits.
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      // Red rises and blue falls with x while green rises with y, so no two of the channels share
      // a slope. At x = 32 of 64, red is 255 * 32 / 64 = 127 and blue 128.
      uint8_t r = uint8_t(255 * x / w), g = uint8_t(255 * y / h), b = uint8_t(255 - 255 * x / w);
      if (x < w / 6 && y < h / 6) r = g = b = 16;
      // The frame comes after the corner mark and wins where they meet: for w = 64 the mark spans
      // x 0 to 9, but shows only from 2 on.
      if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) r = g = b = 240;
      // Only pictures wider than 256 get these checks of 50 pixels. They come last, so they shift
      // red in the frame too: 240 becomes 240 / 2 + 60 = 180.
      if ((x / 50 + y / 50) % 2 == 0 && w > 256) r = uint8_t(r / 2 + 60);
      p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
    }
  return px;
}

class LagRender : public RenderFrame {
 protected:
  // The path depends on the process alone, so a second call within a test overwrites the first
  // archive. EXPECT is used since ASSERT cannot return from a function with a result.
  std::string Archive(const std::vector<LagPicture>& pictures) {
    std::vector<uint8_t> file;
    EXPECT_TRUE(lag_archive_write(pictures, &file));
    path_ = (fs::temp_directory_path() / ("qm_lag_render_" + std::to_string(getpid()) + ".lag")).string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed to a loader.
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path_;
  }
  void TearDown() override {
    RenderFrame::TearDown();
    // path_ stays empty when a test stops before Archive, and then there is no file to remove.
    if (!path_.empty()) fs::remove(path_);
  }
  std::string path_;
};

TEST_F(LagRender, EveryLayoutAsATexture) {
  open(320, 176);
  const uint32_t w = 64, h = 64;
  std::vector<uint8_t> px = picture(w, h);
  std::vector<LagPicture> pics;
  // The layout number goes both into the entry and to the converter; the two must agree, or the
  // stored bytes would be read as another layout.
  for (uint32_t f = 0; f < 8; ++f)
    pics.push_back(LagPicture{"layout" + std::to_string(f), w, h, f, lag_pixels_from_bgra(px.data(), w, h, f)});
  std::string lag = Archive(pics);
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  begin(0xFF202020);
  std::vector<CTexture*> textures;
  for (uint32_t f = 0; f < 8; ++f) {
    CTexture* t = g_texture_mgr->FindOrCreateFromLAG(lag.c_str(), pics[f].name.c_str(), 12);
    ASSERT_NE(t, nullptr) << f;
    textures.push_back(t);
    // Four to a row: f = 5 lands at x = 16 + 76 = 92, y = 16 + 80 = 96. Source and target are both
    // 64 by 64, so nothing is scaled.
    const float r[4] = {16.0f + 76 * (f % 4), 16.0f + 80 * (f / 4), 64, 64}, src[4] = {0, 0, 64, 64};
    GameSimple::DrawRotatedQuad(r, 0, src, 0xFFFFFFFF, &t, 0, 0, 0);
  }
  end();
  compare("lag_textures");
  // Asked again, the same entry is the same texture.
  CTexture* again = g_texture_mgr->FindOrCreateFromLAG(lag.c_str(), "LAYOUT5", 12);
  EXPECT_EQ(again, textures[5]);
  again->Release();
  for (CTexture* t : textures) t->Release();
}

TEST_F(LagRender, APictureSheetOfSixTiles) {
  open(640, 360);
  ASSERT_TRUE(CreateSheetMgr());
  const uint32_t w = 600, h = 300;
  std::string lag = Archive({LagPicture{"sheet", w, h, 5, lag_pixels_from_bgra(picture(w, h).data(), w, h, 5)}});
  CSheet* s = g_sheet_mgr->CreateFromLAG(lag.c_str(), "sheet", 12);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Columns(), 3);
  EXPECT_EQ(s->Rows(), 2);
  Game3D::SetTextureFilter(false);
  Game3D::SetBlendMode(1);
  begin(0xFF101010);
  s->DrawAt(20, 30, 0xFFFFFFFF);
  s->DrawScaled(20, 30, 0.25f, 0x80FFFFFF, 0, 0);  // a faded quarter over the centre
  end();
  compare("lag_sheet");
  s->Release();
  DestroyMgr(g_sheet_mgr);
}

}  // namespace
