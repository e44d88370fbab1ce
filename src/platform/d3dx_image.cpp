// Loading a decoded image into a surface (colour key, resampling, format
// conversion) and saving pixels as PNG.
#include "platform/d3dx_image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/codepage.h"
#include "platform/gfx_internal.h"

namespace {

// One source pixel and the share it has in an output pixel.
struct Tap {
  int index;
  float weight;
};

// Weights of one output pixel along one axis.
std::vector<Tap> taps(int out, int src_first, int src_len, int out_len) {
  float scale = float(src_len) / float(out_len);
  // Pixel centres sit at half positions. Shrinking 4 pixels to 2, output 0 has scale 2, centre 0.5
  // and radius 2; taps at -1, 0, 1 and 2 weigh 0.25, 0.75, 0.75 and 0.25, and after the edge clamp
  // and the division by 2, pixels 0, 1 and 2 get 0.5, 0.375 and 0.125.
  float centre = (float(out) + 0.5f) * scale - 0.5f;
  // When enlarging, the tent stays one pixel wide to each side; a narrower one could fall between
  // two pixels and leave a zero sum to divide by.
  float radius = std::max(1.0f, scale);
  std::vector<Tap> t;
  float sum = 0;
  for (int i = int(std::floor(centre - radius)); i <= int(std::ceil(centre + radius)); ++i) {
    float w = 1.0f - std::fabs(float(i) - centre) / radius;
    if (w <= 0) continue;
    // Taps past the rectangle repeat its edge pixel, so pixels outside src_rect don't bleed in.
    // The same index may then occur more than once.
    int at = std::clamp(i, 0, src_len - 1);
    t.push_back({src_first + at, w});
    sum += w;
  }
  // With the weights summing to 1, a flat colour keeps its value, also at the edges.
  for (auto& k : t) k.weight /= sum;
  return t;
}

struct Channels {
  float c[4] = {0, 0, 0, 0};
};

void add(Channels& acc, uint32_t argb, float w) {
  // Byte 0 is blue and byte 3 alpha; pack puts them back in the same order. Alpha is filtered like
  // the colours, without premultiplying.
  for (int k = 0; k < 4; ++k) acc.c[k] += float(argb >> (8 * k) & 0xFF) * w;
}

uint32_t pack(const Channels& acc) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) out |= uint32_t(std::clamp(std::lround(acc.c[k]), 0L, 255L)) << (8 * k);
  return out;
}

std::string host_path(const char* path) {
  // A pure ASCII path is passed through; the first byte from 0x80 up has the whole path converted.
  for (const char* p = path; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return cp932_to_utf8(path);
  return path;
}

}  // namespace

