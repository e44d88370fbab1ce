// qm-mkdata --game DATA_DIR GAME_DIR     writes the default data set
// qm-mkdata --headers DATA_DIR OUT_DIR   writes the shared-table headers
// qm-mkdata --seeds KIND OUT_DIR         writes fuzz seeds of one reader
// qm-mkdata --sheets DATA_DIR OUT_DIR    writes one review PNG per picture family
// qm-mkdata --tiles OUT_PNG              writes the tile contact sheet
// qm-mkdata --texts DATA_DIR             lays out every text and lists those it refuses
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "mkdata/game_data.h"
#include "mkdata/pictures.h"
#include "mkdata/pictures_mes.h"
#include "mkdata/portrait_pics.h"
#include "mkdata/seeds.h"
#include "mkdata/sounds.h"
#include "mkdata/text_layout.h"
#include "mkdata/ui_data.h"
#include "mkdata/voices.h"

// Bytes of every file under the game folder.
static uint64_t folder_size(const std::string& dir) {
  uint64_t total = 0;
  std::error_code ec;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) total += e.file_size(ec);
  return total;
}

int main(int argc, char** argv) {
  const std::string one = argc == 3 ? argv[1] : "";
  std::string mode = argc == 4 || one == "--tiles" || one == "--texts" ? argv[1] : "";
  if (mode != "--game" && mode != "--headers" && mode != "--seeds" && mode != "--sheets" && mode != "--tiles" &&
      mode != "--texts") {
    std::fprintf(stderr,
                 "usage: qm-mkdata --game|--headers|--sheets DATA_DIR OUT_DIR | --seeds KIND OUT_DIR | --tiles OUT_PNG"
                 " | --texts DATA_DIR\n");
    return 2;
  }
  std::string err;
  bool ok;
  auto t0 = std::chrono::steady_clock::now();
  if (mode == "--texts") {
    std::vector<std::string> refused;
    ok = qmtool::data_texts_check(argv[2], refused, err);
    if (ok && !refused.empty()) ok = false, err = qmtool::refusals_text(refused);
    if (ok) std::printf("qm-mkdata: every text of %s lays out for its window\n", argv[2]);
  } else if (mode == "--tiles") {
    ok = qmtool::write_tile_contact_sheet(argv[2], err);
    qmtool::pictures_shutdown();
  } else if (mode == "--game")
    ok = qmtool::build_game_data(argv[2], argv[3], err) && qmtool::build_sound_data(argv[2], argv[3], err) &&
         qmtool::build_ui_data(argv[2], argv[3], err) && qmtool::build_chr_data(argv[2], argv[3], err) &&
         qmtool::build_voice_data(argv[2], argv[3], err);
  else if (mode == "--headers")
    ok = qmtool::build_headers(argv[2], argv[3], err) && qmtool::build_sound_headers(argv[2], argv[3], err) &&
         qmtool::build_waza_header(argv[2], argv[3], err);
  else if (mode == "--sheets")
    ok = qmtool::build_contact_sheets(argv[2], argv[3], err);
  else
    ok = qmtool::write_fuzz_seeds(argv[2], argv[3], err);
  if (!ok) {
    std::fprintf(stderr, "qm-mkdata: %s\n", err.c_str());
    return 1;
  }
  if (mode == "--game") {
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("qm-mkdata: %s written in %.1f s, %.1f MiB on disk\n", argv[3], s,
                double(folder_size(argv[3])) / (1024.0 * 1024.0));
  }
  return 0;
}
