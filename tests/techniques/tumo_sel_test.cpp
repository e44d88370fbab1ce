// The draw steering: requests, rolls and choosers over stacked two-seat
// tables, and the steered draws' shift towards what the rates ask.
#include <set>

#include "rules/hai_cnt.h"
#include "rules/hai_query.h"
#include "rules/kawa.h"
#include "steer_fixture.h"
#include "techniques/bunseki.h"
#include "techniques/tumo_sel.h"

namespace {

constexpr const char* kReady = "123m456m789p11z23s";   // waits 1s and 4s, a tsumo wins
constexpr const char* kPairs = "11m44m77m22p55p88p3s";  // six pairs and 3s

// Takes the first kind only, so s should name a single tile.
int kind_of(const char* s) { return hand::kinds(s).at(0); }

class Steer : public SteerTable {};

TEST_F(Steer, HiddenCopyIsTheLowestOneStillInTheWall) {
  table(3, "1111m3345p6789s1z");
  EXPECT_EQ(yama_hai_find(1), 0) << "all four characters 1 are dealt";
  EXPECT_EQ(yama_hai_find(0), 0);
  EXPECT_EQ(yama_hai_find(35), 0);
  // Copies 0 and 1 of 3p are in the hand.
  const pai c2 = pai_make(kind_of("3p"), 2);
  // The lowest free copy is 2, unless that very tile is the dora indicator; then the search has to
  // go on to copy 3.
  EXPECT_EQ(yama_hai_find(kind_of("3p")), dora_hai_get(0) == c2 ? pai_make(kind_of("3p"), 3) : c2);
  const pai ind = dora_hai_get(0);
  EXPECT_NE(pai_copy(yama_hai_find(pai_kind(ind))) , pai_copy(ind)) << "a shown indicator is in view";
}

TEST_F(Steer, ModesScanTheirGroups) {
  table(5, "2468m2468p2468s1z", "13015f93467x125b");
  dora_open();
  // The fourth argument matters to mode 12, which is asked for kind 5 and must return exactly
  // that; the other rows pass 0 and are held to the range of their group.
  struct { int mode, kind, lo, hi; } cases[] = {
      {1, 0, 1, 9},     {2, 0, 19, 27}, {3, 0, 10, 18}, {4, 0, 28, 34}, {9, 0, 32, 32},
      {10, 0, 33, 33},  {11, 0, 34, 34}, {12, 5, 5, 5},  {13, 0, 28, 31},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.mode);
    pai x = tumo_hai_mode(chr(), c.mode, 10, c.kind);
    ASSERT_NE(x, 0);
    EXPECT_GE(pai_kind(x), c.lo);
    EXPECT_LE(pai_kind(x), c.hi);
  }
  EXPECT_EQ(tumo_hai_mode(chr(), 14, 10, 0), 0);
  EXPECT_EQ(tumo_hai_mode(chr(), 0, 10, 0), 0);
  // Held once / held twice / a dora.
  hai_cnt(&seat(0));
  // hai_cnt_tbl is shared and a later count may overwrite it, so the counts of seat 0 are copied
  // before the chooser runs.
  uint8_t cnt[HAI_CNT_SIZE];
  std::memcpy(cnt, hai_cnt_tbl, sizeof cnt);
  EXPECT_EQ(cnt[pai_kind(tumo_hai_mode(chr(), 5, 10, 0))], 1);
  // The hand has thirteen different kinds, so the search for a pair must come back with 0, while
  // the search for a single in mode 5 succeeds.
  EXPECT_EQ(tumo_hai_mode(chr(), 6, 10, 0), 0) << "no kind is held twice";
  EXPECT_GT(dora_cnt(pai_kind(tumo_hai_mode(chr(), 7, 10, 0))), 0);
}

