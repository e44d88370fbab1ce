// The boosts of one team's generation with scripted pool values: the exact
// kinds each variant leaves open, the rates and luck it brings, and what the
// retry modes keep of it.
#include <string>
#include <vector>

#include "rules/yamamake_fixture.h"

namespace {

yamamake_work_rec& W = yamamake_work;

// Marks the end of a script. No scripted value equals it, so reading it right after the boost
// proves the number of draws: one too few would leave a scripted value, one too many would pass
// the mark.
constexpr int SENTINEL = 42;

// The next pool values are `values`, then SENTINEL.
void pool_script(const std::vector<int>& values) {
  // Works on a copy that takes effect only when set back. The index is 0 while the values start at
  // entry 1, because a draw reads the entry after the index.
  game_rand_state s = game_rand_state_get();
  s.pool.index = 0;
  for (size_t i = 0; i < values.size(); ++i) s.pool.entries[i + 1] = values[i];
  s.pool.entries[values.size() + 1] = SENTINEL;
  game_rand_state_set(s);
}

// The shape mask by kind group: characters, bamboo, circles, winds, dragons
// (1 closed).
std::string mask_text() {
  // Writes each kind as a digit with a space between groups, so a failed comparison shows at once
  // which suit or honour group is wrong.
  std::string s;
  for (int g = 0; g < 5; ++g) {
    if (g) s += ' ';
    for (int k = kind_group_tbl[g].lo; k <= kind_group_tbl[g].hi; ++k) s += char('0' + W.yamamake_mask[k]);
  }
  return s;
}

const char* const OPEN = "000000000 000000000 000000000 0000 000";
const char* const CLOSED = "111111111 111111111 111111111 1111 111";

// Each row scripts the draws, runs one boost and compares its result, the luck threshold, the kind
// mask and the team's rates.
TEST_F(Gen, BoostMasksRatesAndModeGates) {
  struct row {
    const char* what;
    int mode, seat, g;
    std::vector<int> pool;
    bool on;
    int j, k, t, add;  // read when on
    int thr;
    const char* mask;
  };
  // In "b1 v3 winds" the third value, 1, closes bamboo and the fourth, 3, is the variant that adds
  // the winds. For boost 2 the third value is the variant and wraps at 16: 15 stays 15, but 16
  // gives variant 0. A successful boost 2 raises the threshold by add, as in v7 with 60 + 150 =
  // 210, while boost 1 leaves it at the gauge even when add is 30. Mode 3 drops that same v7
  // boost, yet its threshold stays at 210.
  const std::vector<row> rows = {
      // Boost 1: runs only; the first closed group, then the variant.
      {"b1 v2 simples", 0, 0, 60, {10, 85, 3, 2},
       true, 100, 0, 200, 30, 60, "100000001 100000001 100000001 1111 111"},
      {"b1 v3 winds", 0, 0, 60, {10, 20, 1, 3},
       true, 100, 0, 0, 10, 60, "000000000 111111111 000000000 1111 000"},
      {"b1 v5 group", 0, 0, 60, {10, 20, 2, 5, 6},
       true, 100, 0, 0, 10, 60, "000000000 111111111 111111111 0000 000"},
      {"b1 v6 dragons", 0, 0, 60, {10, 20, 0, 6},
       true, 100, 0, 0, 10, 60, "111111111 000000000 000000000 0000 111"},
      {"b1 v7 all open", 0, 0, 60, {10, 20, 0, 7}, true, 100, 0, 0, 10, 60, OPEN},
      {"b1 v10 after honours", 1, 0, 60, {10, 20, 4, 10, 12},
       true, 100, 0, 0, 10, 60, "000000000 000000000 111111111 0000 111"},
      {"b1 v11 after a suit", 0, 0, 60, {10, 20, 1, 11},
       true, 100, 0, 0, 10, 60, "000000000 111111111 000000000 0000 000"},
      {"b1 other team: no luck", 0, 1, 60, {10, 20, 4, 10, 12},
       true, 100, 0, 0, 0, 60, "000000000 000000000 111111111 0000 111"},
      // Boost 2 after a failed boost 1 roll.
      {"b2 v1 green and a suit", 0, 0, 60, {70, 5, 1, 4},
       true, 30, 70, 0, 0, 60, "111111111 000000000 111111111 1111 101"},
      {"b2 v4", 0, 0, 60, {70, 5, 4, 2, 8},
       true, 80, 40, 0, 10, 70, "000000000 000000000 111111111 1111 000"},
      {"b2 v5 terminals", 0, 0, 60, {70, 5, 5},
       true, 90, 30, 0, 100, 160, "011111110 011111110 011111110 0000 000"},
      {"b2 v6", 0, 0, 60, {70, 5, 6, 4}, true, 30, 70, 0, 0, 60, "000000000 000000000 000000000 0000 111"},
      {"b2 v7", 0, 0, 60, {70, 5, 7}, true, 200, 0, 0, 150, 210, OPEN},
      {"b2 v8 terminals", 0, 0, 60, {70, 5, 8},
       true, 60, 80, 0, 40, 100, "011111110 011111110 011111110 0000 000"},
      {"b2 v9 terminals", 0, 0, 60, {70, 5, 9},
       true, 0, 100, 30, 80, 140, "011111110 011111110 011111110 0000 000"},
      {"b2 v0 a suit", 0, 0, 60, {70, 5, 16, 2},
       true, 30, 200, 0, 0, 60, "000000000 000000000 111111111 0000 000"},
      {"b2 v13 two suits", 0, 0, 60, {70, 5, 13, 0, 2},
       true, 30, 70, 0, 0, 60, "111111111 000000000 111111111 0000 000"},
      {"b2 v14 three groups", 0, 0, 60, {70, 5, 14, 0, 1, 4},
       true, 30, 70, 0, 0, 60, "111111111 111111111 000000000 0000 111"},
      {"b2 v3 winds and a suit", 0, 0, 60, {70, 5, 3, 8, 7},
       true, 30, 70, 0, 0, 60, "000000000 111111111 000000000 1111 000"},
      {"b2 v15 a suit only", 0, 0, 60, {70, 5, 15, 1},
       true, 30, 70, 0, 0, 60, "000000000 111111111 000000000 0000 000"},
      {"b2 other team keeps its luck", 0, 1, 45, {50, 30, 7}, true, 200, 0, 0, 150, 195, OPEN},
      // Thresholds: below 40 another team never rolls boost 2, below 20
      // nobody rolls boost 1.
      {"other team at 39", 0, 1, 39, {50}, false, 0, 0, 0, 0, 39, OPEN},
      {"own team at 49", 0, 0, 49, {50}, false, 0, 0, 0, 0, 49, OPEN},
      {"gauge 19", 0, 0, 19, {}, false, 0, 0, 0, 0, 19, OPEN},
      // Retry modes: only the own team's boost stays; a team without one
      // has every kind closed.
      {"mode 1 own boosted", 1, 0, 60, {10, 85, 3, 2},
       true, 100, 0, 200, 30, 60, "100000001 100000001 100000001 1111 111"},
      {"mode 1 own not boosted", 1, 0, 10, {}, false, 0, 0, 0, 0, 10, CLOSED},
      {"mode 2 own roll fails", 2, 0, 60, {70, 80}, false, 0, 0, 0, 0, 60, CLOSED},
      {"mode 2 other boosted", 2, 1, 60, {10, 20, 3, 2}, false, 0, 0, 0, 0, 60, CLOSED},
      {"mode 3 keeps the raised threshold", 3, 0, 60, {70, 5, 7}, false, 0, 0, 0, 0, 210, CLOSED},
      {"mode 4", 4, 0, 60, {10, 20, 3, 2}, false, 0, 0, 0, 0, 60, CLOSED},
      {"mode 10 rolls nothing", 10, 0, 100, {}, false, 0, 0, 0, 0, 100, CLOSED},
  };
  begin(1, 7);
  // Rows run one after another on the same work record. An all-open row following a closed one
  // therefore also shows that the mask is rebuilt by each call and does not carry over.
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    mjbtlteam& team = teams[r.seat];
    luck(team, r.g, 50, 50, 77);
    // Scripted last, directly before the call, so that no other draw can use up the values. An
    // empty script puts the sentinel first, which is how the rows for gauge 19 and mode 10 show
    // that nothing is rolled.
    pool_script(r.pool);
    const yamamake_boost_rec b = yamamake_boost(&team, r.mode);
    EXPECT_EQ(rand_pool_next(), SENTINEL) << "every scripted value is drawn, and no more";
    EXPECT_EQ(b.on, r.on);
    // A boost that is off, or dropped by a retry mode, has its rates left unchecked; the zeros in
    // those rows are only filler. Threshold and mask are compared either way, because they are set
    // even without a boost.
    if (r.on) {
      EXPECT_EQ(b.j, r.j);
      EXPECT_EQ(b.k, r.k);
      EXPECT_EQ(b.t, r.t);
      EXPECT_EQ(b.add, r.add);
    }
    EXPECT_EQ(W.luck_thr, r.thr);
    EXPECT_EQ(mask_text(), r.mask);
    EXPECT_EQ(team.waza.shape_rate[SHAPE_T], 0) << "the pair rate starts at 0";
    // The starting-hand rate takes the gauge as it was before any raise: in mode 3 it is 60
    // although the threshold has gone to 210. Under YM_RANDOM it stays 0.
    EXPECT_EQ(team.waza.jk_rate[JK_HAIPAI], r.mode == YM_RANDOM ? 0 : r.g);
  }
}

}  // namespace