void d3dx_triangle_stretch(const GfxPixels& src, const RECT& sr, GfxPixels& dst, const RECT& dr) {
  int sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Horizontal pass into ARGB rows, then vertical.
  std::vector<uint32_t> mid(size_t(dw) * size_t(sh));
  for (int x = 0; x < dw; ++x) {
    // The taps depend on the column alone, so they are worked out once and used for all rows.
    auto tx = taps(x, sr.left, sw, dw);
    for (int y = 0; y < sh; ++y) {
      Channels acc;
      for (const auto& t : tx) add(acc, src.get(uint32_t(t.index), uint32_t(sr.top + y)), t.weight);
      mid[size_t(y) * dw + x] = pack(acc);
    }
  }
  for (int y = 0; y < dh; ++y) {
    // The rows of mid already start at sr.top, so the vertical taps count from 0.
    auto ty = taps(y, 0, sh, dh);
    for (int x = 0; x < dw; ++x) {
      Channels acc;
      for (const auto& t : ty) add(acc, mid[size_t(t.index) * dw + x], t.weight);
      dst.set(uint32_t(dr.left + x), uint32_t(dr.top + y), pack(acc));
    }
  }
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* d, const void*, const RECT* dst_rect, const void* data,
                                        UINT size, const RECT* src_rect, DWORD filter, D3DCOLOR key,
                                        D3DXIMAGE_INFO* info) {
  GfxSurface* dst = gfx_surface(d);
  if (!dst || dst->locked) return D3DERR_INVALIDCALL;
  GfxPixels img;
  HRESULT hr = d3dx_decode(data, size, &img, info);
  if (FAILED(hr)) return hr;
  RECT sr = src_rect ? *src_rect : RECT{0, 0, LONG(img.width), LONG(img.height)};
  RECT dr = dst_rect ? *dst_rect : RECT{0, 0, LONG(dst->px.width), LONG(dst->px.height)};
  // Both rectangles must be non-empty and inside their images; this is settled before the
  // destination is changed.
  if (sr.left < 0 || sr.top < 0 || sr.right > LONG(img.width) || sr.bottom > LONG(img.height) || sr.left >= sr.right ||
      sr.top >= sr.bottom || dr.left < 0 || dr.top < 0 || dr.right > LONG(dst->px.width) ||
      dr.bottom > LONG(dst->px.height) || dr.left >= dr.right || dr.top >= dr.bottom)
    return D3DERR_INVALIDCALL;
  // The key is compared with the decoded A8R8G8B8 pixel, before filtering.
  if (key != 0)
    for (uint32_t y = 0; y < img.height; ++y)
      for (uint32_t x = 0; x < img.width; ++x)
        if (img.get(x, y) == key) img.set(x, y, 0);
  // The writes to dst->px stay between this call and touch_cpu below, whichever filter runs.
  dst->sync_to_cpu();
  // The low byte picks the filter. D3DX_DEFAULT becomes 0xFF here and so reaches the triangle
  // branch, as does D3DX_FILTER_BOX.
  DWORD f = filter & 0xFF;
  if (f == D3DX_FILTER_NONE) {
    // No scaling: the size common to both rectangles is copied from their top left corners. A
    // 64x64 source into a 32x48 target copies 32x48.
    RECT c{sr.left, sr.top, sr.left + std::min(sr.right - sr.left, dr.right - dr.left),
           sr.top + std::min(sr.bottom - sr.top, dr.bottom - dr.top)};
    RECT cd{dr.left, dr.top, dr.left + (c.right - c.left), dr.top + (c.bottom - c.top)};
    gfx_stretch(img, c, dst->px, cd, D3DTEXF_POINT);
  } else if (f == D3DX_FILTER_POINT) {
    gfx_stretch(img, sr, dst->px, dr, D3DTEXF_POINT);
  } else if (f == D3DX_FILTER_LINEAR) {
    gfx_stretch(img, sr, dst->px, dr, D3DTEXF_LINEAR);
  } else {
    d3dx_triangle_stretch(img, sr, dst->px, dr);
  }
  dst->touch_cpu();
  return D3D_OK;
}

bool gfx_save_png(const GfxPixels& px, const char* path) {
  bool alpha = gfx_format_has_alpha(px.format);
  int channels = alpha ? 4 : 3;
  std::vector<uint8_t> rgb(size_t(px.width) * px.height * channels);
  for (uint32_t y = 0; y < px.height; ++y)
    for (uint32_t x = 0; x < px.width; ++x) {
      uint32_t c = px.get(x, y);
      uint8_t* p = &rgb[(size_t(y) * px.width + x) * channels];
      p[0] = uint8_t(c >> 16);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c);
      if (alpha) p[3] = uint8_t(c >> 24);
    }
  png_image img;
  // libpng's simplified interface wants the structure zeroed and the version set before use.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = px.width;
  img.height = px.height;
  img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding, as rgb is filled
  // above.
  return png_image_write_to_file(&img, path, 0, rgb.data(), 0, nullptr) != 0;
}

HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* s, const void*,
                               const RECT* rect) {
  GfxSurface* src = gfx_surface(s);
  if (!path || !src || format != D3DXIFF_PNG || gfx_format_is_depth(src->px.format)) return D3DERR_INVALIDCALL;
  src->sync_to_cpu();
  const GfxPixels* px = &src->px;
  // Declared outside the branch because px may point to it until the file is written.
  GfxPixels part;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > LONG(px->width) || rect->bottom > LONG(px->height) ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    // The crop keeps the surface's format, so the choice between RGB and RGBA is the same as for a
    // whole surface.
    part.allocate(px->format, uint32_t(rect->right - rect->left), uint32_t(rect->bottom - rect->top));
    gfx_stretch(*px, *rect, part, RECT{0, 0, LONG(part.width), LONG(part.height)}, D3DTEXF_NONE);
    px = &part;
  }
  return gfx_save_png(*px, host_path(path).c_str()) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* t,
                               const void* palette) {
  GfxTexture* tex = gfx_texture(t);
  if (!tex) return D3DERR_INVALIDCALL;
  // Just the top level is saved.
  return D3DXSaveSurfaceToFileA(path, format, tex->levels[0], palette, nullptr);
}