TEST_F(Steer, ReadyHandRateShiftsDrawsToWinningTiles) {
  const std::set<int> waits = {kind_of("1s"), kind_of("4s")};
  // Counts the seeds whose draw completes the hand at one ready rate. Wall and random pool both
  // derive from v, so the counts repeat exactly from run to run and fixed bounds can be used
  // below.
  auto wins_at = [&](int rate) {
    int wins = 0;
    for (uint16_t v = 1; v <= 120; ++v) {
      table(v, kReady);
      rates(0, 0, rate);
      pai x = tumo_hai_sel(chr());
      // next_tile() is read after the call: a steered tile has to be lying in the next wall cell
      // by then, or the real draw would deliver another one.
      EXPECT_EQ(x, next_tile());
      wins += waits.count(pai_kind(x)) > 0;
      expect_consistent();
    }
    return wins;
  };
  const int none = wins_at(0), half = wins_at(50), all = wins_at(100);
  // Seat 1 holds one 4s, which leaves at most seven winning tiles in the wall, so unsteered draws
  // win in few of the 120 seeds. A rate of 100 has to win in all of them.
  EXPECT_LT(none, 20);
  EXPECT_GT(half, none + 30);
  EXPECT_LT(half, all);
  EXPECT_EQ(all, 120);
}

TEST_F(Steer, ImprovingRateShiftsDrawsToTheSingleOfSevenPairs) {
  auto hits_at = [&](int rate) {
    int hits = 0;
    // Only the improving rate is set. Three copies of 3s lie outside the hands, so a hit is rare
    // without steering and certain at 100.
    for (uint16_t v = 1; v <= 100; ++v) {
      table(v, kPairs);
      rates(rate, 0, 0);
      hits += pai_kind(tumo_hai_sel(chr())) == kind_of("3s");
      expect_consistent();
    }
    return hits;
  };
  EXPECT_LT(hits_at(0), 15);
  EXPECT_EQ(hits_at(100), 100);
}

// Without the orphan and seven-pairs paths the improving tile is a kind the
// hand holds or one of the two kinds above a held suit tile.
TEST_F(Steer, ImprovingTileJoinsWhatTheHandHolds) {
  int checked = 0;
  for (uint16_t v = 1; v <= 150; ++v) {
    Table::start(1, 0, 1, 0, v);
    rand_pool_make(v);
    chr()->hand = &seat(0);
    tehai_sort(seat(0).tehai);
    bunseki_kekka b;
    tehai_bunseki(&seat(0), &b);
    // Hands with eight or more in the yaochu count, or with four kinds of pairs, are skipped
    // because they take the orphan or seven-pairs path, where the rule tested here does not hold.
    if (b.yaochu >= 8 || b.toitu_kind >= 4) continue;
    hai_cnt(&seat(0));
    uint8_t cnt[HAI_CNT_SIZE];
    std::memcpy(cnt, hai_cnt_tbl, sizeof cnt);
    pai x = yuko_hai_sel(chr());
    if (x == 0) continue;
    int k = pai_kind(x);
    bool near = cnt[k] > 0;
    for (int d = 1; d <= 2 && !near; ++d)
      near = k <= 27 && k - d >= 1 && pai_num(k) - d >= 1 && cnt[k - d] > 0;
    EXPECT_TRUE(near) << "seed " << v << " kind " << k;
    EXPECT_EQ(yama_hai_out(x), 0);
    ++checked;
  }
  // Skipped seeds prove nothing, so a minimum of checked hands keeps the test from passing on an
  // empty loop.
  EXPECT_GT(checked, 50);
}

TEST_F(Steer, DrawRequestOnAReadyHandTakesNoRequest) {
  table(9, kReady);
  w().tumi_req = 100;
  w().tumo_req[TREQ_61] = 1;
  w().tumo_keep_hai = 77;
  rates(100, 100, 100);
  // Read before the call, because steering would change what this cell holds. The tile drawn must
  // be this one although all three rates stand at 100.
  const pai next = next_tile();
  EXPECT_EQ(tumo_hai_sel(chr()), next);
  EXPECT_EQ(w().tumi_req, 0u);
  EXPECT_EQ(w().tumo_req[TREQ_61], 1u);
  EXPECT_EQ(w().tumo_keep_hai, 77u);
}

TEST_F(Steer, DrawRequestOnAnUnreadyHandConsumesRequestsButSwapsNothing) {
  table(9, "2468m2468p2468s1z", kPairs);
  w().tumi_req = 102;
  w().tumo_req[TREQ_61] = 1;
  rates(100, 100, 100);
  const pai next = next_tile();
  const auto before = snapshot();
  EXPECT_EQ(tumo_hai_sel(chr()), next);
  // Only the wall is compared byte by byte, since the call is expected to change other state: the
  // request is used up and the drawn tile is noted in tumo_keep_hai.
  EXPECT_EQ(std::memcmp(before.data() + offsetof(rk3_sys, yama), snapshot().data() + offsetof(rk3_sys, yama),
                        sizeof(rk3_sys::yama)),
            0);
  EXPECT_EQ(w().tumo_req[TREQ_61], 0u);
  EXPECT_EQ(w().tumo_keep_hai, next);
}

