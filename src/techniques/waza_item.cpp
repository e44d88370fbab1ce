// Worn-item effects during play. Each acts through the first member of the
// team, in member order, that wears the item.
#include <cstring>

#include "match/seat_lookup.h"
#include "rules/agari.h"
#include "rules/hai_seen.h"
#include "rules/yama.h"
#include "techniques/waza_upkeep.h"
#include "techniques/waza_chk.h"

namespace {

// The indicator kind that makes `kind` a dora, 0 for none.
int dora_ind_kind(int kind) {
  for (int i = 1; i <= PAI_KINDS; ++i)
    if (dora_next_tbl[i] == kind) return i;
  return 0;
}

// Kinds held in the hand and melds, most copies first: the last meld's kind
// leads when it is a kan.
int kan_want_list(const seki_rec* seat, int out[PAI_KINDS + 1]) {
  int cnt[PAI_KINDS + 1] = {};
  for (int i = 0; i < 14; ++i) {
    const int k = pai_kind(seat->tehai[i]);
    if (k <= PAI_KINDS) ++cnt[k];
  }
  const int melds = seat->naki_num < 0 ? 0 : seat->naki_num > 4 ? 4 : seat->naki_num;
  for (int i = 0; i < melds; ++i)
    for (pai x : seat->naki[i].hai)
      if (pai_kind(x) <= PAI_KINDS) ++cnt[pai_kind(x)];
  cnt[0] = 0;
  int n = 0;
  if (melds > 0) {
    const int last = pai_kind(seat->naki[melds - 1].hai[0]);
    if (last <= PAI_KINDS && cnt[last] == 4) out[n++] = last;
  }
  for (int c = 4; c >= 1; --c)
    for (int k = 1; k <= PAI_KINDS && n <= PAI_KINDS; ++k)
      if (cnt[k] == c) out[n++] = k;
  return n;
}

}  // namespace

void dora_charge(mjbtlteam* team, pai sute) {
  rk3_sys* s = rk3();
  btl_member* m = team_item_find(team, ITEM_DORA_DISCARD);
  if (!m || !s || s->dora_off || s->dora_num <= 0) return;
  const int shown = s->dora_num < DORA_MAX ? s->dora_num : DORA_MAX;
  for (int n = 0; n < shown; ++n) {
    const int ind = pai_kind(s->yama[(s->dora_pos + YAMA_CELLS + 2 * n) % YAMA_CELLS].hai);
    if (ind >= 1 && ind <= PAI_KINDS && dora_next_tbl[ind] == pai_kind(sute)) {
      clv_charge(m, ITEM_CHARGE_AMOUNT);
      return;
    }
  }
}

void sp_recover(mjbtlteam* team) {
  btl_member* m = team_item_find(team, ITEM_SP_RECOVER);
  if (!m) return;
  const uint32_t sp = m->sp + m->sp_max / 10;
  m->sp = sp < m->sp_max ? sp : m->sp_max;
}

void naki_charge(mjbtlteam* team) {
  if (btl_member* m = team_item_find(team, ITEM_NAKI_CHARGE)) clv_charge(m, ITEM_CHARGE_AMOUNT);
}

void kan_tumi_item(mjbtlteam* team, seki_rec* seat) {
  rk3_sys* s = rk3();
  if (!seat || !s || !team_item_find(team, ITEM_KAN_TUMI)) return;
  // With every indicator shown there is no next indicator cell: the cell
  // past the fifth belongs to the live wall.
  if (s->dora_num < 0 || s->dora_num >= DORA_MAX) return;
  const pai next = s->yama[(s->dora_pos + YAMA_CELLS + 2 * s->dora_num) % YAMA_CELLS].hai;
  int want[PAI_KINDS + 1];
  const int n = kan_want_list(seat, want);
  for (int i = 0; i < n; ++i) {
    const pai x = yama_hai_free(dora_ind_kind(want[i]));
    if (!x || dora_pai_chk(x)) continue;
    if (x == next || yama_swap(x, next)) return;
  }
}
