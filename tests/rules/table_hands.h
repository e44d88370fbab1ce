// A whole table for the call, riichi and settlement tests, hands written as
// in hand_fixture.h. Hands are either set straight into the seat records in
// the order given (shape tests) or stacked into the shuffled wall and dealt
// (whole-table tests).
#pragma once
#include <cstring>
#include <vector>

#include "hand_fixture.h"
#include "table_fixture.h"

class HandTable : public Table {
 protected:
  // mode 1 two seats, 2 four seats; the identity seat map; a shuffled wall
  // not yet dealt, whose replacement cells are hidden; 36 or 70 draws left.
  void open(int mode, int dealer = 0, int32_t ten = 25000) {
    Table::open(mode, 0, 1, dealer, 7);
    for (int i = 0; i < rk3()->seats; ++i) seat(i).ten = ten;
    yama_shuffle();
    rk3()->drawable = mode == 1 ? DRAWABLE_2 : DRAWABLE_4;
    std::memset(used_, 0, sizeof used_);
  }

  // The next unused copy of a kind in this test.
  pai tile(int kind) { return pai_make(kind, used_[kind]++ % 4); }
  pai tile(const char* text) { return tile(hand::kinds(text).at(0)); }

  // Sets the hand straight into the seat (packed, in the order given).
  void set_hand(int i, const char* text) {
    seki_rec& k = seat(i);
    std::memset(k.tehai, 0, sizeof k.tehai);
    int n = 0;
    for (int kind : hand::kinds(text)) k.tehai[n++] = tile(kind);
  }

  // A river entry as a discard of seat i would leave it.
  static void push_kawa(int i, pai x, uint8_t status = KAWA_SUTE) {
    rk3_sys* s = rk3();
    s->kawa[s->kawa_num++] = {x, status, uint8_t(i), 0};
  }

  static void add_meld(int i, const naki_opt& o) {
    seki_rec& k = seat(i);
    k.naki[k.naki_num++] = o;
  }

  // Stacks the 13 tiles of the text into the wall for seat i (before deal).
  void stack(int i, const char* text) {
    std::vector<pai> t;
    for (int kind : hand::kinds(text)) t.push_back(tile(kind));
    ASSERT_EQ(t.size(), 13u);
    haipai_stack(&seat(i), t.data());
  }

  // Before the deal: puts an unused copy of the kind into wall cell c (a
  // draw or replacement cell), so that the stacked hands stay as they are.
  void place(int c, int kind) {
    pai x = tile(kind);
    if (rk3()->yama[c].hai == x) return;
    ASSERT_EQ(yama_swap(x, rk3()->yama[c].hai), 1) << "kind " << kind;
  }

  // The stacked hands dealt, the first indicator up, every hand sorted.
  static void deal() {
    haipai_deal();
    dora_open();
    tehai_sort_all();
  }

  // Points of every seat plus 1,000 per stick on the table.
  static int32_t sum_points() {
    int32_t t = 1000 * rk3()->riti_sticks;
    for (int i = 0; i < rk3()->seats; ++i) t += seat(i).ten;
    return t;
  }

  static int hand_len(const seki_rec& k) { return int(hand(k).size()); }

  uint8_t used_[64] = {};
};
