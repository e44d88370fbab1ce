#include <cstdint>
#include <vector>

#include "framework/GameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t decoded = 0;
  if (!GameFile::LzssSize(data, size, &decoded)) return 0;
  if (decoded > (1u << 20)) return 0;  // keep runs small; the size only bounds the output
  std::vector<uint8_t> out(decoded);
  GameFile::DecodeLzss(data, size, out.data());
  return 0;
}
