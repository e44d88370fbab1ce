// Stand-in for the team record of a match, holding only what the round rules
// read of it: the team's technique status slots. The match's own team record
// replaces it when the technique state lands.
#pragma once
#include <cstdint>

inline constexpr int KOUKA_SLOT_NUM = 64;

struct naki_team_stub {
  uint32_t kouka_slot[KOUKA_SLOT_NUM];
};
