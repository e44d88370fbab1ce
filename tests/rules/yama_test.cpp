/*
 * Exercises the wall from shuffle to the last replacement draw, checking tiles, cell states and
 * owners in the shared table record behind rk3(). A round is built in a fixed order: open,
 * yama_shuffle, optionally haipai_stack, then haipai_deal; the tests that use start begin with the
 * deal already made. Cells go from hidden to taken as tiles are dealt, drawn or turned up as
 * indicators, while swaps move tiles and leave the states alone. Refused operations are checked
 * against a snapshot, since they must change nothing.
 */
#include "rules/yama.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rules/hai_query.h"
#include "rules/hai_seen.h"
#include "table_fixture.h"

namespace {

const std::vector<pai> kStack0 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 19, 20, 21, 22};
// Ids 92 to 97 lie 64 above 28 to 33: they are second copies of those kinds, so this hand holds
// six pairs and a single.
const std::vector<pai> kStack1 = {28, 29, 30, 31, 32, 33, 34, 92, 93, 94, 95, 96, 97};

// Orders by kind, then copy. The key differs for every tile, so two hands with the same tiles come
// out identical whatever order they were dealt in.
std::vector<pai> sorted(std::vector<pai> v) {
  std::stable_sort(v.begin(), v.end(), [](pai a, pai b) {
    return pai_kind(a) * 4 + pai_copy(a) < pai_kind(b) * 4 + pai_copy(b);
  });
  return v;
}

using Wall = Table;

}  // namespace

TEST_F(Wall, ShuffleHoldsEveryTileOnceAndStacksReachRecordsZeroAndOne) {
  // Both orders of the map are tried with every dealer, and the expected hands stay with seats 0
  // and 1 throughout.
  struct Case { int mode, a, b; } cases[] = {{1, 0, 1}, {1, 1, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const Case& c : cases) {
    int seats = c.mode == 1 ? 2 : 4;
    for (int dealer = 0; dealer < seats; ++dealer) {
      for (uint16_t v : {1, 77, 4242}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " map " << c.a << c.b << " dealer " << dealer
                                        << " seed " << v);
        open(c.mode, c.a, c.b, dealer, v);
        yama_shuffle();
        int copies[64] = {};
        for (const yama_cell& y : rk3()->yama) {
          ASSERT_EQ(y.state, YAMA_HIDDEN);
          ASSERT_EQ(y.owner, NONE_OWNER);
          // Counting kinds alone would miss one copy standing in for another. The cell_of check
          // below closes that gap: a tile present twice can be found at only one of its cells.
          copies[pai_kind(y.hai)]++;
          EXPECT_EQ(cell_of(y.hai), &y - rk3()->yama) << "tile twice";
        }
        for (int k = 1; k <= PAI_KINDS; ++k) EXPECT_EQ(copies[k], 4) << k;
        EXPECT_EQ(rk3()->dora_pos, 126);
        haipai_deal();
        EXPECT_EQ(hand(seat(0)).size(), 13u);
        EXPECT_EQ(sorted(hand(seat(0))), sorted(kStack0));
        EXPECT_EQ(sorted(hand(seat(1))), sorted(kStack1));
        for (int i = 0; i < seats; ++i) EXPECT_EQ(hand(seat(i)).size(), 13u);
        expect_consistent();
      }
    }
  }
}

// The same seed must rebuild the same wall; the second check shows that the seed has an effect at
// all.
TEST_F(Wall, ShuffleIsFixedByTheRandomState) {
  auto wall = [](uint16_t v) {
    open(2, 0, 1, 0, v);
    yama_shuffle();
    std::vector<pai> w;
    for (const yama_cell& y : rk3()->yama) w.push_back(y.hai);
    return w;
  };
  EXPECT_EQ(wall(9), wall(9));
  EXPECT_NE(wall(9), wall(10));
}

TEST_F(Wall, StackedHandArrivesAtAnySeat) {
  const pai tiles[13] = {10, 74, 138, 11, 75, 139, 12, 76, 140, 13, 77, 141, 14};
  for (int dealer = 0; dealer < 4; ++dealer) {
    open(2, 1, 0, dealer);
    yama_shuffle();
    // Has to come between shuffle and deal: it arranges tiles in a wall that exists, and the deal
    // then hands them out.
    haipai_stack(&seat(2), tiles);
    haipai_deal();
    EXPECT_EQ(sorted(hand(seat(2))), sorted(std::vector<pai>(tiles, tiles + 13))) << dealer;
    expect_consistent();
  }
}

