// The corrected random picks that fill a starting hand.
#include <set>

#include "rules/yamamake_fixture.h"

namespace {

// These tests call the tile pickers one at a time and watch the shared work record W. Each opens a
// seeded table with begin and then calls fresh to clear the limits and history in W. A picker only
// proposes a tile, which stays available until yamamake_take marks it, so a test that skips that
// call can sample one state many times.
yamamake_work_rec& W = yamamake_work;

// Leaves no kind masked or excluded and no suit history, so a test adds just the limits it is
// about. With a threshold of 0, hai_rnd_luck yields nothing.
void fresh(int luck_thr) {
  yamamake_reset();
  yamamake_mask_all(0);
  std::memset(W.hosei_excl, 0, sizeof W.hosei_excl);
  W.luck_thr = luck_thr;
  W.suit_num = 0;
}

TEST_F(Gen, PlainPicksGiveEveryTileOnceThenNothing) {
  begin(2, 3);
  fresh(0);
  std::set<int> seen;
  for (int i = 0; i < PAI_TOTAL; ++i) {
    const pai t = hai_rnd();
    ASSERT_GE(pai_kind(t), 1);
    ASSERT_LE(pai_kind(t), PAI_KINDS);
    ASSERT_TRUE(seen.insert(t).second) << int(t);
    yamamake_take(t);
  }
  // Once the whole set is taken, 0 stands for no tile, both for a free pick and for a pick by
  // kind.
  EXPECT_EQ(hai_rnd(), 0);
  EXPECT_EQ(hai_rnd_copy(5), 0);
  EXPECT_EQ(hai_rnd_copy(0), 0);
}

TEST_F(Gen, OtherCopyPickAvoidsTakenCopies) {
  begin(2, 4);
  fresh(0);
  yamamake_take(pai_make(7, 0));
  yamamake_take(pai_make(7, 2));
  for (int i = 0; i < 20; ++i) {
    const pai t = hai_rnd_copy(7);
    EXPECT_TRUE(t == pai_make(7, 1) || t == pai_make(7, 3)) << int(t);
  }
}

TEST_F(Gen, LuckyPickNeedsTheThresholdAndPassesClosedKinds) {
  begin(2, 5);
  fresh(0);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(hai_rnd_luck(), 0);
  // Everything excluded: a lucky pick still passes kinds closed to shapes.
  W.luck_thr = 100;
  std::memset(W.hosei_excl, 1, sizeof W.hosei_excl);
  yamamake_mask_all(1);
  for (int i = 0; i < 50; ++i) ASSERT_NE(hai_rnd_luck(), 0);
  // The exclusions still cover everything, so lifting the mask leaves the lucky pick no kind to
  // return.
  yamamake_mask_all(0);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(hai_rnd_luck(), 0);
}

struct correction_case {
  const char* name;
  std::vector<int> hand;
  int cap;
  // An upper bound: a kind listed here need not turn up in the samples.
  std::set<int> only;    // the picks must be among these (empty: no rule)
  std::set<int> never;   // the picks must avoid these
};

TEST_F(Gen, CorrectionKeepsPicksApartOrTogether) {
  const std::vector<correction_case> cases = {
      {"capped: 1m and east", {1, 28}, 0, {}, {1, 2, 28, 29}},
      {"capped: red wraps to east", {34}, 0, {}, {34, 28}},
      {"capped: 9s has no upper neighbour", {18}, 0, {}, {17, 18}},
      {"strong: seven characters connect only", {1, 2, 3, 4, 5, 6, 7}, 20, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
      {"strong: honours cycle", {34, 34, 34, 28, 28, 29, 29}, 20, {28, 29, 30, 31, 34}, {}},
  };
  for (const correction_case& c : cases) {
    begin(2, 6);
    fresh(0);
    std::vector<pai> hand;
    for (int k : c.hand) {
      pai t = hai_rnd_copy(k);
      // Marked at once, so that a repeated kind, such as the three 34s, gets a different copy each
      // time.
      yamamake_take(t);
      hand.push_back(t);
    }
    for (int i = 0; i < 150; ++i) {
      const int k = pai_kind(hosei(hand.data(), int(hand.size()), c.cap));
      if (!c.only.empty()) {
        ASSERT_TRUE(c.only.count(k)) << c.name << ": kind " << k;
      }
      ASSERT_FALSE(c.never.count(k)) << c.name << ": kind " << k;
    }
  }
}

TEST_F(Gen, StrongCorrectionWaitsForSevenTiles) {
  begin(2, 7);
  fresh(0);
  pai hand[6];
  for (int i = 0; i < 6; ++i) yamamake_take(hand[i] = hai_rnd_copy(i + 1));
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) seen.insert(pai_kind(hosei(hand, 6, 20)));
  // With seven tiles of kinds 1 to 7 the same cap of 20 keeps picks at 8 or below, so one higher
  // kind in 300 samples shows the limit is off.
  EXPECT_TRUE(*seen.rbegin() > 8) << "no exclusion applies below seven tiles";
}

TEST_F(Gen, SuitHistoryBalancesAndRestartsEverySix) {
  begin(2, 8);
  fresh(0);
  for (int i = 0; i < 40; ++i) {
    W.suit_num = 2;
    // Each call moves the history on, so the two characters entries are written again before every
    // pick.
    W.suit_hist[0] = W.suit_hist[1] = 0;
    const pai t = hai_rnd_suit(nullptr, 0, 20);
    ASSERT_NE(pai_suit_tbl[pai_kind(t)], 0) << "a third characters tile after two";
  }
  W.suit_num = 0;
  for (int i = 0; i < 6; ++i) hai_rnd_suit(nullptr, 0, 20);
  // The sixth pick brings the count back to 0 and the seventh starts again at 1.
  EXPECT_EQ(W.suit_num, 0);
  hai_rnd_suit(nullptr, 0, 20);
  EXPECT_EQ(W.suit_num, 1);
}

}  // namespace
