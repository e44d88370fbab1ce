/*
 * Checks the conversion of packed pictures into 32-bit TGA images by encoding generated pictures
 * with the data tool's writer and decoding them again. Most tests go through encode and then
 * decode, which also checks the TGA header, trailer and block size before it frees the result.
 * Single planes are decoded directly where the run-length coding or its damage is the subject. The
 * last tests patch or cut a good container and expect a refusal, in one test together with the
 * message box it raises.
 */
#include "base/texfile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/mem.h"
#include "mkdata/texfile_write.h"
#include "platform/msgbox.h"

using qmtool::Bytes;
using qmtool::Image;
using qmtool::TexfileOptions;

namespace {

// A picture whose every pixel differs, with some transparent pixels.
Image test_image(int w, int h, int x, int y, bool few_colours = false) {
  Image img;
  img.width = w, img.height = h, img.x_ofs = x, img.y_ofs = y;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Alpha is 0 wherever i + j divides by 5, so the top-left pixel is transparent; elsewhere it
      // runs from 200 to 249 and is never fully opaque. With few_colours red depends only on the
      // column and green only on the row, which keeps small pictures within a 256-entry palette.
      uint8_t r = uint8_t(few_colours ? (i * 40) : i * 7 + j), g = uint8_t(few_colours ? j * 50 : j * 13),
              b = uint8_t(few_colours ? 90 : i ^ j), a = uint8_t((i + j) % 5 == 0 ? 0 : 200 + (i % 50));
      img.rgba.insert(img.rgba.end(), {r, g, b, a});
    }
  return img;
}

Bytes encode(const Image& img, TexfileOptions opt) {
  Bytes out;
  std::string err;
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns one.
  EXPECT_TRUE(qmtool::texfile_write(img, opt, out, err)) << err;
  return out;
}

struct Tga {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // B G R A
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

// Returns false and leaves out untouched when the conversion refuses the data. Otherwise the
// pixels are copied and the converted block is freed here, so callers own nothing. The offset
// pointers may be null.
bool decode(const Bytes& data, Tga& out, int32_t* xo = nullptr, int32_t* yo = nullptr) {
  uint8_t* t = texfile_to_tga(data.data(), uint32_t(data.size()), xo, yo);
  if (!t) return false;
  out.w = t[12] | t[13] << 8;
  out.h = t[14] | t[15] << 8;
  // The block must be exactly as large as the image needs, so that the trailer check below,
  // counted from the end, looks at the right bytes.
  EXPECT_EQ(mem_find(t)->size, tga_size(out.w, out.h));
  EXPECT_EQ(t[2], 2);
  EXPECT_EQ(t[16], 32);
  EXPECT_EQ(t[17], 0x20);
  EXPECT_EQ(std::memcmp(t + tga_size(out.w, out.h) - 20, "TRUEVISION-TARGA", 16), 0);
  out.px.assign(t + 18, t + 18 + size_t(out.w) * size_t(out.h) * 4);
  mem_free(t);
  return true;
}

}  // namespace

TEST(Texfile, SizePow2) {
  // Sizes below 8 come back unchanged, even 6, which is no power of two. From 8 on the next power
  // is taken, and a power stays as it is.
  const int cases[][2] = {{0, 0}, {6, 6}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {300, 512}, {2048, 2048}, {2049, 4096}};
  for (const auto& c : cases) EXPECT_EQ(tex_size_pow2(c[0]), c[1]) << c[0];
}

TEST(Texfile, RoundTripEveryKindAndCoding) {
  struct Case {
    int kind;
    bool rle, interleaved;
    int w, h, x, y;
  } cases[] = {
      {5, true, false, 9, 5, 0, 0},  {5, false, false, 9, 5, 0, 0}, {5, true, false, 13, 7, 20, 10},
      {5, false, false, 13, 7, 3, 1}, {4, true, false, 10, 6, 0, 0}, {4, false, false, 10, 6, 5, 2},
      {4, false, true, 11, 3, 2, 4}, {2, true, false, 10, 4, 0, 0}, {2, false, false, 7, 3, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " rle " << c.rle << " " << c.w << "x" << c.h);
    Image img = test_image(c.w, c.h, c.x, c.y, c.kind == 2);
    Tga tga;
    // Started at -1 so that a result of 0 shows the offset was really written.
    int32_t xo = -1, yo = -1;
    ASSERT_TRUE(decode(encode(img, {c.kind, c.rle, c.interleaved}), tga, &xo, &yo));
    // Kinds 4 and 5 are placed at their offset in a padded image: 13 x 7 at 20, 10 needs 33 x 17
    // and gives 64 x 32. Kind 2 keeps its own size and ignores the offset, so 7 x 3 at 6, 6 stays
    // 7 x 3.
    bool padded = c.kind != 2;
    int ox = padded ? c.x : 0, oy = padded ? c.y : 0;
    EXPECT_EQ(tga.w, padded ? tex_size_pow2(c.w + c.x) : c.w);
    EXPECT_EQ(tga.h, padded ? tex_size_pow2(c.h + c.y) : c.h);
    EXPECT_EQ(xo, c.kind == 4 ? c.x : 0);
    EXPECT_EQ(yo, c.kind == 4 ? c.y : 0);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const uint8_t* s = &img.rgba[(size_t(y) * size_t(c.w) + size_t(x)) * 4];
        const uint8_t* d = tga.at(ox + x, oy + y);
        // Kind 4 does not carry the source alpha and comes back opaque; the other kinds return the
        // alpha they were given.
        uint8_t want_a = c.kind == 4 ? 255 : s[3];
        bool clear = c.kind == 2 && s[3] == 0;  // palette entries with alpha 0 are all 0
        // The source is stored as R G B A and the TGA as B G R A, so the first and third bytes
        // change places.
        ASSERT_EQ(d[0], clear ? 0 : s[2]) << x << "," << y;
        ASSERT_EQ(d[1], clear ? 0 : s[1]);
        ASSERT_EQ(d[2], clear ? 0 : s[0]);
        ASSERT_EQ(d[3], clear ? 0 : want_a);
      }
    if (padded && c.y > 0) {
      EXPECT_EQ(tga.at(ox, oy - 1)[3], 0);  // transparent above the picture
    }
  }
}

