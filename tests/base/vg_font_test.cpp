// Bitmap-font glyph maps from glyph lists, the four fonts' definitions, and
// the fonts of the built data set.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/filectrl.h"
#include "base/mem.h"
#include "base/mes_dat.h"
#include "base/vg_font.h"
#include "data_fixture.h"
#include "mkdata/archive_write.h"

namespace {

// Runs glyph lookups on a hand-made font whose lists come from a small archive written into the
// test folder. The base fixture must be set up first and torn down last, because the archive is
// written and booted inside its folder.
class GlyphListTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    cls_filectrl_init();
    std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
    font_ = &vg_font_tbl[4];  // a record the game leaves unused
    font_->used = 1;
    // Cell width, cell height and glyph size all differ, so a lookup that mixed them up would give
    // a wrong position or size.
    font_->cell_w = 20, font_->cell_h = 30;
    font_->glyph_w = font_->glyph_h = 18;
  }
  void TearDown() override {
    vg_font_free_all();
    cls_filectrl_reset();
    GameFolderTest::TearDown();
  }
  // Pages from glyph lists; the pictures are absent.
  void pages(const std::vector<std::string>& lists) {
    // Writes one archive entry per list, names it in the matching page and boots the archive. The
    // maps are not built here; that happens at the first lookup, so a test can still change a
    // label after this call.
    qmtool::ArchiveWriter w;
    std::string err;
    for (size_t p = 0; p < lists.size(); ++p) {
      std::string label = "DID_T_" + std::to_string(p) + "_TXT";
      ASSERT_TRUE(w.add(label, qmtool::Bytes(lists[p].begin(), lists[p].end()), err)) << err;
      std::snprintf(font_->page[p].list_label, 64, "%s", label.c_str());
      std::snprintf(font_->page[p].pic_label, 64, "CID_T_%zu", p);
      font_->page[p].defined = 1;
    }
    ASSERT_TRUE(w.write("T.DAT", err)) << err;
    write("QM_BOOT.DAT", "T.DAT\r\n");
    ASSERT_EQ(cls_filectrl_boot(), 0);
  }
  // The first byte of the character goes into the low half and the second into the high half: あ is
  // 82 A0 in code page 932 and becomes 0xA082.
  uint16_t code(const char* c) { return uint16_t(uint8_t(c[0]) | uint8_t(c[1]) << 8); }
  vg_font* font_;
};

}  // namespace

