// The parts of the file layer that work on bytes in memory: names, the CRC,
// the archive directory search and the LZSS decoder.
#include <cstring>

#include "framework/GameFile.h"

namespace {

// Lead bytes of Shift-JIS pairs. 0xA1 to 0xDF between the two ranges are single-byte katakana and
// must not swallow the next byte.
bool sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

// Writes one byte for each byte read, so the output never overtakes the input and dst may equal
// src.
void normalize(char* dst, const char* src, bool upper) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  unsigned char* d = reinterpret_cast<unsigned char*>(dst);
  while (*s) {
    // The second byte of a pair can have the value of a letter or a backslash: 0x83 0x61 must not
    // become 0x83 0x41. A lead byte right before the terminator is taken as a single byte, so the
    // terminator is not skipped.
    if (sjis_lead(*s) && s[1]) {
      *d++ = *s++;
      *d++ = *s++;
      continue;
    }
    unsigned char c = *s++;
    if (c == '/') c = '\\';
    else if (upper && c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    *d++ = c;
  }
  *d = 0;
}

struct CrcTable {
  uint32_t v[256];
  constexpr CrcTable() : v{} {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight shifts run one byte through the polynomial. For i = 128, seven shifts leave 1 and
      // the eighth gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      v[i] = c;
    }
  }
};
constexpr CrcTable kCrc;

uint32_t read_u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

uint32_t GameFile::Crc32(const void* bytes, size_t length) {
  if (length == 0) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) c = kCrc.v[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

void GameFile::NormalizePath(char* dst, const char* src) { normalize(dst, src, false); }
void GameFile::NormalizeName(char* dst, const char* src) { normalize(dst, src, true); }

// Needs the directory in ascending unsigned CRC order and a name already normalised. Only CRCs are
// compared, so names that share one are the same entry here.
bool GameFile::FindEntry(const PackEntry* dir, uint32_t count, const char* name, uint32_t* offset, uint32_t* size,
                         uint32_t* spare) {
  if (count == 0 || !dir) return false;
  uint32_t c = Crc32(name, std::strlen(name));
  // Establishes what the loop keeps: the CRC sought lies between those at lo and hi.
  if (c < dir[0].crc || c > dir[count - 1].crc) return false;
  uint32_t lo = 0, hi = count - 1;
  const PackEntry* hit = nullptr;
  for (;;) {
    uint32_t span = hi - lo;
    // Up to five entries are scanned in turn. The halving cannot finish alone, because it moves an
    // end to mid itself: at a span of 1, mid equals lo and lo would never advance.
    if (span < 5) {
      for (uint32_t i = lo; i <= hi && !hit; ++i)
        if (dir[i].crc == c) hit = &dir[i];
      break;
    }
    uint32_t mid = lo + span / 2;
    if (c == dir[mid].crc) {
      hit = &dir[mid];
      break;
    }
    (c < dir[mid].crc ? hi : lo) = mid;
  }
  if (!hit) return false;
  if (offset) *offset = hit->offset;
  if (size) *size = hit->size;
  if (spare) *spare = hit->spare;
  return true;
}

bool GameFile::LzssSize(const uint8_t* src, size_t src_size, uint32_t* decoded) {
  if (!src || src_size < 8 || std::memcmp(src, "LZSS", 4) != 0) return false;
  if (decoded) *decoded = read_u32(src + 4);
  return true;
}

bool GameFile::DecodeLzss(const uint8_t* src, size_t src_size, uint8_t* dst) {
  uint32_t total = 0;
  if (!LzssSize(src, src_size, &total)) return false;
  // The window starts as zeros, so a reference to a position not yet written yields zero bytes.
  uint8_t ring[kLzssRing] = {};
  uint32_t r = 0xFF0, out = 0, flags = 0;
  size_t in = 8;
  while (out < total) {
    // Bit 8 stays set while flags remain. After eight shifts only the filler's upper part is left,
    // bit 8 is clear and a new flag byte is read.
    if ((flags & 0x100) == 0) {
      if (in >= src_size) return false;
      flags = src[in++] | 0xFF00u;  // the high byte counts the eight flags
    }
    bool literal = flags & 1;
    flags >>= 1;
    if (literal) {
      if (in >= src_size) return false;
      dst[out++] = ring[r] = src[in++];
      r = (r + 1) % kLzssRing;
      continue;
    }
    if (in + 2 > src_size) return false;
    uint32_t b1 = src[in], b2 = src[in + 1];
    in += 2;
    // A window position, not a distance back: bytes 0xF0 0xF2 give position 0xFF0 and length 2 + 3
    // = 5.
    uint32_t p = b1 | ((b2 & 0xF0) << 4);
    uint32_t len = (b2 & 0x0F) + 3;
    for (uint32_t i = 0; i < len && out < total; ++i) {
      // Copied byte by byte because the source may overlap what is being written; a position just
      // behind r repeats the last byte.
      dst[out++] = ring[r] = ring[(p + i) % kLzssRing];
      r = (r + 1) % kLzssRing;
    }
  }
  return true;
}

bool GameFile::ParsePackHeader(const uint8_t* data, size_t size, uint32_t* count) {
  if (!data || size < 8 || std::memcmp(data, "PACK", 4) != 0) return false;
  uint32_t n = read_u32(data + 4);
  // Size is at least 8 here, so the subtraction cannot wrap; 248 bytes allow 3 entries.
  if (uint64_t(n) * kPackEntrySize > size - 8) return false;
  if (count) *count = n;
  return true;
}
