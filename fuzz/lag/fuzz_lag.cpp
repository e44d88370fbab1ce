// The LAG reader over an archive file made of the input: every entry name
// the input holds is loaded, copied into surface memory and freed.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/CLagLoader.h"
#include "framework/AppState.h"
#include "framework/GameFile.h"

namespace {

std::string archive_path() {
  static const std::string path = [] {
    auto dir = std::filesystem::temp_directory_path() / ("qm_fuzz_lag_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    GameFile::MarkSlotsClosed();
    GameFile::SetRootFolder("");
    g_app_state.module_folder = dir.string();
    return (dir / "fuzz.lag").string();
  }();
  return path;
}

// The names of the entries as a reader walks them, and whether any asks
// for more than a fuzz run should allocate.
bool scan(const uint8_t* d, size_t n, std::vector<std::string>* names) {
  size_t at = 8;
  while (at + 32 <= n && names->size() < 8) {
    LagEntry e;
    std::memcpy(&e, d + at, sizeof e);
    if (uint64_t(e.width) * e.height > (1u << 18)) return false;
    names->emplace_back(e.name, strnlen(e.name, sizeof e.name));
    at += 32;
    if (e.size <= n - at) at += e.size;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  if (!scan(data, size, &names)) return 0;
  const std::string path = archive_path();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  names.push_back("missing");
  for (const std::string& name : names) {
    CLagLoader loader;
    if (loader.Load(path.c_str(), name.c_str())) continue;
    std::vector<uint8_t> surface(size_t(loader.width) * size_t(loader.height) * 4 + 4);
    loader.CopyToSurface(surface.data(), loader.width * 4, 21);
    loader.CopyToSurface(surface.data(), loader.width * 2, 23);
  }
  std::vector<uint8_t> out(4096);
  uint8_t* p = out.data();
  CLagLoader().DecodeLzss(data, uint32_t(size), &p, uint32_t(out.size()));
  return 0;
}
