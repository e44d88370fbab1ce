// qm-mkdata --game DATA_DIR GAME_DIR     writes the default data set
// qm-mkdata --headers DATA_DIR OUT_DIR   writes the shared-table headers
// qm-mkdata --seeds KIND OUT_DIR         writes fuzz seeds of one reader
#include <cstdio>
#include <string>

#include "mkdata/game_data.h"
#include "mkdata/seeds.h"
#include "mkdata/sounds.h"
#include "mkdata/ui_data.h"

int main(int argc, char** argv) {
  std::string mode = argc == 4 ? argv[1] : "";
  if (mode != "--game" && mode != "--headers" && mode != "--seeds") {
    std::fprintf(stderr, "usage: qm-mkdata --game|--headers DATA_DIR OUT_DIR | --seeds KIND OUT_DIR\n");
    return 2;
  }
  std::string err;
  bool ok;
  if (mode == "--game")
    ok = qmtool::build_game_data(argv[2], argv[3], err) && qmtool::build_sound_data(argv[2], argv[3], err) &&
         qmtool::build_ui_data(argv[2], argv[3], err);
  else if (mode == "--headers")
    ok = qmtool::build_headers(argv[2], argv[3], err) && qmtool::build_sound_headers(argv[2], argv[3], err);
  else
    ok = qmtool::write_fuzz_seeds(argv[2], argv[3], err);
  if (!ok) {
    std::fprintf(stderr, "qm-mkdata: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
