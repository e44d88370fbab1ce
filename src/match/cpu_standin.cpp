// Stand-in: the tile-view mode as the technique rules define it, from the
// worn items, the view counters and the status slot, until those rules land.
#include "match/cpu_standin.h"

namespace {

constexpr int ITEM_VIEW = 34;
constexpr int WAZA_VIEW_A = 2;
constexpr int WAZA_VIEW_B = 69;
constexpr int KSLOT_VIEW_MODE = 30;

bool wears_view(const btl_member& m) { return m.item_flag[ITEM_VIEW] != 0; }

}  // namespace

uint32_t team_view_mode(const mjbtlteam* team) {
  if (!team) return 0;
  const int n = team_member_num(team);
  if (n > 0 && wears_view(team->member[0])) return 100;
  if (n > 0 && (team->waza.kouka_cnt[WAZA_VIEW_A] || team->waza.kouka_cnt[WAZA_VIEW_B])) return 200;
  for (int i = 1; i < n; ++i)
    if (wears_view(team->member[i])) return 100;
  return team->waza.kouka_slot[KSLOT_VIEW_MODE];
}
