// The texture registry: its two ranges, pictures by label, render targets
// and sized textures, event pictures with their variants.
#include "base/tex.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/evt_cg.h"
#include "base/mem.h"
#include "framework/CTexture.h"
#include "gfx_fixture.h"
#include "platform/d3dx_image.h"

using qmtool::Bytes;

namespace {

// Exercises the record table alone, with no device or archive. Each test starts from an
// initialised table and releases its records afterwards.
class TexTable : public ::testing::Test {
 protected:
  void SetUp() override { tex_init(); }
  void TearDown() override { tex_free_all(); }
};

// Makes a solid opaque green PNG by saving it to p.png in the current folder and reading the file
// back, so the archive entry holds a real encoded file.
Bytes png_bytes(uint32_t w, uint32_t h) {
  GfxPixels px;
  px.allocate(D3DFMT_A8R8G8B8, w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) px.set(x, y, 0xFF00FF00u);
  EXPECT_TRUE(gfx_save_png(px, "p.png"));
  std::ifstream in("p.png", std::ios::binary);
  // The stream buffer iterators take every byte as it is; formatted reading would drop those that
  // look like white space.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 32-bit TGA header and w x h pixels of one B G R A value.
Bytes tga(int w, int h, uint32_t bgra) {
  // The 18 header bytes and the 28 after the pixels make up the 46 that tga_size adds to the pixel
  // data. Width and height are written to one byte each, so sides must stay below 256.
  Bytes t(18 + size_t(w) * size_t(h) * 4 + 28, 0);
  // Type 2 is uncompressed true colour, 32 the bits per pixel, and 0x20 puts the first row at the
  // top.
  t[2] = 2, t[12] = uint8_t(w), t[14] = uint8_t(h), t[16] = 32, t[17] = 0x20;
  // The highest byte is written first, so 0x10203040 becomes B 10, G 20, R 30, A 40.
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 4; ++c) t[18 + size_t(i) * 4 + size_t(c)] = uint8_t(bgra >> (24 - 8 * c));
  return t;
}

}  // namespace

TEST_F(TexTable, TwoRangesEachExhaustedOnItsOwn) {
  for (int i = kTexFileFirst; i <= kTexFileLast; ++i) {
    tex_rec* t = tex_entry(0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->id, i);
    EXPECT_STREQ(t->name, "create");
  }
  EXPECT_EQ(tex_entry(0), nullptr) << "575 file records at most";
  tex_rec* target = tex_entry(1);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->id, kTexTargetFirst);
  // The 575 file records and one target. Records 0 and 576 are still free, as checked below.
  EXPECT_EQ(tex_count, 576);
  EXPECT_EQ(tex_tbl[0].used, 0);
  EXPECT_EQ(tex_tbl[576].used, 0);

  // The file cursor stands past 575: a freed record is found by wrapping.
  tex_free(&tex_tbl[40]);
  EXPECT_EQ(tex_entry(0), &tex_tbl[40]);
  // One target was taken above, so the loop starts one later; together they fill the 191 target
  // records.
  for (int i = kTexTargetFirst + 1; i <= kTexTargetLast; ++i) ASSERT_NE(tex_entry(1), nullptr);
  EXPECT_EQ(tex_entry(1), nullptr);
  EXPECT_EQ(tex_count, 575 + 191);
}

TEST_F(TexTable, FreeIsHarmlessOnNullFreeAndTwice) {
  tex_rec* t = tex_entry(0);
  tex_free(nullptr);
  // Releasing a record that was never taken must not lower the count, or it would no longer match
  // the records in use.
  tex_free(&tex_tbl[300]);  // never taken
  EXPECT_EQ(tex_count, 1);
  tex_free(t);
  tex_free(t);
  EXPECT_EQ(tex_count, 0);
  EXPECT_EQ(t->used, 0);
}

