/*
 * Converts single pixels between their stored layouts and 32-bit ARGB, and builds a pixel
 * rectangle and a stretch copy on top of that. allocate fixes a rectangle's format, size and
 * pitch; get and set work out a pixel's address from those and go through the two conversion
 * functions. gfx_stretch copies whole rows of bytes when format and size agree, and otherwise
 * reads a source colour as ARGB for each destination pixel and stores it in the destination's
 * format. Coordinates are not checked after allocate, so callers must keep them inside the
 * rectangle.
 */
#include "platform/gfx_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Puts the channel in the top bits and fills the rest with copies of it: the 5-bit value 22
// (10110) becomes 10110000, then 10110101, which is 181. The mask lets callers pass a shifted word
// with other channels still above this one. Zero bits must return early, because the loop would
// not advance.
uint32_t widen(uint32_t v, int bits) {
  if (bits == 0) return 0;
  v &= (1u << bits) - 1;
  uint32_t out = v << (8 - bits);
  for (int have = bits; have < 8; have += bits) out |= out >> bits;
  return out & 0xFF;
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void wr16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
// The casts come before the shifts because a top byte of 128 or more, shifted by 24, would not fit
// a signed int.
uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void wr32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

int gfx_format_bytes(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8:
    case D3DFMT_D32: case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D24FS8:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: case D3DFMT_A8L8: case D3DFMT_A8R3G3B2: case D3DFMT_D16: case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
      return 2;
    case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_R3G3B2:
      return 1;
    default:
      return 0;
  }
}

bool gfx_format_has_alpha(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8:
    case D3DFMT_A8L8: case D3DFMT_A8R3G3B2:
      return true;
    default:
      return false;
  }
}

bool gfx_format_is_depth(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D32: case D3DFMT_D15S1: case D3DFMT_D24S8: case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: case D3DFMT_D16: case D3DFMT_D24FS8:
      return true;
    default:
      return false;
  }
}

uint32_t gfx_pixel_to_argb(D3DFORMAT f, const uint8_t* p) {
  switch (f) {
    case D3DFMT_A8R8G8B8: return rd32(p);
    case D3DFMT_X8R8G8B8: return rd32(p) | 0xFF000000u;
    // Alpha and green sit in the same place in both orders, so only red and blue trade places:
    // 0x80112233 becomes 0x80332211.
    case D3DFMT_A8B8G8R8: { uint32_t v = rd32(p); return (v & 0xFF00FF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF); }
    case D3DFMT_X8B8G8R8: { uint32_t v = rd32(p); return 0xFF000000u | (v & 0xFF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF); }
    case D3DFMT_R8G8B8: return argb(255, p[2], p[1], p[0]);
    case D3DFMT_R5G6B5: { uint32_t v = rd16(p); return argb(255, widen(v >> 11, 5), widen(v >> 5, 6), widen(v, 5)); }
    case D3DFMT_X1R5G5B5: { uint32_t v = rd16(p); return argb(255, widen(v >> 10, 5), widen(v >> 5, 5), widen(v, 5)); }
    case D3DFMT_A1R5G5B5: { uint32_t v = rd16(p); return argb(v & 0x8000 ? 255 : 0, widen(v >> 10, 5), widen(v >> 5, 5), widen(v, 5)); }
    case D3DFMT_A4R4G4B4: { uint32_t v = rd16(p); return argb(widen(v >> 12, 4), widen(v >> 8, 4), widen(v >> 4, 4), widen(v, 4)); }
    case D3DFMT_X4R4G4B4: { uint32_t v = rd16(p); return argb(255, widen(v >> 8, 4), widen(v >> 4, 4), widen(v, 4)); }
    case D3DFMT_A8R3G3B2: { uint32_t v = rd16(p); return argb(v >> 8, widen(v >> 5, 3), widen(v >> 2, 3), widen(v, 2)); }
    case D3DFMT_R3G3B2: return argb(255, widen(p[0] >> 5, 3), widen(p[0] >> 2, 3), widen(p[0], 2));
    case D3DFMT_A8: return argb(p[0], 255, 255, 255);
    case D3DFMT_L8: return argb(255, p[0], p[0], p[0]);
    case D3DFMT_A8L8: return argb(p[1], p[0], p[0], p[0]);
    // Depth formats have a size but no colour, so they end here and read as 0.
    default: return 0;
  }
}

