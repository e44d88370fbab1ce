// "PACK" archives made in memory for the file-layer and sound tests.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/GameFile.h"

namespace pack_fixture {

struct Entry {
  std::string name;
  std::vector<uint8_t> data;
};

// A "PACK" archive with its directory sorted by the CRC of the folded name.
inline std::vector<uint8_t> make_pack(std::vector<Entry> entries) {
  auto crc = [](const std::string& n) {
    char norm[260];
    GameFile::NormalizeName(norm, n.c_str());
    return GameFile::Crc32(norm, std::strlen(norm));
  };
  auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return crc(a.name) < crc(b.name); });
  std::vector<uint8_t> out = {'P', 'A', 'C', 'K'};
  put32(out, uint32_t(entries.size()));
  uint32_t offset = 8 + 80 * uint32_t(entries.size());
  for (const Entry& e : entries) {
    std::vector<uint8_t> rec(64, 0);
    std::memcpy(rec.data(), e.name.data(), std::min<size_t>(63, e.name.size()));
    out.insert(out.end(), rec.begin(), rec.end());
    put32(out, crc(e.name));
    put32(out, 0);
    put32(out, offset);
    put32(out, uint32_t(e.data.size()));
    offset += uint32_t(e.data.size());
  }
  for (const Entry& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

}  // namespace pack_fixture
