// The LFD font reader over the input, without textures, and the look-up of
// a few characters in what it accepted.
#include <cstdint>

#include "framework/CBaseFontSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CBaseMgr manager(nullptr);
  auto* sheet = new CBaseFontSheet(&manager);
  if (sheet->CreateFromLFD(data, size, nullptr, 0)) {
    uint8_t a, w, c;
    for (const char* text : {"A", "\x82\xa0", "\xff", "\x81\x40", "\xfc\x4e", "\x81"}) sheet->GetGlyphInfo(text, &a, &w, &c);
  }
  sheet->Release();
  return 0;
}
