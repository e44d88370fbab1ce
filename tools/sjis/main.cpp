// qm-sjis IN OUT: writes IN with its narrow literals in code page 932, as
// the game's texts are at run time, for compilers that cannot convert them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "sjis_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qm-sjis IN OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qm-sjis: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string src{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  SjisSourceResult r = sjis_source(src);
  if (!r.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], r.error.c_str());
    return 1;
  }
  // Diagnostics and __FILE__ name the source, not this copy.
  std::string text = "#line 1 \"" + std::string(argv[1]) + "\"\n" + r.text;
  std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "qm-sjis: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "qm-sjis: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
