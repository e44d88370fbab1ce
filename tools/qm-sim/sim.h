// Headless play of whole hands with the round rules, for tests and soak
// runs: a small referee loop, a fixed policy or the computer player for each
// seat, and the invariants checked after every step.
#pragma once
#include <cstdint>
#include <cstdio>

struct sim_opts {
  int seats = 4;        // 2 or 4
  int count = 100;      // hands to play
  uint32_t seed = 1;
  FILE* trace = nullptr;  // one line per event when set
  FILE* errors = nullptr; // failed checks when set
  int policy = 0;       // sim_policy
};

// Who decides for the seats: the fixed policy, the computer player at every
// seat, or the computer player at seat records 0 and 2 and the fixed policy
// at the others.
enum sim_policy { SIM_FIXED, SIM_CPU, SIM_MIXED };

struct sim_stats {
  int hands, tumo, ron, ryu, calls, riti, kans;
  int rinsyan, chankan;  // wins on a replacement tile, by robbing a kan
  int passed, failed;
  int win[2], dealin[2];  // by who decided: [0] fixed policy, [1] computer
  int seats_of[2];        // seats each side plays
};

// Plays opts.count hands from the game's random state set from the seed.
sim_stats sim_hands(const sim_opts& opts);
