// Luck rates `jk_rate` of a team: percentages, computed from the members'
// luck values, that steer the team's starting hand and its draws.
#pragma once
#include <cstdint>

struct mjbtlteam;

// A luck sum as a percentage along a piecewise-linear curve; 0 outside
// 0..100,000.
int32_t jk_curve(int32_t sum);
// Recomputes the team's luck fields in place.
void act_jk(mjbtlteam* team);
