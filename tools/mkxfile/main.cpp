// Writes the project's .x test models: `qm-mkxfile DIR` writes NAME.x (text)
// and NAME_bin.x (binary) for every model; `qm-mkxfile --seeds DIR` writes
// the .x reader's fuzz seeds.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "mkxfile/scenes.h"

namespace {

bool write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) std::fprintf(stderr, "qm-mkxfile: cannot write %s\n", path.c_str());
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  const bool seeds = argc == 3 && std::strcmp(argv[1], "--seeds") == 0;
  if (argc != 2 && !seeds) {
    std::fprintf(stderr, "usage: qm-mkxfile DIR | qm-mkxfile --seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  bool ok = true;
  int n = 0;
  for (const xscenes::Scene& s : xscenes::all()) {
    if (seeds && s.name != "rig" && s.name != "loose" && s.name != "orphan") continue;
    const std::string base = seeds ? dir + "/seed" + std::to_string(n++) : dir + "/" + s.name;
    ok &= write(base + (seeds ? "_txt.x" : ".x"), xwrite::text(s.top));
    ok &= write(base + "_bin.x", xwrite::binary(s.top));
  }
  return ok ? 0 : 1;
}
