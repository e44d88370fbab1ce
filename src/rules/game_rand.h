// The game-wide 16-bit generator, never seeded, stirred once per frame, and
// the two pools that deal percentages 0..99 in shuffled order.
#pragma once
#include <cstdint>

uint16_t game_rand();
uint16_t game_rand_stir();

void rand_pool_make(uint16_t seed);
void rand100_make(uint16_t seed);
int32_t rand_pool_next();
int32_t rand100_get();

// What the stir mixes in: the measured frame rate, the tick count in
// milliseconds and the runtime's rand(). Tests and replays set their own.
struct rand_stir_source {
  int32_t (*frame_rate)();
  uint32_t (*tick_ms)();
  int (*crt_rand)();
};
// Null restores the program's own sources.
void rand_stir_source_set(const rand_stir_source* src);

struct rand_pool_rec {
  int32_t entries[100];
  int32_t index;
};

// The complete generator and pool state, read and set whole for tests and
// for replaying a match from a fixed state.
struct game_rand_state {
  uint16_t w0, w1, w2, w3, n, h1, h2, h3;
  rand_pool_rec pool;
  rand_pool_rec r100;
};
game_rand_state game_rand_state_get();
void game_rand_state_set(const game_rand_state& s);
