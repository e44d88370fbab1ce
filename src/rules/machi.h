// Waits of a hand one tile short of a win and what each win would be worth.
#pragma once
#include "rules/rk3_sys.h"

// 1 at the first kind that completes the hand in `slot` with a yaku (kept in
// the seat's result); 0 with the result cleared. The slot is restored.
int machi_ten(seki_rec* k, int slot);
// Lowers and raises the slot's lowest and highest class over every kind
// that completes the hand; 0 at once for a seat below 1000 points.
int machi_ten_riti(seki_rec* k, int slot);
// The wait summary as if the seat had declared riichi and drew its win.
void tenpai_ten_chk(seki_rec* k);
