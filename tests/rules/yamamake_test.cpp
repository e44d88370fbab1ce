// Whole generations: every seat is dealt exactly its generated hand, luck
// shifts the shapes, repeated hands are retried, and the retry modes leave
// the team values as they should.
#include "rules/yamamake_fixture.h"
#include "techniques/bunseki.h"

namespace {

// These tests run the whole generation for all seats and compare its results in W with the table
// and the teams. begin seeds the random state and resets the teams, a test then sets luck, shapes
// or a technique, and yamamake_set makes one attempt while yamamake_loop_teams runs the complete
// step that comes before the deal. W outlives a single generation: prev_hand and sim_chk decide
// whether the next one is rejected as a repeat, so tests clear sim_chk where a rejection would
// disturb them.
yamamake_work_rec& W = yamamake_work;

// A xorshift generator that advances x in place. A state of 0 would stay 0 for good, so the seed
// must not be zero; here it is 12346 or 12347.
uint32_t mix(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

TEST_F(Gen, DealGivesEverySeatItsGeneratedHand) {
  for (int mode : {1, 2}) {
    uint32_t x = 12345u + uint32_t(mode);
    for (uint16_t v = 1; v <= 150; ++v) {
      begin(mode, v);
      const int seats = rk3()->seats;
      for (int i = 0; i < seats; ++i) {
        // Luck runs from 0 to 129, so values above 100 are covered too, and the last rate is 0,
        // 100 or 200.
        luck(teams[i], int(mix(x) % 130), int(mix(x) % 101), int(mix(x) % 101), int(mix(x) % 3) * 100);
        teams[i].waza.jk_rate[JK_TENPAI] = int(mix(x) % 60);
        teams[i].waza.put_num = uint8_t(mix(x) % 4);
        for (int p = 0; p < teams[i].waza.put_num; ++p) teams[i].waza.put_hai[p] = pai(1 + mix(x) % 34);
        if (mix(x) % 3 == 0) tech(teams[i], 12 + int(mix(x) % 7), int(mix(x) % 8), int(mix(x) % 11));
      }
      // Moves the dealer round with the seed, so the deal is checked from each starting seat.
      rk3()->oya = uint8_t(v % seats);
      yamamake_loop_teams(teams);
      haipai_deal();
      dora_open();
      char why[200] = "";
      ASSERT_TRUE(hai_check(why, sizeof why)) << "seed " << v << ": " << why;
      for (int s = 0; s < seats; ++s) {
        // Kinds are compared before exact tiles, so a failure tells a wrong hand from a right hand
        // built with other copies.
        ASSERT_EQ(kinds(seat(s).tehai, 13), kinds(W.prev_hand[s], 13)) << "seed " << v << " seat " << s;
        std::vector<pai> dealt(seat(s).tehai, seat(s).tehai + 13), made(W.prev_hand[s], W.prev_hand[s] + 13);
        std::sort(dealt.begin(), dealt.end());
        std::sort(made.begin(), made.end());
        ASSERT_EQ(dealt, made) << "seed " << v << " seat " << s << ": the very tiles";
        // Nobody holds a fourteenth tile yet, the dealer included.
        ASSERT_EQ(seat(s).tehai[13], 0);
        ASSERT_EQ(teams[s].waza.put_num, 0) << "put-away tiles are used once";
      }
    }
  }
}

// Mean progress score and triplet count of one seat's generated hand.
struct shape_mean {
  double score = 0, kotu = 0;
};

// Runs seeds 501 to 700 for every setting, so two calls differ in the rates given and not in the
// tables they start from.
shape_mean generate_many(int seat_no, int g, int k, int j) {
  shape_mean m;
  constexpr int N = 200;
  for (uint16_t v = 1; v <= N; ++v) {
    Gen::begin(2, uint16_t(v + 500));
    Gen::luck(Gen::teams[seat_no], g, k, j);
    yamamake_set(Gen::teams, YM_LUCK);
    const pai* h = W.gen_hand[seat_no];
    m.score += hand_score(h, 13);
    int cnt[64] = {};
    for (int i = 0; i < 13; ++i) ++cnt[pai_kind(h[i])];
    // Counts kinds held three times or more; four copies still add one.
    for (int c : cnt) m.kotu += c >= 3;
  }
  m.score /= N;
  m.kotu /= N;
  return m;
}

TEST_F(Gen, LuckRaisesTheStartingHandsProgress) {
  for (int s : {0, 1}) {
    const double lo = generate_many(s, 0, 50, 50).score;
    const double mid = generate_many(s, 30, 50, 50).score;
    const double hi = generate_many(s, 100, 50, 50).score;
    EXPECT_LT(lo, mid) << "seat " << s;
    EXPECT_LT(mid, hi) << "seat " << s;
  }
}

TEST_F(Gen, TripletRateRaisesTriplets) {
  const double runs = generate_many(1, 35, 0, 100).kotu;
  const double trips = generate_many(1, 35, 100, 0).kotu;
  // The margin of 0.3 a hand means more than 60 extra triplets over the 200 hands.
  EXPECT_GT(trips, runs + 0.3);
}

TEST_F(Gen, RepeatedHandsAreRetriedAndLeaveTheWall) {
  struct row {
    int mode, same;
    int result;
  };
  // Two seats: 5 of 26 slots reject (19 %), 4 do not; four seats: 9 of 52.
  const row rows[] = {{1, 4, 0}, {1, 5, 1}, {2, 8, 0}, {2, 9, 1}};
  for (const row& r : rows) {
    begin(r.mode, 9);
    const int seats = rk3()->seats;
    // Saved before the first generation, so that restoring it makes the second one draw the same
    // hands.
    const game_rand_state before = game_rand_state_get();
    W.sim_chk = 0;
    ASSERT_EQ(yamamake_set(teams, YM_LUCK), 0);
    pai made[SEKI_MAX][13];
    // Copied out because the loop below overwrites prev_hand.
    std::memcpy(made, W.prev_hand, sizeof made);
    // The same random state makes the same hands; a previous generation
    // agreeing in `same` slots decides.
    for (int s = 0; s < seats; ++s)
      for (int n = 0; n < 13; ++n) {
        const int k = pai_kind(made[s][n]);
        const bool keep = s * 13 + n < r.same;
        // Other slots get the following kind, with 34 going to 1, so they can never match by
        // chance. The kept slots are the first ones of seat 0: with same = 5, its slots 0 to 4.
        W.prev_hand[s][n] = keep ? made[s][n] : pai(k % PAI_KINDS + 1);
      }
    yama_cell wall[YAMA_CELLS];
    // The wall as the first generation stacked it; a rejected second one must leave these cells
    // alone.
    std::memcpy(wall, rk3()->yama, sizeof wall);
    game_rand_state_set(before);
    W.sim_chk = 1;
    EXPECT_EQ(yamamake_set(teams, YM_LUCK), r.result) << r.mode << "/" << r.same;
    if (r.result) {
      EXPECT_EQ(std::memcmp(wall, rk3()->yama, sizeof wall), 0) << "a rejected set stacks nothing";
    }
  }
  // Every accepted generation leaves the check on for the next hand.
  begin(2, 10);
  W.sim_chk = 0;
  yamamake_loop_teams(teams);
  EXPECT_EQ(W.sim_chk, 1);
}

TEST_F(Gen, RetryModesAndBoostsLeaveTeamValuesRight) {
  begin(2, 11);
  luck(teams[0], 100, 30, 20, 0);
  luck(teams[1], 45, 60, 10, 0);
  for (int i = 0; i < 20; ++i) {
    W.sim_chk = 0;
    yamamake_set(teams, YM_LUCK);
    // A boost lasts for one generation.
    ASSERT_EQ(teams[0].waza.jk_rate[JK_HAIPAI], 100);
    ASSERT_EQ(teams[0].waza.shape_rate[SHAPE_K], 30);
    ASSERT_EQ(teams[0].waza.shape_rate[SHAPE_J], 20);
    ASSERT_EQ(teams[1].waza.jk_rate[JK_HAIPAI], 45);
  }
  for (int mode : {YM_FLAT, YM_RANDOM}) {
    // Unlike YM_LUCK, these modes overwrite the rates for good, so team 0 needs its values again
    // before each mode.
    luck(teams[0], 100, 30, 20, 0);
    W.sim_chk = 0;
    EXPECT_EQ(yamamake_set(teams, mode), 0);
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(teams[s].waza.jk_rate[JK_HAIPAI], 0) << mode;
      EXPECT_EQ(teams[s].waza.shape_rate[SHAPE_K], 50) << mode;
      EXPECT_EQ(teams[s].waza.shape_rate[SHAPE_J], 50) << mode;
    }
  }
}

TEST_F(Gen, RunsTechniqueGivesFourRuns) {
  for (uint16_t v = 1; v <= 30; ++v) {
    begin(1, v);
    tech(teams[1], WAZA_CODE_RUNS, 1, 0);
    W.sim_chk = 0;
    yamamake_set(teams, YM_LUCK);
    // The check reads only the score of the thirteen tiles, not the sets themselves.
    EXPECT_GE(hand_score(W.gen_hand[1], 13), 12) << "seed " << v;
  }
}

TEST_F(Gen, PutAwayTilesComeBackFirst) {
  begin(2, 12);
  const int put[] = {5, 14, 30};
  teams[1].waza.put_num = 3;
  for (int i = 0; i < 3; ++i) teams[1].waza.put_hai[i] = pai(put[i]);
  W.sim_chk = 0;
  ASSERT_EQ(yamamake_set(teams, YM_LUCK), 0);
  // The put-away kinds fill the first slots in their stored order, so they are compared by
  // position.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pai_kind(W.gen_hand[1][i]), put[i]);
}

TEST_F(Gen, PoorHandRaisesTheImprovingDrawBonus) {
  begin(2, 13);
  teams[0].waza.jk_rate[JK_TENPAI] = 30;
  W.sim_chk = 0;
  yamamake_set(teams, YM_RANDOM);
  const int s = hand_score(W.gen_hand[0], 13);
  // With s = 8 this gives (12 - 2) * 30 / 6 = 50. A score of 6 or less gives the full 60, and from
  // 17 up the floor of 30 / 5 = 6 takes over.
  const int expect = std::max((12 - std::max(s - 6, 0)) * 30 / 6, 30 / 5);
  EXPECT_EQ(teams[0].waza.haipai_bonus, expect);
}

}  // namespace
