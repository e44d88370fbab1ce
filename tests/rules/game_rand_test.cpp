/*
 * Checks the game's 16-bit random generator, its stir step and its two 100-entry pools against
 * exact values. They share one global state, so the fixture saves it, starts each test from a
 * zeroed one and puts the saved one back. Stirring also reads a rate, a tick count and a rand(),
 * which the fixture replaces with fixed functions driven by g_rate and g_tick. With these pinned,
 * a stored state can be set again and must yield the same numbers.
 */
#include "rules/game_rand.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The source table holds plain function pointers that take no arguments, so tests hand values to
// them through these globals.
int32_t g_rate = 0;
uint32_t g_tick = 0;
int32_t fixed_rate() { return g_rate; }
uint32_t fixed_tick() { return g_tick; }
int zero_rand() { return 0; }
const rand_stir_source kFixed = {fixed_rate, fixed_tick, zero_rand};

class GameRand : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = game_rand_state_get();
    game_rand_state_set(game_rand_state{});
    rand_stir_source_set(&kFixed);
    g_rate = 0;
    g_tick = 0;
  }
  void TearDown() override {
    rand_stir_source_set(nullptr);
    game_rand_state_set(saved_);
  }
  game_rand_state saved_;
};

// A hundred distinct values in 0..99 make a permutation. The range asserts must come before seen[]
// is indexed. A failed ASSERT leaves only this helper, so a caller that loops has to test
// HasFatalFailure itself.
void expect_pool_sound(const rand_pool_rec& p, int seed) {
  bool seen[100] = {};
  for (int i = 0; i < 100; ++i) {
    ASSERT_GE(p.entries[i], 0) << "seed " << seed;
    ASSERT_LT(p.entries[i], 100) << "seed " << seed;
    ASSERT_FALSE(seen[p.entries[i]]) << "seed " << seed << " repeats " << p.entries[i];
    seen[p.entries[i]] = true;
  }
  // The decade is the value divided by 10: after 37, another value from 30 to 39 within the same
  // ten entries fails.
  for (int run = 0; run < 10; ++run) {
    bool decade[10] = {};
    for (int i = 0; i < 10; ++i) {
      int d = p.entries[run * 10 + i] / 10;
      ASSERT_FALSE(decade[d]) << "seed " << seed << " run " << run << " decade " << d;
      decade[d] = true;
    }
  }
}

}  // namespace

TEST_F(GameRand, SequenceFromTheZeroState) {
  const uint16_t expected[] = {1, 4, 3, 6, 13, 32, 7, 10, 25, 60, 123, 254};
  for (uint16_t e : expected) EXPECT_EQ(game_rand(), e);
  game_rand_state s = game_rand_state_get();
  EXPECT_EQ(s.w1, 12);
  EXPECT_EQ(s.n, 12);
  // h1 holds the result before the latest one: 123 is the 11th value, 254 the 12th.
  EXPECT_EQ(s.h1, 123);
}

TEST_F(GameRand, StirStepFollowsTheMeasuredRate) {
  struct { int32_t rate; uint16_t q; } cases[] = {{0, 16}, {55, 16}, {70, 16}, {14, 80}, {30, 32}};
  for (auto c : cases) {
    game_rand_state_set(game_rand_state{});
    g_rate = c.rate;
    game_rand_stir();
    game_rand_state s = game_rand_state_get();
    // w1 starts at 0 and wraps below it: rate 14 gives q = 80 and w1 = 65456.
    EXPECT_EQ(s.w1, uint16_t(0 - c.q)) << c.rate;
    EXPECT_EQ(s.w2, c.q) << c.rate;
  }
}

TEST_F(GameRand, StirVotesOnBitZero) {
  // old w0, h1, h2 become h1, h2, h3; step 5 gives w0 = old w0 + 16 + 1 + 1 + tick.
  struct { uint16_t w0, h1, h2; uint32_t tick; uint16_t result; } cases[] = {
      {1, 0, 0, 0, 19},  // bits 1,1,0,0: tie, left as it was
      {1, 0, 0, 1, 20},  // bits 0,1,0,0: cleared (already clear)
      {1, 1, 1, 1, 21},  // bits 0,1,1,1: set
      {0, 0, 0, 0, 18},  // bits 0,0,0,0
      {2, 0, 0, 1, 20},  // bits 1,0,0,0: cleared
  };
  for (auto c : cases) {
    game_rand_state s{};
    s.w0 = c.w0;
    s.h1 = c.h1;
    s.h2 = c.h2;
    game_rand_state_set(s);
    g_tick = c.tick;
    // Third case: w0 becomes 1 + 16 + 1 + 1 + 1 = 20, whose bit 0 is clear, but the three history
    // words are odd, so the vote sets it and 21 comes out.
    EXPECT_EQ(game_rand_stir(), c.result) << c.w0 << " " << c.h1 << " " << c.h2 << " " << c.tick;
  }
}