TEST_F(Steer, OneShotRequestsAndTheWindsRequest) {
  // The row with TREQ_X2 must stay last. table() does not clear the team block, and this request
  // survives its draw, so it would override every row placed after it.
  struct { int req; int lo, hi; } cases[] = {
      {TREQ_57, 1, 9}, {TREQ_58, 19, 27}, {TREQ_59, 10, 18}, {TREQ_60, 28, 34},
      {TREQ_61, 32, 32}, {TREQ_62, 33, 33}, {TREQ_X1, 34, 34}, {TREQ_X2, 28, 31},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.req);
    table(11, kPairs);
    w().tumo_req[c.req] = 1;
    pai x = tumo_hai_sel(chr());
    EXPECT_GE(pai_kind(x), c.lo);
    EXPECT_LE(pai_kind(x), c.hi);
    EXPECT_EQ(w().tumo_req[c.req], c.req == TREQ_X2 ? 1u : 0u) << "only the winds request stays";
    expect_consistent();
  }
  // The winds request has the last word.
  table(11, kPairs);
  w().tumo_req[TREQ_61] = 1;
  w().tumo_req[TREQ_X2] = 1;
  int k = pai_kind(tumo_hai_sel(chr()));
  EXPECT_TRUE(k >= 28 && k <= 31) << k;
}

TEST_F(Steer, CellOutOfTheWallIsNotSwappedInto) {
  table(23, kPairs);
  rk3_sys* s = rk3();
  yama_cell& c = s->yama[yama_at(s->yama_ptr, 0)];
  // The cell about to be drawn is marked as gone. A request and full rates would both swap another
  // tile into it, yet its own tile must come back and the wall must stay as it was.
  c.state = YAMA_TAKEN;
  w().tumo_req[TREQ_61] = 1;
  rates(100, 100, 100);
  const auto before = snapshot();
  EXPECT_EQ(tumo_hai_sel(chr()), c.hai);
  EXPECT_EQ(std::memcmp(before.data() + offsetof(rk3_sys, yama), snapshot().data() + offsetof(rk3_sys, yama),
                        sizeof(rk3_sys::yama)),
            0);
}

TEST_F(Steer, SameKindRequestRepeatsTheLastDraw) {
  table(13, kPairs);
  const pai first = tumo_hai_sel(chr());
  // The draw goes into slot 13 and is discarded from there, so the hand is back to its six pairs
  // and the single while the wall has moved on. The next draw is a different tile, hence the
  // comparison by kind.
  tumo_set(&seat(0));
  sute_set(&seat(0), seat(0).tehai[13], 0);
  w().tumo_req[TREQ_41] = 1;
  EXPECT_EQ(pai_kind(tumo_hai_sel(chr())), pai_kind(first));
}

TEST_F(Steer, KeepRequestAtTwoSeatsDrawsTheNaturalTile) {
  table(15, kReady);
  rates(100, 100, 100);
  // The hand is ready and the rates are full, yet the keep request goes first: the natural tile is
  // drawn, the request is cleared and the tile is remembered.
  w().tumo_keep = 1;
  const pai next = next_tile();
  EXPECT_EQ(tumo_hai_sel(chr()), next);
  EXPECT_EQ(w().tumo_keep, 0u);
  EXPECT_EQ(w().tumo_keep_hai, next);
}

TEST_F(Steer, FirstDrawAfterRiichiOnlyTheRiichiRollSteers) {
  const std::set<int> waits = {kind_of("1s"), kind_of("4s")};
  int natural = 0, won = 0;
  for (uint16_t v = 1; v <= 40; ++v) {
    table(v, kReady);
    // One discard made and riti_sute_num at 0 describe the draw right after the riichi discard.
    // The first half sets the improving and ready rates and expects no steering at all.
    seat(0).riti = 1;
    seat(0).riti_sute_num = 0;
    seat(0).sute_num = 1;
    rates(100, 0, 100);
    const pai next = next_tile();
    natural += tumo_hai_sel(chr()) == next;
    // The same seed builds the same wall for the second half. The riichi fields are set again, as
    // the table has been opened anew.
    table(v, kReady);
    seat(0).riti = 1;
    seat(0).riti_sute_num = 0;
    seat(0).sute_num = 1;
    rates(0, 100, 0);
    won += waits.count(pai_kind(tumo_hai_sel(chr()))) > 0;
  }
  EXPECT_EQ(natural, 40);
  EXPECT_EQ(won, 40);
}

