// The computer player's tile choices for the techniques that exchange
// tiles: unneeded hand tiles to give away, and pairs of an own river tile
// to take back for a hand tile.
#pragma once
#include "match/mjgamechr.h"

// Marks up to n unneeded hand slots in chr->mark; 1 when three or more were
// marked.
int cpu_iranai_sel(mjgamechr* chr, int n);
// Up to n pairs of an own river tile (river[i]) to take for a hand tile
// (hand[i]); answers the number of pairs. Both arrays hold at least 68.
int cpu_waza_hai(mjgamechr* chr, int n, pai* river, pai* hand);
// The own river tile that best completes the hand when slot s is replaced,
// or 0; sets the technique target.
pai cpu_river_hai(mjgamechr* chr, int s);
int cpu_waza_hai_search(const seki_rec* hand, int n, pai* river, pai* out);