TEST(Texfile, PaddedPicturesSitAtTheirOffset) {
  Tga tga;
  int32_t xo = 0, yo = 0;
  Image a = test_image(300, 200, 20, 10);
  // The generator makes this pixel transparent, and then it could not be told from the padding
  // around it.
  a.rgba[3] = 255;  // the top-left pixel is opaque
  ASSERT_TRUE(decode(encode(a, {5, true, false}), tga, &xo, &yo));
  // 300 + 20 = 320 rounds up to 512, and 200 + 10 = 210 to 256.
  EXPECT_EQ(tga.w, 512);
  EXPECT_EQ(tga.h, 256);
  EXPECT_EQ(tga.at(20, 10)[3], 255);
  EXPECT_EQ(tga.at(19, 10)[3], 0);
  EXPECT_EQ(tga.at(20, 9)[3], 0);
  EXPECT_EQ(xo, 0);
  EXPECT_EQ(yo, 0);

  ASSERT_TRUE(decode(encode(test_image(640, 480, 0, 0), {4, true, false}), tga, &xo, &yo));
  EXPECT_EQ(tga.w, 1024);
  EXPECT_EQ(tga.h, 512);
  EXPECT_EQ(tga.at(639, 479)[3], 255);
  EXPECT_EQ(tga.at(640, 0)[3], 0);
  EXPECT_EQ(tga.at(0, 480)[3], 0);
}

TEST(Texfile, RunLengthRows) {
  struct Case {
    // A code up to 0x7F is followed by code + 1 single bytes, so 0x02 takes three. A higher code
    // repeats the next byte 257 - code times: 0xFE gives 3 and 0x81 gives 128.
    Bytes coded, pixels;  // the pixels of an 8-wide row
  } cases[] = {
      {{0xFE, 0x07}, {7, 7, 7, 0, 0, 0, 0, 0}},
      {{0x02, 0x01, 0x02, 0x03}, {1, 2, 3, 0, 0, 0, 0, 0}},
      {{0x00, 0x09, 0x81, 0x05}, {9, 5, 5, 5, 5, 5, 5, 5}},  // 128 fives, cut at the row end
  };
  for (const Case& c : cases) {
    // Two bytes, 0 and 1, come before the count table, which holds the coded length of each row as
    // 16 bits with the high byte first; here there is one row.
    Bytes plane = {0, 1, 0, uint8_t(c.coded.size())};
    plane.insert(plane.end(), c.coded.begin(), c.coded.end());
    Bytes px(8, 0);
    texfile_plane_decode(px.data(), 1, 0, plane.data(), uint32_t(plane.size()), 8, 1, 8, 1, 0, 0);
    EXPECT_EQ(px, c.pixels);
  }
  // The writer's coding reads back through the same rows.
  Bytes row;
  // The 140 equal bytes exceed the 128 that one code can repeat, so the writer has to split the
  // run; the bytes after them hardly repeat.
  for (int i = 0; i < 300; ++i) row.push_back(uint8_t(i < 140 ? 4 : i * 3));
  Bytes coded = qmtool::rle_encode_row(row.data(), row.size());
  Bytes plane = {0, 1, uint8_t(coded.size() >> 8), uint8_t(coded.size())};
  plane.insert(plane.end(), coded.begin(), coded.end());
  std::vector<uint8_t> px(300, 0);
  texfile_plane_decode(px.data(), 1, 0, plane.data(), uint32_t(plane.size()), 300, 1, 300, 1, 0, 0);
  EXPECT_EQ(Bytes(px.begin(), px.end()), row);
}

