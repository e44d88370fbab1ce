/*
 * Turns 8-bit BGRA pixels into one of four layouts and packs named pictures into an archive, each
 * as a 32-byte entry header followed by its body. lag_archive_write checks a picture's name,
 * format and pixel length, then stores the pixels raw for formats 0 to 3 or through
 * lag_lzss_encode for 4 to 7. The encoder is greedy: at each position it takes the longest earlier
 * match its hash chains turn up, or else a literal.
 */
#include "lagpack/lag_write.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kRing = 4096;
constexpr uint32_t kRingStart = 0xFF0;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
// A match must start where the bytes it reads are still in the ring after
// every write the reference itself makes.
constexpr size_t kReach = kRing - kMaxMatch;
constexpr uint32_t kHashSize = 1 << 14;
constexpr int kChainSteps = 256;

constexpr uint32_t kBytesPerPixel[4] = {2, 4, 8, 16};

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The first byte shifts to at most 255 * 64 = 16320, so the value fits 14 bits. Different triples
// may share a value; that only costs chain steps, as the bytes themselves are compared later.
uint32_t hash3(const uint8_t* p) { return (uint32_t(p[0]) << 6 ^ uint32_t(p[1]) << 3 ^ p[2]) & (kHashSize - 1); }

}  // namespace

std::vector<uint8_t> lag_lzss_encode(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  std::vector<int64_t> head(kHashSize, -1), prev(size, -1);
  size_t flag_at = 0;
  int item = 8;
  auto begin_item = [&](bool literal) {
    if (item == 8) {
      // Kept as an index, not a pointer, because out may reallocate as it grows.
      flag_at = out.size();
      out.push_back(0);
      item = 0;
    }
    if (literal) out[flag_at] |= uint8_t(1u << item);
    ++item;
  };
  auto insert = [&](size_t i) {
    // hash3 reads three bytes, so the last two positions are not entered.
    if (i + kMinMatch > size) return;
    uint32_t h = hash3(data + i);
    prev[i] = head[h];
    head[h] = int64_t(i);
  };
  size_t i = 0;
  while (i < size) {
    size_t best = 0, best_at = 0;
    if (i + kMinMatch <= size) {
      size_t limit = size - i < kMaxMatch ? size - i : kMaxMatch;
      int steps = 0;
      for (int64_t j = head[hash3(data + i)]; j >= 0 && steps < kChainSteps; j = prev[size_t(j)], ++steps) {
        // Chains run from newest to oldest, so once one candidate is too far back the rest are
        // too.
        if (i - size_t(j) > kReach) break;
        size_t n = 0;
        // Overlapping copies read what they have just written, which is the
        // input itself: comparing the input with itself is exact.
        while (n < limit && data[size_t(j) + n] == data[i + n]) ++n;
        if (n > best) {
          best = n;
          best_at = size_t(j);
          if (n == limit) break;
        }
      }
    }
    if (best >= kMinMatch) {
      begin_item(false);
      // Six equal bytes 0x61 encode as 01 61 F0 F2: a literal, then five bytes from ring position
      // 0xFF0, whose last byte joins the high nibble F and the length code 2.
      uint32_t pos = uint32_t(kRingStart + best_at) & (kRing - 1);
      out.push_back(uint8_t(pos & 0xFF));
      out.push_back(uint8_t((pos >> 4 & 0xF0) | (best - kMinMatch)));
      for (size_t k = 0; k < best; ++k) insert(i + k);
      i += best;
    } else {
      begin_item(true);
      out.push_back(data[i]);
      insert(i);
      ++i;
    }
  }
  return out;
}

std::vector<uint8_t> lag_pixels_from_bgra(const uint8_t* bgra, uint32_t w, uint32_t h, uint32_t format) {
  const uint32_t kind = format & 3;
  const size_t n = size_t(w) * h;
  std::vector<uint8_t> out(n * kBytesPerPixel[kind], 0);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = bgra + i * 4;
    uint8_t* d = out.data() + i * kBytesPerPixel[kind];
    switch (kind) {
      case 0: {
        uint32_t word = 0;
        // Blue ends in the top nibble and alpha in the bottom one: 255, 128, 0, 255 give 15, 7, 0,
        // 15, so the word is 0xF70F, stored as 0F F7.
        for (int k = 0; k < 4; ++k) word |= (uint32_t(p[k]) * 15 / 255) << (12 - 4 * k);
        d[0] = uint8_t(word);
        d[1] = uint8_t(word >> 8);
        break;
      }
      case 1: std::memcpy(d, p, 4); break;
      case 2:
        for (int k = 0; k < 4; ++k) {
          uint32_t v = uint32_t(p[k]) * 257;
          d[2 * k] = uint8_t(v);
          d[2 * k + 1] = uint8_t(v >> 8);
        }
        break;
      default:
        for (int k = 0; k < 4; ++k) {
          // The reader truncates f * 255: the nearest float at or above
          // v / 255 whose product does not fall short of v.
          float f = float(p[k]) / 255.0f;
          while (int(f * 255.0f) < p[k]) f = std::nextafter(f, 2.0f);
          std::memcpy(d + 4 * k, &f, 4);
        }
    }
  }
  return out;
}

bool lag_archive_write(const std::vector<LagPicture>& pictures, std::vector<uint8_t>* out) {
  std::vector<uint8_t> file = {'L', 'A', 'G', 0};
  put32(file, 0);
  for (const LagPicture& p : pictures) {
    // Fifteen characters leave a zero at the end of the 16-byte field.
    if (p.name.size() > 15 || p.format > 7) return false;
    if (p.pixels.size() != size_t(p.width) * p.height * kBytesPerPixel[p.format & 3]) return false;
    std::vector<uint8_t> body = p.format >= 4 ? lag_lzss_encode(p.pixels.data(), p.pixels.size()) : p.pixels;
    char name[16] = {};
    std::memcpy(name, p.name.data(), p.name.size());
    file.insert(file.end(), name, name + 16);
    put32(file, p.width);
    put32(file, p.height);
    put32(file, p.format);
    // This is the stored length, which for formats 4 to 7 is the compressed one.
    put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
  }
  *out = std::move(file);
  return true;
}
