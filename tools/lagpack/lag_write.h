// Writes LAG picture archives: the entries' pixels in any of the eight
// layouts, the compressed ones through this file's own LZSS encoder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LagPicture {
  std::string name;  // at most 15 characters
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;          // 0..7
  std::vector<uint8_t> pixels;  // uncompressed, in the format's layout
};

// The ring stream the reader decodes: groups of a flag byte (bit 0 first,
// 1 a literal) and eight items; a reference is 12 bits of ring position and
// 4 bits of length - 3. The ring starts zeroed, written from 0xFF0.
std::vector<uint8_t> lag_lzss_encode(const uint8_t* data, size_t size);

// Pixels in the layout of `format` from 8-bit blue, green, red, alpha bytes,
// element by element as the reader widens them back (4-bit: v * 15 / 255,
// 16-bit: v * 257, float: v / 255 nudged up so that the reader's
// truncation gives v back).
std::vector<uint8_t> lag_pixels_from_bgra(const uint8_t* bgra, uint32_t width, uint32_t height, uint32_t format);

// The whole archive; false (out untouched) for a name of 16 characters or
// more, a format above 7, or pixels of the wrong length.
bool lag_archive_write(const std::vector<LagPicture>& pictures, std::vector<uint8_t>* out);
