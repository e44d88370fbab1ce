// LAG archives written by the project's encoder and read back: every layout
// byte-exact, the look-up rules, refused and damaged archives, the ring
// decoder, the pixel conversions and the dithered surface copies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/CLagLoader.h"
#include "framework/AppState.h"
#include "framework/GameFile.h"
#include "lagpack/lag_write.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// One raw entry, its size field given separately from its data.
void raw_entry(Bytes& file, const char* name, uint32_t w, uint32_t h, uint32_t format, uint32_t size,
               const Bytes& data) {
  char field[16] = {};
  std::strncpy(field, name, 15);
  file.insert(file.end(), field, field + 16);
  put32(file, w);
  put32(file, h);
  put32(file, format);
  put32(file, size);
  file.insert(file.end(), data.begin(), data.end());
}

Bytes gradient(uint32_t w, uint32_t h) {
  Bytes b(size_t(w) * h * 4);
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t((i * 53 + i / 7) % 256);
  b[0] = 0, b[1] = 255, b[2] = 17, b[3] = 16;
  return b;
}

class Lag : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qm_lag_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    GameFile::MarkSlotsClosed();
    GameFile::SetRootFolder("");
    g_app_state.module_folder = dir_.string();
  }
  void TearDown() override {
    g_app_state.module_folder.clear();
    fs::remove_all(dir_);
  }
  std::string Write(const char* name, const Bytes& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::string WriteArchive(const char* name, const std::vector<LagPicture>& pictures) {
    Bytes file;
    EXPECT_TRUE(lag_archive_write(pictures, &file));
    return Write(name, file);
  }
  static uint32_t Pixel(const CLagLoader& l, int x, int y) {
    uint32_t v;
    std::memcpy(&v, l.image + kLagDdsHeaderBytes + (size_t(y) * l.width + x) * 4, 4);
    return v;
  }
  fs::path dir_;
};

TEST_F(Lag, EveryLayoutRoundTripsByteExact) {
  const uint32_t w = 37, h = 23;
  Bytes bgra = gradient(w, h);
  std::vector<LagPicture> pics;
  for (uint32_t f = 0; f < 8; ++f)
    pics.push_back(LagPicture{"pic" + std::to_string(f), w, h, f, lag_pixels_from_bgra(bgra.data(), w, h, f)});
  std::string path = WriteArchive("all.lag", pics);
  for (uint32_t f = 0; f < 8; ++f) {
    SCOPED_TRACE("format " + std::to_string(f));
    CLagLoader l;
    Bytes pixels(pics[f].pixels.size(), 0xCD);
    uint8_t* p = pixels.data();
    int32_t rw = 0, rh = 0;
    uint32_t rf = 99;
    ASSERT_EQ(l.ReadEntry(path.c_str(), pics[f].name.c_str(), &rw, &rh, &p, &rf), pixels.size());
    EXPECT_EQ(rw, int32_t(w));
    EXPECT_EQ(rh, int32_t(h));
    EXPECT_EQ(rf, f);
    EXPECT_EQ(pixels, pics[f].pixels);
    ASSERT_EQ(l.Load(path.c_str(), pics[f].name.c_str()), nullptr);
    ASSERT_EQ(l.GetDdsSize(), 128 + w * h * 4);
    const uint8_t* dds = l.GetDdsData();
    EXPECT_EQ(std::memcmp(dds, "DDS ", 4), 0);
    uint32_t hw[2];
    std::memcpy(hw, dds + 12, 8);
    EXPECT_EQ(hw[0], h);
    EXPECT_EQ(hw[1], w);
    EXPECT_EQ(l.pitch, int32_t(w * 4));
    // Four bits keep the top of each element; the wider layouts give the
    // bytes back unchanged.
    for (size_t i = 0; i < bgra.size(); ++i) {
      uint8_t want = (f & 3) == 0 ? uint8_t(bgra[i] * 15 / 255 * 17) : bgra[i];
      ASSERT_EQ(dds[128 + i], want) << "byte " << i;
    }
  }
  EXPECT_LT(lag_lzss_encode(pics[1].pixels.data(), pics[1].pixels.size()).size(), pics[1].pixels.size());
}

