// Stacking patterns, the yaku chosen for them, and the yaku stack itself.
#include <map>
#include <set>

#include "rules/yamamake_fixture.h"
#include "techniques/bunseki.h"

namespace {

yamamake_work_rec& W = yamamake_work;

std::set<int> draws(int type, int level, int n = 400) {
  std::set<int> s;
  for (int i = 0; i < n; ++i) s.insert(tumikomi_sel(type, level));
  return s;
}

TEST_F(Gen, PatternListsByTypeAndLevel) {
  begin(1, 1);
  struct row {
    int type, level;
    std::set<int> list;
  };
  const std::vector<row> rows = {
      {1, 0, {1, 11}},
      {1, 5, {1, 11, 16, 21, 26}},
      {2, 5, {2}},                   // level 5 uses the list of levels 4-5
      {3, 11, {2, 3, 6, 7, 13}},     // above 10 counts as 10
      {5, 10, {3, 4, 5, 8, 9, 10, 13, 14}},
      {6, 0, {TUMI_YAKUMAN}},
      {9, 3, {TUMI_YAKUMAN}},
      {0, 4, {1, 11}},               // unknown types fall back to type 1, levels 0-1
      {-3, -2, {1, 11}},
  };
  for (const row& r : rows) EXPECT_EQ(draws(r.type, r.level), r.list) << r.type << "/" << r.level;
  // Repeated ids weigh more: ten of the sixteen entries of type 1, level 10.
  int ones = 0;
  for (int i = 0; i < 1600; ++i) ones += tumikomi_sel(1, 10) == 1;
  EXPECT_NEAR(ones, 1000, 120);
}

TEST_F(Gen, StartingTechniqueChoosesAYakuStack) {
  struct row {
    int code, type, level;
    std::set<int> shots;  // empty: nothing chosen
    uint32_t req;
    std::set<int> cnt;
  };
  const std::vector<row> rows = {
      {12, 9, 0, {37, 41, 42}, TUMI_REQ_FULL, {0}},
      {13, 2, 4, {20, 21, 22, 23, 25, 26, 27, 28, 30, 32, 33, 34, 35}, TUMI_REQ_CNT, {9, 10}},
      {WAZA_CODE_RUNS, 2, 4, {}, 0, {0}},
      {20, 2, 4, {}, 0, {0}},  // another family
  };
  for (const row& r : rows) {
    begin(1, 2);
    tech(teams[1], r.code, r.type, r.level);
    for (int i = 0; i < 60; ++i) {
      magame_syo_waza_set(&teams[1]);
      const team_waza_blk& w = teams[1].waza;
      if (r.shots.empty()) {
        ASSERT_EQ(w.tumi_id, 0) << r.code;
        continue;
      }
      ASSERT_TRUE(r.shots.count(w.tumi_id)) << r.code << ": shot " << w.tumi_id;
      ASSERT_EQ(w.tumi_req, r.req);
      ASSERT_TRUE(r.cnt.count(w.tumi_cnt)) << w.tumi_cnt;
    }
  }
  teams[2] = {};
  teams[2].waza.tumi_id = 30;
  teams[2].waza.tumi_req = TUMI_REQ_CNT;
  ext_set(&teams[2]);
  EXPECT_EQ(teams[2].waza.tumi_id, 0);
  EXPECT_EQ(teams[2].waza.tumi_req, 0u);
}

struct stack_run {
  int copied;
  pai hand[16];
};

stack_run stack(int shot, uint32_t req, int cnt, int slot = 0) {
  mjbtlteam& t = Gen::teams[0];
  t.waza.tumi_id = shot;
  t.waza.tumi_req = req;
  t.waza.tumi_cnt = cnt;
  yamamake_reset();
  stack_run r{};
  for (int i = 0; i < slot; ++i) {
    r.hand[i] = hai_rnd();
    yamamake_take(r.hand[i]);
  }
  r.copied = tumikomi_rand(&t, r.hand, slot);
  return r;
}

TEST_F(Gen, EveryYakuStackPlacesMarkedDistinctTiles) {
  begin(1, 3);
  for (int shot = TUMI_SHOT_FIRST; shot <= TUMI_SHOT_LAST; ++shot) {
    for (int cnt : {0, 9, 13}) {
      const stack_run r = stack(shot, TUMI_REQ_CNT, cnt);
      ASSERT_GE(r.copied, 1) << "shot " << shot;
      ASSERT_LE(r.copied, 13);
      std::set<int> tiles;
      for (int i = 0; i < r.copied; ++i) {
        ASSERT_NE(r.hand[i], 0);
        ASSERT_TRUE(W.hai_used[r.hand[i]]) << "shot " << shot;
        tiles.insert(r.hand[i]);
      }
      ASSERT_EQ(int(tiles.size()), r.copied) << "shot " << shot;
      ASSERT_EQ(taken_total(), r.copied) << "shot " << shot << ": unused stack tiles go back";
    }
  }
}

TEST_F(Gen, FullRequestStacksWholeHands) {
  begin(1, 4);
  for (int i = 0; i < 20; ++i) {
    stack_run r = stack(37, TUMI_REQ_FULL, 0);
    ASSERT_EQ(r.copied, 13);
    std::vector<int> v = kinds(r.hand, 13);
    EXPECT_EQ(std::set<int>(v.begin(), v.end()), std::set<int>(pai_yaochu_tbl, pai_yaochu_tbl + 13));
    r = stack(42, TUMI_REQ_FULL, 0);
    ASSERT_EQ(r.copied, 13);
    for (int j = 0; j < 13; ++j) ASSERT_GE(pai_kind(r.hand[j]), PAI_TON);
    r = stack(41, TUMI_REQ_FULL, 0);  // triplets only: at most twelve
    EXPECT_LE(r.copied, 12);
  }
}

TEST_F(Gen, StackCountsAndLimits) {
  begin(1, 5);
  // One triplet of a yaku kind.
  stack_run r = stack(20, TUMI_REQ_CNT, 3);
  ASSERT_EQ(r.copied, 3);
  EXPECT_EQ(pai_kind(r.hand[0]), pai_kind(r.hand[1]));
  EXPECT_EQ(pai_kind(r.hand[0]), pai_kind(r.hand[2]));
  // Count 13 on a shot marked full gives 13; elsewhere the shot's largest.
  EXPECT_EQ(stack(38, TUMI_REQ_CNT, 13).copied, 12);  // four triplets, no more
  std::map<int, int> seen;
  for (int i = 0; i < 200; ++i) ++seen[stack(21, TUMI_REQ_CNT, 9).copied];
  for (const auto& [n, times] : seen) EXPECT_TRUE(n >= 1 && n <= 11) << n;
  // Eight tiles already in the hand leave room for five.
  r = stack(27, TUMI_REQ_CNT, 12, 8);
  EXPECT_EQ(r.copied, 5);
  EXPECT_EQ(taken_total(), 13);
  // No shot, or one outside the table, stacks nothing and takes nothing.
  for (int id : {0, -1, 5, 46, 1000}) {
    r = stack(id, TUMI_REQ_CNT, 9);
    EXPECT_EQ(r.copied, 0) << id;
    EXPECT_EQ(taken_total(), 0) << id;
  }
}

TEST_F(Gen, AllHonoursStackEndsWithItsHonourPass) {
  begin(1, 6);
  mjbtlteam& t = teams[0];
  t.waza.tumi_id = 42;
  t.waza.tumi_req = TUMI_REQ_CNT;
  t.waza.tumi_cnt = 12;
  int with_east = 0;
  for (int run = 0; run < 8; ++run) {
    // East and two dragons have two copies left: the four triplets come from
    // south, west, north and white and fill the twelve tiles asked for. The
    // pass over the honours still follows and adds an east, so the hand gets
    // twelve of those thirteen tiles.
    yamamake_reset();
    for (int k : {int(PAI_TON), int(PAI_HATU), int(PAI_TYUN)})
      for (int c = 0; c < 2; ++c) yamamake_take(pai_make(k, c));
    pai hand[16] = {};
    ASSERT_EQ(tumikomi_rand(&t, hand, 0), 12);
    std::map<int, int> cnt;
    for (int i = 0; i < 12; ++i) ++cnt[pai_kind(hand[i])];
    EXPECT_LE(cnt[PAI_TON], 1);
    EXPECT_EQ(cnt[PAI_HATU] + cnt[PAI_TYUN], 0);
    for (int k = PAI_NAN; k <= PAI_HAKU; ++k) EXPECT_GE(cnt[k], 2) << k;
    with_east += cnt[PAI_TON];
    EXPECT_EQ(taken_total(), 6 + 12) << "the tile left out goes back";
  }
  EXPECT_GT(with_east, 0);
}

}  // namespace
