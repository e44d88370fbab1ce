// Stand-ins for the server's rule wrappers and the lookups of its copies
// that the technique effects and their upkeep call, until the wrappers are
// built.
#pragma once
#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

// Registers the server's teams and seat records with the technique lookups.
void mng_ctx_set();
// The server's copy of the record (by team, member and instance id), or null.
waza_rec* mng_waza_get(const waza_rec* rec);
btl_member* mng_member_of_waza(const waza_rec* rec);
mjbtlteam* mng_team_of_member(const btl_member* member);
seki_rec* mng_hand_of_team(const mjbtlteam* team);
// The first server team whose team id differs, or null.
mjbtlteam* mng_aite_team(const mjbtlteam* team);
seki_rec* mng_hand_agari();
mjbtlteam* mng_team_agari();
// Switches the dora of the server's round off.
void mng_rule_flag_set();
