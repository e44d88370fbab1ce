// The parameter image loader on arbitrary bytes: it either refuses the image
// or every row it then hands out lies inside it with terminated texts.
#include <cstdint>
#include <cstring>

#include "techniques/para_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24) || !para_dat_load_image(data, uint32_t(size))) return 0;
  size_t sum = 0;
  for (int id = 0; id < CHR_ID_MAX; ++id) sum += size_t(int64_t(para_chr_base(id, 6)) + para_chr_level(id, 3));
  for (int id = 0; id < WAZA_ID_MAX; ++id) {
    sum += std::strlen(para_waza_name(id)) + size_t(int64_t(para_waza_code(id)) + para_waza_cost_class(id));
    for (int v = 0; v < PWAZA_VAR_NUM; ++v) sum += std::strlen(para_waza_desc(id, v));
  }
  for (int id = 0; id < ITEM_ID_MAX; ++id) sum += std::strlen(para_item_name(id)) + std::strlen(para_item_desc(id));
  para_dat_free();
  // The walk must not be optimised away.
  asm volatile("" : : "r"(sum) : "memory");
  return 0;
}
