// Glyph sheets drawn from a text and read from LFD files, and the pen of
// the 2D text sprites.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/CSprite2D.h"
#include "framework/AppState.h"
#include "framework/CFont.h"
#include "framework/CFontSprite2D.h"
#include "framework/CFontSprite3D.h"
#include "engine3d/CSprite3D.h"
#include "framework/CTexture.h"
#include "framework/GameFile.h"
#include "framework/Managers.h"
#include "framework/game3d_fixture.h"
#include "lagpack/lfd_write.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

// Glyph 'A' on sheet 0, "あ" (0x82A0) on sheet 1, and the full-width blank.
LfdFont two_sheets() {
  LfdFont f;
  f.size = 14;
  f.sheet_width = f.sheet_height = 64;
  f.sheets = {"s0", "s1"};
  // The table has one entry per character index, and 0xFFFF marks a character without a glyph.
  // One-byte codes index themselves, so 'A' uses entry 65; あ uses 0x82A0 - 0x8041 = 607.
  f.index.assign(12844, 0xFFFF);
  f.index['A'] = 0;
  f.index[0x82A0 - 0x8041] = 1;
  // The first glyph is on sheet 0 with a = 2, w = 10, c = 1 and the cell from 0, 0 to 10, 16. The
  // pen tests below depend on these widths.
  f.glyphs = {{0, 2, 10, 1, 0, 0, 10, 16}, {1, 0xFF, 16, 0, 16, 0, 32, 16}};
  return f;
}

// Every test gets a running device, the font and sprite managers, and a temporary folder that
// serves as the module folder, so that LFD files are found by bare name. The process id in the
// folder's name keeps parallel runs apart.
class FontSheets : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
    ASSERT_TRUE(CreateFontMgr());
    ASSERT_TRUE(CreateSprite2DMgr());
    ASSERT_TRUE(CreateFontSprite2DMgr());
    ASSERT_TRUE(CreateSprite3DMgr());
    ASSERT_TRUE(CreateFontSprite3DMgr());
    dir_ = fs::temp_directory_path() / ("qm_lfd_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    GameFile::MarkSlotsClosed();
    GameFile::SetRootFolder("");
    g_app_state.module_folder = dir_.string();
  }
  void TearDown() override {
    DestroyMgr(g_font_sprite3d_mgr);
    DestroyMgr(g_font_sprite2d_mgr);
    DestroyMgr(g_sprite2d_mgr);
    DestroyMgr(g_font_mgr);
    g_app_state.module_folder.clear();
    fs::remove_all(dir_);
    Game3DFixture::TearDown();
  }
  std::string WriteLfd(const char* name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a test loads it.
    std::ofstream((dir_ / name).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return name;
  }
  fs::path dir_;
};

TEST_F(FontSheets, CodeIndices) {
  CFontSprite2D* f = g_font_sprite2d_mgr->CreateFromFile("none.lfd", nullptr, 8, false, 0);
  EXPECT_EQ(f, nullptr);
  CBaseFontSheet sheet(g_font_sprite2d_mgr);
  // Each range subtracts its own base: 0x8041, then 0xC082, then 0xCA23, as in 0xFC4E - 0xCA23 =
  // 12843, the last entry of the index table. Codes in the gaps or past the end give 0xFFFF, and
  // 0x10041 must not be cut down to 0x0041. Two codes can share an index: 0xFF and 0x8140 both
  // give 255.
  const std::pair<uint32_t, uint16_t> cases[] = {{0x41, 0x41},      {0xFF, 255},       {0x8140, 255},
                                                 {0x8041, 0},       {0x9FFF, 0x1FBE},  {0xA000, 0xFFFF},
                                                 {0xC082, 0},       {0xEEFF, 0x2E7D},  {0xF0FF, 0x26DC},  {0xF100, 0x26DD},
                                                 {0xFC4E, 12843},   {0xFC4F, 0xFFFF},  {0x10041, 0xFFFF}};
  for (auto [code, index] : cases) EXPECT_EQ(sheet.CodeToIndex(code), index) << std::hex << code;
}

