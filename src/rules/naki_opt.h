// The 8-byte call record used for a seat's options and its declared melds.
#pragma once
#include <cstdint>

#include "rules/pai.h"

enum naki_type : uint8_t {
  NAKI_NONE = 0,
  NAKI_ANKAN = 1,  // concealed kan
  NAKI_CHI = 2,
  NAKI_PON = 3,
  NAKI_MINKAN = 4,  // open kan on a discard
  NAKI_KAKAN = 5,   // added kan
};

struct naki_opt {
  uint8_t type;   // naki_type
  uint8_t from;   // seat index the tile came from (the seat itself for an added kan, 0 for a concealed kan)
  uint8_t count;  // tile bytes of the meld: 3 or 4
  pai key;        // the called discard, the added tile, or 0 for a concealed kan
  pai hai[4];
};
static_assert(sizeof(naki_opt) == 8);
