// Lookups of the server's own team copies that the technique rules need
// before the server's rule wrappers exist.
#pragma once
#include "match/mjbtlteam.h"

// The server team holding the member (team id and member id); null outside
// a match or when none holds it.
mjbtlteam* mng_team_of_member(const btl_member* member);
