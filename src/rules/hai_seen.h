// What is in view on the table: predicates on one exact tile, counts of the
// visible copies of a kind, and the wall repair that keeps a fifth copy of a
// kind from coming into view after technique edits.
#pragma once
#include "rules/pai.h"
#include "rules/rk3_sys.h"

// 0 not in the river, 1 lying in it, 2 taken from it by a call.
int kawa_hai_where(pai x);
int tehai_hai_chk(pai x);
int naki_hai_chk(pai x);
int seki_hai_chk(pai x);
int hai_brk_chk(pai x);

int hai_seen_cnt(int kind);
pai yama_hai_free(int kind);
void hai_seen_map(uint8_t out[256], const seki_rec* seat, int all_hands);
void hai_unseen_cnt(uint8_t out[256], const seki_rec* seat, int all_hands);

// Redraws every hidden cell from the tiles nowhere in sight. Returns 0 and
// leaves the wall as it is when fewer such tiles remain than hidden cells.
int yama_repair();
