// Stand-ins for the technique rules the computer player reads, until the
// technique usability rules are built; each keeps the interface they will
// have.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"

// The team's tile-view mode: 100 or 200 while it may see the other hands, else
// the value of status slot 30.
uint32_t team_view_mode(const mjbtlteam* team);
