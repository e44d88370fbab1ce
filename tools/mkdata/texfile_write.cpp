/*
 * Encodes an RGBA picture as a CLS_TEXFILE image in memory: a 32-byte header, one 112-byte record,
 * the pixel planes and, for kind 2, a palette. texfile_write checks the picture, builds the planes
 * with the helper that suits the kind, then appends them while filling their offsets and sizes
 * into the record. Rows are stored with their width rounded up to a multiple of four. Planes from
 * plane_of are raw or coded row by row with rle_encode_row.
 */
#include "mkdata/texfile_write.h"

#include <cstring>
#include <map>

namespace qmtool {

namespace {

constexpr uint32_t kNoChannel = 0xFFFFFFFF;

// Rounds up to a multiple of four: 5 becomes 8 and 8 stays 8. The record still holds the real
// width.
int stored_width(int w) { return (w + 3) & ~3; }

// One channel of the picture as W' x H bytes (padding columns 0).
Bytes channel_bytes(const Image& img, int c) {
  int wp = stored_width(img.width);
  Bytes out(size_t(wp) * size_t(img.height), 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      out[size_t(y) * size_t(wp) + size_t(x)] = img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + size_t(c)];
  return out;
}

// A plane begins with a big-endian 16-bit word, 1 for run-length and 0 for raw. In a run-length
// plane the coded sizes of all rows come next, ahead of the row data, so every row is encoded
// before anything more is written.
Bytes plane_of(const Bytes& px, int wp, int h, bool rle) {
  Bytes out;
  push_be16(out, rle ? 1 : 0);
  if (!rle) {
    append(out, px);
    return out;
  }
  std::vector<Bytes> rows;
  for (int y = 0; y < h; ++y) rows.push_back(rle_encode_row(&px[size_t(y) * size_t(wp)], size_t(wp)));
  // Sixteen bits are enough: a coded row has at most two bytes per input byte, and check limits
  // the width to 4096, which gives 8192 at most.
  for (const Bytes& r : rows) push_be16(out, uint32_t(r.size()));
  for (const Bytes& r : rows) append(out, r);
  return out;
}

// Colours are numbered in the order they are first met, row by row. pal has room for 256 entries
// of four bytes, unused ones staying zero; the padding columns of index hold 0, the number of the
// first pixel's colour.
bool palette_of(const Image& img, Bytes& pal, Bytes& index, std::string& err) {
  std::map<uint32_t, uint8_t> colours;
  int wp = stored_width(img.width);
  pal.assign(1024, 0);
  index.assign(size_t(wp) * size_t(img.height), 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
      // Alpha is part of the key, so one colour at two opacities takes two entries.
      uint32_t key = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      auto it = colours.find(key);
      if (it == colours.end()) {
        // Tested before n is cast to a byte: the 256th colour gets 255, and one more would wrap to
        // 0.
        if (colours.size() == 256) {
          err = "more than 256 colours for a palette picture";
          return false;
        }
        uint8_t n = uint8_t(colours.size());
        it = colours.emplace(key, n).first;
        uint8_t* e = &pal[size_t(n) * 4];
        // Palette entries are stored B G R A, so red and blue change places.
        e[0] = p[2], e[1] = p[1], e[2] = p[0], e[3] = p[3];
      }
      index[size_t(y) * size_t(wp) + size_t(x)] = it->second;
    }
  return true;
}

// Alpha is dropped, and unlike plane_of this writes no leading mode word; opt.rle has no effect on
// it.
Bytes interleaved_bgr(const Image& img) {
  int wp = stored_width(img.width);
  Bytes out(size_t(wp) * size_t(img.height) * 3, 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      for (int k = 0; k < 3; ++k)
        out[(size_t(y) * size_t(wp) + size_t(x)) * 3 + size_t(k)] =
            img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + size_t(2 - k)];
  return out;
}

// err must be empty on entry, because the result is read from it.
bool check(const Image& img, const TexfileOptions& opt, std::string& err) {
  if (img.width < 1 || img.height < 1 || img.x_ofs < 0 || img.y_ofs < 0 || img.width + img.x_ofs > 4096 ||
      img.height + img.y_ofs > 4096)
    err = "picture size or offset outside 1..4096";
  else if (img.rgba.size() != size_t(img.width) * size_t(img.height) * 4)
    err = "pixel data does not match the picture size";
  else if (opt.kind != 2 && opt.kind != 4 && opt.kind != 5)
    err = "unknown container kind " + std::to_string(opt.kind);
  else if (opt.interleaved && opt.kind != 4)
    err = "interleaved storage holds kind 4 only";
  return err.empty();
}

}  // namespace

// A control byte of 0 to 128 announces that many plus one literal bytes; 129 to 255 announces a
// run of 257 minus the control byte. The bytes 7 7 7 1 2 become 254 7, then 1 1 2.
Bytes rle_encode_row(const uint8_t* row, size_t n) {
  Bytes out;
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(uint8_t(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // Literal bytes up to the next pair of equal bytes, at most 129.
    size_t lit = 1;
    while (i + lit < n && lit < 129 && !(i + lit + 1 < n && row[i + lit] == row[i + lit + 1])) ++lit;
    out.push_back(uint8_t(lit - 1));
    out.insert(out.end(), row + i, row + i + lit);
    i += lit;
  }
  return out;
}

bool texfile_write(const Image& img, const TexfileOptions& opt, Bytes& out, std::string& err) {
  err.clear();
  if (!check(img, opt, err)) return false;
  int wp = stored_width(img.width);
  std::vector<Bytes> planes;
  std::vector<uint32_t> ids;
  Bytes pal;
  if (opt.interleaved) {
    planes.push_back(interleaved_bgr(img));
    ids.push_back(kNoChannel);
  } else if (opt.kind == 2) {
    Bytes index;
    if (!palette_of(img, pal, index, err)) return false;
    planes.push_back(plane_of(index, wp, img.height, opt.rle));
    ids.push_back(kNoChannel);
  } else {
    for (int c = 0; c < (opt.kind == 5 ? 4 : 3); ++c) {
      planes.push_back(plane_of(channel_bytes(img, c), wp, img.height, opt.rle));
      // The colour planes are numbered 0 to 2 in R G B order, and the alpha plane gets 0xFFFF,
      // which differs from the kNoChannel of an unused slot.
      ids.push_back(c < 3 ? uint32_t(c) : 0xFFFFu);
    }
  }
  const size_t rec_at = 32, rec_size = 112;
  out.assign(rec_at + rec_size, 0);
  // Twelve bytes take in the terminating zero of the eleven-letter name.
  std::memcpy(out.data(), "CLS_TEXFILE", 12);
  put_le32(out, 20, 24);
  put_le32(out, 24, uint32_t(rec_at));
  put_le16(out, rec_at + 4, 1);
  put_le32(out, rec_at + 28, uint32_t(img.width));
  put_le32(out, rec_at + 32, uint32_t(img.height));
  put_le32(out, rec_at + 36, uint32_t(img.x_ofs));
  put_le32(out, rec_at + 40, uint32_t(img.y_ofs));
  out[rec_at + 48] = opt.interleaved ? 0 : 1;
  out[rec_at + 49] = uint8_t(opt.kind);
  for (int p = 0; p < 4; ++p) put_le32(out, rec_at + 56 + 4 * size_t(p), p < int(ids.size()) ? ids[size_t(p)] : kNoChannel);
  for (size_t p = 0; p < planes.size(); ++p) {
    // Offsets count from the record, not from the start of the image, and must be taken before the
    // plane is appended. A raw kind 5 picture of 5 x 2 has planes of 2 + 8 * 2 = 18 bytes, at
    // offsets 112, 130, 148 and 166.
    put_le32(out, rec_at + 72 + 4 * p, uint32_t(out.size() - rec_at));
    put_le32(out, rec_at + 88 + 4 * p, uint32_t(planes[p].size()));
    append(out, planes[p]);
  }
  // pal is filled for kind 2 only; for the other kinds its offset and size stay zero.
  if (!pal.empty()) {
    put_le32(out, rec_at + 104, uint32_t(out.size() - rec_at));
    put_le32(out, rec_at + 108, uint32_t(pal.size()));
    append(out, pal);
  }
  return true;
}

}  // namespace qmtool
