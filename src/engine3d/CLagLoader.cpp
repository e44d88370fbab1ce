/*
 * Finds one named picture in a LAG archive and rebuilds it in memory as an uncompressed 32-bit DDS
 * image, which can then be copied into 16- or 32-bit surfaces. Load goes through ReadEntry twice,
 * first for the sides and length, then for the pixels, which pass through DecodeLzss if the format
 * is a packed one. ConvertPixels writes them as four bytes each behind the header. The copy
 * methods read that image, so a successful Load must come first. The error text and the LZSS
 * window are globals shared by all loaders.
 */
#include "engine3d/CLagLoader.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "framework/GameFile.h"
#include "framework/GameLog.h"

char LagErrorText[128] = {};

namespace {

const char kCantLoad[] = "Can't Load LAG File";
const char kNoMemory[] = "メモリ確保に失敗 空きメモリが不足している可能性があります";
// The strcpy in fail has no bound of its own, so the longer text is checked against the buffer
// here.
static_assert(sizeof kNoMemory <= sizeof LagErrorText);

constexpr uint8_t kD8[16] = {0, 4, 1, 5, 6, 2, 7, 3, 1, 5, 0, 4, 7, 3, 6, 2};
constexpr uint8_t kD16[16] = {0, 8, 2, 10, 12, 4, 14, 6, 2, 10, 0, 8, 14, 6, 12, 4};

uint8_t g_ring[4096];

const char* fail(const char* text) {
  std::strcpy(LagErrorText, text);
  return LagErrorText;
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t bytes_left(const FileStream* s) {
  uint64_t end = uint64_t(s->offset) + s->size, pos = file_tell(s->handle);
  return pos < end ? uint32_t(end - pos) : 0;
}

// Element k of a pixel: 0 the 4-bit kind, 1 bytes, 2 16-bit words, 3 floats.
int kind_of(uint32_t format) { return int(format & 3); }
constexpr uint32_t kBytesPerPixel[4] = {2, 4, 8, 16};

uint32_t read_int(const uint8_t* p, int kind, int k) {
  switch (kind) {
    case 0: {
      uint32_t w = uint32_t(p[0] | p[1] << 8);
      return (w >> (12 - 4 * k)) & 0xF;
    }
    case 1: return p[k];
    default: return uint32_t(p[2 * k] | p[2 * k + 1] << 8);
  }
}

void write_int(uint8_t* p, int kind, int k, uint32_t v) {
  switch (kind) {
    case 0: {
      uint32_t w = uint32_t(p[0] | p[1] << 8);
      int shift = 12 - 4 * k;
      // Only this element's four bits change, since three neighbours share the word: for k = 1 the
      // shift is 8 and bits 8 to 11 are replaced.
      w = (w & ~(0xFu << shift)) | (v & 0xF) << shift;
      p[0] = uint8_t(w);
      p[1] = uint8_t(w >> 8);
      break;
    }
    case 1: p[k] = uint8_t(v); break;
    default:
      p[2 * k] = uint8_t(v);
      p[2 * k + 1] = uint8_t(v >> 8);
  }
}

// Truncation toward zero, kept to its low bits; a value no integer holds
// (not a number, or beyond 2^62) gives 0.
uint32_t low_bits(float v, float scale, uint32_t mask) {
  double x = double(v * scale);
  // The negated comparison also catches NaN. Values out of range wrap rather than saturate: 2.0 to
  // a byte is 510, whose low eight bits are 254.
  if (!(std::fabs(x) < 4.6e18)) return 0;
  return uint32_t(uint64_t(int64_t(x)) & mask);
}

constexpr uint32_t kMax[3] = {15, 255, 65535};
constexpr float kToFloat[3] = {0.06666667f, 0.003921569f, 1.5259022e-5f};
constexpr float kFromFloat[3] = {15.0f, 255.0f, 65535.0f};

void convert_element(const uint8_t* src, int sk, uint8_t* dst, int dk, int k) {
  if (sk == 3) {
    float v;
    std::memcpy(&v, src + 4 * k, 4);
    if (dk == 3)
      std::memcpy(dst + 4 * k, &v, 4);
    else
      write_int(dst, dk, k, low_bits(v, kFromFloat[dk], kMax[dk]));
    return;
  }
  uint32_t v = read_int(src, sk, k);
  if (dk == 3) {
    float f = float(v) * kToFloat[sk];
    std::memcpy(dst + 4 * k, &f, 4);
  } else {
    // Scaling by the ratio of the maxima maps full range to full range: a 4-bit 8 becomes 8 * 255
    // / 15 = 136. The largest product, 65535 * 255, fits 32 bits.
    write_int(dst, dk, k, sk == dk ? v : v * kMax[dk] / kMax[sk]);
  }
}

}  // namespace

// Scaling first takes 255 to 248, so the highest threshold, 7, reaches exactly 255 and a byte
// never overflows its field. Value 100 becomes 97, which cut to five bits gives 12 with threshold
// 0 but 13 with 7.
uint32_t CLagLoader::Dither5(uint32_t value, int32_t x, int32_t y) { return ((value * 249) >> 8) + kD8[(y & 3) * 4 + (x & 3)]; }
uint32_t CLagLoader::Dither4(uint32_t value, int32_t x, int32_t y) { return ((value * 242) >> 8) + kD16[(y & 3) * 4 + (x & 3)]; }

uint32_t CLagLoader::GetDataSize(uint32_t w, uint32_t h, uint32_t format) {
  // kind_of keeps only two bits, so without this test format 8 would pass as 0.
  if (format > 7) return 0;
  uint64_t n = uint64_t(w) * h * kBytesPerPixel[kind_of(format)];
  return n > 0xFFFFFFFFu ? 0 : uint32_t(n);
}

bool CLagLoader::IsCompressed(uint32_t format) { return format >= 4 && format <= 7; }

bool CLagLoader::DecodeLzss(const uint8_t* src, uint32_t src_size, uint8_t** out, uint32_t count) {
  uint8_t* dst = *out;
  // A copy may refer to window bytes not written yet; they must read as zero and not as leftovers
  // of the previous picture.
  std::memset(g_ring, 0, sizeof g_ring);
  uint32_t w = 0xFF0, flags = 0, in = 0, done = 0;
  auto emit = [&](uint8_t b) {
    dst[done++] = b;
    if (done != count) {
      g_ring[w] = b;
      w = (w + 1) & 0xFFF;
    }
  };
  while (done < count) {
    flags >>= 1;
    // The ones set above the flag byte count its items: after eight shifts bit 8 is clear and the
    // next flag byte is due.
    if (!(flags & 0x100)) {
      if (in >= src_size) return false;
      flags = src[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= src_size) return false;
      emit(src[in++]);
    } else {
      if (src_size - in < 2) return false;
      uint32_t b0 = src[in], b1 = src[in + 1];
      in += 2;
      // Twelve bits of window position and four of length: bytes 0x34, 0x52 give position 0x534
      // and length 2 + 3 = 5. Copying byte by byte through emit lets a copy repeat bytes it has
      // just written.
      uint32_t pos = b0 | (b1 & 0xF0) << 4, len = (b1 & 0x0F) + 3;
      for (uint32_t k = 0; k < len && done < count; ++k) emit(g_ring[(pos + k) & 0xFFF]);
    }
  }
  return true;
}

void CLagLoader::ConvertPixels(int32_t w, int32_t h, uint32_t sf, const void* source, uint32_t df, void* destination) {
  if (h < 1 || w < 1 || sf > 7 || df > 7) return;
  const int sk = kind_of(sf), dk = kind_of(df);
  const auto* src = static_cast<const uint8_t*>(source);
  auto* dst = static_cast<uint8_t*>(destination);
  const size_t n = size_t(w) * size_t(h);
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k)
      convert_element(src + i * kBytesPerPixel[sk], sk, dst + i * kBytesPerPixel[dk], dk, k);
}

