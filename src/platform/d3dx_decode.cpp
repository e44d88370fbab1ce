// Image file decoders: every one checks its sizes against the data it was
// given and fails with D3DXERR_INVALIDDATA rather than read past it.
#include <png.h>
#include <setjmp.h>

#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/d3dx_image.h"

namespace {

// Each decoder tests both sides against this limit before it allocates. The largest picture is
// then 16384 * 16384 * 4 = 1,073,741,824 bytes, which still fits in 32 bits.
constexpr uint32_t kMaxSide = 16384;

uint32_t le16(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
// The bytes are widened before the shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int. The caller must have checked that four bytes are there.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The format passed here describes the file, while the decoders always allocate the pixels as
// A8R8G8B8. A null info is allowed and skips the report.
void set_info(D3DXIMAGE_INFO* info, uint32_t w, uint32_t h, D3DFORMAT f, D3DXIMAGE_FILEFORMAT ff, UINT mips = 1) {
  if (info) *info = D3DXIMAGE_INFO{w, h, 1, mips, f, D3DRTYPE_TEXTURE, ff};
}

HRESULT decode_png(const uint8_t* d, size_t n, GfxPixels* out, D3DXIMAGE_INFO* info) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  // When this call fails libpng has already released its state. After a success, each early return
  // up to png_image_finish_read has to call png_image_free itself.
  if (!png_image_begin_read_from_memory(&img, d, n)) return D3DXERR_INVALIDDATA;
  if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
    png_image_free(&img);
    return D3DXERR_INVALIDDATA;
  }
  // This must read img.format before it is overwritten below with the wanted output layout. Alpha
  // is tested first, so grey with alpha is reported as A8R8G8B8.
  D3DFORMAT f = (img.format & PNG_FORMAT_FLAG_ALPHA) ? D3DFMT_A8R8G8B8
                : (img.format & PNG_FORMAT_FLAG_COLOR) ? D3DFMT_X8R8G8B8
                                                       : D3DFMT_L8;
  set_info(info, img.width, img.height, f, D3DXIFF_PNG);
  if (!out) {
    png_image_free(&img);
    return D3D_OK;
  }
  if (!out->allocate(D3DFMT_A8R8G8B8, img.width, img.height)) {
    png_image_free(&img);
    return D3DXERR_INVALIDDATA;
  }
  img.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: little-endian ARGB
  // libpng frees its read state here on success and on failure, so no png_image_free follows.
  if (!png_image_finish_read(&img, nullptr, out->bytes.data(), png_int_32(out->pitch), nullptr)) return D3DXERR_INVALIDDATA;
  return D3D_OK;
}

// The library only knows the jpeg_error_mgr pointer. jpeg_fail casts it back to this struct, which
// works because mgr is the first member.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// An error_exit handler must not return to the library, and the default one ends the process. The
// jump turns a fatal error into a normal return from decode_jpeg.
void jpeg_fail(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
void jpeg_quiet(j_common_ptr) {}

HRESULT decode_jpeg(const uint8_t* d, size_t n, GfxPixels* out, D3DXIMAGE_INFO* info) {
  jpeg_decompress_struct j;
  JpegError err;
  j.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.output_message = jpeg_quiet;
  // The jump target is set before the first library call that can fail. A failure after allocate
  // leaves out partly filled, so the caller must go by the result.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&j);
    return D3DXERR_INVALIDDATA;
  }
  jpeg_create_decompress(&j);
  jpeg_mem_src(&j, d, static_cast<unsigned long>(n));
  jpeg_read_header(&j, TRUE);
  if (j.image_width == 0 || j.image_height == 0 || j.image_width > kMaxSide || j.image_height > kMaxSide) {
    jpeg_destroy_decompress(&j);
    return D3DXERR_INVALIDDATA;
  }
  set_info(info, j.image_width, j.image_height, j.num_components == 1 ? D3DFMT_L8 : D3DFMT_X8R8G8B8, D3DXIFF_JPG);
  if (!out) {
    jpeg_destroy_decompress(&j);
    return D3D_OK;
  }
  // The colour space is chosen between reading the header, which sets the defaults, and starting
  // the decompression, which fixes the output.
  j.out_color_space = JCS_RGB;
  jpeg_start_decompress(&j);
  if (!out->allocate(D3DFMT_A8R8G8B8, j.output_width, j.output_height)) {
    jpeg_destroy_decompress(&j);
    return D3DXERR_INVALIDDATA;
  }
  // The library may jump back to the setjmp above from any call: the row
  // buffer belongs to its own pool, so no destructor is skipped.
  JSAMPARRAY line = (*j.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&j), JPOOL_IMAGE, j.output_width * 3, 1);
  while (j.output_scanline < j.output_height) {
    uint32_t y = j.output_scanline;
    jpeg_read_scanlines(&j, line, 1);
    const JSAMPLE* p = line[0];
    for (uint32_t x = 0; x < j.output_width; ++x)
      out->set(x, y, 0xFF000000u | uint32_t(p[x * 3]) << 16 | uint32_t(p[x * 3 + 1]) << 8 | p[x * 3 + 2]);
  }
  // A short file only warns and pads the picture: refuse it.
  bool short_data = err.mgr.num_warnings > 0;
  jpeg_finish_decompress(&j);
  jpeg_destroy_decompress(&j);
  return short_data ? D3DXERR_INVALIDDATA : D3D_OK;
}

