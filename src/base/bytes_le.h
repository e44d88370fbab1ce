// Reading numbers out of file data, whatever the data's alignment.
#pragma once
#include <cstdint>

inline uint32_t rd_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t rd_be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
