/*
 * Writes small, valid input files for one of three readers, chosen by kind, into a directory it
 * creates first. The texfile kind yields one file per option set; the mes and archive kinds each
 * yield a single seed0 file. An unknown kind fails with a message.
 */
#include "mkdata/seeds.h"

#include <filesystem>

#include "mkdata/archive_write.h"
#include "mkdata/mes_write.h"
#include "mkdata/texfile_write.h"

namespace qmtool {

namespace {

Image small_image(int w, int h, int x, int y) {
  Image img;
  img.width = w, img.height = h, img.x_ofs = x, img.y_ofs = y;
  // Colours step with the pixel index and alpha alternates between 0 and 255, so pixel 5 gets red
  // 160, green 40, blue 90, alpha 255.
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i % 3 * 80), uint8_t(i / 4 * 40), 90, uint8_t(i % 2 ? 255 : 0)});
  return img;
}

bool texfile_seeds(const std::string& dir, std::string& err) {
  const TexfileOptions opts[] = {{5, true, false}, {5, false, false}, {4, true, false},
                                 {4, false, true}, {2, true, false},  {2, false, false}};
  int n = 0;
  for (const TexfileOptions& o : opts) {
    Bytes out;
    if (!texfile_write(small_image(6, 3, n % 2 ? 2 : 0, 1), o, out, err) ||
        !write_file(dir + "/seed" + std::to_string(n++) + ".tex", out, err))
      return false;
  }
  return true;
}

}  // namespace

bool write_fuzz_seeds(const std::string& kind, const std::string& dir, std::string& err) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (kind == "texfile") return texfile_seeds(dir, err);
  if (kind == "mes") {
    std::vector<MesEntry> e = {{"OFF", {"#END"}}, {"SETU_RULE", {"\x93\x8c", "line two", ""}}};
    return write_file(dir + "/seed0.mes", mes_write(e), err);
  }
  if (kind == "archive") {
    ArchiveWriter w;
    // The repeated CID_A has 5 bytes against 40 the first time, so the seed holds a duplicate
    // label with differing lengths.
    return w.add("CID_A", Bytes(40, 1), err) && w.add("DID_B", Bytes{1, 2, 3}, err) &&
           w.add("CID_A", Bytes(5, 2), err) && w.add_outside("FID_OUT", "OUT.BIN", err) &&
           write_file(dir + "/seed0.dat", w.bytes(), err);
  }
  err = "unknown seed kind " + kind;
  return false;
}

}  // namespace qmtool