TEST_F(Lag, LookUpIsCaseBlindAndWalksByTheSizeField) {
  Bytes file = {'l', 'a', 'g', 0, 0, 0, 0, 0};
  Bytes first(2 * 2 * 4, 0x11);
  Bytes padded = first;
  padded.resize(first.size() + 40, 0xEE);  // a size field larger than the pixels
  raw_entry(file, "Wide", 2, 2, 1, uint32_t(padded.size()), padded);
  raw_entry(file, "TITLE", 1, 1, 1, 4, Bytes{1, 2, 3, 4});
  std::string path = Write("case.lag", file);
  CLagLoader l;
  ASSERT_EQ(l.Load(path.c_str(), "wide"), nullptr);
  EXPECT_EQ(Pixel(l, 1, 1), 0x11111111u);
  ASSERT_EQ(l.Load(path.c_str(), "Title"), nullptr);
  EXPECT_EQ(Pixel(l, 0, 0), 0x04030201u);
}

TEST_F(Lag, RefusedArchivesAndEntries) {
  Bytes good = {'L', 'A', 'G', 0, 0, 0, 0, 0};
  raw_entry(good, "ok", 1, 1, 1, 4, Bytes{1, 2, 3, 4});
  Bytes wrong_magic = good;
  wrong_magic[3] = 'X';
  Bytes bad = {'L', 'A', 'G', 0, 0, 0, 0, 0};
  raw_entry(bad, "fmt8", 1, 1, 8, 4, Bytes{1, 2, 3, 4});
  raw_entry(bad, "nowidth", 0, 4, 1, 0, Bytes{});
  raw_entry(bad, "toowide", 70000, 1, 1, 4, Bytes{1, 2, 3, 4});
  raw_entry(bad, "huge", 0x10000, 0x10000, 3, 4, Bytes{1, 2, 3, 4});  // 2^36 bytes of pixels
  raw_entry(bad, "cut", 4, 4, 1, 64, Bytes(10, 7));  // ends early
  std::string magic = Write("magic.lag", wrong_magic), entries = Write("bad.lag", bad);
  struct Case {
    std::string file;
    const char* entry;
  } cases[] = {{magic, "ok"}, {entries, "fmt8"}, {entries, "nowidth"}, {entries, "toowide"},
               {entries, "huge"}, {entries, "absent"}, {(dir_ / "none.lag").string(), "ok"},
               {entries, "a-name-longer-than-any-entry-could-have-and-then-some-more-and-more-and-more-"
                         "and-more-and-more-and-more-and-more-and-more-and-more-and-more-and-more-and-more-"
                         "and-more-and-more-and-more-and-more-and-more-and-more-and-more-and-more-and-more"}};
  for (const Case& c : cases) {
    CLagLoader l;
    const char* err = l.Load(c.file.c_str(), c.entry);
    ASSERT_NE(err, nullptr) << c.entry;
    EXPECT_STREQ(err, "Can't Load LAG File") << c.entry;
    EXPECT_EQ(l.image, nullptr);
  }
  // Short uncompressed data loads with the missing pixels zero.
  CLagLoader l;
  ASSERT_EQ(l.Load(entries.c_str(), "cut"), nullptr);
  EXPECT_EQ(Pixel(l, 1, 0), 0x07070707u);
  EXPECT_EQ(Pixel(l, 3, 3), 0u);
}

TEST_F(Lag, ACompressedStreamIsBoundedByItsSizeFieldAndTheFile) {
  Bytes pixels(8 * 8 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 5 * 40);
  Bytes stream = lag_lzss_encode(pixels.data(), pixels.size());
  Bytes file = {'L', 'A', 'G', 0, 0, 0, 0, 0};
  // The size field cuts the stream in half; the bytes after it belong to
  // the next entry and are not decoded as pixels.
  Bytes half(stream.begin(), stream.begin() + long(stream.size() / 2));
  raw_entry(file, "half", 8, 8, 5, uint32_t(half.size()), half);
  raw_entry(file, "next", 1, 1, 1, 4, Bytes{9, 9, 9, 9});
  raw_entry(file, "claims", 8, 8, 5, 0x7FFFFFFF, stream);  // a size past the end of the file
  std::string path = Write("lz.lag", file);
  CLagLoader l;
  ASSERT_EQ(l.Load(path.c_str(), "half"), nullptr);
  EXPECT_EQ(Pixel(l, 7, 7), 0u);
  ASSERT_EQ(l.Load(path.c_str(), "next"), nullptr);
  EXPECT_EQ(Pixel(l, 0, 0), 0x09090909u);
  ASSERT_EQ(l.Load(path.c_str(), "claims"), nullptr);
  EXPECT_EQ(std::memcmp(l.image + 128, pixels.data(), pixels.size()), 0);
}