TEST(TgaImage, AlphaCopyAndSize) {
  Bytes dst = tga(4, 2, 0x10203040u);
  Bytes src = tga(2, 3, 0xAABBCCFFu);   // opaque, one row more than the destination
  // This is the alpha byte of the second pixel. With 254 the pixel is left out, while its
  // neighbours with 255 are copied.
  src[18 + 4 + 3] = 254;                // pixel (1, 0) not quite opaque
  // The images overlap in 2 x 2 pixels. Columns 2 and 3 of the destination keep their values, and
  // the third source row has nowhere to go.
  tga_alpha_copy(dst.data(), src.data());
  auto at = [&](int x, int y) { return &dst[18 + (size_t(y) * 4 + size_t(x)) * 4]; };
  EXPECT_EQ(std::memcmp(at(0, 0), "\xAA\xBB\xCC\x40", 4), 0) << "colour copied, alpha kept";
  EXPECT_EQ(std::memcmp(at(1, 0), "\x10\x20\x30\x40", 4), 0);
  EXPECT_EQ(std::memcmp(at(1, 1), "\xAA\xBB\xCC\x40", 4), 0);
  EXPECT_EQ(std::memcmp(at(2, 1), "\x10\x20\x30\x40", 4), 0) << "outside the source";

  // Eight pixels take 8, 24 or 32 bytes plus 46. At a depth of 16 no pixel bytes are counted, so
  // only the 46 remain.
  struct Case {
    int depth;
    uint32_t size;
  } cases[] = {{8, 4 * 2 + 46}, {24, 4 * 2 * 3 + 46}, {32, 4 * 2 * 4 + 46}, {16, 46}};
  for (const Case& c : cases) {
    dst[16] = uint8_t(c.depth);
    EXPECT_EQ(tga_size(dst.data()), c.size) << c.depth;
  }
}

class TexLoad : public GfxTest {};

