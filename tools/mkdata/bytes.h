// Little- and big-endian byte writing for the data writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qmtool {

using Bytes = std::vector<uint8_t>;

// Overwrites four bytes that must already exist; it does not grow b. 0x01020304 is stored as 04 03
// 02 01.
inline void put_le32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void put_le16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Grows b by two bytes, high byte first, and drops whatever v holds above its low 16 bits.
inline void push_be16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void append(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

bool write_file(const std::string& path, const Bytes& data, std::string& err);

}  // namespace qmtool
