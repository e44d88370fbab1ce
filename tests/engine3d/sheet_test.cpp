// Picture sheets: tiles of a picture, the manager's cache by name, and the
// corners of the placing, scaling and turning draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/CSheet.h"
#include "framework/AppState.h"
#include "framework/CTexture.h"
#include "framework/GameFile.h"
#include "framework/Managers.h"
#include "framework/game3d_fixture.h"
#include "lagpack/lag_write.h"

namespace fs = std::filesystem;

namespace {

// Checks how a picture from an archive becomes a sheet of tiles, how repeated requests share one
// sheet, and where the draws put a tile's corners. Set-up writes a temporary archive of two grey
// pictures, 600 x 300 and 256 x 256, and the tests load them from it through the global sheet
// manager. Each successful create adds a reference, which the test gives back with Release before
// tear-down destroys the manager. The corner test needs no rendered image, since a draw leaves its
// result in the tile's own corner array.
class Sheets : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    ASSERT_TRUE(CreateSheetMgr());
    // The process id keeps test processes that run side by side out of each other's folder, which
    // tear-down deletes whole.
    dir_ = fs::temp_directory_path() / ("qm_sheet_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    GameFile::MarkSlotsClosed();
    GameFile::SetRootFolder("");
    g_app_state.module_folder = dir_.string();
    std::vector<LagPicture> pics;
    for (auto [name, w, h] : {std::tuple{"wide", 600u, 300u}, {"square", 256u, 256u}}) {
      std::vector<uint8_t> bgra(size_t(w) * h * 4, 0x80);
      pics.push_back(LagPicture{name, w, h, 1, lag_pixels_from_bgra(bgra.data(), w, h, 1)});
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(lag_archive_write(pics, &file));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test opens the archive.
    std::ofstream((dir_ / "pics.lag").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    lag_ = (dir_ / "pics.lag").string();
  }
  void TearDown() override {
    // The manager goes while the device of the base fixture is still up; the base tear-down comes
    // last.
    DestroyMgr(g_sheet_mgr);
    g_app_state.module_folder.clear();
    fs::remove_all(dir_);
    Game3DFixture::TearDown();
  }
  fs::path dir_;
  std::string lag_;
};

TEST_F(Sheets, APictureIsCutInto256PixelTiles) {
  CSheet* s = g_sheet_mgr->CreateFromLAG(lag_.c_str(), "wide", 12);
  ASSERT_NE(s, nullptr);
  // 600 / 256 rounds up to 3 columns and 300 / 256 to 2 rows. The last column keeps 600 - 512 = 88
  // pixels and the last row 300 - 256 = 44.
  ASSERT_EQ(s->Columns(), 3);
  ASSERT_EQ(s->Rows(), 2);
  EXPECT_EQ(s->GetWidth(), 600);
  EXPECT_EQ(s->Tile(0, 2)->w, 88);
  EXPECT_EQ(s->Tile(1, 0)->h, 44);
  EXPECT_EQ(s->Tile(1, 2)->x, 512);
  EXPECT_EQ(s->Tile(1, 2)->y, 256);
  EXPECT_TRUE(Logged("SheetNo.00 : (   0,    0) - ( 256,  256)"));
  EXPECT_TRUE(Logged("SheetNo.05 : ( 512,  256) - (  88,   44)"));
  // Six tiles are numbered 00 to 05 row by row, so a line for 06 would mean a tile too many.
  EXPECT_FALSE(Logged("SheetNo.06"));
  CSheet* one = g_sheet_mgr->CreateFromLAG(lag_.c_str(), "square", 12);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Columns() * one->Rows(), 1);
  EXPECT_EQ(one->Tile(0, 0)->w, 256);
  // Both pictures come from the same archive, so the name must carry the picture's label as well,
  // or the cache would mix them up.
  EXPECT_NE(std::string(s->Name()), std::string(one->Name()));
  EXPECT_NE(std::string(s->Name()).find("[wide]"), std::string::npos);
  one->Release();
  s->Release();
}

TEST_F(Sheets, TheManagerFindsWhatItMadeAndRefusesWhatItCannotRead) {
  CSheet* a = g_sheet_mgr->CreateFromLAG(lag_.c_str(), "square", 12);
  CSheet* b = g_sheet_mgr->CreateFromLAG(lag_.c_str(), "SQUARE", 12);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, a);  // names compare letter case aside
  CSheet* c = g_sheet_mgr->CreateFromLAG(lag_.c_str(), "square", 12);
  EXPECT_EQ(c, a);
  EXPECT_EQ(a->RefCount(), 3);
  EXPECT_EQ(g_sheet_mgr->CreateFromLAG(lag_.c_str(), "absent", 12), nullptr);
  EXPECT_EQ(g_sheet_mgr->CreateFromFile("nowhere.png", 12, 0), nullptr);
  // Taken after the two failures above, so the comparison below measures the unreadable file
  // alone.
  uint32_t listed = g_sheet_mgr->Count();
  std::ofstream((dir_ / "junk.bin").string()) << "not a picture";
  EXPECT_EQ(g_sheet_mgr->CreateFromFile("junk.bin", 12, 0), nullptr);
  EXPECT_EQ(g_sheet_mgr->Count(), listed);  // the failed sheet left the list
  c->Release();
  b->Release();
  a->Release();
}

TEST_F(Sheets, PlacedScaledAndTurnedCorners) {
  CSheet* s = g_sheet_mgr->CreateFromLAG(lag_.c_str(), "square", 12);
  ASSERT_NE(s, nullptr);
  // Points into the live tile, so corners() shows the latest draw and must not be called after the
  // sheet's release.
  SheetCorner* k = s->Tile(0, 0)->corners;
  auto corners = [&] {
    std::vector<float> v;
    for (int i = 0; i < 4; ++i) v.push_back(k[i].x), v.push_back(k[i].y);
    return v;
  };
  s->DrawAt(10, 20, 0xFF112233);
  EXPECT_EQ(corners(), (std::vector<float>{10, 20, 266, 20, 266, 276, 10, 276}));
  EXPECT_EQ(k[3].colour, 0xFF112233u);
  std::vector<float> placed = corners();
  // At scale 1 the corners match DrawAt even with the last two arguments at 5, 5.
  s->DrawScaled(10, 20, 1.0f, 0xFF112233, 5, 5);
  EXPECT_EQ(corners(), placed);
  s->DrawScaled(10, 20, 2.0f, 0xFF112233, 0, 0);  // the centre (138, 148) stays
  EXPECT_EQ(corners(), (std::vector<float>{-118, -108, 394, -108, 394, 404, -118, 404}));
  // Angles count 0x10000 to the full turn, and the comparison is exact, so a whole turn may leave
  // no rounding error.
  s->DrawRotated(10, 20, 0x10000, 0xFF112233, 0, 0);
  EXPECT_EQ(corners(), placed);
  s->DrawRotated(10, 20, 0x8000, 0xFF112233, 0, 0);  // half a turn about the top-left
  EXPECT_NEAR(k[2].x, 10 - 256, 1e-3);
  EXPECT_NEAR(k[2].y, 20 - 256, 1e-3);
  s->DrawRotatedScaled(10, 20, 0x4000, 0.5f, 0xFF112233, 0, 0);  // a quarter turn, halved
  // Corner 1 starts 256 to the right of the pivot; halved that is 128, and the quarter turn points
  // it down, giving (10, 148).
  EXPECT_NEAR(k[1].x, 10, 1e-3);
  EXPECT_NEAR(k[1].y, 20 + 128, 1e-3);
  s->Release();
}

}  // namespace
