// The hand analysis and the technique tile groups.
#include <gtest/gtest.h>

#include <string>

#include "rules/hand_fixture.h"
#include "techniques/bunseki.h"

namespace {

using Bunseki = hand::table;

// "type:kinds" of every entry of a section, e.g. "41:9,9 01:1,1 10:5".
std::string sec_text(const bunseki_sec& s) {
  std::string out;
  char buf[32];
  for (int i = 0; i < s.num; ++i) {
    const bunseki_ent& e = s.ent[i];
    std::snprintf(buf, sizeof buf, "%s%02x:", i ? " " : "", e.type);
    out += buf;
    bool first = true;
    for (uint8_t h : e.hai) {
      if (!h) continue;
      std::snprintf(buf, sizeof buf, "%s%d", first ? "" : ",", pai_kind(h));
      out += buf;
      first = false;
    }
  }
  return out;
}

struct split_case {
  const char* hand;
  int sec;
  const char* entries;
  int score;
};

TEST_F(Bunseki, SectionSplitsKeepTheBestScoreWithZeroScoreResets) {
  const split_case cases[] = {
      // The head choices 2..8 score 0 with tiles left and reset the best.
      {"11599m", 0, "41:9,9 01:1,1 10:5", 3},
      // Four runs and a head: 4 x 4 + 3.
      {"11223345556789m", 0, "41:5,5 02:1,2,3 02:1,2,3 02:4,5,6 02:7,8,9", 19},
      // Equal scores keep the first split: the triplet order of all three.
      {"111222333s", 1, "04:10,10,10 04:11,11,11 04:12,12,12", 12},
      // A gapped partial found by the second pass.
      {"1235p79p", 2, "02:19,20,21 20:23,25 10:27", 4},
      // The head choices 30 and 31 reset the best, so the single falls on
      // the next kind that scores: 32.
      {"1122z567z", 3, "10:32 01:28,28 01:29,29 10:33 10:34", 1},
      // The single that lets the run stand, and the partial 8-9 in its
      // run positions.
      {"2346899s", 1, "10:15 02:11,12,13 20:17,18 10:18", 5},
      {"", 0, "", 0},
  };
  for (const split_case& c : cases) {
    tehai(c.hand);
    bunseki_kekka a;
    tehai_bunseki(k, &a);
    EXPECT_EQ(sec_text(a.sec[c.sec]), c.entries) << c.hand;
    EXPECT_EQ(a.sec[c.sec].score, c.score) << c.hand;
  }
}

TEST_F(Bunseki, CountsClassAndProgress) {
  struct cls_case {
    const char* hand;
    int yaochu, toitu_kind, kotu_like, shape_class, progress;
  };
  const cls_case cases[] = {
      // Complete-looking hand with the drawn tile: s = 12, p = 1.
      {"123m123m456m789m55m", 3, 4, 1, 2, 14},
      // Seven pairs in reach: the alternative beats class 0.
      {"1122m3344p5566s7z", 3, 6, 0, 2, 12},
      // Thirteen orphans, all kinds held once.
      {"19m19s19p1234567z", 13, 0, 0, 2, 13},
      // Nine orphan kinds and a pair of one: class 1 by the alternative.
      {"19m19s1p12344z258m", 10, 1, 1, 1, 10},
  };
  for (const cls_case& c : cases) {
    tehai(c.hand);
    bunseki_kekka a;
    tehai_bunseki(k, &a);
    EXPECT_EQ(a.yaochu, c.yaochu) << c.hand;
    EXPECT_EQ(a.toitu_kind, c.toitu_kind) << c.hand;
    EXPECT_EQ(a.kotu_like, c.kotu_like) << c.hand;
    EXPECT_EQ(a.shape_class, c.shape_class) << c.hand;
    EXPECT_EQ(a.progress, c.progress) << c.hand;
  }
}

TEST_F(Bunseki, MeldsAreAppendedAndClearTheKindCounts) {
  tehai("19m19p1155z77z");
  naki(NAKI_PON, "555z");
  bunseki_kekka a;
  tehai_bunseki(k, &a);
  EXPECT_EQ(a.yaochu, 0);
  EXPECT_EQ(a.toitu_kind, 0);
  EXPECT_EQ(a.open_kotu, 1);
  const bunseki_sec& h = a.sec[3];
  ASSERT_GT(h.num, 0);
  EXPECT_EQ(h.ent[h.num - 1].type, BK_PON);
  EXPECT_EQ(pai_kind(h.ent[h.num - 1].hai[2]), 32);
}

TEST_F(Bunseki, TileGroups) {
  uint8_t out[35];
  auto kinds = [&](int group) {
    waza_hai_mask(k, group, out);
    std::string s;
    for (int i = 0; i < 35; ++i)
      if (out[i]) s += std::to_string(i) + " ";
    return s;
  };
  waza_hai_mask(k, 0, out);
  EXPECT_EQ(out[0], 0);
  for (int i = 1; i <= 34; ++i) EXPECT_EQ(out[i], 1);
  seat_wind(0);  // own wind east, the round wind
  EXPECT_EQ(kinds(12), "28 32 33 34 ");
  seat_wind(1);  // south in an east round
  EXPECT_EQ(kinds(12), "28 29 32 33 34 ");
  EXPECT_EQ(kinds(13).substr(kinds(13).size() - 6), "30 31 ");
  EXPECT_EQ(kinds(50), "11 12 13 15 17 33 ");
  EXPECT_EQ(kinds(49), "1 9 10 18 19 27 ");
  EXPECT_EQ(kinds(67), "29 ");
  EXPECT_EQ(kinds(64), "19 20 21 22 23 24 25 26 27 ");
  EXPECT_EQ(kinds(68), "");
  EXPECT_EQ(kinds(-1), "");
}

}  // namespace
