// Message data: any bytes are refused, or every line reads within bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/data_err.h"
#include "base/mem.h"
#include "base/mes_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data_err_quiet(true);
  if (!mesx) mes_dat_init();
  auto* block = static_cast<uint8_t*>(mem_alloc(size, "DID_MES_00_DAT"));
  if (size) std::memcpy(block, data, size);
  if (mes_dat_set(0, block, uint32_t(size))) {
    size_t total = 0;
    for (int32_t m = 0; m < kMesKeyMax; ++m)
      for (int32_t n = 0, c = mes_line_count(m); n <= c && n < 64; ++n) total += std::strlen(mes_line(m, n));
    // Each text ends inside the data; many keys share entry 0.
    if (total > size_t(kMesKeyMax) * 64 * size) std::abort();
  }
  return 0;
}
