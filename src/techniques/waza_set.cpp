// The technique in use of a team.
#include <cstring>

#include "techniques/waza_cpu.h"

void cc_set_waza(const waza_rec* rec, mjbtlteam* team, const mjbtlteam* target, uint32_t set_by) {
  if (!rec || !team) return;
  team_waza_blk& b = team->waza;
  std::memset(&b.use, 0, sizeof b.use);
  b.use.in_use = 1;
  b.use.req_b = set_by;
  std::memcpy(&b.use.rec, rec, sizeof b.use.rec);
  std::memset(&b.work, 0, sizeof b.work);
  for (uint32_t& s : b.work.str) s = 100;
  if (target) b.use.target_team = target->team_id;
  b.use.rsv = 0;
  std::memset(&b.mes, 0, sizeof b.mes);
}