// Narrow channels keep only their top bits, the ones widen copied from, so a channel read from a
// format goes back to the same bits.
void gfx_pixel_from_argb(D3DFORMAT f, uint32_t c, uint8_t* p) {
  uint32_t a = c >> 24, r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: wr32(p, c); break;
    case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8: wr32(p, a << 24 | b << 16 | g << 8 | r); break;
    case D3DFMT_R8G8B8: p[0] = uint8_t(b); p[1] = uint8_t(g); p[2] = uint8_t(r); break;
    case D3DFMT_R5G6B5: wr16(p, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
    case D3DFMT_X1R5G5B5: wr16(p, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3); break;
    case D3DFMT_A1R5G5B5: wr16(p, (a > 127 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3); break;
    case D3DFMT_A4R4G4B4: wr16(p, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4); break;
    case D3DFMT_X4R4G4B4: wr16(p, (r >> 4) << 8 | (g >> 4) << 4 | b >> 4); break;
    case D3DFMT_A8R3G3B2: wr16(p, a << 8 | (r >> 5) << 5 | (g >> 5) << 2 | b >> 6); break;
    case D3DFMT_R3G3B2: p[0] = uint8_t((r >> 5) << 5 | (g >> 5) << 2 | b >> 6); break;
    case D3DFMT_A8: p[0] = uint8_t(a); break;
    // The weights add up to 256, so a grey keeps its value: 200 gives (200 * 256 + 128) >> 8 =
    // 200. The 128 rounds to nearest.
    case D3DFMT_L8: p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); break;
    case D3DFMT_A8L8: p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); p[1] = uint8_t(a); break;
    default: std::memset(p, 0, size_t(gfx_format_bytes(f))); break;
  }
}

// A refused format or size leaves the old contents as they were, since the fields change only
// after the checks.
bool GfxPixels::allocate(D3DFORMAT f, uint32_t w, uint32_t h) {
  int bpp = gfx_format_bytes(f);
  if (bpp == 0 || w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  format = f;
  width = w;
  height = h;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of R5G6B5 take 10 bytes and get a pitch of
  // 12.
  pitch = (w * uint32_t(bpp) + 3) & ~3u;
  bytes.assign(size_t(pitch) * h, 0);
  return true;
}

uint32_t GfxPixels::get(uint32_t x, uint32_t y) const {
  return gfx_pixel_to_argb(format, row(y) + size_t(x) * size_t(gfx_format_bytes(format)));
}

void GfxPixels::set(uint32_t x, uint32_t y, uint32_t c) {
  gfx_pixel_from_argb(format, c, row(y) + size_t(x) * size_t(gfx_format_bytes(format)));
}

namespace {

uint32_t lerp_argb(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    float va = float(a >> s & 0xFF), vb = float(b >> s & 0xFF);
    out |= uint32_t(std::lround(va + (vb - va) * t)) << s;
  }
  return out;
}

// Pixel centres lie at half positions, so 0.5 comes off first: fx = 3.0 gives 2.5, an even mix of
// columns 2 and 3. Clamping to the rectangle keeps neighbours outside it from bleeding in, and
// needs a rectangle that is not empty.
uint32_t sample_linear(const GfxPixels& src, const RECT& r, float fx, float fy) {
  float x = std::clamp(fx - 0.5f, float(r.left), float(r.right - 1));
  float y = std::clamp(fy - 0.5f, float(r.top), float(r.bottom - 1));
  uint32_t x0 = uint32_t(x), y0 = uint32_t(y);
  uint32_t x1 = std::min<uint32_t>(x0 + 1, uint32_t(r.right - 1)), y1 = std::min<uint32_t>(y0 + 1, uint32_t(r.bottom - 1));
  float tx = x - float(x0), ty = y - float(y0);
  uint32_t top = lerp_argb(src.get(x0, y0), src.get(x1, y0), tx);
  uint32_t bottom = lerp_argb(src.get(x0, y1), src.get(x1, y1), tx);
  return lerp_argb(top, bottom, ty);
}

}  // namespace

void gfx_stretch(const GfxPixels& src, const RECT& sr, GfxPixels& dst, const RECT& dr, D3DTEXTUREFILTERTYPE filter) {
  int sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Copying bytes also preserves what a trip through ARGB would lose, such as depth values and
  // unused X bits.
  bool same_format = src.format == dst.format && sw == dw && sh == dh;
  for (int y = 0; y < dh; ++y) {
    if (same_format) {
      int bpp = gfx_format_bytes(src.format);
      std::memcpy(dst.row(uint32_t(dr.top + y)) + size_t(dr.left) * bpp, src.row(uint32_t(sr.top + y)) + size_t(sr.left) * bpp,
                  size_t(dw) * bpp);
      continue;
    }
    for (int x = 0; x < dw; ++x) {
      // Maps the centre of the destination pixel: from 2 source pixels to 4, the positions are
      // 0.25, 0.75, 1.25 and 1.75, so each source pixel is picked twice.
      float fx = float(sr.left) + (float(x) + 0.5f) * float(sw) / float(dw);
      float fy = float(sr.top) + (float(y) + 0.5f) * float(sh) / float(dh);
      uint32_t c;
      if (filter == D3DTEXF_LINEAR) {
        c = sample_linear(src, sr, fx, fy);
      } else {
        // The minimum catches a position that rounding has pushed onto the far edge.
        c = src.get(std::min(uint32_t(fx), uint32_t(sr.right - 1)), std::min(uint32_t(fy), uint32_t(sr.bottom - 1)));
      }
      dst.set(uint32_t(dr.left + x), uint32_t(dr.top + y), c);
    }
  }
}
