// Technique edits of a seat's hand in the middle of a hand. Tiles change
// places with the wall only through yama_swap, so each keeps one cell: a
// tile brought into the hand takes over the cell of the hand tile it
// replaces, and that tile goes to the wall cell.
#pragma once
#include "rules/rk3_sys.h"

// Rebuilds the hand into complete sets and a pair with tiles from the wall.
// 1 when rebuilt; 0 when it cannot be, with hand and wall as they were.
int tumo_tumikomi(seki_rec* seat);
// Returns every meld's tiles to the hand; a kan's fourth tile is destroyed.
void naki_modosi(seki_rec* seat);
// Undoes the last call: the hand as it was before it.
void naki_cancel(seki_rec* seat);
