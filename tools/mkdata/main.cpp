// qm-mkdata --game DATA_DIR GAME_DIR     writes the default data set
// qm-mkdata --headers DATA_DIR OUT_DIR   writes the shared-table headers
#include <cstdio>
#include <cstring>
#include <string>

#include "mkdata/game_data.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "--game") != 0 && std::strcmp(argv[1], "--headers") != 0)) {
    std::fprintf(stderr, "usage: qm-mkdata --game|--headers DATA_DIR OUT_DIR\n");
    return 2;
  }
  std::string err;
  bool ok = std::strcmp(argv[1], "--game") == 0 ? qmtool::build_game_data(argv[2], argv[3], err)
                                                 : qmtool::build_headers(argv[2], argv[3], err);
  if (!ok) {
    std::fprintf(stderr, "qm-mkdata: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
