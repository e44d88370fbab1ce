// Queries and small exact edits of wall, river and hands for the techniques
// and the draw steering.
#pragma once
#include "rules/pai.h"
#include "rules/rk3_sys.h"

int yama_kind_chk(int kind);
pai yama_kind_next(int kind);
int hai_in_yama_cnt(int kind);
int hai_out_cnt(int kind);
int yama_hai_out(pai x);
int dora_cnt(int kind);
int yakuhai_chk(const seki_rec* seat, pai x);
int hai_list1_chk(const seki_rec* seat, pai x);
int hai_list2_chk(const seki_rec* seat, pai x);

int kawa_hai_chg(pai a, pai b);
// Returns the number of river entries destroyed.
int kawa_hai_brk(pai x);
// Destroys a hand tile and draws the next wall tile in its place. Returns 0
// and changes nothing when the seat does not hold the tile, the destroyed
// list is full or the draw cell is no longer hidden.
int tehai_brk_tumo(seki_rec* seat, pai x);
void hai_mark_flip(seki_rec* seat);

// Appends to the destroyed-tile list; 0 when it is full.
int hai_brk_add(pai x);
