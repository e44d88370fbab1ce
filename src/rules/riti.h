// Riichi: whether a seat may declare, which discards keep it ready, which
// concealed kans a seat in riichi may still make, and the clearing of the
// sticks after a settled hand. The declaration itself is in the discard.
#pragma once
#include "rules/rk3_sys.h"

int riti_chk(seki_rec* seat);
// Sets the seat's ready-after-discard flags; returns how many are set.
int riti_hai_chk(seki_rec* seat);
// Keeps only the concealed-kan options that leave the waits unchanged;
// returns the new option count.
int riti_ankan_chk(seki_rec* seat);
void riti_clear();
