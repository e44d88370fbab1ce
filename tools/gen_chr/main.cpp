// Generates chr_tbl.h: the character display names and picture codes as
// exact code page 932 bytes, from data/chr/chr_names.tsv.
#include <cstdio>
#include <string>

#include "common/tsv.h"
#include "mkdata/chr_names.h"

namespace {

std::string table(const char* name, const char* count, const std::vector<std::string>& v) {
  std::string s = std::string("inline constexpr const char* ") + name + "[" + count + "] = {\n";
  for (const std::string& e : v) s += "    " + qmtool::cpp_bytes_literal(e) + ",\n";
  return s + "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qm-gen-chr chr_names.tsv out.h\n");
    return 2;
  }
  qmtool::ChrNames names;
  std::string err;
  if (!qmtool::read_chr_names(argv[1], names, err)) {
    std::fprintf(stderr, "qm-gen-chr: %s\n", err.c_str());
    return 1;
  }
  std::string h =
      "// Generated from data/chr/chr_names.tsv by qm-gen-chr; do not edit.\n"
      "#pragma once\n\n"
      "inline constexpr int CHR_NAME_NUM = " + std::to_string(qmtool::kChrNameNum) + ";\n"
      "inline constexpr int CHR_CODE_NUM = " + std::to_string(qmtool::kChrCodeNum) + ";\n\n"
      "// Display names by character id (code page 932).\n" +
      table("chr_name_tbl", "CHR_NAME_NUM", names.name) +
      "\n// Picture codes by character id: labels such as CID_CHR_STAND_<code>.\n" +
      table("chr_code_tbl", "CHR_CODE_NUM", names.code);
  if (!qmtool::write_if_changed(argv[2], h, err)) {
    std::fprintf(stderr, "qm-gen-chr: %s\n", err.c_str());
    return 1;
  }
  return 0;
}
