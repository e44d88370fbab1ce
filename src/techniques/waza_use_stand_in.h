// Stand-ins for the member and team resource operations and the worn-item
// lookup of the technique usability rules, until those rules are built.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"

// A positive pct takes that share away, a negative one adds it.
void member_sp_pct(btl_member* member, int32_t pct);
void member_gauge_pct(btl_member* member, int32_t pct);
void team_sp_add(mjbtlteam* team, int32_t n);
void team_sp_pct(mjbtlteam* team, int32_t pct);
void team_gauge_pct(mjbtlteam* team, int32_t pct);
// Raises every member's second bar counter to at least n.
void team_stop_set(mjbtlteam* team, int32_t n);
// The first member wearing the item, or null.
btl_member* team_item_find(mjbtlteam* team, int item);
