/*
 * Tests the questions asked about tiles (how many are still in the wall or out, which count as
 * dora or yakuhai) and the edits that change or destroy them. Each test deals a round with start,
 * adjusts the shared state through rk3() or seat(), then compares counts or a whole snapshot. A
 * tile value carries its kind in the low six bits and its copy above them, so 64 + 9 is another
 * copy of kind 9. Some queries go by kind, others by the exact tile, and the tests keep the two
 * apart.
 */
#include "rules/hai_query.h"

#include <gtest/gtest.h>

#include "rules/hai_seen.h"
#include "table_fixture.h"

namespace {

using Query = Table;

// Puts tile x into cell i by a swap, as a technique would.
void place(pai x, int i) { ASSERT_EQ(yama_swap(x, rk3()->yama[i].hai), 1); }

}  // namespace

TEST_F(Query, WallAndOutCountsAddUpToFourAfterTheDeal) {
  for (int mode : {1, 2}) {
    start(mode);
    for (int k = 1; k <= PAI_KINDS; ++k) EXPECT_EQ(hai_in_yama_cnt(k) + hai_out_cnt(k), 4) << mode << " " << k;
    // The shown indicator counts as out, the hidden ones as in the wall.
    int k0 = pai_kind(dora_hai_get(0));
    // Dealt cells keep their tile and gain an owner, so owned cells of this kind give the copies
    // in hands. With two of them held, three are out, counting the indicator.
    int held = 0;
    for (const yama_cell& y : rk3()->yama) held += pai_kind(y.hai) == k0 && y.owner != NONE_OWNER;
    EXPECT_EQ(hai_out_cnt(k0), held + 1);
  }
  EXPECT_EQ(hai_in_yama_cnt(0), 0);
  EXPECT_EQ(hai_out_cnt(0), 0);
  EXPECT_EQ(yama_kind_chk(0), 0);
  EXPECT_EQ(yama_kind_next(0), 0);
}

TEST_F(Query, DestroyedTilesLeaveTheWallCounts) {
  start(2);
  seki_rec& k = seat(0);
  pai x = draw_discard(k);
  int kind = pai_kind(x);
  int in = hai_in_yama_cnt(kind), out = hai_out_cnt(kind);
  ASSERT_EQ(kawa_hai_brk(x), 1);
  // The river tile was already out, so destroying it must move neither count.
  EXPECT_EQ(hai_in_yama_cnt(kind), in);
  EXPECT_EQ(hai_out_cnt(kind), out);
  for (int other = 1; other <= PAI_KINDS; ++other)
    if (other != kind) { EXPECT_EQ(hai_in_yama_cnt(other) + hai_out_cnt(other), 4) << other; }

  // A hidden tile on the destroyed list: still reported by yama_kind_chk,
  // skipped by yama_kind_next and no longer counted in the wall.
  int ky = pai_kind(rk3()->yama[100].hai);
  // May be a different copy from the one in cell 100; that cell only ensures that the kind has a
  // hidden tile.
  pai first = yama_kind_next(ky);
  ASSERT_NE(first, 0);
  int in_y = hai_in_yama_cnt(ky);
  ASSERT_EQ(hai_brk_add(first), 1);
  EXPECT_EQ(yama_kind_chk(ky), 1);
  EXPECT_NE(yama_kind_next(ky), first);
  EXPECT_EQ(hai_in_yama_cnt(ky), in_y - 1);
  // The destroyed copy moves from one count to the other: with 3 in the wall before, 2 remain and
  // 2 are out.
  EXPECT_EQ(hai_out_cnt(ky), 4 - (in_y - 1));
}

TEST_F(Query, WallOutIsTrueOnceTheCellIsTakenOrShown) {
  start(1);
  EXPECT_EQ(yama_hai_out(rk3()->yama[0].hai), 1);    // dealt
  // Two hands of 13 use 26 cells, so cell 30 has not been dealt.
  EXPECT_EQ(yama_hai_out(rk3()->yama[30].hai), 0);   // live wall
  EXPECT_EQ(yama_hai_out(dora_hai_get(0)), 1);       // shown
  EXPECT_EQ(yama_hai_out(ura_hai_get(0)), 0);
  // Only the flag changes here, and the same tile goes from hidden to out.
  rk3()->ura_flag[0] = 1;
  EXPECT_EQ(yama_hai_out(ura_hai_get(0)), 1);
  EXPECT_EQ(yama_hai_out(0), 0);
}

TEST_F(Query, DoraCountFollowsTheIndicators) {
  start(1);
  place(9, 126);       // characters 9 shows characters 1
  // Needs another copy of the 9, since swapping the same tile in again would take it out of cell
  // 126.
  place(64 + 9, 127);  // and the same beneath it
  EXPECT_EQ(dora_cnt(1), 1);
  EXPECT_EQ(dora_cnt(9), 0);
  rk3()->ura_flag[0] = 1;
  EXPECT_EQ(dora_cnt(1), 2);
  // Cell 128 holds the second indicator, which counts for nothing until dora_open turns it.
  place(PAI_TYUN, 128);  // red shows white, once turned
  EXPECT_EQ(dora_cnt(PAI_HAKU), 0);
  dora_open();
  EXPECT_EQ(dora_cnt(PAI_HAKU), 1);
  EXPECT_EQ(dora_cnt(0), 0);
}

