#include "match/mjbtlteam.h"
#include "rules/yamamake.h"

// Stand-in: the technique upkeep's record lookup, over the members' lists
// and their two spare records.
waza_rec* waza_rec_get(mjbtlteam* team, uint32_t inst_id) {
  if (!team || inst_id == 0) return nullptr;
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    for (waza_rec& w : m.waza)
      if (w.in_use && w.inst_id == inst_id) return &w;
    for (waza_rec& w : m.spare)
      if (w.in_use && w.inst_id == inst_id) return &w;
  }
  return nullptr;
}
