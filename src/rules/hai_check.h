// Tile conservation over the current round state, cheap enough to run after
// every step of a long simulation. Each of the 136 tiles must stand in
// exactly one place: a wall cell nobody has taken (hidden, or a turned
// indicator), a hand slot, a meld, a river entry lying in the river, or the
// destroyed list. The wall keeps every tile once, and a taken cell agrees
// with where its tile went: the taking seat's hand or melds, its own river
// entry, a meld of the seat that called it from that seat's discard, or the
// destroyed list. A called river entry has its tile with the caller; a
// destroyed one has it in the destroyed list.
//
// Holds from the shuffle onwards while the hands belong to the wall they
// were dealt from (not between the end of a hand and the next deal).
#pragma once
#include <cstddef>

// 1 when consistent; otherwise 0 and, when why is given, the first fault
// found: which tile byte, and the two places it was seen in or that it is
// missing.
int hai_check(char* why, size_t why_size);
