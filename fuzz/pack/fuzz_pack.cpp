#include <cstdint>

#include "framework/GameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t count = 0;
  if (!GameFile::ParsePackHeader(data, size, &count)) return 0;
  // Entries are byte-packed, so the directory can be searched in place.
  const auto* dir = reinterpret_cast<const PackEntry*>(data + 8);
  uint32_t off, sz, spare;
  GameFile::FindEntry(dir, count, "DATA\\A.BIN", &off, &sz, &spare);
  GameFile::FindEntry(dir, count, "", &off, &sz, &spare);
  return 0;
}
