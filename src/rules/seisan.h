// Settlement of a hand: the win's score and payments, the exhaustive draw's
// ready seats and penalties, and the rotation of dealer, honba and round
// wind that follows.
#pragma once
#include <cstdint>

#include "rules/rk3_sys.h"

// One row of the split of a non-dealer's self-draw at four seats.
struct tumo_split_rec {
  int32_t ten;    // the hand's points
  int32_t oya;    // the dealer pays
  int32_t ko;     // each other seat pays
};
inline constexpr int TUMO_SPLIT_NUM = 15;
extern const tumo_split_rec tumo_split_tbl[TUMO_SPLIT_NUM];

// Dealer's and each child's share of a non-dealer's self-draw worth ten.
void tumo_split(int32_t ten, int32_t* oya, int32_t* ko);
// The shares of a self-draw worth ten at four seats, before honba: the
// dealer's and each child's. A dealer's win is rounded up to 300 and split
// in thirds, so both shares are the same.
void tumo_shares(int32_t ten, bool dealer_wins, int32_t* oya, int32_t* ko);

void agari_ten_set();
void agari_ten_move();
void kyoku_next();
void ryu_set();
void ryu_end();