TEST_F(Wall, DealAndDrawCells) {
  // The first draw follows thirteen tiles per seat: 2 * 13 = 26 and 4 * 13 = 52. The last is first
  // + drawable - 1: 26 + 36 - 1 = 61 and 52 + 70 - 1 = 121, right before the replacement tiles at
  // 122.
  struct Case { int mode, drawable, first, last; } cases[] = {{1, 36, 26, 61}, {2, 70, 52, 121}};
  for (const Case& c : cases) {
    start(c.mode);
    EXPECT_EQ(rk3()->drawable, c.drawable);
    EXPECT_EQ(rk3()->drawn, 0);
    EXPECT_EQ(rk3()->turn, rk3()->oya);
    EXPECT_EQ(rk3()->yama_ptr, c.first);
    for (int i = 0; i < c.first; ++i) EXPECT_EQ(rk3()->yama[i].state, YAMA_TAKEN) << i;
    int cells[128];
    for (int n = 0; n < c.drawable; ++n) {
      seki_rec& k = *turn_hand();
      // Read before the draw, which moves yama_ptr on.
      cells[n] = rk3()->yama_ptr;
      pai x = rk3()->yama[cells[n]].hai;
      ASSERT_EQ(tumo_set(&k), 1);
      EXPECT_EQ(rk3()->yama[cells[n]].owner, k.seat);
      // Throwing the drawn tile brings the hand back to thirteen, ready for this seat's next draw.
      // The turn is then passed by hand.
      ASSERT_EQ(sute_set(&k, x, 0), 1);
      rk3()->turn = uint8_t((rk3()->turn + 1) % rk3()->seats);
      expect_consistent();
    }
    EXPECT_EQ(cells[0], c.first) << c.mode;
    EXPECT_EQ(cells[c.drawable - 1], c.last) << c.mode;
    EXPECT_EQ(rk3()->drawn, c.drawable);
  }
}

TEST_F(Wall, DrawSortsTheHandAndKeepsTheDrawnTileLast) {
  start(2);
  seki_rec& k = seat(0);
  pai drawn = rk3()->yama[rk3()->yama_ptr].hai;
  // Thirteen tiles of higher kinds than the drawn one, unsorted.
  std::fill(std::begin(k.tehai), std::end(k.tehai), 0);
  // Written in falling order so that the draw has real sorting to do. The drawn tile is lower than
  // all of them and would land first if it were sorted in; finding it in slot 13 shows it is kept
  // apart.
  for (int j = 0; j < 13; ++j) k.tehai[j] = pai(PAI_TYUN - j);
  k.chankan = 1;
  k.waza_stop = 1;
  seat(1).ron_pass = 1;
  seat(2).ron_pass = 10;
  ASSERT_LT(pai_kind(drawn), PAI_TYUN - 12);
  ASSERT_EQ(tumo_set(&k), 1);
  EXPECT_EQ(k.tehai[13], drawn);
  for (int j = 1; j < 13; ++j) EXPECT_LT(k.tehai[j - 1], k.tehai[j]);
  EXPECT_EQ(k.tumo, 1);
  EXPECT_EQ(k.chankan, 0);
  EXPECT_EQ(k.waza_stop, 0);
  EXPECT_EQ(seat(1).ron_pass, 2);
  EXPECT_EQ(seat(2).ron_pass, 10);
}

