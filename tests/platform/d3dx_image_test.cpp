// Image decoding of every container, truncated files, the triangle filter
// and PNG saving.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/d3dx_image.h"

namespace {

// A path that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Writes little-endian and overwrites in place, so the vector must already reach past the field.
// Bits above the low 16 are dropped.
void put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// A 3x2 picture with distinct pixels, alpha 0x80 on the last.
const uint32_t kPicture[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0x80123456u};

// Goes through the program's own PNG writer, so the decoding test is also a round trip of that
// writer. The process id in the name keeps test processes running at the same time from sharing
// the file.
std::vector<uint8_t> png_file() {
  GfxPixels px;
  px.allocate(D3DFMT_A8R8G8B8, 3, 2);
  for (int i = 0; i < 6; ++i) px.set(uint32_t(i % 3), uint32_t(i / 3), kPicture[i]);
  std::string path = ::testing::TempDir() + "qm_d3dx_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(gfx_save_png(px, path.c_str()));
  auto bytes = read_file(path);
  std::remove(path.c_str());
  return bytes;
}

std::vector<uint8_t> bmp_file() {  // 24-bit, bottom-up, rows padded to 4
  // 54 bytes are the 14-byte file header and the 40-byte info header. A row of three pixels is 9
  // bytes, padded to 12.
  std::vector<uint8_t> v(54 + 12 * 2, 0);
  v[0] = 'B';
  v[1] = 'M';
  put32(v, 10, 54);
  put32(v, 14, 40);
  put32(v, 18, 3);
  put32(v, 22, 2);
  put16(v, 26, 1);
  put16(v, 28, 24);
  for (int i = 0; i < 6; ++i) {
    int x = i % 3, y = i / 3;
    // Rows are stored from the bottom up: pixel 0 at the top left lands at 54 + 12 = 66, while
    // pixel 3, the start of the lower row, lands at 54.
    size_t at = 54 + size_t(1 - y) * 12 + size_t(x) * 3;
    v[at] = uint8_t(kPicture[i]);
    v[at + 1] = uint8_t(kPicture[i] >> 8);
    v[at + 2] = uint8_t(kPicture[i] >> 16);
  }
  return v;
}

// The header claims six pixels but the data holds a run of only two. The file is left short on
// purpose, and the caller appends the rest when it wants a whole picture.
std::vector<uint8_t> tga_rle_file() {  // 32-bit RLE, top-down
  std::vector<uint8_t> v(18, 0);
  v[2] = 10;
  put16(v, 12, 3);
  put16(v, 14, 2);
  v[16] = 32;
  v[17] = 0x20 | 8;
  auto px = [&](uint32_t c) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(c >> (8 * i)));
  };
  // The top bit marks a run and the low seven bits hold its length less one, so 1 stands for two
  // pixels.
  v.push_back(0x80 | 1);  // a run of two red pixels
  px(kPicture[0]);
  return v;
}

std::vector<uint8_t> dds_file() {
  std::vector<uint8_t> v(128 + 6 * 4, 0);
  v[0] = 'D', v[1] = 'D', v[2] = 'S', v[3] = ' ';
  put32(v, 4, 124);
  put32(v, 12, 2);
  put32(v, 16, 3);
  put32(v, 76, 32);
  put32(v, 80, 0x41);
  put32(v, 88, 32);
  // The four masks describe the same layout as kPicture, so each pixel can be written as it is
  // with put32.
  put32(v, 92, 0xFF0000);
  put32(v, 96, 0xFF00);
  put32(v, 100, 0xFF);
  put32(v, 104, 0xFF000000u);
  for (int i = 0; i < 6; ++i) put32(v, 128 + size_t(i) * 4, kPicture[i]);
  return v;
}

