// Headless play of whole hands with the round rules alone, for tests and
// soak runs: a small referee loop, a fixed policy for every seat, and the
// invariants checked after every step.
#pragma once
#include <cstdint>
#include <cstdio>

struct sim_opts {
  int seats = 4;        // 2 or 4
  int count = 100;      // hands to play
  uint32_t seed = 1;
  FILE* trace = nullptr;  // one line per event when set
  FILE* errors = nullptr; // failed checks when set
};

struct sim_stats {
  int hands, tumo, ron, ryu, calls, riti, kans;
  int rinsyan, chankan;  // wins on a replacement tile, by robbing a kan
  int passed, failed;
};

// Plays opts.count hands from the game's random state set from the seed.
sim_stats sim_hands(const sim_opts& opts);
