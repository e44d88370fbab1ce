// The tile code: one byte per tile, kind in bits 0-5 (1..34, 0 none) and the
// copy number in bits 6-7. Constant tables are indexed by kind.
#pragma once
#include <cstdint>

using pai = uint8_t;

inline constexpr int PAI_KINDS = 34;
inline constexpr int PAI_TOTAL = 136;
inline constexpr pai PAI_KIND_MASK = 63;

inline constexpr int pai_kind(pai p) { return p & PAI_KIND_MASK; }
inline constexpr int pai_copy(pai p) { return p >> 6; }
inline constexpr pai pai_make(int kind, int copy) { return pai(copy * 64 + kind); }
// Number 1..9 of a suit tile.
inline constexpr int pai_num(int kind) { return (kind - 1) % 9 + 1; }
// Wind kind of a seat or round wind 0 (east) .. 3 (north).
inline constexpr int pai_wind(int w) { return 28 + w; }

enum : int {
  PAI_TON = 28, PAI_NAN = 29, PAI_SYA = 30, PAI_PEI = 31,
  PAI_HAKU = 32, PAI_HATU = 33, PAI_TYUN = 34,
};

extern const char* const pai_name_tbl[35];
extern const char* const pai_lname_tbl[35];
extern const uint8_t pai_class_tbl[36];
extern const uint8_t pai_simple_tbl[36];
extern const uint32_t pai_yaochu_tbl[13];
extern const uint8_t pai_chi_tbl[36];
extern const uint8_t dora_next_tbl[35];
extern const uint8_t pai_suit_tbl[36];

const char* pai_name(pai p);
const char* pai_name_cp(pai p);
