/*
 * Converts a picture container into an uncompressed 32-bit TGA image in memory. texfile_to_tga
 * follows two offsets to the image record, checks that its sizes and parts fit the data, allocates
 * a cleared image and hands the record to texfile_decode, which picks a route by storage and kind.
 * Separate planes go through texfile_plane_decode, raw or run-length, each filling one byte per
 * pixel. Decoding relies on those checks, so they have to come first; the caller frees the result
 * with mem_free.
 */
#include "base/texfile.h"

#include <cstring>

#include "base/bytes_le.h"
#include "base/data_err.h"
#include "base/mem.h"
#include "framework/AppState.h"
#include "platform/msgbox.h"

namespace {

constexpr char kTag[12] = "CLS_TEXFILE";
constexpr char kTgaSignature[16] = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N', '-', 'T', 'A', 'R', 'G', 'A'};

// Rows are stored padded to a multiple of 4 columns: width 5 takes 8, width 8 stays 8.
int32_t stored_width(uint32_t w) { return int32_t((w + 3) & ~3u); }

// The conversion's own reports, each a box over the main window; the
// game goes on. A run that silences data reports (fuzzing) shows none.
void texfile_box(const char* text) {
  if (!data_err_is_quiet()) MessageBoxA(g_app_state.main_window, text, "TEST", MB_OK);
}

bool span_ok(uint32_t ofs, uint64_t len, uint32_t avail) { return uint64_t(ofs) + len <= avail; }

// Output byte of each stored plane: blue takes channel 2, green 1, red 0,
// alpha 0xFFFF; -1 for a plane no output byte takes.
int32_t plane_target(uint32_t channel) {
  switch (channel) {
    case 2: return 0;
    case 1: return 1;
    case 0: return 2;
    case kTexChannelAlpha: return 3;
    default: return -1;
  }
}

// Whether every part of the record that the decode reads lies in the data.
bool rec_fits(const texfile_rec& r, uint32_t avail) {
  uint64_t wp = uint64_t(stored_width(r.width));
  if (r.storage == 0 && r.kind == TEXFILE_RGB) return span_ok(r.plane_ofs[0], wp * r.height * 3, avail);
  if (r.storage != 1) return true;
  if (r.kind == TEXFILE_PAL256)
    return span_ok(r.plane_ofs[0], r.plane_size[0], avail) && span_ok(r.palette_ofs, 1024, avail);
  if (r.kind != TEXFILE_RGB && r.kind != TEXFILE_RGBA) return true;
  for (int p = 0; p < 4; ++p)
    if (plane_target(r.channel[p]) >= 0 && !span_ok(r.plane_ofs[p], r.plane_size[p], avail)) return false;
  return true;
}

bool rec_sizes_ok(const texfile_rec& r) {
  if (r.x_ofs < 0 || r.y_ofs < 0) return false;
  return uint64_t(r.width) + uint32_t(r.x_ofs) <= kTexfileMaxSide &&
         uint64_t(r.height) + uint32_t(r.y_ofs) <= kTexfileMaxSide;
}

void tga_header(uint8_t* tga, int32_t bw, int32_t bh) {
  // Type 2 is uncompressed true colour and 0x20 puts the first row at the top; header bytes not
  // set here rely on the cleared buffer.
  tga[2] = 2;
  tga[12] = uint8_t(bw);
  tga[13] = uint8_t(bw >> 8);
  tga[14] = uint8_t(bh);
  tga[15] = uint8_t(bh >> 8);
  tga[16] = 32;
  tga[17] = 0x20;
}

void put_row(uint8_t* pixels, int32_t s, int32_t c, int32_t bw, int32_t y, int32_t x, uint8_t v) {
  // Only the right edge is tested, where a pixel would spill into the next row; callers keep y
  // below the height.
  if (x < bw) pixels[(size_t(y) * size_t(bw) + size_t(x)) * size_t(s) + size_t(c)] = v;
}

// One run-length row; false when it consumes more than its count.
bool rle_row(const uint8_t* in, uint32_t count, uint8_t* pixels, int32_t s, int32_t c, int32_t bw, int32_t y,
             int32_t x) {
  uint32_t i = 0;
  while (i < count) {
    uint32_t h = in[i++];
    // A header of 0..128 means h + 1 literal bytes follow; above that, one byte is repeated 257 -
    // h times. So 2 copies 3 bytes and 254 repeats a byte 3 times.
    uint32_t n = h <= 128 ? h + 1 : 257 - h;
    if (i + (h <= 128 ? n : 1) > count) return false;
    for (uint32_t k = 0; k < n; ++k, ++x) put_row(pixels, s, c, bw, y, x, h <= 128 ? in[i + k] : in[i]);
    i += h <= 128 ? n : 1;
  }
  return true;
}

// Rows of a run-length plane: N counts where 2 + 2N + sum == plane size.
// False for a table that cannot account exactly for the plane.
bool rle_table(const uint8_t* plane, uint32_t size, uint32_t* n_out) {
  uint64_t n = 0, sum = 0;
  // N is not stored, so counts are read until table and data fill the plane: size 12 with counts 3
  // and 3 gives 2 + 4 + 6 = 12 and N 2; counts 3 and 4 give 13 and fail.
  while (2 + 2 * n + sum < size) {
    if (2 + 2 * n + 2 > size) return false;
    sum += rd_be16(plane + 2 + 2 * n);
    ++n;
  }
  *n_out = uint32_t(n);
  return 2 + 2 * n + sum == size;
}

void raw_plane(const uint8_t* plane, uint32_t size, uint8_t* pixels, int32_t s, int32_t c, int32_t bw, int32_t bh,
               int32_t pw, int32_t ph, int32_t x0, int32_t y0) {
  // Bytes 0 and 1 hold the method. The position also advances for columns clipped at the right,
  // which keeps later rows aligned; a short plane leaves the rest cleared.
  uint32_t at = 2;
  for (int32_t r = 0; r < ph && y0 + r < bh && at < size; ++r)
    for (int32_t k = 0; k < pw && at < size; ++k, ++at) put_row(pixels, s, c, bw, y0 + r, x0 + k, plane[at]);
}

void rle_plane(const uint8_t* plane, uint32_t size, uint8_t* pixels, int32_t s, int32_t c, int32_t bw, int32_t bh,
               int32_t ph, int32_t x0, int32_t y0) {
  uint32_t n = 0;
  if (!rle_table(plane, size, &n)) return;
  const uint8_t* data = plane + 2 + 2 * size_t(n);
  for (uint32_t r = 0; r < n && int32_t(r) < ph && y0 + int32_t(r) < bh; ++r) {
    uint32_t count = rd_be16(plane + 2 + 2 * r);
    // A broken row ends the plane, and the rows before it stay.
    if (!rle_row(data, count, pixels, s, c, bw, y0 + int32_t(r), x0)) return;
    data += count;
  }
}

void alpha_fill(uint8_t* pixels, int32_t bw, int32_t bh, int32_t pw, int32_t ph, int32_t x0, int32_t y0) {
  for (int32_t y = 0; y < ph && y0 + y < bh; ++y)
    for (int32_t x = 0; x < pw; ++x) put_row(pixels, 4, 3, bw, y0 + y, x0 + x, 255);
}

void interleaved_rgb(const texfile_rec& r, const uint8_t* rec, uint8_t* pixels, int32_t bw, int32_t bh, int32_t x0,
                     int32_t y0) {
  int32_t wp = stored_width(r.width);
  const uint8_t* in = rec + r.plane_ofs[0];
  for (int32_t y = 0; y < int32_t(r.height) && y0 + y < bh; ++y)
    for (int32_t x = 0; x < wp; ++x, in += 3)
      for (int k = 0; k < 4; ++k) put_row(pixels, 4, k, bw, y0 + y, x0 + x, k < 3 ? in[k] : 255);
}

void palette_image(const texfile_rec& r, const uint8_t* rec, uint8_t* pixels, int32_t bw, int32_t bh) {
  int32_t wp = stored_width(r.width), h = int32_t(r.height);
  // Holds 1024 palette bytes, then one index byte per stored column. Four bytes per pixel leave
  // room for the row padding: width 1 is stored as 4 columns and gets 4 bytes.
  uint8_t* tmp = static_cast<uint8_t*>(mem_alloc(size_t(bw) * size_t(bh) * 4 + 1024, "cg_tmp"));
  if (!tmp) return;
  std::memset(tmp, 0, size_t(bw) * size_t(bh) * 4 + 1024);
  std::memcpy(tmp, rec + r.palette_ofs, 1024);
  texfile_plane_decode(tmp + 1024, 1, 0, rec + r.plane_ofs[0], r.plane_size[0], wp, h, wp, h, 0, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < int32_t(r.width); ++x) {
      const uint8_t* e = tmp + 4 * tmp[1024 + size_t(y) * size_t(wp) + size_t(x)];
      uint8_t* px = pixels + (size_t(y) * size_t(bw) + size_t(x)) * 4;
      // An entry with a zero fourth byte leaves its pixel cleared, so fully transparent.
      if (e[3]) std::memcpy(px, e, 4);
    }
  mem_free(tmp);
}

}  // namespace

