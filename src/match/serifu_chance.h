// Speech chances at the discard: the one opening remark of a hand and the
// acting seat's lines, spaced over its discards.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

struct serifu_chance_rec {
  int32_t count;       // speeches started this hand
  int32_t last_turn;   // discard count of the last speech, plus an offset
  mjgamechr* last;     // the seat that spoke last; null after the reset
};
extern serifu_chance_rec serifu_st;

void serifu_chance_reset();
// The seat that makes the opening remark, or null.
mjgamechr* serifu_chance_all();
// 1 the special line, 0 an ordinary line, -1 no speech.
int serifu_chance(mjgamechr* chr);