TEST_F(Wall, DrawRefusesACellAlreadyTaken) {
  start(1);
  rk3()->yama_ptr = 3;  // a cell of the deal
  auto before = snapshot();
  EXPECT_EQ(tumo_kano(), 0);
  EXPECT_EQ(tumo_set(&seat(0)), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Wall, IndicatorCells) {
  start(2);
  // Indicator n is at cell 126 + 2n with its ura in the next cell: n = 4 gives 134 and 135. Only 0
  // to 4 are valid; other numbers return 0.
  struct Case { int n, dora, ura; } cases[] = {{0, 126, 127}, {1, 128, 129}, {4, 134, 135}};
  for (const Case& c : cases) {
    EXPECT_EQ(dora_hai_get(c.n), rk3()->yama[c.dora].hai) << c.n;
    EXPECT_EQ(ura_hai_get(c.n), rk3()->yama[c.ura].hai) << c.n;
  }
  EXPECT_EQ(dora_hai_get(5), 0);
  EXPECT_EQ(ura_hai_get(-1), 0);
  EXPECT_EQ(rk3()->dora_num, 1);
  EXPECT_EQ(rk3()->yama[126].state, YAMA_TAKEN);
  EXPECT_EQ(rk3()->yama[126].owner, NONE_OWNER);
  EXPECT_EQ(rk3()->yama[128].state, YAMA_HIDDEN);
  // One indicator is already up after the start, so four more succeed and the next is refused.
  for (int n = 1; n < 5; ++n) EXPECT_EQ(dora_open(), 1);
  EXPECT_EQ(dora_open(), 0);
  EXPECT_EQ(rk3()->dora_num, 5);
  expect_consistent();
}

TEST_F(Wall, DoraCheckMatchesOnlyShownIndicators) {
  start(2);
  pai d0 = dora_hai_get(0), d1 = dora_hai_get(1), u0 = ura_hai_get(0);
  EXPECT_EQ(dora_pai_chk(d0), 1);
  EXPECT_EQ(dora_pai_chk(d1), 0);
  EXPECT_EQ(dora_pai_chk(u0), 0);
  // An ura tile counts only when its own flag is set and the indicator above it is shown.
  rk3()->ura_flag[0] = 1;
  EXPECT_EQ(dora_pai_chk(u0), 1);
  rk3()->ura_flag[1] = 1;  // beneath an indicator not yet shown
  EXPECT_EQ(dora_pai_chk(ura_hai_get(1)), 0);
  EXPECT_EQ(dora_pai_chk(0), 0);
  rk3()->dora_off = 1;
  EXPECT_EQ(dora_pai_chk(d0), 0);
  EXPECT_EQ(dora_pai_chk(u0), 0);
  EXPECT_EQ(dora_hai_shown(d0), 1);  // still face up on the table
}

TEST_F(Wall, ReplacementDrawsTakeTheDeadWallInOrderThenRefuse) {
  start(2);
  seki_rec& k = seat(1);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(rinsyan_kano(), 1);
    // Replacement tiles come from 122 to 125 in order. Each draw also opens the next indicator, at
    // 128 for the first and 134 for the fourth, and leaves the ordinary draw pointer and count as
    // they were.
    int cell = 122 + n;
    pai x = rk3()->yama[cell].hai;
    int ptr = rk3()->yama_ptr, drawn = rk3()->drawn;
    // From the second round on, the hand still holds the previous replacement tile and must
    // discard to make room.
    if (hand(k).size() == 14) sute_set(&k, k.tehai[0], 0);
    k.tumo = 0;  // an open kan clears the self-draw flag
    ASSERT_EQ(rinsyan_tumo(&k), 1);
    EXPECT_EQ(rk3()->yama[cell].state, YAMA_TAKEN);
    EXPECT_EQ(rk3()->yama[cell].owner, 1);
    EXPECT_EQ(k.tehai[13], x);
    EXPECT_EQ(k.rinsyan, 1);
    EXPECT_EQ(k.tumo, 1);
    EXPECT_EQ(rk3()->dora_num, n + 2);
    EXPECT_EQ(rk3()->yama[126 + 2 * (n + 1)].state, YAMA_TAKEN);
    EXPECT_EQ(rk3()->yama_ptr, ptr);
    EXPECT_EQ(rk3()->drawn, drawn);
    expect_consistent();
  }
  // A fifth kan has no replacement tile: nothing may be taken.
  EXPECT_EQ(rinsyan_kano(), 0);
  EXPECT_EQ(rinsyan_cell_get(), -1);
  auto before = snapshot();
  EXPECT_EQ(rinsyan_tumo(&k), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Wall, SwapExchangesTilesAndKeepsCellStates) {
  start(2);
  pai hidden = rk3()->yama[80].hai, dealt = rk3()->yama[0].hai;
  // Only the tiles trade places. State belongs to the cell, so the dealt tile becomes hidden and
  // the hidden one taken.
  ASSERT_EQ(yama_swap(hidden, dealt), 1);
  EXPECT_EQ(rk3()->yama[80].hai, dealt);
  EXPECT_EQ(rk3()->yama[0].hai, hidden);
  EXPECT_EQ(rk3()->yama[80].state, YAMA_HIDDEN);
  EXPECT_EQ(rk3()->yama[0].state, YAMA_TAKEN);

  pai broken = rk3()->yama[81].hai;
  hai_brk_add(broken);
  auto before = snapshot();
  // Refused on either side: 0, which is no tile, and a broken tile. Id 35 is refused as well.
  struct Case { pai a, b; } refused[] = {{0, hidden}, {hidden, 0}, {broken, hidden}, {hidden, broken}, {35, hidden}};
  for (const Case& c : refused) {
    EXPECT_EQ(yama_swap(c.a, c.b), 0) << int(c.a) << " " << int(c.b);
    EXPECT_EQ(snapshot(), before);
  }
}
