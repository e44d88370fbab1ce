// The framework's file layer: loose files first, then "PACK" archives in 16
// slots, with "LZSS" containers unwrapped on load.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kPackSlots = 16;
inline constexpr int kGamePathMax = 260;
inline constexpr uint32_t kPackEntrySize = 80;
inline constexpr uint32_t kLzssRing = 4096;

#pragma pack(push, 1)
struct PackEntry {
  char name[64];  // never read by the lookup
  uint32_t crc;   // CRC-32 of the normalised name
  uint32_t spare;
  uint32_t offset;
  uint32_t size;
};
#pragma pack(pop)
static_assert(sizeof(PackEntry) == kPackEntrySize);

class GameFile {
 public:
  // Standard reflected CRC-32 (polynomial 0xEDB88320); 0 for no bytes.
  static uint32_t Crc32(const void* bytes, size_t length);
  // '/' to '\'; double-byte characters are copied whole. May work in place.
  static void NormalizePath(char* dst, const char* src);
  // As NormalizePath, and a-z to A-Z outside double-byte characters.
  static void NormalizeName(char* dst, const char* src);
  // Binary search of a CRC-sorted directory; each out pointer may be null.
  static bool FindEntry(const PackEntry* dir, uint32_t count, const char* normalised_name, uint32_t* offset,
                        uint32_t* size, uint32_t* spare);
  // Decodes an "LZSS" container of src_size bytes into dst, which holds at
  // least the decoded size from the header. Fails on a bad header or a
  // stream that ends before the decoded size is reached; never reads past
  // src_size.
  static bool DecodeLzss(const uint8_t* src, size_t src_size, uint8_t* dst);
  // The decoded size of a container, or false when the data is not one.
  static bool LzssSize(const uint8_t* src, size_t src_size, uint32_t* decoded);
  // Checks a "PACK" header and directory held in memory: the count must fit
  // the bytes present. False for anything that is not a whole directory.
  static bool ParsePackHeader(const uint8_t* data, size_t size, uint32_t* count);
};