uint32_t CLagLoader::ReadEntry(const char* lag_file, const char* entry_name, int32_t* out_w, int32_t* out_h,
                               uint8_t** pixels, uint32_t* out_format) {
  FileStream* s = GameFile::Open(lag_file);
  if (!s) return 0;
  uint32_t length = 0;
  LagEntry e{};
  bool found = false;
  if (s->handle != kNoFile) {
    // One zeroed byte more than the header, so the comparison finds an end even when all eight
    // bytes are read.
    char magic[kLagHeaderBytes + 1] = {};
    uint32_t n = bytes_left(s) < kLagHeaderBytes ? bytes_left(s) : kLagHeaderBytes;
    if (GameFile::Read(s, n, magic) == n && strcasecmp(magic, "LAG") == 0) {
      while (s->handle != kNoFile) {
        e = LagEntry{};
        uint64_t start = uint64_t(s->offset), end = start + s->size;
        // A run of fewer than 32 bytes at the end is no entry.
        if (bytes_left(s) < kLagEntryBytes || GameFile::Read(s, kLagEntryBytes, &e) != kLagEntryBytes) break;
        char name[sizeof e.name + 1] = {};
        std::memcpy(name, e.name, sizeof e.name);
        if (strcasecmp(name, entry_name) == 0) {
          found = true;
          break;
        }
        // The handle stands just behind the entry's header, so adding the data size gives the
        // position of the next header.
        uint64_t target = file_tell(s->handle) + uint64_t(e.size);
        if (target >= start && target <= end) file_seek(s->handle, target);
      }
    }
  }
  if (found) {
    if (out_w) *out_w = int32_t(e.width);
    if (out_h) *out_h = int32_t(e.height);
    if (out_format) *out_format = e.format;
    // This is the uncompressed length, worked out from sides and format; the size field counts the
    // stored bytes and differs for packed entries.
    length = GetDataSize(e.width, e.height, e.format);
    if (length && pixels && *pixels) {
      if (IsCompressed(e.format)) {
        // The stream is the size field's bytes, as far as the file holds them.
        uint32_t stream = e.size < bytes_left(s) ? e.size : bytes_left(s);
        auto* packed = static_cast<uint8_t*>(MemAllocZero(stream));
        if (!packed) {
          length = 0;
        } else {
          uint32_t got = GameFile::Read(s, stream, packed);
          DecodeLzss(packed, got, pixels, length);
          MemFree(packed);
        }
      } else {
        GameFile::Read(s, length, *pixels);
      }
    }
  }
  GameFile::Close(s);
  return length;
}

