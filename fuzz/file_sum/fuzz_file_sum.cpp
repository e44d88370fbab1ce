// The check file beside a save slot or an archive: any text is read or
// refused, a text that is read writes back as itself, and every part it
// lists lies inside the size it gives.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/file_sum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FileSum sum;
  if (!file_sum_parse(reinterpret_cast<const char*>(data), size, &sum)) return 0;
  const std::string back = file_sum_text(sum);
  if (back.size() != size || std::memcmp(back.data(), data, size) != 0) std::abort();
  for (const SumPart& p : sum.parts) {
    if (p.offset > sum.size || p.length > sum.size - p.offset) std::abort();
    if (!file_sum_has_part(sum, p.offset, p.length)) std::abort();
  }
  return 0;
}
