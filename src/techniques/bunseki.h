// Hand analysis of one seat (`tehai_bunseki`): a best split of each suit into
// sets, a head, partial shapes, pairs and singles, with counts of each shape,
// a shape class and a progress score; and the technique tile groups
// (`waza_hai_mask`), most of them named by a yaku.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rules/rk3_sys.h"

// Shape entry codes.
enum bunseki_type : uint8_t {
  BK_TOITU = 0x01,    // pair left over after the split
  BK_SYUNTU = 0x02,   // concealed run
  BK_KOTU = 0x04,     // concealed triplet
  BK_ANKAN = 0x08,    // concealed kan meld
  BK_TANKI = 0x10,    // single tile
  BK_TATU = 0x20,     // two tiles of one run, in their run positions
  BK_ATAMA = 0x41,    // head pair taken before the split
  BK_CHI = 0x82,      // chi meld
  BK_PON = 0x84,      // pon meld
  BK_MINKAN = 0x88,   // open or added kan meld
};

inline constexpr int BUNSEKI_ENT_MAX = 16;
inline constexpr int BUNSEKI_SECTIONS = 4;  // characters, bamboo, circles, honours

struct bunseki_ent {
  uint8_t type;
  uint8_t hai[4];  // kinds for hand shapes, the meld's tiles for melds; 0 none
};
static_assert(sizeof(bunseki_ent) == 5);

struct bunseki_sec {
  bunseki_ent ent[BUNSEKI_ENT_MAX];
  int32_t num;
  int32_t score;
};
static_assert(sizeof(bunseki_sec) == 88);

struct bunseki_kekka {
  bunseki_sec sec[BUNSEKI_SECTIONS];
  int32_t kotu_like;    // concealed triplets + concealed kans + pairs (at most 2)
  int32_t yaochu;       // terminal and honour kinds held, +1 with a pair of one; 0 with melds
  int32_t toitu_kind;   // kinds held twice or more; 0 with melds
  int32_t open_syuntu;
  int32_t syuntu;
  int32_t open_kotu;
  int32_t ankan;
  int32_t open_kan;
  int32_t kotu;
  int32_t toitu;        // 0x01 and 0x41 together
  int32_t tatu;
  int32_t tanki;
  int32_t atama;
  int32_t shape_class;  // 0..2, higher is closer to a complete hand
  int32_t progress;
};
static_assert(offsetof(bunseki_kekka, kotu_like) == 352);
static_assert(sizeof(bunseki_kekka) == 412);

void tehai_bunseki(const seki_rec* seat, bunseki_kekka* out);

// Technique tile groups: 68 masks indexed by group number.
inline constexpr int WAZA_HAI_GROUPS = 68;
extern const uint32_t waza_hai_mask_tbl[WAZA_HAI_GROUPS];
// out[k] = 1 for each kind 1..34 in the group, out[0] = 0 (35 bytes). The
// seat gives its own wind; the round wind comes from the current round.
// A group outside the table gives no kinds.
void waza_hai_mask(const seki_rec* seat, int group, uint8_t* out);
