// Hands written in the usual short notation, and a dealt table, for the
// window tests.
#pragma once
#include <cstring>
#include <string>

#include "rules/rk3_sys.h"
#include "rules/yama.h"

// "123m" characters, "456s" bamboo, "789p" circles, "1234567z" honours; each
// tile a copy not used yet in the hand.
inline void hand_set(seki_rec& k, const char* text, int slots = 14) {
  std::memset(k.tehai, 0, sizeof k.tehai);
  int copies[PAI_KINDS + 1] = {};
  int n = 0;
  std::string digits;
  for (const char* s = text; *s; ++s) {
    if (*s >= '0' && *s <= '9') {
      digits += *s;
      continue;
    }
    const int base = *s == 'm' ? 0 : *s == 's' ? 9 : *s == 'p' ? 18 : 27;
    for (char d : digits) {
      const int kind = base + (d - '0');
      if (n < slots) k.tehai[n++] = pai_make(kind, copies[kind]++ & 3);
    }
    digits.clear();
  }
}


// A fresh two-seat round state, shuffled and dealt, the first indicator open.
inline void two_seat_deal() {
  rk3_sys_init(1);
  for (int i = 0; i < SEKI_MAX; ++i) rk3()->seki[i].seat = uint8_t(i);
  seki_set(0, 1);
  kyoku_init();
  yama_shuffle();
  haipai_deal();
  dora_open();
}
