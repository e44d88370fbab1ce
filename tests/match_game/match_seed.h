// A fixed random state for a whole match from one number.
#pragma once
#include <cstdint>

#include "rules/game_rand.h"

inline void match_seed(uint32_t s) {
  game_rand_state g{};
  g.w0 = uint16_t(s * 40503u + 1);
  g.w1 = uint16_t(s >> 3 ^ 0x5A5A);
  g.w2 = uint16_t(s * 7919u + 3);
  g.w3 = uint16_t(0x1234 + s);
  game_rand_state_set(g);
  rand_pool_make(game_rand());
  rand100_make(game_rand());
}