// rand() and the tick count take their full range; the words wrap at 16 bits.
TEST_F(GameRand, StirWrapsTheLargestSourceValues) {
  // 21334 + 2147469841 = 2147491175 is already past the largest int, so the expected sum is formed
  // unsigned. Cut to 16 bits, the first row gives 7544.
  struct { uint16_t w0; int crt; uint32_t tick; uint16_t result; } cases[] = {
      // w0 + rand() + step 16 + 1 + the count 1 + the tick's low 16 bits, cut to 16 bits
      {21334, 2147469841, 0xFFFFFFFFu, uint16_t(21334u + 2147469841u + 16u + 1u + 1u + 0xFFFFu)},
      {0xFFFF, 0x7FFFFFFF, 0x12345678u, uint16_t(0xFFFFu + 0x7FFFFFFFu + 16u + 1u + 1u + 0x5678u)},
  };
  // Static, because only a lambda without captures converts to the function pointer the table
  // needs.
  static int crt = 0;
  const rand_stir_source big = {fixed_rate, fixed_tick, [] { return crt; }};
  rand_stir_source_set(&big);
  for (auto c : cases) {
    game_rand_state s{};
    s.w0 = c.w0;
    game_rand_state_set(s);
    crt = c.crt;
    g_tick = c.tick;
    // Bit 0 is then voted on, as in StirVotesOnBitZero.
    EXPECT_EQ(game_rand_stir() & 0xFFFE, c.result & 0xFFFE) << c.w0 << " " << c.crt;
  }
}

TEST_F(GameRand, EveryPoolBuildEndsAsAPermutationWithOneValuePerDecadePerRun) {
  // The seed is 16 bits wide, so this loop covers each possible seed.
  for (int seed = 0; seed < 65536; ++seed) {
    rand100_make(uint16_t(seed));
    expect_pool_sound(game_rand_state_get().r100, seed);
    if (HasFatalFailure()) return;
  }
  rand100_make(0);
  EXPECT_EQ(game_rand_state_get().r100.entries[0], 0);
}

TEST_F(GameRand, PoolsDealInTheirOwnOrderAcrossTheWrap) {
  rand_pool_make(1234);
  rand_pool_rec built = game_rand_state_get().pool;
  // rand_pool_next deals entries 1..99 of a fresh build, then rebuilds and
  // returns the new pool's entry 0 from that same call.
  for (int i = 1; i < 100; ++i) ASSERT_EQ(rand_pool_next(), built.entries[i]) << i;
  // Taken just before the wrap, so that the single step of n can be pinned on the call that
  // rebuilds.
  game_rand_state before = game_rand_state_get();
  int32_t v = rand_pool_next();
  game_rand_state after = game_rand_state_get();
  EXPECT_EQ(after.n, before.n + 1);
  EXPECT_EQ(v, after.pool.entries[0]);
  EXPECT_EQ(after.pool.index, 0);

  // rand100_get builds on its first call and deals entries 0..99.
  game_rand_state_set(game_rand_state{});
  int32_t first = rand100_get();
  rand_pool_rec t = game_rand_state_get().r100;
  EXPECT_EQ(first, t.entries[0]);
  for (int i = 1; i < 100; ++i) ASSERT_EQ(rand100_get(), t.entries[i]) << i;
  uint16_t n_before = game_rand_state_get().n;
  int32_t next = rand100_get();
  EXPECT_EQ(game_rand_state_get().n, n_before + 1);
  EXPECT_EQ(next, game_rand_state_get().r100.entries[0]);
}

TEST_F(GameRand, StateRoundTripsForReplay) {
  // Leaves rand100_get halfway through a pool. The 300 compared rounds then cross three of its
  // rebuilds, at calls 101, 201 and 301. No stir follows the snapshot, since stirring takes input
  // from outside the state.
  for (int i = 0; i < 50; ++i) game_rand_stir(), rand100_get(), rand_pool_next();
  game_rand_state s = game_rand_state_get();
  std::vector<int> a, b;
  for (int i = 0; i < 300; ++i) a.push_back(game_rand() ^ rand100_get() ^ rand_pool_next());
  game_rand_state_set(s);
  for (int i = 0; i < 300; ++i) b.push_back(game_rand() ^ rand100_get() ^ rand_pool_next());
  EXPECT_EQ(a, b);
}