TEST_F(Steer, NaturalWinTakesNoRollButRequestsStillReplaceIt) {
  table(17, kReady);
  const pai win = yama_hai_find(kind_of("4s"));
  // A winning 4s is moved to the next draw before the pool index is read, so that index covers the
  // chooser alone. An unmoved index means that no random number was taken.
  ASSERT_EQ(yama_swap(win, next_tile()), 1);
  rates(100, 100, 100);
  const int pool = pool_index();
  EXPECT_EQ(tumo_hai_sel(chr()), win);
  EXPECT_EQ(pool_index(), pool);
  w().tumo_req[TREQ_61] = 1;
  // No tile was drawn between the two calls, so the request replaces the win that still lies in
  // the next cell.
  EXPECT_EQ(pai_kind(tumo_hai_sel(chr())), PAI_HAKU);
}

TEST_F(Steer, WinningChooserOfAnUnreadyHandLeavesThePool) {
  table(19, kPairs);
  // With all thirteen tiles the hand would wait on 3s for seven pairs. Emptying one slot leaves no
  // wait, and the chooser must give up before it takes a random number.
  seat(0).tehai[12] = 0;  // not even six pairs and a single now
  const int pool = pool_index();
  EXPECT_EQ(agari_hai_sel(chr(), 0), 0);
  EXPECT_EQ(pool_index(), pool);
}

TEST_F(Steer, WaitTablesOfAReadyHand) {
  table(21, "234m456m678p55s67s");
  const auto before = hand(seat(0));
  int32_t tbl[MACHI_TBL];
  // The 67s needs 5s or 8s, so two kinds are returned and the table, indexed by kind, is positive
  // for just those two of the three looked at. The hand must come out unchanged, as the search has
  // to try tiles in it.
  EXPECT_EQ(machi_get(&seat(0), tbl), 2);
  EXPECT_GT(tbl[kind_of("5s")], 0);
  EXPECT_GT(tbl[kind_of("8s")], 0);
  EXPECT_EQ(tbl[kind_of("6s")], 0);
  EXPECT_EQ(hand(seat(0)), before);
  // With the draw tile held, every slot may be the one let go.
  tumo_set(&seat(0));
  EXPECT_GE(machi_get(&seat(0), tbl), 2);
  // Slots run from 0 to 13, so 14 and -1 are refused with 0 instead of reading beside the hand.
  EXPECT_EQ(machi_get_slot(&seat(0), tbl, 14), 0);
  EXPECT_EQ(machi_get_slot(&seat(0), tbl, -1), 0);
}

// Two seats draw and discard a whole hand with steering on every draw and
// requests scattered over it; every tile stays in exactly one place.
TEST_F(Steer, SteeredHandsKeepEveryTileInOnePlace) {
  for (uint16_t v = 1; v <= 12; ++v) {
    Table::start(1, 0, 1, 0, v);
    rand_pool_make(v);
    for (int i = 0; i < 2; ++i) {
      chr(i)->hand = &seat(i);
      rates(60, 60, 60, i);
    }
    for (int turn = 0; turn < 30 && tumo_kano(); ++turn) {
      int i = turn % 2;
      // The remainder stays below TREQ_X2, so the winds request, which would not go away after its
      // draw, is never set here.
      if (turn % 5 == 0) w(i).tumo_req[turn % TREQ_X2] = 1 + turn % 3;
      rates(60, 60, 60, i);
      pai x = tumo_hai_sel(chr(i));
      ASSERT_EQ(x, next_tile());
      ASSERT_EQ(tumo_set(&seat(i)), 1);
      ASSERT_EQ(seat(i).tehai[13], x);
      // The slot works out as 0 on even turns and 7 on odd ones, so seat 0 lets go of slot 0 and
      // seat 1 of slot 7. The fresh tile in slot 13 therefore stays and the hands change with each
      // turn.
      sute_set(&seat(i), seat(i).tehai[(turn * 7) % 14], 0);
      tehai_sort(seat(i).tehai);
      char why[200];
      ASSERT_EQ(hai_check(why, sizeof why), 1) << "seed " << v << " turn " << turn << ": " << why;
    }
  }
}

}  // namespace
