// The wall `yama`: 136 cells in the current round state, shuffled before
// every hand, dealt 4-4-4-1 from the draw pointer and drawn one cell at a
// time. A cell keeps its tile after it was taken and names the seat that took
// it, which the visibility queries and the technique edits rely on.
#pragma once
#include "rules/pai.h"
#include "rules/rk3_sys.h"

enum yama_state : uint8_t {
  YAMA_EMPTY = 0,
  YAMA_HIDDEN = 1,
  YAMA_TAKEN = 2,  // dealt, drawn, or a turned indicator
};

inline constexpr int HAIPAI_NUM = 13;
inline constexpr int DORA_MAX = 5;
inline constexpr int RINSYAN_MAX = 4;
inline constexpr int DRAWABLE_2 = 36;  // live-wall draws of a two-seat hand
inline constexpr int DRAWABLE_4 = 70;

// Cell index `ofs` cells on from `base`, round the ring.
inline constexpr int yama_at(int base, int ofs) {
  return ((base + ofs) % YAMA_CELLS + YAMA_CELLS) % YAMA_CELLS;
}
// Cells of the dead wall, counted from the dora position.
inline int dora_cell(int n) { return yama_at(rk3()->dora_pos, 2 * n); }
inline int ura_cell(int n) { return yama_at(rk3()->dora_pos, 2 * n + 1); }
inline int rinsyan_cell(int n) { return yama_at(rk3()->dora_pos, 132 + n); }

// Seat records in dealing order; returns the number of seats.
int haipai_order(int out[SEKI_MAX]);

void yama_shuffle();
void haipai_deal();
void haipai_stack(seki_rec* seat, const pai tiles[HAIPAI_NUM]);
int yama_swap(pai a, pai b);
// The seat is recorded as the one that took the tile's wall cell; 0 when no
// cell holds the tile or the cell is still hidden.
int yama_owner_set(pai x, int seat);

// Draws the cell at the draw pointer. Returns 0 and changes nothing when that
// cell is no longer hidden (its tile is already in play).
int tumo_set(seki_rec* seat);
// 1 while the cell at the draw pointer is still hidden.
int tumo_kano();

// Index of the next hidden replacement cell, or -1 once all four are taken.
int rinsyan_cell_get();
// 1 while a replacement draw is possible: the call-option tests offer no
// further kan once it is 0.
int rinsyan_kano();
// The replacement draw after a kan, then the next indicator. Returns 0 and
// changes nothing when no replacement cell is hidden.
int rinsyan_tumo(seki_rec* seat);

// Turns the next indicator; 0 when five are already shown.
int dora_open();
pai dora_hai_get(int n);
pai ura_hai_get(int n);
// The tile is a shown indicator (or an ura beneath one whose ura flag is
// set), whether or not the hand's dora count: what is face up on the table.
int dora_hai_shown(pai x);
// As dora_hai_shown, but 0 for every tile while the hand's dora are off.
int dora_pai_chk(pai x);

// Puts a tile into the first empty slot of a hand of 16.
void tehai_add(seki_rec* seat, pai x);
