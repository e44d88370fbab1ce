// Effect texts as the effect loader meets them: the framework around the
// shader functions (parameters, annotations, techniques, passes, states).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx_effect_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  EffectDesc desc;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (effect_parse(text, &desc, &error) && desc.hlsl.size() != text.size()) __builtin_trap();
  return 0;
}