TEST_F(GlyphListTest, CellsFollowLinesAndColumns) {
  struct Case {
    const char* list;
    const char* ch;
    int found, line, column;
  } cases[] = {
      {"あい\r\nうえ\r\n", "あ", 0, 0, 0},  // the first cell reads as absent
      {"あい\r\nうえ\r\n", "い", 1, 0, 1},
      {"あい\r\nうえ\r\n", "う", 1, 1, 0},
      {"あい\r\nうえ\r\n", "え", 1, 1, 1},
      {"あい\nうえ", "う", 1, 0, 2},        // LF alone ends no line
      {"あい\rう", "う", 1, 1, 0},          // CR alone does
      {"あAい 1う", "う", 1, 0, 2},         // ASCII takes no column
      {"あいい\r\n", "い", 1, 0, 2},        // a later copy overwrites
      {"あい\x82", "い", 1, 0, 1},          // a lead byte at the end is dropped
      {"あい", "か", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Maps stay with the font once built, so each case has to drop them and the archive before new
    // lists are read. Releasing also clears used, which is set again below, while the cell sizes
    // are kept.
    vg_font_free_all();
    cls_filectrl_reset();
    cls_filectrl_init();
    font_->used = 1;
    pages({c.list});
    vg_glyph g;
    ASSERT_EQ(vg_font_get(font_, &g, code(c.ch)), c.found) << c.ch;
    if (!c.found) {
      // A failed lookup promises only that found is 0, so the other fields are not compared.
      EXPECT_EQ(g.found, 0);
      continue;
    }
    EXPECT_EQ(g.x, c.column * 20);
    EXPECT_EQ(g.y, c.line * 30);
    EXPECT_EQ(g.w, 18);
    EXPECT_EQ(g.code, code(c.ch));
    EXPECT_EQ(g.tex, nullptr) << "a picture that does not load leaves the page without one";
  }
}

TEST_F(GlyphListTest, TheFirstPageThatHoldsACharacterWins) {
  pages({"　い\r\n", "　うい\r\n"});
  vg_glyph g;
  ASSERT_EQ(vg_font_get(font_, &g, code("い")), 1);
  // い is in column 1 of the first page and column 2 of the second, so 20 shows that the first page
  // was used; the second would give 40.
  EXPECT_EQ(g.x, 20);
  ASSERT_EQ(vg_font_get(font_, &g, code("う")), 1);
  EXPECT_EQ(g.x, 20) << "found on the second page";
  EXPECT_NE(font_->page[0].map, nullptr);
  EXPECT_STREQ(mem_find(font_->page[0].map)->tag, "vg_font");
}

TEST_F(GlyphListTest, MissingListsNullFontsAndFreedFontsFindNothing) {
  pages({"　い\r\n"});
  // Changed before the first lookup, while the list has not been read yet.
  std::snprintf(font_->page[0].list_label, 64, "DID_NONE_TXT");
  vg_glyph g;
  // Set to 1 so that the 0 below shows the failed lookup wrote it.
  g.found = 1;
  EXPECT_EQ(vg_font_get(font_, &g, code("い")), 0);
  EXPECT_EQ(g.found, 0);
  EXPECT_NE(font_->page[0].map, nullptr) << "the map is built, empty";

  vg_font_set();
  // vg_font_set leaves vg_font_ex null, so this is the lookup with a null font.
  EXPECT_EQ(vg_font_get(vg_font_ex, &g, code("い")), 0);
  vg_font_free_all();
  // The pointer still leads to its record in the table, but the record is no longer in use. The
  // lookup finds nothing and, as the last check shows, builds no map.
  EXPECT_EQ(vg_font_get(vg_font20w, &g, code("い")), 0);
  for (const vg_font& f : vg_font_tbl) EXPECT_EQ(f.used, 0);
  EXPECT_EQ(vg_font20w->page[0].map, nullptr);
}

TEST(VgFontSet, FourFontsAndTheirPages) {
  // The table is global and may hold fonts from an earlier test. No archive is booted here, since
  // defining the fonts reads no data.
  std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
  vg_font_set();
  struct Case {
    vg_font* font;
    // The numbers need not agree with the font's name: vg_font24 has size 26 with cells and glyphs
    // of 25.
    int size, glyph, cell_w, cell_h, pages;
    const char* first_pic;
    const char* last_list;
  } cases[] = {
      {vg_font20w, 20, 21, 21, 22, 2, "CID_FONT20W_A_DAT", "DID_FONT20W_B_TXT"},
      {vg_font14, 14, 14, 16, 16, 1, "CID_FONT14_DAT", "DID_FONT14_TXT"},
      {vg_font24, 26, 25, 25, 25, 2, "CID_FONT24A_DAT", "DID_FONT24B_TXT"},
      {vg_font20k, 20, 21, 21, 22, 2, "CID_FONT20K_A_DAT", "DID_FONT20K_B_TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_pic);
    EXPECT_EQ(c.font->used, 1);
    EXPECT_EQ(c.font->size, c.size);
    EXPECT_EQ(c.font->glyph_w, c.glyph);
    EXPECT_EQ(c.font->cell_w, c.cell_w);
    EXPECT_EQ(c.font->cell_h, c.cell_h);
    int defined = 0;
    // defined is 0 or 1 for a page, so the sum is the number of pages.
    for (const vg_font_page& p : c.font->page) defined += p.defined;
    EXPECT_EQ(defined, c.pages);
    EXPECT_STREQ(c.font->page[0].pic_label, c.first_pic);
    EXPECT_STREQ(c.font->page[c.pages - 1].list_label, c.last_list);
    EXPECT_EQ(c.font->page[0].map, nullptr);
  }
  EXPECT_EQ(vg_font_ex, nullptr);
  for (int i = 4; i < kVgFonts; ++i) EXPECT_EQ(vg_font_tbl[i].used, 0);
}

// Every character of a game text is on every font's pages, each in its own cell.
TEST(BuiltFonts, HoldTheGameTexts) {
  // The boot looks for its files in the current folder, so the test moves into the game data and
  // goes back at the end.
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(QM_GAME_DATA_DIR);
  cls_filectrl_init();
  ASSERT_GE(cls_filectrl_boot(), 0);
  mes_dat_init();
  std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
  vg_font_set();
  const char* text = mes_line(mes_key_index("SETU_RULE"), 0);
  // Makes sure that the loop below has characters to check; an empty text would pass without
  // testing anything.
  ASSERT_GT(std::strlen(text), 10u);
  for (vg_font* f : {vg_font20w, vg_font14, vg_font24, vg_font20k}) {
    for (vg_font_page& p : f->page) vg_font_map_load(&p);
    // Steps two bytes at a time, so the text must consist of two-byte characters only; a single
    // ASCII byte would shift every pair after it.
    for (const char* c = text; c[0] && c[1]; c += 2) {
      vg_glyph g;
      uint16_t code = uint16_t(uint8_t(c[0]) | uint8_t(c[1]) << 8);
      EXPECT_EQ(vg_font_get(f, &g, code), 1) << f->page[0].pic_label << " " << std::hex << code;
    }
    vg_glyph a, b;
    const char* mj = "麻雀";
    ASSERT_EQ(vg_font_get(f, &a, uint16_t(uint8_t(mj[0]) | uint8_t(mj[1]) << 8)), 1);
    ASSERT_EQ(vg_font_get(f, &b, uint16_t(uint8_t(mj[2]) | uint8_t(mj[3]) << 8)), 1);
    // The texture is compared too because two pages use the same cell positions, and equal x and y
    // on different pages are still different glyphs.
    EXPECT_TRUE(a.x != b.x || a.y != b.y || a.tex != b.tex);
  }
  vg_font_free_all();
  mes_dat_reset();
  cls_filectrl_reset();
  std::filesystem::current_path(old);
}