TEST_F(TexLoad, PicturesByLabel) {
  Bytes bad = picture(20, 10, 5);
  bad.resize(40);  // the tag without its image record
  archive("P.DAT", {{"CID_K4", picture(20, 10, 4, 3, 5)},
                    {"CID_K5", picture(20, 10, 5, 3, 5)},
                    {"CID_PNG", png_bytes(12, 6)},
                    {"CID_BAD", bad},
                    {"DID_TEXT", Bytes(40, 'x')}});
  boot({"P.DAT"});
  // A 20 x 10 picture at offset 3, 5 needs 23 x 15 and is padded to 32 x 16. The first kind
  // reports the offset in the record, while the second has the picture already moved and reports
  // 0, 0.
  struct Case {
    const char* label;
    bool record, texture;
    int32_t w, h, xo, yo;
  } cases[] = {
      {"CID_K4", true, true, 32, 16, 3, 5},  // the image padded to powers of two; offsets kept
      {"CID_K5", true, true, 32, 16, 0, 0},  // offsets inside the image
      {"CID_PNG", true, true, 12, 6, 0, 0},  // loaded as it stands
      {"CID_BAD", false, false, 0, 0, 0, 0},
      {"DID_TEXT", true, false, 0, 0, 0, 0},  // no picture: a record without texture
      {"CID_NONE", false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t blocks = mem_count();
    int32_t count = tex_count;
    // Cleared for each case so that the 10 checked below comes from this load. It is expected even
    // for CID_BAD, which is found but gives no record; the label that does not exist is left out
    // of the check.
    g_app_state.clock_reset_request = 0;
    tex_rec* t = tex_load(c.label);
    EXPECT_EQ(mem_count(), blocks) << c.label << ": the entry and the image are freed";
    EXPECT_EQ(t != nullptr, c.record) << c.label;
    EXPECT_EQ(tex_count, count + (c.record ? 1 : 0)) << c.label;
    if (std::strcmp(c.label, "CID_NONE") != 0) { EXPECT_EQ(g_app_state.clock_reset_request, 10) << c.label; }
    if (!t) continue;
    EXPECT_STREQ(t->name, c.label);
    EXPECT_EQ(t->texture != nullptr, c.texture) << c.label;
    EXPECT_EQ(t->width, c.w) << c.label;
    EXPECT_EQ(t->height, c.h) << c.label;
    EXPECT_EQ(t->x_ofs, c.xo) << c.label;
    EXPECT_EQ(t->y_ofs, c.yo) << c.label;
    EXPECT_LT(t->id, kTexFileLast + 1);
  }
}

TEST_F(TexLoad, FullFileRangeRefusesPicturesAndKeepsTargetsApart) {
  archive("P.DAT", {{"CID_A", picture(8, 8, 5)}});
  boot({"P.DAT"});
  // Takes all file records, so the load and the screen copy both fail. The count must stay at 575:
  // neither may fall back on a target record, and no memory block may be left behind.
  for (int i = kTexFileFirst; i <= kTexFileLast; ++i) tex_entry(0);
  uint32_t blocks = mem_count();
  EXPECT_EQ(tex_load("CID_A"), nullptr);
  EXPECT_EQ(tex_screen_copy(), nullptr);
  EXPECT_EQ(mem_count(), blocks);
  EXPECT_EQ(tex_count, kTexFileLast);
}

TEST_F(TexLoad, TargetsAndSizedTexturesAreSquarePowersOfTwo) {
  // The longer side decides for both: 1280 rounds up to 2048, so the target is 2048 x 2048. In the
  // same way 100 x 30 becomes 128 x 128 below.
  tex_rec* t = tex_target_make(1280, 720, "r_test");
  ASSERT_NE(t, nullptr);
  EXPECT_GE(t->id, kTexTargetFirst);
  EXPECT_EQ(t->target, 1);
  EXPECT_STREQ(t->name, "r_test");
  EXPECT_EQ(t->width, 2048);
  EXPECT_EQ(t->height, 2048);
  ASSERT_NE(t->texture, nullptr);
  EXPECT_EQ(t->texture->GetWidth(), 2048u);

  tex_rec* m = tex_entry(0);
  tex_make_size(m, 100, 30);
  EXPECT_STREQ(m->name, "make_size");
  EXPECT_EQ(m->width, 128);
  EXPECT_EQ(m->height, 128);
  ASSERT_NE(m->texture, nullptr);

  // Where the device wants square textures only, the sizes go through as
  // asked and the texture manager rounds each side on its own.
  g_adapter_info.caps.square_only = 1;
  // The record now keeps 1280 x 720 while the texture itself is larger, 720 being rounded up to
  // 1024. Code that needs the real size must ask the texture.
  tex_rec* s = tex_target_make(1280, 720, "r_square");
  EXPECT_EQ(s->width, 1280);
  EXPECT_EQ(s->height, 720);
  ASSERT_NE(s->texture, nullptr);
  EXPECT_EQ(s->texture->GetHeight(), 1024u);
  // The capabilities are global, so the flag is put back for the tests that follow.
  g_adapter_info.caps.square_only = 0;
}

TEST_F(TexLoad, EventPictureWithDownloadAndMosaicVariants) {
  // A red picture; its mosaic covers the left half with opaque blue.
  qmtool::Image half;
  half.width = 8, half.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) half.rgba.insert(half.rgba.end(), {0, 0, 255, uint8_t(x < 4 ? 255 : 0)});
  Bytes mosaic;
  std::string err;
  ASSERT_TRUE(qmtool::texfile_write(half, qmtool::TexfileOptions{}, mosaic, err)) << err;
  archive("E.DAT", {{"CID_EV", picture(8, 8, 5, 0, 0, 0xFF0000FFu)},
                    {"CID_EV_M", mosaic},
                    {"CID_EV2", picture(8, 8, 5, 0, 0, 0xFF0000FFu)},
                    {"CID_EV2_DL", picture(16, 8, 5, 0, 0, 0x00FF00FFu)}});
  // Written now but not named in the first boot, so its entries cannot be found until the second
  // one.
  archive("DL.DAT", {{"DID_DL", Bytes(4, 0)}, {"CID_EV_M", mosaic}});
  boot({"E.DAT"});

  // This global label is the input of both sys_moz_chk and tex_load_cg, so it has to be set before
  // either is called.
  std::snprintf(evt_cg_label, sizeof evt_cg_label, "CID_EV");
  char out[kMozLabelSize];
  EXPECT_EQ(sys_moz_chk(out), 1);
  EXPECT_STREQ(out, "CID_EV_M");
  tex_rec* t = tex_load_cg();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->texture, nullptr);
  EXPECT_STREQ(t->name, "CID_EV");
  // The mask drops alpha. Pixel 1 lies in the opaque left half of the mosaic and turns blue; pixel
  // 6 lies in the transparent half and stays red.
  EXPECT_EQ(pixel(t->texture, 1, 1) & 0xFFFFFF, 0x0000FFu) << "mosaic pasted where it is opaque";
  EXPECT_EQ(pixel(t->texture, 6, 1) & 0xFFFFFF, 0xFF0000u);

  std::snprintf(evt_cg_label, sizeof evt_cg_label, "CID_EV2");
  tex_rec* dl = tex_load_cg();
  ASSERT_NE(dl, nullptr);
  // The _DL picture replaces the base one entirely: the record carries its label and its width of
  // 16 instead of 8.
  EXPECT_STREQ(dl->name, "CID_EV2_DL");
  EXPECT_EQ(dl->width, 16);

  // With any download label present the mosaic is never looked for.
  cls_filectrl_reset();
  cls_filectrl_init();
  boot({"E.DAT", "DL.DAT"});
  EXPECT_EQ(dl_data_chk(), 1);
  std::snprintf(evt_cg_label, sizeof evt_cg_label, "CID_EV");
  // The mosaic is now in both archives, yet it is not reported, and pixel 1 below stays red.
  // CID_EV2_DL did not have this effect in the first boot, where the mosaic was still found.
  EXPECT_EQ(sys_moz_chk(out), 0);
  tex_rec* plain = tex_load_cg();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(pixel(plain->texture, 1, 1) & 0xFFFFFF, 0xFF0000u);
  std::memset(evt_cg_label, 0, sizeof evt_cg_label);
}
