// The game save of the current slot (`gameflag`): one flat block of raw
// little-endian bytes. Records inside it (character records, item slots,
// party sets, progression bytes) are laid out by the code that owns them;
// the save screen moves the block as it is.
#pragma once
#include <cstdint>
#include <cstring>

inline constexpr int kGameflagSize = 1988996;
alignas(16) extern uint8_t gameflag[kGameflagSize];

// Field offsets shared by several parts of the game.
enum GameflagField : int {
  GF_DIFFICULTY = 48,        // i32 0..4
  GF_HERO_START = 388,       // i32 starting hero
  GF_HERO_CUR = 412,         // i32 current hero
  GF_STORY_STAGE = 676,      // u8
  GF_SP_OPEN = 677,          // u8 special matches open
  GF_EXPERT_OPEN = 678,      // u8
  GF_CAP_RAISE_A = 680,      // u8 parameter-cap raises won by bonuses
  GF_CAP_RAISE_B = 681,
  GF_CAP_RAISE_C = 682,
  GF_ITEM_SLOTS = 5280,      // 41 x 12 bytes
  GF_PARTY_SEL = 11748,      // i32, nonzero selects the second party set
  GF_PARTY_SET0 = 11752,     // 2 x 44 bytes
  GF_CHR_REC = 13188,        // 128 x 15,428 bytes
};

inline int32_t gameflag_i32(int off) {
  int32_t v;
  std::memcpy(&v, gameflag + off, 4);
  return v;
}
inline void gameflag_set_i32(int off, int32_t v) { std::memcpy(gameflag + off, &v, 4); }
inline uint8_t gameflag_u8(int off) { return gameflag[off]; }
inline void gameflag_set_u8(int off, uint8_t v) { gameflag[off] = v; }
// Empties the whole save, as a new game does.
inline void gameflag_clear() { std::memset(gameflag, 0, sizeof gameflag); }
