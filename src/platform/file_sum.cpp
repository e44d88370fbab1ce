/*
 * Computes BLAKE2b digests of byte ranges and keeps them as a strict text that can be written,
 * parsed and checked. On the way out, sum_part hashes the bytes into a part and file_sum_text
 * prints the list. On the way in, file_sum_load reads the whole file and hands it to
 * file_sum_parse, and file_sum_part_sound then hashes the data again and compares. The readers
 * share a cursor passed by reference, so each one starts where the last stopped. Nothing is kept
 * between calls.
 */
#include "platform/file_sum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Used twice: as the starting chain value and as the lower half of the work vector in each
// compress. Changing a word changes the digests, so check files already written would no longer
// match.
constexpr uint64_t kIv[8] = {0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull,
                             0xa54ff53a5f1d36f1ull, 0x510e527fade682d1ull, 0x9b05688c2b3e6c1full,
                             0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull};

// Row r gives the order in which round r takes the 16 message words, each exactly once. The twelve
// rows are the twelve rounds; the last two repeat the first two.
constexpr uint8_t kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3}};

// n must stay within 1..63, as a shift by 64 is undefined; the callers use 32, 24, 16 and 63.
inline uint64_t rotr(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// Little-endian on any host: p[7] goes in first and is pushed to the top, p[0] ends lowest. Going
// byte by byte also needs no alignment.
inline uint64_t load64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

struct Blake2b {
  uint64_t h[8];
  uint64_t t = 0;  // bytes compressed so far (files stay far below 2^64)

  Blake2b() {
    std::memcpy(h, kIv, sizeof h);
    h[0] ^= 0x01010000ull ^ kSumDigestSize;  // no key, fan-out and depth 1
  }

  // Mixes one 128-byte block into h. The caller must have added the block's bytes to t beforehand,
  // because the count is part of what is mixed.
  void compress(const uint8_t* block, bool last) {
    uint64_t m[16], v[16];
    for (int i = 0; i < 16; ++i) m[i] = load64(block + 8 * i);
    for (int i = 0; i < 8; ++i) v[i] = h[i], v[i + 8] = kIv[i];
    v[12] ^= t;
    // Sets the final block apart, so it must be passed for exactly one block, the last.
    if (last) v[14] = ~v[14];
    for (const auto& s : kSigma) {
      auto g = [&](int a, int b, int c, int d, uint64_t x, uint64_t y) {
        v[a] = v[a] + v[b] + x;
        v[d] = rotr(v[d] ^ v[a], 32);
        v[c] = v[c] + v[d];
        v[b] = rotr(v[b] ^ v[c], 24);
        v[a] = v[a] + v[b] + y;
        v[d] = rotr(v[d] ^ v[a], 16);
        v[c] = v[c] + v[d];
        v[b] = rotr(v[b] ^ v[c], 63);
      };
      // Four calls mix the columns of the 4x4 state, the next four its diagonals, so each round
      // spreads a change across the whole state.
      g(0, 4, 8, 12, m[s[0]], m[s[1]]);
      g(1, 5, 9, 13, m[s[2]], m[s[3]]);
      g(2, 6, 10, 14, m[s[4]], m[s[5]]);
      g(3, 7, 11, 15, m[s[6]], m[s[7]]);
      g(0, 5, 10, 15, m[s[8]], m[s[9]]);
      g(1, 6, 11, 12, m[s[10]], m[s[11]]);
      g(2, 7, 8, 13, m[s[12]], m[s[13]]);
      g(3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    for (int i = 0; i < 8; ++i) h[i] ^= v[i] ^ v[i + 8];
  }
};

// Takes one spelling per number: "0" passes, "07", "+7" and an empty field do not. It stops at the
// first non-digit, which the caller must then match.
bool read_u64(const char*& p, const char* end, uint64_t* out) {
  if (p == end || *p < '0' || *p > '9' || (*p == '0' && p + 1 < end && p[1] >= '0' && p[1] <= '9')) return false;
  uint64_t v = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    const uint64_t d = uint64_t(*p - '0');
    // Tests before multiplying, so v never wraps. With v at 1844674407370955161 a next digit 5
    // gives exactly UINT64_MAX and passes, while 6 is refused.
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

// Moves p only on a match; the length test comes first so that memcmp stays inside the text.
bool read_lit(const char*& p, const char* end, const char* lit) {
  const size_t n = std::strlen(lit);
  if (size_t(end - p) < n || std::memcmp(p, lit, n) != 0) return false;
  p += n;
  return true;
}

// Lower case only, as file_sum_text prints it.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Checks for all 64 characters before reading any. On a bad digit p stays put, but out may be
// partly filled.
bool read_digest(const char*& p, const char* end, SumDigest* out) {
  if (size_t(end - p) < 2 * kSumDigestSize) return false;
  for (size_t i = 0; i < kSumDigestSize; ++i) {
    const int hi = hex_value(p[2 * i]), lo = hex_value(p[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->bytes[i] = uint8_t(hi << 4 | lo);
  }
  p += 2 * kSumDigestSize;
  return true;
}

constexpr const char* kHead = "qm-sum 1 blake2b-256\n";

}  // namespace

bool SumDigest::operator==(const SumDigest& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }

SumDigest sum_digest(const void* data, size_t size) {
  Blake2b b;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Every block but the last is compressed as it comes; the last, even
  // when it is full or empty, carries the final flag.
  while (size > 128) {
    // Counted before the call, since compress mixes t in. For 300 bytes the calls see t = 128, 256
    // and, for the last 44 bytes, 300.
    b.t += 128;
    b.compress(p, false);
    p += 128;
    size -= 128;
  }
  // The zero padding is not counted in t, so data that ends in zeros still differs from shorter
  // data that was padded.
  uint8_t last[128] = {};
  if (size) std::memcpy(last, p, size);
  b.t += size;
  b.compress(last, true);
  SumDigest d;
  // Takes the words low byte first: byte 9 is bits 8..15 of h[1].
  for (size_t i = 0; i < kSumDigestSize; ++i) d.bytes[i] = uint8_t(b.h[i / 8] >> (8 * (i % 8)));
  return d;
}

SumPart sum_part(uint64_t offset, const void* data, uint64_t length) {
  return {offset, length, sum_digest(data, size_t(length))};
}

std::string file_sum_text(const FileSum& sum) {
  std::string out = kHead;
  char line[128];
  std::snprintf(line, sizeof line, "size %llu\n", static_cast<unsigned long long>(sum.size));
  out += line;
  for (const SumPart& p : sum.parts) {
    std::snprintf(line, sizeof line, "%llu %llu ", static_cast<unsigned long long>(p.offset),
                  static_cast<unsigned long long>(p.length));
    out += line;
    for (uint8_t b : p.digest.bytes) {
      std::snprintf(line, sizeof line, "%02x", b);
      out += line;
    }
    out += '\n';
  }
  return out;
}

// Parses into a local and assigns at the end, so *out is untouched when the text is refused. A
// text with no part lines is accepted.
bool file_sum_parse(const char* text, size_t size, FileSum* out) {
  const char* p = text;
  const char* end = text + size;
  FileSum s;
  if (!read_lit(p, end, kHead) || !read_lit(p, end, "size ") || !read_u64(p, end, &s.size) ||
      !read_lit(p, end, "\n"))
    return false;
  while (p < end) {
    SumPart part;
    if (!read_u64(p, end, &part.offset) || !read_lit(p, end, " ") || !read_u64(p, end, &part.length) ||
        !read_lit(p, end, " ") || !read_digest(p, end, &part.digest) || !read_lit(p, end, "\n"))
      return false;
    // Written as a subtraction because offset + length could wrap. With size 100 and offset 90,
    // length 10 passes and 11 is refused.
    if (part.offset > s.size || part.length > s.size - part.offset) return false;
    s.parts.push_back(part);
  }
  *out = std::move(s);
  return true;
}

bool file_sum_has_part(const FileSum& sum, uint64_t offset, uint64_t length) {
  for (const SumPart& p : sum.parts)
    if (p.offset == offset && p.length == length) return true;
  return false;
}

bool file_sum_part_sound(const FileSum& sum, uint64_t offset, const void* data, uint64_t length) {
  std::optional<SumDigest> d;  // made once, and only when the range is listed
  for (const SumPart& p : sum.parts)
    if (p.offset == offset && p.length == length) {
      if (!d) d = sum_digest(data, size_t(length));
      if (p.digest == *d) return true;
    }
  return false;
}

// The result starts as kUnreadable, so a branch that only sets err already answers correctly. *out
// is changed for kRead alone.
SumLoad file_sum_load(const std::string& host_path, size_t limit, FileSum* out, int* error) {
  int err = 0;
  SumLoad r = SumLoad::kUnreadable;
  std::string text;
  // Not held up by a pipe in the place of the file.
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st{};
  if (fd < 0) {
    err = errno;
    if (err == ENOENT) r = SumLoad::kMissing;
  } else if (fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  } else if (uint64_t(st.st_size) > limit) {
    // Decided before the buffer is sized, so an oversized file costs no memory. err stays 0, as
    // for other malformed text.
    r = SumLoad::kMalformed;
  } else {
    text.resize(size_t(st.st_size));
    size_t got = 0;
    // A read may return less than asked or be interrupted, so it goes on until the size from fstat
    // is reached. An end of file before that leaves got short, which counts as malformed.
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      got += size_t(n);
    }
    if (err == 0)
      r = got == text.size() && file_sum_parse(text.data(), got, out) ? SumLoad::kRead : SumLoad::kMalformed;
  }
  if (fd >= 0) ::close(fd);
  if (error) *error = err;
  return r;
}
