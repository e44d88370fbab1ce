// The check file that travels beside a save slot or an archive: the size of
// the file it covers and a digest of each of its parts, so that damage
// anywhere in the file is found before its bytes are used.
//
// It is a short text (NAME.sum beside NAME):
//   qm-sum 1 blake2b-256
//   size 1988996
//   0 1988996 <64 hex digits>
// one line per part: its offset, its length and the BLAKE2b digest (32
// bytes) of its bytes. A part may be listed more than once, with another
// digest: either is taken (a save lists the old and the new contents while
// it replaces the one with the other).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kSumDigestSize = 32;

struct SumDigest {
  uint8_t bytes[kSumDigestSize];
  bool operator==(const SumDigest& o) const;
};

// BLAKE2b with a 32-byte digest and no key.
SumDigest sum_digest(const void* data, size_t size);

struct SumPart {
  uint64_t offset;
  uint64_t length;
  SumDigest digest;
};

struct FileSum {
  uint64_t size = 0;
  std::vector<SumPart> parts;
};

// The part covering offset..offset+length, with the digest of `data`.
SumPart sum_part(uint64_t offset, const void* data, uint64_t length);
std::string file_sum_text(const FileSum& sum);
// Strict: any line out of its form, a part outside the size or trailing
// garbage refuses the whole text.
bool file_sum_parse(const char* text, size_t size, FileSum* out);
// Reads the check file at `host_path` whole and parses it as above: the
// one reader of check files, for slots and archives alike.
enum class SumLoad {
  kRead,        // *out holds it
  kMissing,     // there is no such file
  kUnreadable,  // it cannot be opened or read (*error: the errno; EISDIR for a folder)
  kMalformed,   // its text is not a check's, or it is longer than `limit` bytes
};
SumLoad file_sum_load(const std::string& host_path, size_t limit, FileSum* out, int* error = nullptr);
// True when a part of exactly this range is listed with the digest of
// `data` (its `length` bytes).
bool file_sum_part_sound(const FileSum& sum, uint64_t offset, const void* data, uint64_t length);
// True when the sum lists any part of exactly this range.
bool file_sum_has_part(const FileSum& sum, uint64_t offset, uint64_t length);
