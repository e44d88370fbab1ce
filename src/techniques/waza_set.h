// The technique in use of a team and the computer's tile choices for it.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

// Stores the technique in use; target may be null, set_by is 0 in play.
void cc_set_waza(const waza_rec* rec, mjbtlteam* team, const mjbtlteam* target, uint32_t set_by);
// The computer's tile choices for the team's technique in use (rec is the
// copy in its block); 1 when it may go ahead, 0 when it should be dropped.
int cc_waza_set(const waza_rec* rec, mjbtlteam* team, seki_rec* hand, seki_rec* aite_hand, mjgamechr* chr);
// The own river tiles to put away, up to the limit; 1 when any was chosen.
int put_away_set(mjbtlteam* team, const seki_rec* hand, uint8_t limit);
