/*
 * Keeps one 16-bit generator and two shuffled pools of the numbers 0 to 99. game_rand advances the
 * generator from its own words alone, while game_rand_stir also mixes in outside values from a
 * replaceable source. Both pools take their seeds for a refill from game_rand, so drawing from a
 * pool can also move the generator on.
 */
#include "rules/game_rand.h"

#include <cstdlib>

#include "base/frame_step.h"
#include "framework/FrameClock.h"
#include "platform/clock.h"

namespace {

// Starts as all zeros, from which the first two game_rand calls give 1 and 4.
struct {
  uint16_t w0, w1, w2, w3, n, h1, h2, h3;
} g;

rand_pool_rec g_pool;
rand_pool_rec g_r100;

int32_t default_frame_rate() { return g_frame_clock.frames_per_second; }
uint32_t default_tick_ms() { return GetTickCount(); }

const rand_stir_source kDefaultSource = {default_frame_rate, default_tick_ms, std::rand};
rand_stir_source g_source = kDefaultSource;

uint16_t rotl1(uint16_t v) { return uint16_t((v << 1) | (v >> 15)); }
uint16_t rotr1(uint16_t v) { return uint16_t((v >> 1) | (v << 15)); }

void shift_history() {
  g.h3 = g.h2;
  g.h2 = g.h1;
  g.h1 = g.w0;
}

// Step 2.2 and 2.3 of the build: from v, skip values already placed.
int next_free(int v, const bool* used) {
  while (used[v]) v = (v + 1) % 100;
  return v;
}

// Every ten picks in a row hold one number from each decade, and no number repeats within the
// hundred. Seed 0 starts with 0, 32, 65: the second pick moves from 1 to 32 because decade 0 is
// taken, the third from 34 to 65.
void pool_make(rand_pool_rec& rec, uint16_t seed) {
  bool used[100] = {};
  bool decade[10] = {};
  int picks = 0;
  uint32_t s = seed;
  uint32_t x = s;
  for (int count = 0; count < 100;) {
    if (x % 4 == 0) x ^= s;
    if (x % 4 == 1) x |= s;
    int v = next_free(int(x % 100), used);
    // Step x by 31 from its own value: every residue mod 100 is visited, so
    // a free decade is always reached.
    while (decade[v / 10]) {
      x += 31;
      v = next_free(int(x % 100), used);
    }
    decade[v / 10] = true;
    if (++picks == 10) {
      for (bool& d : decade) d = false;
      picks = 0;
    }
    rec.entries[count++] = v;
    used[v] = true;
    x = uint32_t(v + count);
  }
  rec.index = 0;
}

}  // namespace

uint16_t game_rand() {
  shift_history();
  uint16_t r = uint16_t((uint16_t(g.w0 + g.w1 + g.w2 + g.w3) ^ g.w0) + 1);
  g.w0 = r;
  g.w1 = uint16_t(g.w1 + 1);
  g.w2 = rotl1(g.w2);
  g.w3 = rotr1(g.w3);
  g.n = uint16_t(g.n + 1);
  return r;
}

uint16_t game_rand_stir() {
  shift_history();
  // The words are 16 bits wide and wrap; rand() may give up to 2^31 - 1, so
  // its sum is taken unsigned before it is cut to 16 bits.
  uint16_t t = uint16_t(uint32_t(g.w0) + uint32_t(g_source.crt_rand()));
  uint16_t q = uint16_t(frame_step_for(g_source.frame_rate()));
  t = uint16_t(t + q);
  g.w1 = uint16_t(g.w1 - q);
  g.w2 = uint16_t(g.w2 ^ q);
  g.n = uint16_t(g.n + 1);
  g.w0 = uint16_t(t + 1);
  g.w3 = uint16_t(g.w3 * q);
  g.w0 = uint16_t(g.w0 + g.n + uint16_t(g_source.tick_ms()));

  // Pulls the low bit toward the majority of this value and the three before it; with two against
  // two it stays.
  int set = (g.w0 & 1) + (g.h1 & 1) + (g.h2 & 1) + (g.h3 & 1);
  if (set < 2) g.w0 &= uint16_t(~1u);
  else if (set > 2) g.w0 |= 1;
  return g.w0;
}

void rand_pool_make(uint16_t seed) { pool_make(g_pool, seed); }
void rand100_make(uint16_t seed) { pool_make(g_r100, seed); }

// Steps before it reads, so the pool must have been made once before the first call.
int32_t rand_pool_next() {
  g_pool.index = (g_pool.index + 1) % 100;
  if (g_pool.index == 0) rand_pool_make(game_rand());
  return g_pool.entries[g_pool.index];
}

int32_t rand100_get() {
  // Index 0 means nothing has been drawn yet, so the first call fills the pool itself.
  if (g_r100.index == 0 || g_r100.index >= 100) {
    g_r100.index = 0;
    rand100_make(game_rand());
  }
  return g_r100.entries[g_r100.index++];
}

void rand_stir_source_set(const rand_stir_source* src) { g_source = src ? *src : kDefaultSource; }

game_rand_state game_rand_state_get() {
  return {g.w0, g.w1, g.w2, g.w3, g.n, g.h1, g.h2, g.h3, g_pool, g_r100};
}

// The stir source is not part of the state; a replay that stirs has to set it separately.
void game_rand_state_set(const game_rand_state& s) {
  g = {s.w0, s.w1, s.w2, s.w3, s.n, s.h1, s.h2, s.h3};
  g_pool = s.pool;
  g_r100 = s.r100;
}
