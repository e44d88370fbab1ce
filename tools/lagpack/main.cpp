// qm-lagpack OUT.lag NAME:FORMAT:PICTURE.png ...
// Packs PNG pictures into one LAG archive, each entry in the given layout
// (0 4-bit, 1 8-bit, 2 16-bit, 3 float; 4..7 the same, compressed).
// qm-lagpack --seeds DIR writes small archives for the reader's fuzz target,
// --lfd-seeds DIR small font files for the font reader's.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lagpack/lag_write.h"
#include "lagpack/lfd_write.h"

namespace {

// Uses libpng's simplified reader: begin fills in the picture's size, then finish writes the
// pixels. w and h are set after both succeed, but bgra may already have been resized when this
// returns false.
bool read_png(const char* path, std::vector<uint8_t>* bgra, uint32_t* w, uint32_t* h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path)) return false;
  // Set between the two calls because PNG_IMAGE_SIZE depends on the format; BGRA is the byte order
  // lag_pixels_from_bgra expects.
  img.format = PNG_FORMAT_BGRA;
  bgra->assign(PNG_IMAGE_SIZE(img), 0);
  // Alpha is kept, so no background colour is needed; a stride of 0 means rows without padding,
  // and there is no colour map.
  if (!png_image_finish_read(&img, nullptr, bgra->data(), 0, nullptr)) return false;
  *w = img.width;
  *h = img.height;
  return true;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// One archive per layout, each with two entries of a small gradient.
int write_seeds(const std::string& dir) {
  std::vector<uint8_t> bgra(6 * 5 * 4);
  for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = uint8_t(i * 37 % 256 / (i % 3 + 1));
  for (uint32_t f = 0; f < 8; ++f) {
    std::vector<LagPicture> pics(2);
    pics[0] = LagPicture{"first", 6, 5, f, lag_pixels_from_bgra(bgra.data(), 6, 5, f)};
    // The smaller entry takes the first 24 bytes of the same buffer.
    pics[1] = LagPicture{"Second", 3, 2, f, lag_pixels_from_bgra(bgra.data(), 3, 2, f)};
    std::vector<uint8_t> file;
    if (!lag_archive_write(pics, &file) || !write_file(dir + "/seed" + std::to_string(f) + ".lag", file)) return 1;
  }
  return 0;
}

// Fonts of two sheets and a few glyphs, one with a record on a sheet it
// does not have.
int write_lfd_seeds(const std::string& dir) {
  for (int k = 0; k < 2; ++k) {
    LfdFont f;
    f.size = 14;
    f.sheet_width = f.sheet_height = 64;
    f.sheets = {"sheet0", "sheet1"};
    f.index.assign(12844, 0xFFFF);
    f.index['A'] = 0;
    // This is index 607, since 0x82A0 - 0x8041 is 0x25F.
    f.index[0x82A0 - 0x8041] = 1;
    f.index[255] = 2;
    // On the second pass glyph 2 names sheet 7 while the font has sheets 0 and 1; lfd_write does
    // not compare the two, so the file is still written.
    f.glyphs = {{0, 1, 10, 1, 0, 0, 10, 16}, {1, 0xFF, 16, 0, 16, 0, 32, 16}, {uint8_t(k ? 7 : 0), 0, 8, 0, 0, 16, 8, 32}};
    std::vector<uint8_t> file;
    if (!lfd_write(f, &file) || !write_file(dir + "/seed" + std::to_string(k) + ".lfd", file)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the usual form, which would take --seeds as the output path.
  if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) return write_seeds(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--lfd-seeds") == 0) return write_lfd_seeds(argv[2]);
  if (argc < 3) {
    std::fprintf(stderr, "usage: qm-lagpack OUT.lag NAME:FORMAT:PICTURE.png ...\n");
    return 2;
  }
  std::vector<LagPicture> pictures;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    // The first two colons split the argument, so the path may hold more: face:5:C:/a.png gives
    // face, 5 and C:/a.png.
    size_t a = arg.find(':'), b = a == std::string::npos ? a : arg.find(':', a + 1);
    if (b == std::string::npos) {
      std::fprintf(stderr, "qm-lagpack: %s: expected NAME:FORMAT:PICTURE.png\n", argv[i]);
      return 2;
    }
    LagPicture p;
    p.name = arg.substr(0, a);
    char* end = nullptr;
    std::string f = arg.substr(a + 1, b - a - 1);
    unsigned long format = std::strtoul(f.c_str(), &end, 10);
    // An empty field needs its own test because strtoul gives 0 for it; 5x stops at the x, and -1
    // wraps to a large value and is refused as above 7.
    if (f.empty() || *end || format > 7) {
      std::fprintf(stderr, "qm-lagpack: %s: the format is a number 0..7\n", argv[i]);
      return 2;
    }
    p.format = uint32_t(format);
    std::vector<uint8_t> bgra;
    std::string path = arg.substr(b + 1);
    if (!read_png(path.c_str(), &bgra, &p.width, &p.height)) {
      std::fprintf(stderr, "qm-lagpack: %s: not a readable PNG picture\n", path.c_str());
      return 1;
    }
    p.pixels = lag_pixels_from_bgra(bgra.data(), p.width, p.height, p.format);
    pictures.push_back(std::move(p));
  }
  std::vector<uint8_t> file;
  // The format was limited to 7 above and the pixels were made from the same size and format, so
  // the name length is the check left to fail. The output file is not opened until the pictures
  // have all been read and packed.
  if (!lag_archive_write(pictures, &file)) {
    std::fprintf(stderr, "qm-lagpack: an entry name has 16 characters or more\n");
    return 1;
  }
  if (!write_file(argv[1], file)) {
    std::fprintf(stderr, "qm-lagpack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