int32_t texfile_chk(const void* data, uint32_t size) {
  return data && size >= sizeof kTag && std::memcmp(data, kTag, sizeof kTag) == 0 ? 1 : 0;
}

int32_t tex_size_pow2(int32_t n) {
  // Sizes up to 8 stay as they are; 9 becomes 16, 300 becomes 512, and everything above 2048 gives
  // 4096.
  if (n <= 8) return n;
  for (int32_t p = 16; p <= 2048; p *= 2)
    if (p >= n) return p;
  return 4096;
}

uint32_t tga_size(int32_t bw, int32_t bh) { return uint32_t(bw) * uint32_t(bh) * 4 + kTgaHeaderSize + kTgaFooterSize; }

void texfile_plane_decode(uint8_t* pixels, int32_t s, int32_t c, const uint8_t* plane, uint32_t plane_size, int32_t bw,
                          int32_t bh, int32_t pw, int32_t ph, int32_t x_ofs, int32_t y_ofs) {
  // The area starts cleared, so only the plane's own bytes are written.
  if (plane_size < 2) return;
  // A big-endian word leads each plane: 0 is raw, 1 run-length, and other values write nothing.
  uint32_t method = rd_be16(plane);
  if (method == 0) raw_plane(plane, plane_size, pixels, s, c, bw, bh, pw, ph, x_ofs, y_ofs);
  else if (method == 1) rle_plane(plane, plane_size, pixels, s, c, bw, bh, ph, x_ofs, y_ofs);
}

