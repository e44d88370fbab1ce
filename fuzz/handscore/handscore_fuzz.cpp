// The probe's line reader: any bytes give one JSON answer, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "handscore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::string out = handscore_line(line);
  if (!nlohmann::json::accept(out)) std::abort();
  return 0;
}
