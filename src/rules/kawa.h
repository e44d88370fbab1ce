// The river `kawa`: one list for all seats in discard order. A called tile
// stays in the river with a taken status and also appears in the caller's
// meld; a destroyed tile keeps its entry with bit 7 of the status set.
#pragma once
#include "rules/pai.h"
#include "rules/rk3_sys.h"

enum kawa_status : uint8_t {
  KAWA_SUTE = 1,        // lying in the river
  KAWA_CHI = 3,
  KAWA_PON = 4,
  KAWA_MINKAN = 5,
  KAWA_RITI = 7,        // the riichi declaration tile, lying in the river
  KAWA_RITI_CHI = 9,
  KAWA_RITI_PON = 10,
  KAWA_RITI_MINKAN = 11,
};
inline constexpr uint8_t KAWA_BRK = 0x80;  // destroyed by a technique
inline constexpr uint8_t KAWA_STATUS_MASK = 0x7F;

inline constexpr int kawa_st(const kawa_rec& e) { return e.status & KAWA_STATUS_MASK; }
// The entry's tile was taken by a call (it now lies in a meld).
inline constexpr bool kawa_st_taken(int st) {
  return st == 0 || st == 3 || st == 4 || st == 5 || st == 9 || st == 10 || st == 11;
}

// The discard. Returns 0 and changes nothing when the river is full.
int sute_set(seki_rec* seat, pai x, int riti);
// Copies the seat's own entries (taken and destroyed ones included) in river
// order; out must hold KAWA_MAX entries.
int kawa_get(const seki_rec* seat, kawa_rec* out);

// Every seat's ron-pass state 1 (passed a ron in riichi) becomes 2 (barred):
// each draw and discard of any seat does this.
void ron_pass_advance();

// Sorts hand slots 0..13 by kind and copy, empty slots last.
void tehai_sort(pai* h);
void tehai_sort_all();