HRESULT decode_bmp(const uint8_t* d, size_t n, GfxPixels* out, D3DXIMAGE_INFO* info) {
  if (n < 54) return D3DXERR_INVALIDDATA;
  uint32_t offset = le32(d + 10), header = le32(d + 14);
  int32_t w = int32_t(le32(d + 18)), h = int32_t(le32(d + 22));
  uint32_t bpp = le16(d + 28), compression = le32(d + 30);
  bool top_down = h < 0;
  // The negation is done in 64 bits because -2147483648 has no positive 32-bit counterpart. It
  // becomes 2147483648 and the size limit then rejects it.
  uint32_t uw = uint32_t(w), uh = top_down ? uint32_t(-int64_t(h)) : uint32_t(h);
  if (w <= 0 || uh == 0 || uw > kMaxSide || uh > kMaxSide || header < 40 || (compression != 0 && compression != 3) ||
      (bpp != 24 && bpp != 32 && bpp != 8))
    return D3DXERR_INVALIDDATA;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) &
  // ~3 gives 16.
  size_t stride = (size_t(uw) * bpp / 8 + 3) & ~size_t(3);
  uint32_t colors = bpp == 8 ? (le32(d + 46) ? le32(d + 46) : 256) : 0;
  // The test of offset against n comes before n - offset, which would otherwise wrap to a huge
  // size. A colour count of 0 was already read as 256.
  if (colors > 256 || 14 + size_t(header) + colors * 4 > n || offset > n || stride * uh > n - offset)
    return D3DXERR_INVALIDDATA;
  set_info(info, uw, uh, bpp == 24 ? D3DFMT_R8G8B8 : bpp == 32 ? D3DFMT_X8R8G8B8 : D3DFMT_P8, D3DXIFF_BMP);
  if (!out) return D3D_OK;
  const uint8_t* palette = d + 14 + header;
  if (!out->allocate(D3DFMT_A8R8G8B8, uw, uh)) return D3DXERR_INVALIDDATA;
  for (uint32_t y = 0; y < uh; ++y) {
    // Rows are stored bottom first unless the height was negative: with 4 rows, y = 0 reads stored
    // row 3.
    const uint8_t* row = d + offset + stride * (top_down ? y : uh - 1 - y);
    for (uint32_t x = 0; x < uw; ++x) {
      // A palette index beyond the stored colours falls back to entry 0 instead of reading past
      // the table.
      const uint8_t* p = bpp == 8 ? palette + 4 * size_t(row[x] < colors ? row[x] : 0) : row + size_t(x) * (bpp / 8);
      out->set(x, y, 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
  }
  return D3D_OK;
}

// This doubles as the format test in d3dx_decode, so it accepts just the combinations decode_tga
// can read: 24 or 32 bits for colour, 8 for grey, and no colour map.
bool tga_header_ok(const uint8_t* d, size_t n) {
  if (n < 18 || d[1] != 0) return false;
  uint8_t type = d[2], bpp = d[16];
  bool color = type == 2 || type == 10, grey = type == 3 || type == 11;
  return (color && (bpp == 24 || bpp == 32)) || (grey && bpp == 8);
}

HRESULT decode_tga(const uint8_t* d, size_t n, GfxPixels* out, D3DXIMAGE_INFO* info) {
  if (!tga_header_ok(d, n)) return D3DXERR_INVALIDDATA;
  uint32_t w = le16(d + 12), h = le16(d + 14), bpp = d[16], bytes = bpp / 8;
  bool rle = d[2] >= 9, top_down = (d[17] & 0x20) != 0;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return D3DXERR_INVALIDDATA;
  set_info(info, w, h, bpp == 32 ? D3DFMT_A8R8G8B8 : bpp == 24 ? D3DFMT_R8G8B8 : D3DFMT_L8, D3DXIFF_TGA);
  if (!out) return D3D_OK;
  // The pixels follow the 18-byte header and an identification field whose length is in the first
  // byte.
  size_t pos = 18 + size_t(d[0]);
  if (!out->allocate(D3DFMT_A8R8G8B8, w, h)) return D3DXERR_INVALIDDATA;
  auto pixel = [&](const uint8_t* p) {
    if (bytes == 1) return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    return (bytes == 4 ? uint32_t(p[3]) << 24 : 0xFF000000u) | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  size_t total = size_t(w) * h, done = 0;
  // Uncompressed files take the same path as packets, with a run of one literal pixel each time.
  // Position comes from the running count, so a packet may cross from one row to the next.
  while (done < total) {
    size_t run = 1;
    bool repeat = false;
    if (rle) {
      if (pos >= n) return D3DXERR_INVALIDDATA;
      uint8_t c = d[pos++];
      // The low seven bits hold the length less one and the top bit marks a repeat: 0x83 is one
      // stored pixel used 4 times, 0x03 is 4 separate pixels.
      run = (c & 0x7F) + 1u;
      repeat = (c & 0x80) != 0;
    }
    if (run > total - done) return D3DXERR_INVALIDDATA;
    for (size_t k = 0; k < run; ++k, ++done) {
      size_t at = repeat ? pos : pos + k * bytes;
      if (at + bytes > n) return D3DXERR_INVALIDDATA;
      uint32_t x = uint32_t(done % w), y = uint32_t(done / w);
      out->set(x, top_down ? y : h - 1 - y, pixel(d + at));
    }
    pos += repeat ? bytes : run * bytes;
  }
  return D3D_OK;
}

// Uncompressed 32-bit DDS with the A8R8G8B8 or X8R8G8B8 masks.
HRESULT decode_dds(const uint8_t* d, size_t n, GfxPixels* out, D3DXIMAGE_INFO* info) {
  if (n < 128 || le32(d + 4) != 124) return D3DXERR_INVALIDDATA;
  uint32_t h = le32(d + 12), w = le32(d + 16), mips = le32(d + 28);
  const uint8_t* pf = d + 76;
  uint32_t pf_flags = le32(pf + 4), bits = le32(pf + 12);
  bool rgb = (pf_flags & 0x40) != 0, alpha = (pf_flags & 0x1) != 0;
  if (!rgb || bits != 32 || le32(pf + 16) != 0xFF0000u || le32(pf + 20) != 0xFF00u || le32(pf + 24) != 0xFFu)
    return D3DXERR_INVALIDDATA;
  // Both sides are limited before they are multiplied, and n is at least 128 here, so the
  // subtraction cannot wrap.
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || size_t(w) * h * 4 > n - 128) return D3DXERR_INVALIDDATA;
  // Alpha counts only if both the flag and the mask declare it; otherwise the pixels are made
  // opaque.
  alpha = alpha && le32(pf + 28) == 0xFF000000u;
  set_info(info, w, h, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DXIFF_DDS, mips ? mips : 1);
  if (!out) return D3D_OK;
  if (!out->allocate(D3DFMT_A8R8G8B8, w, h)) return D3DXERR_INVALIDDATA;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t c = le32(d + 128 + (size_t(y) * w + x) * 4);
      out->set(x, y, alpha ? c : c | 0xFF000000u);
    }
  return D3D_OK;
}

}  // namespace

// The signatures are tried first and the loose TGA test last. The first match decides: if its
// decoder fails, no other is tried. With a null out the decoders stop after the header checks, so
// success then does not prove that the pixel data can be decoded.
HRESULT d3dx_decode(const void* data, UINT size, GfxPixels* out, D3DXIMAGE_INFO* info) {
  auto* d = static_cast<const uint8_t*>(data);
  if (!d || size == 0) return D3DERR_INVALIDCALL;
  if (size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return decode_png(d, size, out, info);
  if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return decode_jpeg(d, size, out, info);
  if (size >= 2 && d[0] == 'B' && d[1] == 'M') return decode_bmp(d, size, out, info);
  if (size >= 4 && std::memcmp(d, "DDS ", 4) == 0) return decode_dds(d, size, out, info);
  // TGA has no signature: its header must make sense.
  if (tga_header_ok(d, size)) return decode_tga(d, size, out, info);
  return D3DXERR_INVALIDDATA;
}

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
  if (!info) return D3DERR_INVALIDCALL;
  return d3dx_decode(data, size, nullptr, info);
}