TEST(Texfile, DamagedPlanesLeaveZeros) {
  std::vector<uint8_t> px(4, 0);
  // A row that consumes more than its count stops the plane.
  Bytes over = {0, 1, 0, 2, 0x05, 0x01};
  texfile_plane_decode(px.data(), 1, 0, over.data(), uint32_t(over.size()), 4, 1, 4, 1, 0, 0);
  EXPECT_EQ(px, std::vector<uint8_t>(4, 0));
  // A count table that cannot account for the plane size.
  Bytes table = {0, 1, 0, 9, 0x00, 0x01};
  texfile_plane_decode(px.data(), 1, 0, table.data(), uint32_t(table.size()), 4, 1, 4, 1, 0, 0);
  EXPECT_EQ(px, std::vector<uint8_t>(4, 0));
}

TEST(Texfile, RefusesDataThatDoesNotFit) {
  Bytes good = encode(test_image(9, 5, 2, 3), {5, true, false});
  // Overwrites four bytes in a fresh copy, so each case has a single damaged field.
  auto patched = [&](size_t at, uint32_t v) {
    Bytes b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  // The image record starts at byte 32; the positions below are counted from there, except those
  // in the directory at 20 and 24.
  const size_t rec = 32;
  Tga tga;
  EXPECT_TRUE(decode(good, tga));
  Bytes no_tag = good;
  no_tag[0] = 'X';
  EXPECT_FALSE(decode(no_tag, tga));
  EXPECT_FALSE(decode(patched(rec + 4, 2), tga));                 // version
  EXPECT_FALSE(decode(patched(rec + 36, uint32_t(-1)), tga));     // negative offset
  // The picture has an x offset of 2, so 4095 + 2 = 4097 is just above the limit.
  EXPECT_FALSE(decode(patched(rec + 28, 4095), tga));             // width + offset above 4096
  EXPECT_FALSE(decode(patched(rec + 32, 0x7FFFFFFF), tga));       // height
  EXPECT_FALSE(decode(patched(rec + 72, 0xFFFFFF00u), tga));      // plane offset past the data
  EXPECT_FALSE(decode(patched(rec + 88 + 4, 0x10000), tga));      // plane size past the data
  EXPECT_FALSE(decode(patched(20, 0xFFFFFFFEu), tga));            // directory
  EXPECT_FALSE(decode(patched(24, uint32_t(good.size())), tga));  // image record
  Bytes pal = encode(test_image(9, 5, 0, 0, true), {2, true, false});
  std::memcpy(&pal[rec + 104], "\xF0\xFF\x00\x00", 4);
  EXPECT_FALSE(decode(pal, tga));  // palette past the data
  // Every truncation of a good container is refused or decoded, never read past.
  for (size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + long(n));
    // The result is ignored because a cut may be refused or still decode; when it decodes, the
    // checks inside decode apply.
    decode(cut, tga);
  }
}

// The conversion's reports are boxes titled "TEST"; a
// wrong version and damaged sizes are refused without one.
TEST(Texfile, ReportsAreBoxesOverTheMainWindow) {
  msgbox_set_automatic(true);
  const size_t rec = 32;
  Bytes good = encode(test_image(9, 5, 2, 3), {5, true, false});
  Bytes no_tag = good, old = good, wide = good;
  no_tag[0] = 'X';
  old[rec + 4] = 2;
  std::memcpy(&wide[rec + 28], "\xFF\x0F\x00\x00", 4);
  // Interleaved palette pictures are not decoded: the image comes back empty.
  Bytes pal = encode(test_image(10, 4, 0, 0, true), {2, true, false});
  // The conversion still succeeds for this picture: it reports through a box and returns an image
  // whose bytes are all 0, alpha included.
  pal[rec + 48] = 0;
  const struct {
    const Bytes* data;
    bool converted;
    const char* box;  // null: no box
  } cases[] = {{&good, true, nullptr}, {&no_tag, false, "no texfile err"}, {&old, false, nullptr},
               {&wide, false, nullptr}, {&pal, true, "cg;pal256"}};
  for (const auto& c : cases) {
    // Cleared for each case, so the single box expected below belongs to this conversion.
    msgbox_history_clear();
    Tga tga;
    EXPECT_EQ(decode(*c.data, tga), c.converted) << (c.box ? c.box : "");
    if (!c.box) {
      EXPECT_TRUE(msgbox_history().empty());
      continue;
    }
    ASSERT_EQ(msgbox_history().size(), 1u) << c.box;
    EXPECT_EQ(msgbox_history()[0].caption, "TEST");
    EXPECT_EQ(msgbox_history()[0].text, c.box);
    EXPECT_EQ(msgbox_history()[0].type, MB_OK);
    if (c.converted) {
      EXPECT_EQ(tga.px, std::vector<uint8_t>(tga.px.size(), 0));
    }
  }
  msgbox_history_clear();
  msgbox_set_automatic(false);
}
