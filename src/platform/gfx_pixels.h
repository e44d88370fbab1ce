// Pixel formats as stored on the CPU: sizes, and conversion of one pixel to
// and from 32-bit ARGB. Channels are widened by bit replication, so a 5-bit
// 31 becomes 255 and a 4-bit 15 becomes 255.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d9_api.h"

// Bytes per pixel of a format this layer can hold; 0 for any other.
int gfx_format_bytes(D3DFORMAT f);
bool gfx_format_has_alpha(D3DFORMAT f);
bool gfx_format_is_depth(D3DFORMAT f);

uint32_t gfx_pixel_to_argb(D3DFORMAT f, const uint8_t* p);
void gfx_pixel_from_argb(D3DFORMAT f, uint32_t argb, uint8_t* p);

// A rectangle of pixels in one format, rows top to bottom.
struct GfxPixels {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
  std::vector<uint8_t> bytes;

  bool allocate(D3DFORMAT f, uint32_t w, uint32_t h);
  uint8_t* row(uint32_t y) { return bytes.data() + size_t(y) * pitch; }
  const uint8_t* row(uint32_t y) const { return bytes.data() + size_t(y) * pitch; }
  uint32_t get(uint32_t x, uint32_t y) const;
  void set(uint32_t x, uint32_t y, uint32_t argb);
};

// Copies src_rect of src onto dst_rect of dst (sizes may differ) with the
// filter: NONE and POINT pick the nearest pixel, LINEAR interpolates.
void gfx_stretch(const GfxPixels& src, const RECT& src_rect, GfxPixels& dst, const RECT& dst_rect,
                 D3DTEXTUREFILTERTYPE filter);
