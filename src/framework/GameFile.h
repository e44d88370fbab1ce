// The framework's file layer: loose files first, then "PACK" archives in 16
// slots, with "LZSS" containers unwrapped on load.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/file_io.h"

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

// One archive slot; only slot 0 is ever given a folder or an archive.
struct PackSlot {
  char folder[kGamePathMax];   // prefix of the loose name tried for this slot
  char archive[kGamePathMax];  // the archive's path
  int handle;                  // kNoFile when the slot has no archive
  PackEntry* directory;        // owned, null when none
  uint32_t count;
};

// A bounded read stream over a loose file or one archive entry.
struct FileStream {
  int handle;
  uint32_t in_archive;  // 1 for an archive entry
  uint32_t offset;      // of the data in the file
  uint32_t size;        // of the data
  FileTimes times;      // as found at open, written back at close
  char path[kGamePathMax];  // the loose file's normalised path, or the archive's
};

class GameFile {
 public:
  // Marks all slots empty (the boot does this before anything opens).
  static void MarkSlotsClosed();
  // Root folder prefixed to every name; a backslash is appended when missing.
  static void SetRootFolder(const char* folder);
  // Slot 0: stores the folder and opens the archive (an empty path opens
  // none). False only when the folder or path does not fit 260 characters.
  static bool OpenPack(const char* folder, const char* archive = "");
  // Whole-file load in the search order; the block is released with MemFree.
  // "LZSS" data comes back decoded. False when nothing is found or the data
  // cannot be read whole; the out values are then untouched.
  static bool Load(const char* name, uint8_t** data, uint32_t* size);
  // Loose names resolve against the program folder the boot records.
  // With a null data pointer only tests that the file exists.
  static bool LoadLoose(const char* path, uint8_t** data, uint32_t* size);
  static bool LoadPacked(const char* name, int slot, uint8_t** data, uint32_t* size);
  // Unwraps an "LZSS" container in place of the data; other data is kept.
  static bool Decode(uint8_t** data, uint32_t* size);
  // Writes what the name resolves to: the loose path, or root + name for an
  // archive entry. False when nothing exists.
  static bool ResolvePath(char* out, const char* name);
  static FileStream* Open(const char* name);
  static FileStream* OpenLoose(const char* path);
  static FileStream* OpenPacked(const char* name, int slot);
  // Reads at most what is left of the stream's data; returns the bytes read.
  static uint32_t Read(FileStream* stream, uint32_t count, void* buffer);
  static void Close(FileStream* stream);
  static void CloseAll();
  static const PackSlot* Slots();
  static const char* RootFolder();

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
