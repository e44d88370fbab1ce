/*
 * Turns a tile group number into one flag per tile kind. The group selects a mask, BITS expands
 * its fixed bits into kinds, and four more bits are worked out from the round wind, the seat wind
 * or the green tile list. The caller's buffer is indexed by kind and needs PAI_KINDS + 1 bytes;
 * entry 0 always ends up clear.
 */
#include <cstring>

#include "techniques/bunseki.h"

namespace {

// Zero means no restriction, not an empty set, so waza_hai_mask has to test for it before it
// expands bits.
constexpr uint32_t ALL = 0;
constexpr uint32_t NUM = 0x39ce;       // every number tile
constexpr uint32_t NUM_JI = 0x339ce;   // number tiles, winds and dragons
constexpr uint32_t YAOCHU = 0x34210;   // terminals, winds and dragons

// What each mask bit stands for: a run of kinds, or a special rule.
struct mask_bit {
  uint32_t bit;
  uint8_t lo, hi;  // kinds lo..hi; 0 for the bits ruled in code
  uint8_t a, b;    // or two single kinds
};
constexpr mask_bit BITS[] = {
    {0x2, 1, 3, 0, 0},       {0x4, 4, 6, 0, 0},       {0x8, 7, 9, 0, 0},       {0x10, 0, 0, 1, 9},
    {0x20, 2, 8, 0, 0},      {0x40, 10, 12, 0, 0},    {0x80, 13, 15, 0, 0},    {0x100, 16, 18, 0, 0},
    {0x200, 0, 0, 10, 18},   {0x400, 11, 17, 0, 0},   {0x800, 19, 21, 0, 0},   {0x1000, 22, 24, 0, 0},
    {0x2000, 25, 27, 0, 0},  {0x4000, 0, 0, 19, 27},  {0x8000, 20, 26, 0, 0},  {0x10000, 28, 31, 0, 0},
    {0x20000, 32, 34, 0, 0}, {0x200000, 28, 28, 0, 0}, {0x400000, 29, 29, 0, 0}, {0x800000, 30, 30, 0, 0},
    {0x1000000, 31, 31, 0, 0}, {0x2000000, 32, 32, 0, 0}, {0x4000000, 33, 33, 0, 0}, {0x8000000, 34, 34, 0, 0},
};

// The tiles of the all-green hand: 2, 3, 4, 6 and 8 of the suit at 10 to 18, and one dragon.
constexpr uint8_t RYUISO[] = {11, 12, 13, 15, 17, 33};

}  // namespace

const uint32_t waza_hai_mask_tbl[WAZA_HAI_GROUPS] = {
    ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL,              // 0-9
    ALL, ALL, 0x40000, 0x839ce, 0x8420, NUM, NUM_JI, NUM, NUM, NUM_JI,  // 10-19
    0x3294a, NUM_JI, NUM_JI, NUM, 0x20000, 0x294a, NUM, YAOCHU, NUM, NUM_JI,  // 20-29
    NUM, ALL, ALL, ALL, NUM, ALL, ALL, YAOCHU, YAOCHU, ALL,        // 30-39
    NUM_JI, NUM_JI, NUM, 0x20000, 0x8000, 0x10000, 0x10000, NUM_JI, 0x30000, 0x4210,  // 40-49
    0x100000, NUM, NUM, ALL, ALL, ALL, 0x200000, 0x400000, 0x800000, 0x1000000,  // 50-59
    0x2000000, 0x4000000, 0x8000000, 0xe, 0x3800, 0x1c0, 0x30000, 0x10000000,  // 60-67
};

void waza_hai_mask(const seki_rec* seat, int group, uint8_t* out) {
  std::memset(out, 0, PAI_KINDS + 1);
  // An unknown group leaves every flag clear, unlike ALL, which sets every kind.
  if (group < 0 || group >= WAZA_HAI_GROUPS) return;
  const uint32_t mask = waza_hai_mask_tbl[group];
  if (mask == ALL) {
    std::memset(out + 1, 1, PAI_KINDS);
    return;
  }
  for (const mask_bit& b : BITS) {
    if (!(mask & b.bit)) continue;
    for (int k = b.lo; b.lo && k <= b.hi; ++k) out[k] = 1;
    if (b.a) out[b.a] = out[b.b] = 1;
  }
  const rk3_sys* s = rk3();
  // A missing round state, a round wind above 3 or a null seat falls back to wind 0.
  const int bakaze = pai_wind(s && s->bakaze < 4 ? s->bakaze : 0);
  const int jikaze = pai_wind(seat ? seat->kaze & 3 : 0);
  // With round wind 28 and seat wind 29 this bit marks 28, 29 and the dragons, and the next one
  // marks 30 and 31.
  if (mask & 0x40000)
    for (int k = PAI_TON; k <= PAI_TYUN; ++k)
      if (k == bakaze || k == jikaze || k >= PAI_HAKU) out[k] = 1;
  if (mask & 0x80000)
    for (int k = PAI_TON; k <= PAI_PEI; ++k)
      if (k != bakaze && k != jikaze) out[k] = 1;
  if (mask & 0x100000)
    for (uint8_t k : RYUISO) out[k] = 1;
  if (mask & 0x10000000) out[jikaze] = 1;
  out[0] = 0;
}
