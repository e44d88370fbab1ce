// Textures and surfaces over the headless device: loading and sizing, fill
// by format, locks, find-by-name, pools across a reset.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/CCriticalSection.h"
#include "framework/GameFile.h"
#include "game3d_fixture.h"
#include "platform/d3dx_image.h"

namespace {

class TextureTest : public Game3DFixture {
 protected:
  void SetUp() override {
    Game3DFixture::SetUp();
    StartDevice();
  }
  // A w x h PNG with a colour per quadrant.
  static std::vector<uint8_t> png(uint32_t w, uint32_t h) {
    // The top half is red on the left and green on the right; the bottom half is blue with alpha
    // 0x80. The encoder writes to a path, so the bytes take a detour through a temporary file.
    GfxPixels px;
    px.allocate(D3DFMT_A8R8G8B8, w, h);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) px.set(x, y, y < h / 2 ? (x < w / 2 ? 0xFFFF0000u : 0xFF00FF00u) : 0x800000FFu);
    std::string path = ::testing::TempDir() + "qm_tex_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(gfx_save_png(px, path.c_str()));
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  // A folder of this process's own: tests run in parallel.
  static std::string private_dir() {
    std::string dir = ::testing::TempDir() + "qm_tex_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    return dir;
  }
  // Returns the raw word in the texture's own format, so a 16-bit texture gives a value such as
  // 0xFC08 and not a 32-bit colour. The texture must not be locked already, because a second Lock
  // hands out no pointer.
  static uint32_t word_at(CTexture* t, uint32_t x, uint32_t y) {
    void* bits = nullptr;
    int32_t pitch = 0;
    D3DFORMAT f = D3DFMT_UNKNOWN;
    EXPECT_TRUE(t->Lock(nullptr, &bits, &pitch, nullptr, nullptr, &f));
    if (!bits) return 0xDEADBEEF;
    // Rows are stepped by the pitch, which may be larger than the width times the texel size.
    const uint8_t* p = static_cast<uint8_t*>(bits) + size_t(y) * size_t(pitch);
    int bpp = gfx_format_bytes(f);
    uint32_t v = bpp == 1 ? p[x] : bpp == 2 ? uint32_t(p[x * 2] | p[x * 2 + 1] << 8) : reinterpret_cast<const uint32_t*>(p)[x];
    // The value is copied out first, as the pointer is good only while the lock is held.
    t->Unlock();
    return v;
  }
};

TEST_F(TextureTest, PictureLoadsStretchedOverAPowerOfTwoTexture) {
  auto file = png(640, 480);
  CTexture* t = LoadTextureFromMemory(file.data(), uint32_t(file.size()), 12, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetWidth(), 1024u);
  EXPECT_EQ(t->GetHeight(), 512u);
  EXPECT_EQ(t->GetImageWidth(), 640u);
  EXPECT_EQ(t->GetImageHeight(), 480u);
  // Coordinates are measured against the picture, not the texture: 640 / 640 = 1.0 and 240 / 480 =
  // 0.5, because the picture is stretched over all of the 1024 x 512 texels.
  EXPECT_EQ(t->TexelToU(640), 1.0f);
  EXPECT_EQ(t->TexelToV(240), 0.5f);
  EXPECT_EQ(t->GetFormat(), D3DFMT_A8R8G8B8);
  EXPECT_EQ(t->Pool(), D3DPOOL_MANAGED);
  EXPECT_EQ(word_at(t, 10, 10), 0xFFFF0000u);
  // Texel 1000 of 1024 falls on picture column 625 of 640, in the green right half. Below, texel
  // row 500 of 512 falls on row 468 of 480, in the blue half.
  EXPECT_EQ(word_at(t, 1000, 10), 0xFF00FF00u);
  EXPECT_EQ(word_at(t, 500, 500), 0x800000FFu);
  EXPECT_TRUE(Logged("SIZE [ 1024 x 512 ] FORMAT [ A8R8G8B8 ] MIPMAP [ 1 ] : "));
  // In these tests Release and the creating calls on g_texture_mgr run with TextureLock held,
  // while the LoadTexture functions are called without it.
  ScopedLock lock(&TextureLock);
  t->Release();
  EXPECT_EQ(g_texture_mgr->Count(), 0u);
}

namespace {

// Low byte first, as BMP and TGA store their numbers: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& v, uint32_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// A 4 x 2 picture: red, green, blue, white over a top row of black.
constexpr uint32_t kSmallPicture[2][4] = {{0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u},
                                           {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}};

// The picture as a bottom-up BMP of 24 bits, or of 8 with a palette.
std::vector<uint8_t> small_bmp(int bits) {
  // A row is 4 x 3 = 12 or 4 x 1 = 4 bytes, both already multiples of four, so this picture needs
  // no row padding. The palette is five entries of four bytes.
  uint32_t stride = bits == 24 ? 12 : 4, palette = bits == 8 ? 5 * 4 : 0;
  std::vector<uint8_t> v = {'B', 'M'};
  // The file size: 14 bytes of file header and 40 of info header make 54, then the palette and two
  // rows. That is 54 + 0 + 24 = 78 bytes for 24 bits and 54 + 20 + 8 = 82 for 8 bits.
  put32(v, 54 + palette + stride * 2);
  put32(v, 0);
  put32(v, 54 + palette);
  put32(v, 40);
  put32(v, 4);
  put32(v, 2);
  put16(v, 1);
  put16(v, uint32_t(bits));
  // The rest of the info header: no compression, the size of the pixel data, the resolution across
  // and down, the number of palette entries and how many of them matter, where 0 means all.
  for (uint32_t x : {0u, stride * 2, 2835u, 2835u, bits == 8 ? 5u : 0u, 0u}) put32(v, x);
  const uint32_t colours[5] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  if (bits == 8)
    for (uint32_t c : colours) v.insert(v.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
  for (int y = 1; y >= 0; --y)
    for (int x = 0; x < 4; ++x) {
      uint32_t c = kSmallPicture[y][x];
      if (bits == 8)
        v.push_back(uint8_t(std::find(colours, colours + 5, c) - colours));
      else
        v.insert(v.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
  return v;
}

// The picture as an uncompressed top-down TGA of 24 bits.
std::vector<uint8_t> small_tga() {
  // The third byte is the image type, 2 for uncompressed true colour. These twelve bytes end just
  // before the width.
  std::vector<uint8_t> v = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(v, 4);
  put16(v, 2);
  // 24 bits per pixel, and 0x20 marks the top row as the first one stored, so the rows go in
  // without being turned over.
  v.insert(v.end(), {24, 0x20});
  for (const auto& row : kSmallPicture)
    for (uint32_t c : row) v.insert(v.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
  return v;
}

}  // namespace

// Pictures whose own format no texture takes (24-bit colour, a palette)
// load into 32-bit texels, with the image's format asked for (category 0,
// as a model's materials may) and with a category's.
TEST_F(TextureTest, BmpAndTgaPicturesLoadAsThirtyTwoBitTextures) {
  struct Case {
    const char* kind;
    std::vector<uint8_t> file;
    uint32_t category;
    D3DFORMAT format;
  } cases[] = {{"bmp 24", small_bmp(24), 0, D3DFMT_X8R8G8B8}, {"bmp 8", small_bmp(8), 0, D3DFMT_X8R8G8B8},
               {"tga 24", small_tga(), 0, D3DFMT_X8R8G8B8},   {"bmp 24", small_bmp(24), 12, D3DFMT_A8R8G8B8},
               {"bmp 8", small_bmp(8), 12, D3DFMT_A8R8G8B8},  {"tga 24", small_tga(), 12, D3DFMT_A8R8G8B8}};
  ScopedLock lock(&TextureLock);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " category " + std::to_string(c.category));
    CTexture* t = g_texture_mgr->CreateFromMemory(c.file.data(), uint32_t(c.file.size()), c.category, 0, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetFormat(), c.format);
    uint32_t alpha = c.format == D3DFMT_X8R8G8B8 ? 0x00FFFFFFu : 0xFFFFFFFFu;  // X8 texels keep any top byte
    // Both sides of the 4 x 2 picture are powers of two, so nothing is stretched and each texel
    // can be compared with its own pixel.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(word_at(t, uint32_t(x), uint32_t(y)) & alpha, kSmallPicture[y][x] & alpha) << x << "," << y;
    t->Release();
  }
}

namespace {

// A w x h picture of a colour per pixel but for a top row of one colour
// (a run for the run-length files); with `alpha` its pixels are of varied
// alpha, else opaque.
struct picture {
  uint32_t w, h;
  std::vector<uint32_t> argb;
  uint32_t at(uint32_t x, uint32_t y) const { return argb[size_t(y) * w + x]; }
};
// The pixel at 1,1 of an opaque picture has red 40 + 20 = 60, green 50 + 10 = 60 and blue 30 * 2 +
// 5 = 65, that is 0xFF3C3C41. With alpha set, neighbours in the top row differ in alpha, so a
// run-length file of such a picture finds no run there.
picture make_picture(uint32_t w, uint32_t h, bool alpha) {
  picture p{w, h, {}};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t a = alpha ? 0x40u + 0x30u * ((x + y) % 4) : 0xFFu;
      p.argb.push_back(y == 0 ? a << 24 | 0x305070u : a << 24 | (40 * x + 20) << 16 | (50 * y + 10) << 8 | (30 * (x + y) + 5));
    }
  return p;
}

// The PNG serves as the reference for the other layouts: it carries the same words, alpha
// included, through the PNG loader.
std::vector<uint8_t> png_of(const picture& p) {
  GfxPixels px;
  px.allocate(D3DFMT_A8R8G8B8, p.w, p.h);
  for (uint32_t y = 0; y < p.h; ++y)
    for (uint32_t x = 0; x < p.w; ++x) px.set(x, y, p.at(x, y));
  std::string path = ::testing::TempDir() + "qm_tex_layout_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(gfx_save_png(px, path.c_str()));
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A BMP of 24 bits or of 8 with a palette, its rows padded to four bytes,
// bottom row first unless `top_down` (a negative height).
std::vector<uint8_t> bmp_of(const picture& p, int bits, bool top_down = false) {
  // Collects each distinct colour in order of first appearance. Indexes are one byte, so an 8-bit
  // picture may have at most 256 colours. Alpha is not stored in the file, so the pictures passed
  // here are opaque.
  std::vector<uint32_t> palette;
  if (bits == 8)
    for (uint32_t c : p.argb)
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  // Rounds a row up to a multiple of four: 2 pixels of 24 bits are 6 bytes and become 8, 5 pixels
  // are 15 and become 16, and 7 pixels of 8 bits become 8.
  const uint32_t stride = (p.w * uint32_t(bits) / 8 + 3) & ~3u, table = uint32_t(palette.size()) * 4;
  std::vector<uint8_t> v = {'B', 'M'};
  put32(v, 54 + table + stride * p.h);
  put32(v, 0);
  put32(v, 54 + table);
  put32(v, 40);
  put32(v, p.w);
  // A height of 2 is stored as -2, or 0xFFFFFFFE, which tells the reader that the top row comes
  // first.
  put32(v, top_down ? uint32_t(-int32_t(p.h)) : p.h);
  put16(v, 1);
  put16(v, uint32_t(bits));
  for (uint32_t x : {0u, stride * p.h, 2835u, 2835u, uint32_t(palette.size()), 0u}) put32(v, x);
  for (uint32_t c : palette) v.insert(v.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
  for (uint32_t i = 0; i < p.h; ++i) {
    const uint32_t y = top_down ? i : p.h - 1 - i;
    const size_t start = v.size();
    for (uint32_t x = 0; x < p.w; ++x) {
      const uint32_t c = p.at(x, y);
      if (bits == 8)
        v.push_back(uint8_t(std::find(palette.begin(), palette.end(), c) - palette.begin()));
      else
        v.insert(v.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
    v.resize(start + stride, 0xEE);  // padding the reader must skip
  }
  return v;
}

// A TGA of 24 or 32 bits, top row first or bottom row first, plain or
// run-length (runs of equal pixels, raw packets between them, per row).
std::vector<uint8_t> tga_of(const picture& p, int bits, bool top_down, bool rle) {
  // Type 10 is run-length true colour, type 2 the plain form.
  std::vector<uint8_t> v = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(v, p.w);
  put16(v, p.h);
  v.insert(v.end(), {uint8_t(bits), uint8_t(top_down ? 0x20 : 0)});
  auto put_pixel = [&](uint32_t c) {
    v.insert(v.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    if (bits == 32) v.push_back(uint8_t(c >> 24));
  };
  for (uint32_t i = 0; i < p.h; ++i) {
    const uint32_t y = top_down ? i : p.h - 1 - i;
    // The loop has no step of its own: each pass writes one packet, or one plain pixel, and moves
    // x on by the n pixels it covered.
    for (uint32_t x = 0; x < p.w;) {
      uint32_t n = 1;
      if (!rle) {
        put_pixel(p.at(x, y));
      } else if (x + 1 < p.w && p.at(x + 1, y) == p.at(x, y)) {
        while (x + n < p.w && p.at(x + n, y) == p.at(x, y)) ++n;
        // A set top bit marks a run and the low seven bits hold its length less one, so 8 equal
        // pixels give 0x87. Long runs are not split, which limits a picture to 128 pixels across.
        v.push_back(uint8_t(0x80 | (n - 1)));
        put_pixel(p.at(x, y));
      } else {
        while (x + n < p.w && p.at(x + n, y) != p.at(x + n - 1, y)) ++n;
        if (x + n < p.w) --n;  // the last one starts the next run
        v.push_back(uint8_t(n - 1));
        for (uint32_t k = 0; k < n; ++k) put_pixel(p.at(x + k, y));
      }
      x += n;
    }
  }
  return v;
}

}  // namespace

// Each file layout gives the texels of the same picture as a PNG of it:
// padded BMP rows, top-down and bottom-up rows, run-length TGA, and odd
// sizes stretched over their power-of-two texture.
TEST_F(TextureTest, EveryBmpAndTgaLayoutLoadsThePictureAsItsPngDoes) {
  // The file builder is a plain function pointer, which the lambdas can fill because they capture
  // nothing.
  struct Case {
    const char* layout;
    uint32_t w, h;
    bool alpha;
    std::vector<uint8_t> (*file)(const picture&);
  } cases[] = {
      {"bmp 24, rows padded", 2, 2, false, [](const picture& p) { return bmp_of(p, 24); }},
      {"bmp 8, rows padded", 2, 4, false, [](const picture& p) { return bmp_of(p, 8); }},
      {"bmp 24, top-down", 4, 2, false, [](const picture& p) { return bmp_of(p, 24, true); }},
      {"bmp 24, odd size stretched", 5, 3, false, [](const picture& p) { return bmp_of(p, 24); }},
      {"bmp 8, odd size stretched", 7, 5, false, [](const picture& p) { return bmp_of(p, 8); }},
      {"tga 24, bottom-up", 4, 2, false, [](const picture& p) { return tga_of(p, 24, false, false); }},
      {"tga 32, top-down", 4, 4, true, [](const picture& p) { return tga_of(p, 32, true, false); }},
      {"tga 32, bottom-up", 4, 4, true, [](const picture& p) { return tga_of(p, 32, false, false); }},
      {"tga 24, run-length", 8, 2, false, [](const picture& p) { return tga_of(p, 24, true, true); }},
      {"tga 32, run-length, bottom-up", 8, 4, true, [](const picture& p) { return tga_of(p, 32, false, true); }},
      {"tga 32, run-length, odd size stretched", 5, 3, true, [](const picture& p) { return tga_of(p, 32, false, true); }},
      {"tga 24, odd size stretched", 3, 7, false, [](const picture& p) { return tga_of(p, 24, true, false); }},
  };
  ScopedLock lock(&TextureLock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const picture pic = make_picture(c.w, c.h, c.alpha);
    // Both files come from the same picture and load with the same category and no colour key, so
    // any difference in texels comes from the file layout.
    const std::vector<uint8_t> file = c.file(pic), png = png_of(pic);
    CTexture* t = g_texture_mgr->CreateFromMemory(file.data(), uint32_t(file.size()), 12, 0, false);
    CTexture* want = g_texture_mgr->CreateFromMemory(png.data(), uint32_t(png.size()), 12, 0, false);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(t->GetImageWidth(), c.w);
    EXPECT_EQ(t->GetImageHeight(), c.h);
    ASSERT_EQ(t->GetWidth(), want->GetWidth());
    ASSERT_EQ(t->GetHeight(), want->GetHeight());
    // A 5 x 3 picture gets an 8 x 4 texture and counts as stretched; 4 x 2 keeps its size.
    const bool stretched = t->GetWidth() != c.w || t->GetHeight() != c.h;
    int off = 0;
    for (uint32_t y = 0; y < t->GetHeight(); ++y)
      for (uint32_t x = 0; x < t->GetWidth(); ++x) {
        const uint32_t got = word_at(t, x, y);
        // Differences are counted and reported once, as an expectation per texel would flood the
        // output for one wrong layout.
        off += got != word_at(want, x, y);
        // Unstretched texels are also held against the picture itself, so a mistake shared by both
        // loads would still show.
        if (!stretched) {
          EXPECT_EQ(got, pic.at(x, y)) << x << "," << y;
        }
      }
    EXPECT_EQ(off, 0) << "texels unlike the PNG's";
    if (stretched) {
      // Stretched up, each corner texel is the picture's corner pixel alone.
      const uint32_t tw = t->GetWidth() - 1, th = t->GetHeight() - 1;
      EXPECT_EQ(word_at(t, 0, 0), pic.at(0, 0));
      EXPECT_EQ(word_at(t, tw, 0), pic.at(c.w - 1, 0));
      EXPECT_EQ(word_at(t, 0, th), pic.at(0, c.h - 1));
      EXPECT_EQ(word_at(t, tw, th), pic.at(c.w - 1, c.h - 1));
    }
    t->Release();
    want->Release();
  }
}

TEST_F(TextureTest, ColourKeyClearsMatchingPixelsBeforeTheStretch) {
  auto file = png(16, 16);
  ScopedLock lock(&TextureLock);
  // The key is a full ARGB word, so opaque red is needed to match the PNG's red quadrant. Other
  // calls pass 0 here for no key.
  CTexture* t = g_texture_mgr->CreateFromMemory(file.data(), uint32_t(file.size()), 12, 0xFFFF0000u, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(word_at(t, 2, 2), 0u) << "the keyed red quadrant is transparent black";
  EXPECT_EQ(word_at(t, 12, 2), 0xFF00FF00u);
  t->Release();
}

TEST_F(TextureTest, SidesArePowersOfTwoWithinTheDeviceMaximum) {
  struct Case {
    uint32_t requested, maximum, side;
  } cases[] = {{0, 2048, 1}, {1, 2048, 1}, {3, 2048, 4}, {640, 2048, 1024}, {3000, 2048, 2048}, {1024, 1024, 1024}};
  // The side is the next power of two, at least 1 and at most the maximum: 0 gives 1, 3 gives 4,
  // 640 gives 1024, and 3000 would need 4096 but stops at 2048.
  for (const auto& c : cases) EXPECT_EQ(texture_side(c.requested, c.maximum), c.side) << c.requested;
  // The limit is set in the adapter record before Create, so the width of 3000 is cut to 2048 on
  // any machine. The height of 20 becomes 32.
  g_adapter_info.caps.max_texture_width = 2048;
  ScopedLock lock(&TextureLock);
  CTexture* t = g_texture_mgr->Create(3000, 20, 12);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetWidth(), 2048u);
  EXPECT_EQ(t->GetHeight(), 32u);
  // The name keeps the size that was asked for, not the one the texture got.
  EXPECT_STREQ(t->Name(), "OFFSCREEN [3000x20] A8R8G8B8");
  t->Release();
}

// Components keep their top bits. 0xFFFF8040 in R5G6B5 is 31 << 11 | 32 << 5 | 8 = 0xFC08. In
// A1R5G5B5 alpha 0x80 sets the top bit and 0x7F does not, giving 0xFC00 and 0x7C00. The X formats
// carry the alpha bits over too, and the A8 row expects 0 even for opaque white.
TEST_F(TextureTest, FillConvertsTheColourForEveryFormat) {
  struct Case {
    D3DFORMAT format;
    uint32_t color, word;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 0x80FF0000u, 0x80FF0000u}, {D3DFMT_X8R8G8B8, 0x12345678u, 0x12345678u},
      {D3DFMT_R5G6B5, 0xFFFF8040u, 0xFC08},        {D3DFMT_A1R5G5B5, 0x80FF0000u, 0xFC00},
      {D3DFMT_A1R5G5B5, 0x7FFF0000u, 0x7C00},      {D3DFMT_X1R5G5B5, 0xFF00FF00u, 0x83E0},
      {D3DFMT_A4R4G4B4, 0x80FF4010u, 0x8F41},      {D3DFMT_X4R4G4B4, 0xFFFFFFFFu, 0xFFFF},
      {D3DFMT_A8, 0xFFFFFFFFu, 0},
  };
  ScopedLock lock(&TextureLock);
  for (const auto& c : cases) {
    CTexture* t = g_texture_mgr->CreateEx(4, 4, 1, 0, c.format, D3DPOOL_MANAGED);
    ASSERT_NE(t, nullptr) << c.format;
    t->Fill(c.color);
    // Reads the last texel of the 4 x 4 texture, which a fill that stopped short would miss.
    EXPECT_EQ(word_at(t, 3, 3), c.word) << c.format;
    t->Release();
  }
}

TEST_F(TextureTest, ASecondLockIsLoggedAndTouchesNothing) {
  ScopedLock lock(&TextureLock);
  CTexture* t = g_texture_mgr->Create(8, 8, 12);
  ASSERT_NE(t, nullptr);
  void* bits = nullptr;
  ASSERT_TRUE(t->Lock(nullptr, &bits, nullptr, nullptr, nullptr, nullptr));
  void* again = nullptr;
  uint32_t w = 0;
  // The second call still returns true, so the return value does not tell whether a pointer was
  // given. The caller has to start with null, as here, and look at the pointer.
  EXPECT_TRUE(t->Lock(nullptr, &again, nullptr, &w, nullptr, nullptr));
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(w, 0u);
  EXPECT_TRUE(Logged("テクスチャは既にロックされています"));
  t->Fill(0xFFFFFFFFu);  // must not write through the missing pointer
  t->Unlock();
  t->Release();
}

TEST_F(TextureTest, FindByNameFoldsLetterCaseOutsideTwoByteCharacters) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"DATA/Pic.png", "data/pic.PNG", true},
      {"\x83\x41.png", "\x83\x61.png", false},  // trail bytes 'A' and 'a' of two different characters
      {"\x83\x41.png", "\x83\x41.PNG", true},
      {"a", "ab", false},
      {"", "", true},
  };
  // A trail byte may have the value of an ASCII letter. Folding 0x41 to 0x61 after the lead byte
  // 0x83 would turn one character into another, so only single-byte letters are folded.
  for (const auto& c : cases) EXPECT_EQ(texture_name_equal(c.a, c.b), c.equal) << c.a << " / " << c.b;

  auto file = png(16, 16);
  std::string dir = private_dir();
  std::ofstream(dir + "Tile.png", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  // The loader looks names up below this folder. It is set back at the end so that later tests do
  // not search there.
  GameFile::SetRootFolder(dir.c_str());
  CTexture* a = LoadTextureFromFile("Tile.png", 12, 0);
  ASSERT_NE(a, nullptr);
  CTexture* b = LoadTextureFromFile("TILE.PNG", 12, 0);
  // The second name differs in case alone, so the texture already listed is handed out again with
  // its count raised to 2. That is why both pointers are released below.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->RefCount(), 2);
  // A name that does not resolve gives null before anything is created.
  EXPECT_EQ(LoadTextureFromFile("missing.png", 12, 0), nullptr);
  EXPECT_FALSE(Logged("ファイルがみつかりません")) << "a name that does not resolve fails before any load";
  ScopedLock lock(&TextureLock);
  EXPECT_EQ(g_texture_mgr->Count(), 1u) << "a failed creation leaves nothing listed";
  a->Release();
  b->Release();
  GameFile::SetRootFolder("");
  std::remove((dir + "Tile.png").c_str());
}

TEST_F(TextureTest, CreationFailuresTryTheOtherPoolsThenFail) {
  auto file = png(8, 8);
  // Only the managed pool fails at first, so the load succeeds from the default pool and Pool
  // tells which one was used.
  gfx_faults().create_texture[D3DPOOL_MANAGED] = D3DERR_OUTOFVIDEOMEMORY;
  CTexture* t = LoadTextureFromMemory(file.data(), uint32_t(file.size()), 12, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Pool(), D3DPOOL_DEFAULT);
  {
    // The inner block gives the lock back before the next load, which is called without it.
    ScopedLock lock(&TextureLock);
    t->Release();
  }
  // The faults are indexed by pool; with each entry failing, no pool is left to try and the load
  // returns null.
  for (HRESULT& f : gfx_faults().create_texture) f = D3DERR_OUTOFVIDEOMEMORY;
  EXPECT_EQ(LoadTextureFromMemory(file.data(), uint32_t(file.size()), 12, false), nullptr);
  EXPECT_TRUE(Logged("テクスチャの生成に失敗しました [ 8 x 8 ] [ Direct3D が処理を行うのに十分なディスプレイ メモリがない。 ]"));
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_EQ(LoadTextureFromMemory(junk, sizeof junk, 12, false), nullptr);
  EXPECT_EQ(g_texture_mgr->Count(), 0u);
}

TEST_F(TextureTest, ResetEmptiesRenderTargetsAndKeepsManagedPixels) {
  ScopedLock lock(&TextureLock);
  CTexture* target = g_texture_mgr->CreateRenderTarget(100, 50, 12);
  // Category 13 gives a 16-bit texture here: 0xF0A05030 keeps the upper four bits of each
  // component and reads back as 0xFA53.
  CTexture* managed = g_texture_mgr->Create(16, 16, 13);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(managed, nullptr);
  EXPECT_EQ(target->GetWidth(), 128u);
  EXPECT_STREQ(target->Name(), "RENDER_TARGET [100x50] A8R8G8B8");
  target->Fill(0xFF336699u);
  managed->Fill(0xF0A05030u);
  // Taken before the reset to be compared afterwards; filling again later would hide a loss.
  uint32_t kept = word_at(managed, 15, 15);
  // Left current across the reset on purpose, so that the reset has a target to let go and to set
  // again.
  ASSERT_TRUE(Game3D::SetRenderTarget(target));
  EXPECT_EQ(Game3D::Viewport().Width, 128u);
  Game3D::Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  EXPECT_EQ(word_at(target, 127, 49), 0xFF00FF00u) << "the read-back copy sees what was drawn";
  CTexture* copy = g_texture_mgr->CreateCopy(target);
  ASSERT_NE(copy, nullptr);
  Game3D::ResetDevice(true);
  EXPECT_EQ(Game3D::Device()->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(Game3D::CurrentRenderTarget(), target) << "the target is made current again";
  EXPECT_EQ(word_at(target, 5, 5), 0u) << "a render target comes back empty";
  EXPECT_EQ(word_at(managed, 15, 15), kept);
  EXPECT_EQ(kept, 0xFA53u);
  // Goes back to the back buffer, 320 wide in this fixture, before it is copied.
  Game3D::SetRenderTarget(nullptr);
  CTexture* back = Game3D::CopyBackBuffer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetImageWidth(), 320u);
  for (CTexture* t : {target, managed, copy, back}) t->Release();
}

TEST_F(TextureTest, SurfacesRebuildAfterAReset) {
  auto file = png(20, 10);
  std::string dir = private_dir();
  std::ofstream(dir + "surf.png", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  GameFile::SetRootFolder(dir.c_str());
  CSurface* pic = g_surface_mgr->CreateFromFile("surf.png", 12);
  CSurface* target = g_surface_mgr->CreateRenderTarget(20, 10, 9);
  ASSERT_NE(pic, nullptr);
  ASSERT_NE(target, nullptr);
  // Puts the picture on the target first, so that a 0 read after the reset shows the content was
  // dropped and not that it was empty all along.
  EXPECT_TRUE(target->Blit(nullptr, pic, nullptr));
  Game3D::ResetDevice(true);
  auto pixel = [](CSurface* s, int x, int y) {
    IDirect3DSurface9* raw = s->GetSurface();
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(raw->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t v = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x];
    raw->UnlockRect();
    // GetSurface hands out a reference that the caller must release; one kept here would outlive
    // the surface's own release.
    raw->Release();
    return v;
  };
  // Pixel 1,1 lies in the red quadrant of the 20 x 10 picture.
  EXPECT_EQ(pixel(pic, 1, 1), 0xFFFF0000u) << "refilled from its system-memory copy";
  EXPECT_EQ(pixel(target, 1, 1), 0u) << "a render target comes back empty";
  EXPECT_EQ(g_surface_mgr->CreateFromFile("nothing.png", 12), nullptr);
  // The picture and the target are still listed, and the failed load above has added nothing.
  EXPECT_EQ(g_surface_mgr->Count(), 2u);
  pic->Release();
  target->Release();
  GameFile::SetRootFolder("");
  std::remove((dir + "surf.png").c_str());
}

}  // namespace
