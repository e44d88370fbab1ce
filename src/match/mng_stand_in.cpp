// Stand-in: the server-copy lookup, until the rule wrappers land.
#include "match/mng_stand_in.h"

#include "match/ser_mng.h"

mjbtlteam* mng_team_of_member(const btl_member* member) {
  if (!member || !ser_tbl) return nullptr;
  const uint32_t n = ser_tbl->team_num < uint32_t(TEAM_MAX) ? ser_tbl->team_num : TEAM_MAX;
  for (uint32_t i = 0; i < n; ++i) {
    mjbtlteam* t = &ser_tbl->team[i];
    if (t->team_id != member->team_id) continue;
    for (int k = 0; k < team_member_num(t); ++k)
      if (t->member[k].member_id == member->member_id) return t;
  }
  return nullptr;
}