void texfile_decode(const uint8_t* rec, uint32_t, uint8_t* pixels, int32_t bw, int32_t bh, int32_t x_ofs,
                    int32_t y_ofs) {
  texfile_rec r;
  // Copied because the record may lie at an unaligned address; plane and palette offsets count
  // from the record's start.
  std::memcpy(&r, rec, sizeof r);
  int32_t wp = stored_width(r.width), h = int32_t(r.height);
  if (r.storage == 0) {
    if (r.kind == TEXFILE_RGB) interleaved_rgb(r, rec, pixels, bw, bh, x_ofs, y_ofs);
    else if (r.kind == TEXFILE_PAL256) texfile_box("cg;pal256");
    return;
  }
  if (r.storage != 1) return;
  if (r.kind == TEXFILE_PAL256) {
    palette_image(r, rec, pixels, bw, bh);
    return;
  }
  if (r.kind != TEXFILE_RGB && r.kind != TEXFILE_RGBA) return;
  for (int p = 0; p < 4; ++p) {
    int32_t c = plane_target(r.channel[p]);
    // An RGB picture's alpha plane is passed over, since alpha_fill sets 255 afterwards.
    if (c < 0 || (c == 3 && r.kind == TEXFILE_RGB)) continue;
    texfile_plane_decode(pixels, 4, c, rec + r.plane_ofs[p], r.plane_size[p], bw, bh, wp, h, x_ofs, y_ofs);
  }
  if (r.kind == TEXFILE_RGB) alpha_fill(pixels, bw, bh, wp, h, x_ofs, y_ofs);
}

uint8_t* texfile_to_tga(const void* data, uint32_t size, int32_t* x_ofs, int32_t* y_ofs) {
  if (!texfile_chk(data, size)) {
    texfile_box("no texfile err");
    return nullptr;
  }
  const uint8_t* d = static_cast<const uint8_t*>(data);
  // The word at byte 20 points to another offset, and that one to the record. Data too short for
  // either gives UINT32_MAX, which span_ok then rejects.
  uint32_t dir = size >= 24 ? rd_le32(d + 20) : UINT32_MAX;
  uint32_t at = span_ok(dir, 4, size) ? rd_le32(d + dir) : UINT32_MAX;
  if (!span_ok(at, sizeof(texfile_rec), size)) {
    data_err("texfile: image record lies outside the data");
    return nullptr;
  }
  texfile_rec r;
  std::memcpy(&r, d + at, sizeof r);
  if (r.version != 1) return nullptr;
  // Sizes come first because rec_fits multiplies them, and the space is counted from the record,
  // not the start of the data.
  if (!rec_sizes_ok(r) || !rec_fits(r, size - at)) {
    data_err("texfile: sizes, offsets, planes or palette do not fit the data");
    return nullptr;
  }
  if (x_ofs) *x_ofs = r.x_ofs;
  if (y_ofs) *y_ofs = r.y_ofs;
  bool padded = r.kind == TEXFILE_RGB || r.kind == TEXFILE_RGBA;
  // With width 300 and offset 20 the image is 512 wide and the picture starts at column 20;
  // palette pictures keep their exact size and start at 0.
  int32_t bw = padded ? tex_size_pow2(int32_t(r.width) + r.x_ofs) : int32_t(r.width);
  int32_t bh = padded ? tex_size_pow2(int32_t(r.height) + r.y_ofs) : int32_t(r.height);
  uint32_t n = tga_size(bw, bh);
  uint8_t* tga = static_cast<uint8_t*>(mem_alloc(n, "tga"));
  if (!tga) {
    texfile_box("err tenkai");
    return nullptr;
  }
  std::memset(tga, 0, n);
  tga_header(tga, bw, bh);
  texfile_decode(d + at, size - at, tga + kTgaHeaderSize, bw, bh, padded ? r.x_ofs : 0, padded ? r.y_ofs : 0);
  // For these kinds the caller gets offset 0; an RGB picture keeps reporting the record's offsets.
  if (r.kind == TEXFILE_PAL256 || r.kind == TEXFILE_RGBA) {
    if (x_ofs) *x_ofs = 0;
    if (y_ofs) *y_ofs = 0;
  }
  std::memcpy(tga + n - 20, kTgaSignature, sizeof kTgaSignature);
  return tga;
}