// Makes a 16x8 picture of one colour, given as 0xRRGGBB. A flat picture survives the lossy coding
// almost unchanged, so the decoded pixels can be compared within a narrow tolerance.
std::vector<uint8_t> jpeg_file(uint32_t color) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = 16;
  c.image_height = 8;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that must be set before this call, and the
  // quality after it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(16 * 3);
  for (int x = 0; x < 16; ++x) {
    row[x * 3] = uint8_t(color >> 16), row[x * 3 + 1] = uint8_t(color >> 8), row[x * 3 + 2] = uint8_t(color);
  }
  while (c.next_scanline < 8) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // libjpeg allocated the output with malloc and jpeg_destroy_compress does not release it. The
  // bytes are copied first and the buffer is freed by hand.
  std::vector<uint8_t> v(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return v;
}

TEST(D3dxImageTest, DecodesEveryContainer) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    D3DXIMAGE_FILEFORMAT kind;
    D3DFORMAT format;
    bool alpha_kept;
  } cases[] = {
      {"png", png_file(), D3DXIFF_PNG, D3DFMT_A8R8G8B8, true},
      {"bmp", bmp_file(), D3DXIFF_BMP, D3DFMT_R8G8B8, false},
      {"dds", dds_file(), D3DXIFF_DDS, D3DFMT_A8R8G8B8, true},
  };
  for (const auto& c : cases) {
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(c.file.data(), UINT(c.file.size()), &info), D3D_OK) << c.name;
    EXPECT_EQ(info.Width, 3u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.ImageFileFormat, c.kind) << c.name;
    EXPECT_EQ(info.Format, c.format) << c.name;
    GfxPixels px;
    ASSERT_EQ(d3dx_decode(c.file.data(), UINT(c.file.size()), &px, &info), D3D_OK) << c.name;
    for (int i = 0; i < 6; ++i) {
      // The 24-bit BMP stores no alpha and must decode as opaque: the last pixel, 0x80123456, is
      // expected as 0xFF123456 there and unchanged from the other two.
      uint32_t want = c.alpha_kept ? kPicture[i] : kPicture[i] | 0xFF000000u;
      EXPECT_EQ(px.get(uint32_t(i % 3), uint32_t(i / 3)), want) << c.name << " pixel " << i;
    }
  }
}

TEST(D3dxImageTest, TgaRunsAndJpeg) {
  auto tga = tga_rle_file();
  // Header says 3x2 but the runs cover only two pixels: refused.
  GfxPixels px;
  EXPECT_EQ(d3dx_decode(tga.data(), UINT(tga.size()), &px, nullptr), D3DXERR_INVALIDDATA);
  // Two pixels from the first run and four from this one make the six of the header. The run
  // starts at the end of the upper row and goes on through the lower one, so runs have to be
  // followed across row ends.
  tga.push_back(0x80 | 3);  // four more red pixels
  for (int i = 0; i < 4; ++i) tga.push_back(uint8_t(kPicture[0] >> (8 * i)));
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(d3dx_decode(tga.data(), UINT(tga.size()), &px, &info), D3D_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
  EXPECT_EQ(px.get(2, 1), kPicture[0]);

  auto jpg = jpeg_file(0x3080C0);
  ASSERT_EQ(d3dx_decode(jpg.data(), UINT(jpg.size()), &px, &info), D3D_OK);
  EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
  uint32_t c = px.get(5, 5);
  // Even at quality 100 the colour conversion and rounding shift a channel slightly, hence the
  // tolerance of 3.
  EXPECT_NEAR(int(c >> 16 & 0xFF), 0x30, 3);
  EXPECT_NEAR(int(c >> 8 & 0xFF), 0x80, 3);
  EXPECT_NEAR(int(c & 0xFF), 0xC0, 3);
}

TEST(D3dxImageTest, TruncatedFilesFailCleanly) {
  for (auto file : {png_file(), bmp_file(), dds_file(), jpeg_file(0xFFFFFF)}) {
    // The cuts fall at half, at three quarters and after 9 bytes, so both damaged headers and
    // missing pixel data are met. The 78-byte BMP, for example, is cut at 39, inside its headers,
    // and at 58, inside its first stored row.
    for (size_t keep : {file.size() / 2, file.size() * 3 / 4, size_t(9)}) {
      GfxPixels px;
      HRESULT hr = d3dx_decode(file.data(), UINT(keep), &px, nullptr);
      EXPECT_TRUE(FAILED(hr)) << "kept " << keep << " of " << file.size();
    }
  }
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  D3DXIMAGE_INFO info;
  EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(junk, sizeof junk, &info), D3DXERR_INVALIDDATA);
}

