// The image container: any bytes are refused or decoded within bounds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/data_err.h"
#include "base/mem.h"
#include "base/texfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data_err_quiet(true);
  // An exact-size copy, so a read past the end is caught.
  std::vector<uint8_t> copy(data, data + size);
  int32_t x = 0, y = 0;
  uint8_t* tga = texfile_to_tga(copy.data(), uint32_t(copy.size()), &x, &y);
  mem_free(tga);
  return 0;
}
