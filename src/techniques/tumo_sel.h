// Draw steering: every ordinary draw of a seat asks `tumo_hai_sel` which
// tile it takes. The one-shot draw requests of the team's techniques, its
// luck rates and the keep request choose a hidden tile, which is swapped
// into the cell the draw takes next, so the wall stays one set of 136 tiles.
// Also the tile choosers the techniques and the computer player share.
#pragma once
#include <cstdint>

#include "rules/rk3_sys.h"

struct mjgamechr;

inline constexpr int MACHI_TBL = 256;  // wait tables, indexed by tile byte

// Hand slot of the next draw: 13 less three per meld.
int tumo_slot(const seki_rec* hand);
// The lowest hidden copy of a kind still in the wall and out of view; 0 none.
pai yama_hai_find(int kind);

// The tile the seat draws now, already lying in the next draw cell.
pai tumo_hai_sel(mjgamechr* seat);
// A winning tile for the next draw with the hand counted as a self-draw.
pai tumo_agari_hai(mjgamechr* seat);
pai agari_hai_sel(mjgamechr* seat, int mode);
// A tile that helps the hand along; 0 none.
pai yuko_hai_sel(mjgamechr* seat);
// A tile of one group (modes 1..13); 0 none or for another mode.
pai tumo_hai_mode(mjgamechr* seat, int mode, int level, int kind);

// Waits of a hand with their win values: table[tile byte of copy 0] = the
// points of the best reading. A hand holding its draw tile (not in riichi)
// is tried on every slot up to the draw slot, otherwise on the draw slot.
// The hand comes back as it went in. Returns the number of kinds.
int machi_get(seki_rec* hand, int32_t table[MACHI_TBL]);
// The same for one slot 0..13; 0 for any other.
int machi_get_slot(seki_rec* hand, int32_t table[MACHI_TBL], int slot);
