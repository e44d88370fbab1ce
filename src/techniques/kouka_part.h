// Helpers shared by the family and code parts of an effect application.
#pragma once
#include <cstdint>

#include "techniques/kouka_set.h"

// Makes the server's round state current for edits, and restores the
// previous one.
void kouka_round_open();
void kouka_round_close();
// A free wall tile for an exchange, trying `tries` kinds upwards from
// `start` (kind 0 counts as 1), skipping kinds whose `blocked` counter is
// nonzero and tiles kouka_tile_taken refuses; 0 when none passes.
pai kouka_free_pick(const kouka_app& a, int start, const uint8_t* blocked, int tries = 35);
// 1 when x is in H's or OH's hand, OH's first hand copy, or a shown indicator.
int kouka_tile_taken(const kouka_app& a, pai x);
// The slot of seat s holding x takes y (the first one, or every one).
void kouka_hand_put(seki_rec* s, pai x, pai y, bool first_only);
// Appends kouka_mes_para (W, OM) when it wrote something and then sets the
// penalty flag when asked; answers kouka_mes_para's answer.
int kouka_shared(kouka_app& a, bool penalty);
// Opens n indicators on the server's round while its dora are on.
void kouka_dora_open(kouka_app& a, int32_t n);
// The pieces of a dora-wall destruction, or "破壊した！！".
void kouka_dora_brk_pieces(kouka_app& a);
// `plain` when p2 is 0, else `joined` + the ura-dora bonus + "された！！".
void kouka_ura_tail(kouka_app& a, const char* plain, const char* joined);