TEST_F(Query, YakuhaiByRoundAndSeatWind) {
  start(2);
  rk3()->bakaze = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(yakuhai_chk(&seat(i), PAI_TON), 1) << i;
    // The copy bits must not matter for a dragon.
    EXPECT_EQ(yakuhai_chk(&seat(i), 64 + PAI_HATU), 1) << i;
    EXPECT_EQ(yakuhai_chk(&seat(i), 5), 0) << i;
    EXPECT_EQ(yakuhai_chk(&seat(i), pai_wind(seat(i).kaze)), 1) << i;
  }
  // Looked up by wind rather than assumed, since a seat's index need not match its wind. The next
  // seat holds some wind other than west, so west is worth nothing to it in an east round.
  int west_seat = -1;
  for (int i = 0; i < 4; ++i)
    if (seat(i).kaze == 2) west_seat = i;
  EXPECT_EQ(yakuhai_chk(&seat((west_seat + 1) % 4), PAI_SYA), 0);
  rk3()->bakaze = 1;
  EXPECT_EQ(yakuhai_chk(&seat((west_seat + 1) % 4), PAI_NAN), 1);
}

TEST_F(Query, TechniqueListsMatchExactTiles) {
  start(1);
  seki_rec& k = seat(0);
  k.list1_num = 2;
  k.list1_hai[0] = 0x45;
  k.list1_hai[1] = 0x06;
  k.list1_hai[2] = 0x07;  // beyond the count
  k.list2_num = 1;
  k.list2_hai[0] = 0x10;
  EXPECT_EQ(hai_list1_chk(&k, 0x45), 1);
  // 0x05 and 0x45 are both kind 5 but different copies, so only the listed one matches.
  EXPECT_EQ(hai_list1_chk(&k, 0x05), 0);
  EXPECT_EQ(hai_list1_chk(&k, 0x07), 0);
  EXPECT_EQ(hai_list2_chk(&k, 0x10), 1);
  EXPECT_EQ(hai_list2_chk(&k, 0x45), 0);
  EXPECT_EQ(hai_list1_chk(&k, 0), 0);
}

TEST_F(Query, RiverChangeAndDestroy) {
  start(1);
  seki_rec& k = seat(0);
  pai x = draw_discard(k);
  // No tile has been changed yet: the first tile is not in the river, so the call refuses.
  EXPECT_EQ(kawa_hai_chg(0x3F, 0x01), 0);
  ASSERT_EQ(kawa_hai_brk(x), 1);
  EXPECT_EQ(rk3()->kawa[0].status, KAWA_SUTE | KAWA_BRK);
  EXPECT_EQ(rk3()->destroyed_num, 1);
  EXPECT_EQ(rk3()->destroyed[0], x);
  // Destroying the same tile again adds no second entry to the list.
  EXPECT_EQ(kawa_hai_brk(x), 0);
  EXPECT_EQ(rk3()->destroyed_num, 1);
  expect_consistent();

  // The change rewrites only the river entry and keeps its status bits. Tile y still stands in
  // wall cell 40 as well, which is why the consistency check comes before this step.
  pai y = rk3()->yama[40].hai;
  ASSERT_EQ(kawa_hai_chg(x, y), 1);
  EXPECT_EQ(rk3()->kawa[0].hai, y);
  EXPECT_EQ(rk3()->kawa[0].status, KAWA_SUTE | KAWA_BRK);
}

TEST_F(Query, DestroyedListRefusesWritesPastItsEnd) {
  start(1);
  seki_rec& k = seat(0);
  pai x = draw_discard(k);
  // Only the count is raised, which is enough to make the list full. Each call must notice this
  // before it edits anything, or a tile would lose its place without being listed.
  rk3()->destroyed_num = DESTROYED_MAX;
  auto before = snapshot();
  EXPECT_EQ(hai_brk_add(x), 0);
  EXPECT_EQ(kawa_hai_brk(x), 0);
  EXPECT_EQ(tehai_brk_tumo(&k, k.tehai[0]), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Query, DestroyAndDrawKeepsTheHandSize) {
  start(1);
  seki_rec& k = seat(1);
  tumo_set(&k);
  pai x = k.tehai[4];
  int drawn = rk3()->drawn, ptr = rk3()->yama_ptr;
  pai next = rk3()->yama[ptr].hai;
  // Cleared by hand so that the check below proves the call sets it again.
  k.tumo = 0;
  ASSERT_EQ(tehai_brk_tumo(&k, x), 1);
  EXPECT_EQ(hand(k).size(), 14u);
  EXPECT_EQ(slot_of(k, x), -1);
  EXPECT_EQ(k.tehai[13], next);
  EXPECT_EQ(rk3()->drawn, drawn + 1);
  EXPECT_EQ(k.tumo, 1);
  EXPECT_EQ(hai_brk_chk(x), 1);
  expect_consistent();

  // Refused calls, for a tile already gone and for the empty tile, must leave the whole state
  // untouched.
  auto before = snapshot();
  EXPECT_EQ(tehai_brk_tumo(&k, x), 0);  // no longer held
  EXPECT_EQ(tehai_brk_tumo(&k, 0), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Query, MarkFlipKeepsTheUnmarkedTiles) {
  start(1);
  seki_rec& k = seat(0);
  tumo_set(&k);
  k.mark_num = 3;
  k.mark_hai[0] = k.tehai[1];
  k.mark_hai[1] = k.tehai[7];
  k.mark_hai[2] = k.tehai[13];
  k.mark_hai[3] = k.tehai[0];  // beyond the count: not a mark
  // The expected list is taken before the flip, in hand order: 14 tiles less 3 marks leaves 11.
  // Slot 0 belongs to it, although its tile sits in the unused fourth mark entry.
  std::vector<pai> want;
  for (int j = 0; j < 14; ++j)
    if (j != 1 && j != 7 && j != 13) want.push_back(k.tehai[j]);
  hai_mark_flip(&k);
  ASSERT_EQ(k.mark_num, 11);
  EXPECT_EQ(std::vector<pai>(k.mark_hai, k.mark_hai + 11), want);
  EXPECT_EQ(k.mark_hai[11], 0);
}