CLagLoader::~CLagLoader() { FreeImage(); }

const char* CLagLoader::Load(const char* lag_file, const char* entry_name) {
  // Dropping the old picture first means a failed load leaves image null, and CopyRectToSurface
  // then returns false.
  FreeImage();
  char lowered[260];
  size_t n = std::strlen(entry_name);
  if (n >= sizeof lowered) return fail(kCantLoad);  // no entry name is that long
  for (size_t i = 0; i <= n; ++i) {
    char c = entry_name[i];
    lowered[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  }
  int32_t w = 0, h = 0;
  uint32_t format = 0;
  // The null pixel pointer makes this a query for sides, format and length, so that the buffer can
  // be sized before the real read.
  uint32_t length = ReadEntry(lag_file, lowered, &w, &h, nullptr, &format);
  // The DDS header holds 16-bit sides, and its whole image must fit 32 bits.
  uint32_t image_bytes = uint32_t(w) <= kLagMaxSide && uint32_t(h) <= kLagMaxSide ? GetDataSize(w, h, 1) : 0;
  if (length == 0 || image_bytes == 0 || image_bytes > 0xFFFFFFFFu - kLagDdsHeaderBytes) return fail(kCantLoad);
  auto* pixels = static_cast<uint8_t*>(MemAllocZero(length));
  if (!pixels) return fail(kNoMemory);
  if (ReadEntry(lag_file, lowered, &w, &h, &pixels, &format) != length) {
    MemFree(pixels);
    return fail(kCantLoad);
  }
  image = static_cast<uint8_t*>(MemAllocZero(size_t(image_bytes) + kLagDdsHeaderBytes));
  if (!image) {
    MemFree(pixels);
    return fail(kNoMemory);
  }
  ConvertPixels(w, h, format, pixels, 1, image + kLagDdsHeaderBytes);
  std::memcpy(image, "DDS ", 4);
  // The DDS fields at their fixed offsets, little-endian. The four masks describe bytes in the
  // order blue, green, red, alpha, which CopyRectToSurface also assumes. Fields not written here
  // stay zero from the allocation.
  put32(image + 4, 124);
  put32(image + 8, 0x1007);
  put32(image + 12, uint32_t(h) & 0xFFFF);
  put32(image + 16, uint32_t(w) & 0xFFFF);
  put32(image + 76, 32);
  put32(image + 80, 0x41);
  put32(image + 88, 32);
  put32(image + 92, 0x00FF0000u);
  put32(image + 96, 0x0000FF00u);
  put32(image + 100, 0x000000FFu);
  put32(image + 104, 0xFF000000u);
  width = w;
  height = h;
  pitch = w * 4;
  MemFree(pixels);
  return nullptr;
}

void CLagLoader::FreeImage() {
  MemFree(image);
  // Without this the next Load or the destructor would free the same block again.
  image = nullptr;
}

void CLagLoader::GetImage(uint8_t** out_image, int32_t* out_pitch) {
  if (out_image) *out_image = image;
  if (out_pitch) *out_pitch = pitch;
}

void CLagLoader::GetSize(int32_t* out_w, int32_t* out_h) {
  if (out_w) *out_w = width;
  if (out_h) *out_h = height;
}

uint32_t CLagLoader::GetDdsSize() { return kLagDdsHeaderBytes + uint32_t(width) * uint32_t(height) * 4; }
uint8_t* CLagLoader::GetDdsData() { return image; }

bool CLagLoader::CopyRectToSurface(int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h, void* bits,
                                   int32_t dst_pitch, uint32_t fmt) {
  uint32_t bpp;
  switch (fmt) {
    case 21: case 22: bpp = 4; break;
    case 23: case 24: case 25: case 26: case 30: bpp = 2; break;
    default: return false;
  }
  // The 64-bit sums keep a large offset plus size from wrapping past the test. The destination's
  // extent is not known here: the caller must make sure that the rectangle fits.
  if (!image || sx < 0 || sy < 0 || w < 0 || h < 0 || int64_t(sx) + w > width || int64_t(sy) + h > height ||
      dx < 0 || dy < 0 || !bits)
    return false;
  // The pitch is cut down to whole pixels: with 2 bytes per pixel, 1023 becomes 1022.
  const int64_t row_step = int64_t(dst_pitch / int32_t(bpp)) * bpp;
  const uint8_t* src = image + kLagDdsHeaderBytes + (size_t(sy) * size_t(width) + size_t(sx)) * 4;
  auto* dst = static_cast<uint8_t*>(bits) + int64_t(dy) * row_step + int64_t(dx) * bpp;
  for (int32_t y = 0; y < h; ++y, src += size_t(width) * 4, dst += row_step)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = src + size_t(x) * 4;
      uint32_t b = p[0], g = p[1], r = p[2], a = p[3];
      uint32_t v;
      switch (fmt) {
        case 21: case 22: std::memcpy(dst + size_t(x) * 4, p, 4); continue;
        // x and y count from the rectangle's corner, so the dither pattern starts anew with each
        // copy, wherever it lands on the surface.
        case 23: v = (Dither5(r, x, y) >> 3) << 11 | (Dither5(g, x, y) >> 2) << 5 | (Dither5(b, x, y) >> 3); break;
        case 24: case 25:
          v = (a > 127 ? 0x8000u : 0u) | (Dither5(r, x, y) >> 3) << 10 | (Dither5(g, x, y) >> 3) << 5 |
              (Dither5(b, x, y) >> 3);
          break;
        default:
          v = (Dither4(a, x, y) >> 4) << 12 | (Dither4(r, x, y) >> 4) << 8 | (Dither4(g, x, y) >> 4) << 4 |
              (Dither4(b, x, y) >> 4);
      }
      dst[size_t(x) * 2] = uint8_t(v);
      dst[size_t(x) * 2 + 1] = uint8_t(v >> 8);
    }
  return true;
}

bool CLagLoader::CopyToSurface(void* bits, int32_t dst_pitch, uint32_t fmt) {
  return CopyRectToSurface(0, 0, 0, 0, width, height, bits, dst_pitch, fmt);
}
