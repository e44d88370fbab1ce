#include "match/mjbtlteam.h"
#include "rules/yamamake.h"

// Stand-in: the technique upkeep's record lookup, over the members' lists
// and their two spare records.
waza_rec* waza_rec_get(mjbtlteam* team, uint32_t inst_id) {
  if (!team || inst_id == 0) return nullptr;
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    const uint32_t n = m.waza_num < uint32_t(MEMBER_WAZA_MAX) ? m.waza_num : MEMBER_WAZA_MAX;
    for (uint32_t j = 0; j < n; ++j)
      if (m.waza[j].inst_id == inst_id) return &m.waza[j];
    for (waza_rec& w : m.spare)
      if (w.inst_id == inst_id) return &w;
  }
  return nullptr;
}