TEST(LagDecoder, RingReferencesAndTruncatedStreams) {
  CLagLoader l;
  // A literal, then a reference one behind the write position, length 18.
  const uint8_t repeat[] = {0x01, 'x', 0xF0, 0xFF};
  uint8_t out[19] = {};
  uint8_t* p = out;
  ASSERT_TRUE(l.DecodeLzss(repeat, sizeof repeat, &p, 19));
  for (uint8_t c : out) EXPECT_EQ(c, 'x');
  // A reference into the untouched ring reads zeros; the count stops a
  // reference midway.
  const uint8_t zeros[] = {0x00, 0x00, 0x0F};
  uint8_t z[5] = {1, 1, 1, 1, 1};
  p = z;
  ASSERT_TRUE(l.DecodeLzss(zeros, sizeof zeros, &p, 4));
  EXPECT_EQ(z[3], 0);
  EXPECT_EQ(z[4], 1);
  // A stream that ends before the count fails without reading past it.
  uint8_t big[64] = {};
  p = big;
  EXPECT_FALSE(l.DecodeLzss(repeat, 3, &p, 64));
  EXPECT_FALSE(l.DecodeLzss(repeat, 0, &p, 1));
  // The encoder's output decodes to its input, including long runs.
  Bytes input(5000);
  for (size_t i = 0; i < input.size(); ++i) input[i] = uint8_t(i < 3000 ? 0 : i * 7);
  Bytes enc = lag_lzss_encode(input.data(), input.size());
  Bytes dec(input.size());
  p = dec.data();
  ASSERT_TRUE(l.DecodeLzss(enc.data(), uint32_t(enc.size()), &p, uint32_t(dec.size())));
  EXPECT_EQ(dec, input);
}

TEST(LagPixels, ConversionsBetweenLayouts) {
  CLagLoader l;
  const uint8_t word[2] = {0x0F, 0xF0};  // 0xF00F: elements 15, 0, 0, 15
  uint8_t out[4];
  l.ConvertPixels(1, 1, 0, word, 1, out);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(out[2], 0x00);
  EXPECT_EQ(out[3], 0xFF);
  const uint8_t bytes[4] = {255, 254, 17, 16};
  uint8_t four[2];
  l.ConvertPixels(1, 1, 1, bytes, 0, four);
  uint32_t w = uint32_t(four[0] | four[1] << 8);
  EXPECT_EQ(w, 15u << 12 | 14u << 8 | 1u << 4 | 0u);
  const float odd[4] = {1.0f, -0.5f, 1e30f, std::nanf("")};
  uint8_t clamp[4];
  l.ConvertPixels(1, 1, 3, odd, 1, clamp);
  EXPECT_EQ(clamp[0], 255);
  EXPECT_EQ(clamp[1], uint8_t(-127));  // the low bits of trunc(-127.5)
  EXPECT_EQ(clamp[2], 0);              // no integer holds it
  EXPECT_EQ(clamp[3], 0);
  uint8_t untouched[4] = {5, 5, 5, 5};
  l.ConvertPixels(1, 1, 8, bytes, 1, untouched);
  l.ConvertPixels(1, 0, 1, bytes, 1, untouched);
  EXPECT_EQ(untouched[0], 5);
}

TEST(LagPixels, DitherAndSurfaceCopies) {
  CLagLoader l;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(l.Dither5(255, x, y) >> 3, 31u);
      EXPECT_EQ(l.Dither5(0, x, y) >> 3, 0u);
      EXPECT_LE(l.Dither4(255, x, y), 255u);
    }
  // A 4 x 4 picture of value 4 into R5G6B5: blue is 1 where D8 >= 5.
  l.width = l.height = 4;
  l.pitch = 16;
  l.image = new uint8_t[128 + 64];
  std::memset(l.image + 128, 4, 64);
  uint16_t surface[4 * 6] = {};
  ASSERT_TRUE(l.CopyToSurface(surface, 6 * 2 + 1, 23));  // the odd pitch rounds down to whole pixels
  int ones = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ones += (surface[y * 6 + x] & 0x1F) == 1;
  EXPECT_EQ(ones, 6);
  EXPECT_FALSE(l.CopyToSurface(surface, 12, 27));
  EXPECT_FALSE(l.CopyRectToSurface(0, 0, 2, 2, 3, 3, surface, 12, 23));  // leaves the picture
  uint32_t argb[4] = {};
  l.image[128 + 3] = 200;
  ASSERT_TRUE(l.CopyRectToSurface(0, 0, 0, 0, 1, 1, argb, 16, 25));
  EXPECT_EQ(argb[0] & 0x8000, 0x8000u);
  delete[] l.image;
  l.image = nullptr;
}

}  // namespace
