/*
 * Checks what a discard changes in the river, in the hand that made it and at the other seats, how
 * one seat's discards are read back, and how a hand is sorted. The river tests begin with a fresh
 * table from start, and a normal turn is tumo_set followed by sute_set. A refused discard is
 * checked by comparing whole-table snapshots.
 */
#include "rules/kawa.h"

#include <gtest/gtest.h>

#include "table_fixture.h"

namespace {

using River = Table;

}  // namespace

TEST_F(River, DiscardLeavesTheSlotEmptyAndAppendsTheEntry) {
  start(2);
  seki_rec& k = seat(0);
  tumo_set(&k);
  pai x = k.tehai[5];
  // These flags are raised by hand so that the zero check after the discard proves they were
  // cleared.
  k.rinsyan = 1;
  k.hand_changed = 1;
  seat(3).ron_pass = 1;
  ASSERT_EQ(sute_set(&k, x, 0), 1);
  // The slot is only emptied; closing the gap is left to tehai_sort.
  EXPECT_EQ(k.tehai[5], 0);
  EXPECT_EQ(hand(k).size(), 13u);
  ASSERT_EQ(rk3()->kawa_num, 1);
  const kawa_rec& e = rk3()->kawa[0];
  EXPECT_EQ(e.hai, x);
  EXPECT_EQ(e.status, KAWA_SUTE);
  EXPECT_EQ(e.seat, 0);
  EXPECT_EQ(e.naki_seat, 0);
  EXPECT_EQ(k.sute_num, 1);
  EXPECT_EQ(k.sute_total, 1);
  // The OR is 0 only when all four flags are 0.
  EXPECT_EQ(k.tumo | k.rinsyan | k.hand_changed | k.first_turn, 0);
  EXPECT_EQ(k.riti, 0);
  // Another seat's passed ron moves from 1 to 2 with this discard.
  EXPECT_EQ(seat(3).ron_pass, 2);
  expect_consistent();
}

// A double riichi needs both conditions: no earlier discard by the seat and no meld at any seat,
// so seat 3's meld is enough to spoil it for seat 1.
TEST_F(River, RiichiDiscard) {
  struct Case {
    const char* name;
    int earlier_discards;
    bool meld_on_table;
    int writi_ok;
  } cases[] = {
      {"first discard, no meld", 0, false, 1},
      {"after an earlier discard", 1, false, 0},
      {"with a meld on the table", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(2);
    seki_rec& k = seat(1);
    seat(3).naki_num = c.meld_on_table ? 1 : 0;
    for (int i = 0; i < c.earlier_discards; ++i) {
      tumo_set(&k);
      sute_set(&k, k.tehai[13], 0);
    }
    tumo_set(&k);
    k.ten = 25000;
    // Read before the discard, because the new entry lands at the old count.
    int idx = rk3()->kawa_num;
    pai x = k.tehai[2];
    ASSERT_EQ(sute_set(&k, x, 1), 1);
    EXPECT_EQ(k.writi_ok, c.writi_ok);
    EXPECT_EQ(k.riti, 1);
    EXPECT_EQ(k.ippatsu, 1);
    EXPECT_EQ(k.riti_kawa_idx, idx);
    // Counts the discards before the declaring one, so it is 0 on a first discard.
    EXPECT_EQ(k.riti_sute_num, c.earlier_discards);
    EXPECT_EQ(k.own_sticks, 1);
    EXPECT_EQ(k.ten, 24000);
    EXPECT_EQ(rk3()->riti_sticks, 1);
    EXPECT_EQ(rk3()->kawa[idx].status, KAWA_RITI);
    EXPECT_EQ(rk3()->kawa[idx].hai, x);
  }
}

TEST_F(River, KawaGetCopiesOneSeatsEntriesInOrder) {
  start(2);
  kawa_rec out[KAWA_MAX];
  // The filler shows that a seat without discards leaves the output array untouched.
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(kawa_get(&seat(2), out), 0);
  EXPECT_EQ(out[0].hai, 0xEE);
  pai mine[3];
  for (int t = 0; t < 6; ++t) {
    // Seats 2 and 0 alternate, so seat 2 owns river entries 0, 2 and 4; the statuses changed below
    // belong to its second and third results.
    seki_rec& k = seat(t % 2 == 0 ? 2 : 0);
    tumo_set(&k);
    if (t % 2 == 0) mine[t / 2] = k.tehai[13];
    sute_set(&k, k.tehai[13], 0);
  }
  rk3()->kawa[2].status = KAWA_PON;  // taken entries are still reported
  rk3()->kawa[4].status |= KAWA_BRK;
  ASSERT_EQ(kawa_get(&seat(2), out), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].hai, mine[i]);
    EXPECT_EQ(out[i].seat, 2);
  }
  EXPECT_EQ(out[1].status, KAWA_PON);
  EXPECT_EQ(out[2].status, KAWA_SUTE | KAWA_BRK);
}

TEST_F(River, DiscardIntoAFullRiverIsRefused) {
  start(2);
  rk3()->kawa_num = KAWA_MAX;
  auto before = snapshot();
  // Asking for riichi as well means the snapshot would also show a stick or points taken before
  // the refusal.
  EXPECT_EQ(sute_set(&seat(0), seat(0).tehai[0], 1), 0);
  EXPECT_EQ(snapshot(), before);
}

// The low six bits of a tile byte are the kind and the top two the copy: 0xDC is copy 3 of kind
// 28, 0x22 copy 0 of kind 34.
TEST(HandSort, Cases) {
  struct Case {
    const char* name;
    std::vector<pai> in, out;
  } cases[] = {
      {"copy order within a kind", {0x41, 0x01, 0, 0x0A}, {0x01, 0x41, 0x0A}},
      {"kinds then copies, gaps closed", {0, 0xDC, 0x22, 0, 0x1C, 0x9C, 0x01}, {0x01, 0x1C, 0x9C, 0xDC, 0x22}},
      {"identical bytes both kept", {0x05, 0x03, 0x05}, {0x03, 0x05, 0x05}},
      // A byte that is no tile: by kind only, copy bits kept, stable.
      {"kind 35 sorts by kind", {0x63, 0xC2, 0x01, 0x42}, {0x01, 0xC2, 0x42, 0x63}},
      // A byte of kind 0 with copy bits never moves by itself.
      {"kind 0 byte stands still", {0x05, 0x40, 0x03, 0x02}, {0x05, 0x40, 0x02, 0x03}},
  };
  for (const Case& c : cases) {
    pai h[16];
    std::memset(h, 0, sizeof h);
    std::copy(c.in.begin(), c.in.end(), h);
    // Slots 14 and 15 lie outside the sorted range; the 0x01 would move to the front if the sort
    // reached it.
    h[14] = 0x77;
    h[15] = 0x01;
    tehai_sort(h);
    std::vector<pai> got(h, h + 14);
    std::vector<pai> want = c.out;
    want.resize(14, 0);
    EXPECT_EQ(got, want) << c.name;
    EXPECT_EQ(h[14], 0x77) << c.name;
    EXPECT_EQ(h[15], 0x01) << c.name;
  }
}