TEST_F(FontSheets, TextSheetsAreSizedByTheTextAndKeepEachCharacterOnce) {
  CFont* font = g_font_mgr->Create("ＭＳ ゴシック", 14, false, false);
  ASSERT_NE(font, nullptr);
  CBaseFontSheet one(g_font_sprite2d_mgr), two(g_font_sprite2d_mgr);
  ASSERT_TRUE(one.CreateFromText("abca", font, false));
  EXPECT_EQ(one.SheetWidth(), 32);
  EXPECT_EQ(one.SheetCount(), 1);
  // The second 'a' adds nothing, so four characters make three glyphs.
  EXPECT_EQ(one.GlyphCount(), 3);
  EXPECT_EQ(one.Glyph("a", nullptr), one.Glyph("a", nullptr));
  ASSERT_TRUE(two.CreateFromText("あいうえ", font, true));
  EXPECT_EQ(two.SheetWidth(), 64);
  uint8_t a = 0, w = 0, c = 0;
  ASSERT_TRUE(two.GetGlyphInfo("い", &a, &w, &c));
  EXPECT_GT(w, 2);
  EXPECT_FALSE(two.GetGlyphInfo("a", &a, &w, &c));
  // Rebuild replaces the character set instead of adding to it, and draws with the font from
  // CreateFromText, so the font is released only after it.
  ASSERT_TRUE(two.Rebuild("xyz"));
  EXPECT_TRUE(two.GetGlyphInfo("y", nullptr, nullptr, nullptr));
  EXPECT_FALSE(two.GetGlyphInfo("い", nullptr, nullptr, nullptr));
  CBaseFontSheet from_file(g_font_sprite2d_mgr);
  EXPECT_FALSE(from_file.Rebuild("xyz"));  // no font to draw with
  font->Release();
}

TEST_F(FontSheets, LfdFilesAndTheirRefusals) {
  std::vector<uint8_t> good;
  ASSERT_TRUE(lfd_write(two_sheets(), &good));
  CBaseFontSheet sheet(g_font_sprite2d_mgr);
  ASSERT_TRUE(sheet.CreateFromLFD(good.data(), good.size(), nullptr, 0));
  EXPECT_EQ(sheet.SheetCount(), 2);
  EXPECT_EQ(sheet.Sheet(0), nullptr);  // no source: no textures
  uint8_t a = 0, w = 0;
  ASSERT_TRUE(sheet.GetGlyphInfo("あ", &a, &w, nullptr));
  EXPECT_EQ(a, 255);
  EXPECT_EQ(w, 16);
  int32_t size = 0;
  EXPECT_EQ(*sheet.GetSize(&size), 14);

  // Each copy breaks one thing: the first letter of the mark, byte 5, or the length, which is one
  // byte short. The lower-case mark further down is not damage and must load.
  std::vector<uint8_t> magic = good, many = good, cut = good;
  magic[0] = 'X';
  many[5] = 33;
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> lower = good;
  lower[0] = 'l', lower[1] = 'f', lower[2] = 'd';
  for (const auto* bad : {&magic, &many, &cut}) {
    // Clearing the log ties the message to this copy and not to the one before.
    log_.clear();
    EXPECT_FALSE(sheet.CreateFromLFD(bad->data(), bad->size(), nullptr, 0));
    EXPECT_TRUE(Logged("LFDファイルが壊れています"));
    EXPECT_TRUE(sheet.GetGlyphInfo("A", nullptr, nullptr, nullptr));  // what was loaded stays
  }
  EXPECT_FALSE(sheet.CreateFromLFD(good.data(), 11, nullptr, 0));
  EXPECT_TRUE(sheet.CreateFromLFD(lower.data(), lower.size(), nullptr, 0));
}

