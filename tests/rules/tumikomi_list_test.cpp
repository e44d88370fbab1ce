// The stacking data written out: every pattern list entry by entry, every
// weighted yaku list with its weights and the rolls that choose it, and the
// trace labels of the shot ids.
#include <set>
#include <string>
#include <vector>

#include "rules/yamamake_fixture.h"

namespace {

// Copies a list up to its -1 terminator, which is left out. Order and repeats are kept because
// both matter: the pick goes by position, so an id listed twice is twice as likely to come up.
std::vector<int> pattern_list(int type, int level) {
  std::vector<int> v;
  for (const int* p = tumikomi_list(type, level); *p != -1; ++p) v.push_back(*p);
  return v;
}

// Checks the table in two ways: the contents of each list, then that tumikomi_sel picks from that
// list by the next random draw. The second check uses the expected list for its arithmetic, so it
// means something only once the first has passed.
TEST_F(Gen, PatternListsEntryByEntry) {
  struct row {
    int type, lo, hi;  // levels lo..hi share the list
    std::vector<int> list;
  };
  // Repeats act as weights. Type 1 at levels 4-5 has eleven entries, five of them 1 and three of
  // them 11, so those ids hold 5/11 and 3/11 of the positions. Changing an entry count also
  // changes the modulus and so every later pick from that list.
  const std::vector<row> rows = {
      {1, 0, 1, {1, 1, 1, 11}},
      {1, 2, 3, {1, 1, 1, 11, 11, 11}},
      {1, 4, 5, {1, 1, 1, 1, 1, 26, 21, 16, 11, 11, 11}},
      {1, 6, 7, {1, 1, 1, 11, 11, 31, 2, 2}},
      {1, 8, 9, {1, 1, 1, 11, 6, 2, 2, 28, 32}},
      {1, 10, 10, {1, 1, 28, 1, 1, 23, 1, 7, 1, 1, 18, 1, 12, 1, 1, 6}},
      {2, 0, 1, {2, 2, 1, 1, 31}},
      {2, 2, 3, {1, 2, 2, 2}},
      {2, 4, 5, {2, 2, 2, 2}},
      {2, 6, 7, {2, 2, 2, 2, 32}},
      {2, 8, 9, {2, 2, 2, 2, 3, 6}},
      {2, 10, 10, {2, 2, 3, 3, 6, 7}},
      {3, 0, 1, {1, 2, 2, 2, 3}},
      {3, 2, 3, {2, 2, 2, 2, 3}},
      {3, 4, 5, {2, 2, 2, 2, 3, 3, 6}},
      {3, 6, 7, {2, 2, 2, 2, 3, 3, 3, 6}},
      {3, 8, 9, {2, 3, 3, 3, 3, 13, 13, 6}},
      {3, 10, 10, {2, 3, 3, 3, 3, 13, 6, 7}},
      {4, 0, 1, {2, 2, 2, 3, 3}},
      {4, 2, 3, {2, 2, 3, 3, 3, 3}},
      {4, 4, 5, {2, 2, 3, 3, 3, 3, 3, 6}},
      {4, 6, 7, {2, 2, 2, 3, 3, 3, 3, 3, 4}},
      {4, 8, 9, {2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 7, 8}},
      {4, 10, 10, {2, 2, 3, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9}},
      {5, 0, 0, {3, 3, 3, 3, 3, 3, 3, 3, 13, 6, 6, 6, 7}},
      {5, 1, 1, {3, 3, 3, 3, 3, 3, 3, 13, 13, 6, 6, 6, 7, 7, 7}},
      {5, 2, 2, {3, 3, 3, 3, 3, 3, 13, 13, 7, 7, 7, 7, 7}},
      {5, 3, 3, {3, 3, 3, 3, 3, 3, 3, 4, 13, 13, 14, 7, 7, 7, 8, 8}},
      {5, 4, 4, {3, 3, 3, 3, 4, 4, 4, 13, 13, 14, 7, 7, 7, 8, 8, 8}},
      {5, 5, 5, {3, 3, 3, 3, 4, 4, 13, 13, 13, 14, 7, 8, 8, 8, 8}},
      {5, 6, 6, {3, 3, 3, 3, 3, 4, 4, 13, 13, 13, 14, 7, 8, 8, 8, 9, 9, 9}},
      {5, 7, 7, {3, 3, 3, 3, 4, 4, 5, 13, 14, 8, 8, 9, 9, 9, 9}},
      {5, 8, 8, {3, 3, 3, 4, 5, 13, 14, 8, 8, 9, 9, 9, 9, 10}},
      {5, 9, 9, {3, 4, 5, 13, 14, 8, 8, 9, 9, 9, 10, 10}},
      {5, 10, 10, {3, 4, 5, 13, 14, 8, 8, 9, 9, 9, 9, 10, 10, 10}},
      // Levels above 10 count as 10; type 6 and above is the full hand;
      // any other type is the first list of type 1.
      {1, 11, 40, {1, 1, 28, 1, 1, 23, 1, 7, 1, 1, 18, 1, 12, 1, 1, 6}},
      {5, 11, 12, {3, 4, 5, 13, 14, 8, 8, 9, 9, 9, 9, 10, 10, 10}},
      {6, 0, 10, {TUMI_YAKUMAN}},
      {9, 3, 3, {TUMI_YAKUMAN}},
      {0, 0, 10, {1, 1, 1, 11}},
      {-3, 4, 4, {1, 1, 1, 11}},
  };
  begin(1, 1);
  for (const row& r : rows)
    for (int level = r.lo; level <= r.hi; ++level) {
      SCOPED_TRACE(::testing::Message() << "type " << r.type << " level " << level);
      // ASSERT, not EXPECT: the lines below take the expected list's length as modulus and index,
      // which says nothing about tumikomi_sel if the real list differs.
      ASSERT_EQ(pattern_list(r.type, level), r.list);
      // The pick is the entry at the next draw modulo the list's length.
      for (int n = 0; n < 4; ++n) {
        // Looks ahead at the draw tumikomi_sel is about to use. The state is put back after the
        // look, otherwise the call would see the following value. With the five entries 2, 2, 1,
        // 1, 31, a draw of 8 gives 8 % 5 = 3, the second 1.
        const game_rand_state before = game_rand_state_get();
        const int at = game_rand() % int(r.list.size());
        game_rand_state_set(before);
        ASSERT_EQ(tumikomi_sel(r.type, level), r.list[size_t(at)]);
      }
    }
}

using weights = std::vector<std::pair<int, int>>;

// Reads the list chosen for pattern p, the team flag and roll u. A null list comes back empty,
// just like a list holding only its terminator, so the check for patterns without yaku compares
// the pointer itself instead of going through here.
weights yaku_list(int p, bool own, int u) {
  weights v;
  const tumi_weight* l = tumi_yaku_list(p, own, u);
  for (; l && l->shot != -1; ++l) v.push_back({l->shot, l->weight});
  return v;
}

TEST_F(Gen, WeightedYakuListsAndTheRollsThatChooseThem) {
  // Weights have no common total: A adds up to 70, B to 77 and G to 71, so code that picks by them
  // cannot assume 100.
  const weights A = {{20, 10}, {23, 10}, {21, 10}, {22, 10}, {25, 10}, {26, 10}, {35, 10}};
  const weights B = {{20, 5}, {23, 5}, {34, 10}, {22, 5}, {25, 5}, {30, 10}, {35, 5},
                     {32, 5}, {27, 5}, {26, 5}, {33, 7}, {21, 5}, {28, 5}};
  const weights C = {{26, 10}, {30, 10}, {34, 10}, {29, 10}, {27, 10}, {36, 10}};
  const weights D = {{37, 10}, {38, 10}, {39, 10}, {40, 10}, {41, 10},
                     {42, 10}, {43, 10}, {44, 10}, {45, 10}};
  const weights E = {{39, 10}, {41, 10}, {42, 10}};
  const weights F = {{21, 10}, {22, 10}, {27, 10}, {25, 10}, {26, 10}};
  // The same thirteen shots as B with flatter weights, and with 35 placed before 30. The
  // comparison goes by position, so the order counts too.
  const weights G = {{20, 8}, {23, 8}, {34, 5}, {22, 5}, {25, 5}, {35, 5}, {30, 5},
                     {32, 5}, {27, 5}, {26, 5}, {33, 5}, {21, 5}, {28, 5}};
  const weights H = {{26, 10}, {34, 10}, {29, 10}, {27, 10}, {36, 10}};
  // Aliases keep a name for each list in the rows. Only contents are compared, so the rules may
  // store them once or twice.
  const weights& I = D;
  const weights& J = E;
  const weights K = {{41, 10}, {42, 10}, {37, 10}};
  struct band {
    int below;  // rolls u below this (and at or above the band before)
    const weights* list;
  };
  struct row {
    int p;
    bool own;
    std::vector<band> bands;
  };
  // Rolls run from 0 to 99. For p 4 with own set, 0-29 give D, 30-59 give C and 60-99 give B;
  // without own the limits are 10 and 30, so D and C come up less often.
  const std::vector<row> rows = {
      {1, false, {{100, &A}}},  {1, true, {{100, &A}}},
      {2, false, {{100, &B}}},  {2, true, {{100, &B}}},
      {3, false, {{30, &C}, {100, &B}}},
      {3, true, {{50, &C}, {100, &B}}},
      {4, false, {{10, &D}, {30, &C}, {100, &B}}},
      {4, true, {{30, &D}, {60, &C}, {100, &B}}},
      {5, false, {{10, &E}, {30, &D}, {100, &C}}},
      {5, true, {{30, &E}, {60, &D}, {100, &C}}},
      {6, false, {{100, &F}}},  {6, true, {{100, &F}}},
      {7, false, {{100, &G}}},  {7, true, {{100, &G}}},
      {8, false, {{30, &H}, {100, &G}}},
      {8, true, {{60, &H}, {100, &G}}},
      {9, false, {{10, &I}, {100, &H}}},
      {9, true, {{33, &I}, {100, &H}}},
      {10, false, {{5, &J}, {20, &I}, {100, &H}}},
      {10, true, {{35, &J}, {75, &I}, {100, &H}}},
      {TUMI_YAKUMAN, false, {{100, &K}}}, {TUMI_YAKUMAN, true, {{100, &K}}},
  };
  for (const row& r : rows) {
    // Kept outside the band loop so that each band starts where the one before stopped. Limits
    // must therefore rise within a row, and the last must be 100 to cover every roll.
    int u = 0;
    for (const band& b : r.bands)
      for (; u < b.below; ++u)
        ASSERT_EQ(yaku_list(r.p, r.own, u), *b.list) << "p " << r.p << " own " << r.own << " u " << u;
  }
  // The no-stacking and same-suit patterns carry no yaku.
  for (int p : {0, 11, 20, 35, 36})
    for (bool own : {false, true}) EXPECT_EQ(tumi_yaku_list(p, own, 0), nullptr) << p;
}

TEST_F(Gen, ShotTraceLabels) {
  // Index i serves two blocks of labels, one from TUMI_SHOT_FIRST and one from 46, which differ
  // only in the suffix. Reordering these names shifts both.
  const char* const yaku[26] = {
      "役牌", "平和", "タンヤオ", "一盃口", "対々和", "三色同順", "一気通貫",
      "七対子", "チャンタ", "混一色", "三暗刻", "小三元", "純チャンタ", "二盃口",
      "混老頭", "三色同刻", "清一色", "国士無双", "四暗刻", "大三元", "大車輪",
      "四喜和", "字一色", "清老頭", "緑一色", "九蓮宝燈",
  };
  EXPECT_STREQ(tumi_name_tbl[0], "なし");
  EXPECT_STREQ(tumi_name_tbl[1], "東牌弾");
  EXPECT_STREQ(tumi_name_tbl[7], "中牌弾");
  EXPECT_STREQ(tumi_name_tbl[8], "萬子弾");
  EXPECT_STREQ(tumi_name_tbl[19], "九牌弾");
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(std::string(tumi_name_tbl[TUMI_SHOT_FIRST + i]), std::string(yaku[i]) + "積") << i;
    EXPECT_EQ(std::string(tumi_name_tbl[46 + i]), std::string(yaku[i]) + "陣") << i;
  }
  // A repeated label is stored once, so the set reaches TUMI_NAME_NUM only if no two are equal.
  std::set<std::string> seen;
  for (const char* l : tumi_name_tbl) {
    ASSERT_NE(l, nullptr);
    EXPECT_NE(*l, '\0');
    seen.insert(l);
  }
  EXPECT_EQ(seen.size(), size_t(TUMI_NAME_NUM)) << "every label is its own";
}

}  // namespace
