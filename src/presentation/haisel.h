// The hand-tile cursor of the human's seat (at most one).
#pragma once
#include <cstdint>

#include "match/ma_present.h"

struct hit_mas;

struct haisel_rec {
  mjgamechr* chr;
  hit_mas* menu;
  int32_t purpose;  // the creator's code, kept
  int32_t index;    // the slot under the cursor, -1 none
  int32_t rsv[4];
};
extern haisel_rec* haisel_cur;