TEST_F(FontSheets, ThePenOfFixedAndProportionalText) {
  std::vector<uint8_t> lfd;
  ASSERT_TRUE(lfd_write(two_sheets(), &lfd));
  CFontSprite2D* f = g_font_sprite2d_mgr->CreateFromFile(WriteLfd("two.lfd", lfd).c_str(), nullptr, 60, false, 0);
  ASSERT_NE(f, nullptr);
  POINT p{};
  f->MeasureText(&p, "AA", 0, 0);
  EXPECT_EQ(p.x, 14);  // half a cell for each one-byte letter
  f->SetFullAdvance();
  // With the full advance each letter moves the pen by the font size, so 2 * 14 = 28.
  f->MeasureText(&p, "AA", 0, 0);
  EXPECT_EQ(p.x, 28);
  f->Begin(2);
  // The line break takes x back to the starting 5, so only the last A counts. After Begin(2) the
  // step is 14 + 2 = 16, both across and down.
  f->MeasureText(&p, "Z\tA\nA", 5, 7);  // Z has no glyph
  EXPECT_EQ(p.x, 5 + 16);
  EXPECT_EQ(p.y, 7 + 16);
  f->MeasureTextProp(&p, "Z A", 0, 0);
  // Z and the blank have no glyph and move the pen by half the size, 7 each. A moves it by w + c =
  // 10 + 1 = 11, without its a of 2.
  EXPECT_EQ(p.x, 7 + 7 + 11);
  // Glyphs of two sheets go to the two sheets' batches.
  f->DrawText("Aあ", 0, 0, 0, 0xFFFFFFFF);
  // A glyph is two triangles, hence 6 vertices in the batch of its own sheet.
  EXPECT_EQ(f->SheetSprite(0)->Used(), 6u);
  EXPECT_EQ(f->SheetSprite(1)->Used(), 6u);
  f->End();
  f->Release();
}

TEST_F(FontSheets, TextInSpaceCentresItsLongestLine) {
  std::vector<uint8_t> lfd;
  ASSERT_TRUE(lfd_write(two_sheets(), &lfd));
  CFontSprite3D* f = g_font_sprite3d_mgr->CreateFromFile(WriteLfd("3d.lfd", lfd).c_str(), nullptr, 120, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->MaxLineLength("AAA\nAAAAA"), 5);
  // A tab counts as four cells wherever it stands: 1 + 4 + 1 = 6, longer than the second line.
  EXPECT_EQ(f->MaxLineLength("A\tA\nAA"), 6);
  CStyle style;
  style.Initialize();
  style.Update();
  f->Begin();
  f->DrawText("AAA\nAAAAA", &style, 14, 0xFFFFFFFF);
  const CSprite3D* s = f->SheetSprite(0);
  ASSERT_EQ(s->Used(), 8u * 6);
  // Each line starts at -5 S / 4 whatever its own length.
  Vertex3D first[2];
  // Stored vertices lie Stride() bytes apart, so the code steps by that and not by
  // sizeof(Vertex3D). Only the leading bytes are copied, and x and y must be among them.
  std::memcpy(&first[0], s->Store(), sizeof(Vertex3D) - 24);
  // The first line has 3 letters of 6 vertices, so vertex 18 is the first one of the second line.
  std::memcpy(&first[1], s->Store() + 3 * 6 * s->Stride(), sizeof(Vertex3D) - 24);
  EXPECT_FLOAT_EQ(first[0].x, first[1].x);
  EXPECT_NE(first[0].y, first[1].y);
  // Begin empties the batches: sheet 0 ends with 6 vertices, not with 48 + 6.
  f->Begin();
  f->DrawTextProp("Aあ", &style, 14, 0xFFFFFFFF);
  EXPECT_EQ(f->SheetSprite(0)->Used(), 6u);
  EXPECT_EQ(f->SheetSprite(1)->Used(), 6u);
  f->End();
  f->Release();
}

}  // namespace
