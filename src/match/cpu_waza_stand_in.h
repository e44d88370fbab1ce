// The computer player's tile choices for exchanging techniques, as the
// technique tile choice calls them.
#pragma once
#include "match/mjgamechr.h"

// Marks up to n unneeded hand slots in chr->mark; 1 when three or more were
// marked.
int cpu_iranai_sel(mjgamechr* chr, int n);
// Up to n pairs of an own river tile (river[i]) to take for a hand tile
// (hand[i]); answers the number of pairs.
int cpu_waza_hai(mjgamechr* chr, int n, pai* river, pai* hand);