// A baseline file with a second scan after its first: the library fails
// while it finishes, past the rows already decoded, and the decoder must
// refuse the picture without leaving anything behind (the sanitizer build
// sees a leak or a skipped destructor).
TEST(D3dxImageTest, JpegErrorAfterTheRowsIsRefused) {
  auto jpg = jpeg_file(0x3080C0);
  // Starts past the two-byte start marker and steps from segment to segment. The big-endian length
  // counts its own two bytes but not the marker, so the next segment lies 2 + length further on.
  // The walk stops at 0xDA, the start of the scan.
  size_t sos = 2;
  while (sos + 4 <= jpg.size() && jpg[sos + 1] != 0xDA) sos += 2 + (size_t(jpg[sos + 2]) << 8 | jpg[sos + 3]);
  ASSERT_LT(sos + 4, jpg.size());
  std::vector<uint8_t> header(jpg.begin() + long(sos), jpg.begin() + long(sos + 2 + (size_t(jpg[sos + 2]) << 8 | jpg[sos + 3])));
  // The last two bytes are the end marker. The copied scan header goes in front of it, after all
  // the data of the first scan.
  jpg.insert(jpg.end() - 2, header.begin(), header.end());
  GfxPixels px;
  EXPECT_EQ(d3dx_decode(jpg.data(), UINT(jpg.size()), &px, nullptr), D3DXERR_INVALIDDATA);
}

// Sides past what a picture may have are refused before any pixel is
// written: a run-length TGA needs only a few bytes to claim a huge line.
TEST(D3dxImageTest, OversizedSidesAreRefused) {
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{37779, 1}, {1, 40000}, {16385, 16385}}) {
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 10;
    put16(tga, 12, w);
    put16(tga, 14, h);
    tga[16] = 24;
    // Four runs of 128 give 512 pixels, far fewer than any of the sizes claims. The info call must
    // refuse as well, which shows that the sides themselves are checked and not just the missing
    // data.
    for (int k = 0; k < 4; ++k) tga.insert(tga.end(), {0xFF, 0x10, 0x20, 0x30});  // runs of 128
    tga.push_back(0x7F);
    GfxPixels px;
    D3DXIMAGE_INFO info;
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(tga.data(), UINT(tga.size()), &info), D3DXERR_INVALIDDATA) << w << "x" << h;
    EXPECT_EQ(d3dx_decode(tga.data(), UINT(tga.size()), &px, nullptr), D3DXERR_INVALIDDATA) << w << "x" << h;
    EXPECT_TRUE(px.bytes.empty());
  }
}

TEST(D3dxImageTest, TriangleFilterIsExactAtOneToOneAndAveragesDown) {
  GfxPixels src, same, half;
  src.allocate(D3DFMT_A8R8G8B8, 4, 2);
  for (uint32_t x = 0; x < 4; ++x) {
    src.set(x, 0, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    src.set(x, 1, 0xFF102030u + x);
  }
  same.allocate(D3DFMT_A8R8G8B8, 4, 2);
  // At equal size each target pixel must take its source pixel alone, so the result is compared
  // byte for byte.
  d3dx_triangle_stretch(src, {0, 0, 4, 2}, same, {0, 0, 4, 2});
  EXPECT_EQ(same.bytes, src.bytes);
  half.allocate(D3DFMT_A8R8G8B8, 2, 1);
  // The source rectangle takes in the upper row only, so the bluish lower row must not leak into
  // the result. The tolerance is wide because the black and white columns need not weigh the same
  // near the border.
  d3dx_triangle_stretch(src, {0, 0, 4, 1}, half, {0, 0, 2, 1});
  uint32_t c = half.get(0, 0);
  EXPECT_NEAR(int(c & 0xFF), 128, 40) << "black and white columns average to grey";
}

}  // namespace
