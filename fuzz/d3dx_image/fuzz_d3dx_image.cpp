// Image files as the texture loaders meet them: information, then decoding.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  D3DXIMAGE_INFO info;
  if (D3DXGetImageInfoFromFileInMemory(data, UINT(size), &info) != D3D_OK) return 0;
  if (uint64_t(info.Width) * info.Height > (1u << 22)) return 0;
  GfxPixels px;
  d3dx_decode(data, UINT(size), &px, &info);
  return 0;
}
