// Stand-in: the resource operations and the worn-item lookup of the
// technique usability rules; goes when those rules land.
#include "techniques/waza_use_stand_in.h"

namespace {

// Takes a signed 64-bit value so that a loss below zero ends at 0 instead of wrapping.
uint32_t clamp_sp(int64_t v, uint32_t hi) { return uint32_t(v < 0 ? 0 : v > hi ? hi : v); }

}  // namespace

// From sp 200, 30 percent leaves 140 and -50 percent gives 300, unless sp_max is lower.
void member_sp_pct(btl_member* m, int32_t pct) {
  if (m) m->sp = clamp_sp(int64_t(m->sp) - int64_t(m->sp) * pct / 100, m->sp_max);
}

void member_gauge_pct(btl_member* m, int32_t pct) {
  if (!m) return;
  const int64_t g = int64_t(m->gauge) - int64_t(m->gauge) * pct / 100;
  // Bounded only by the 32-bit range here, and clv is not recomputed; member_turn applies the
  // clv_max cap and derives clv again.
  m->gauge = uint32_t(g < 0 ? 0 : g > UINT32_MAX ? UINT32_MAX : g);
}

// n may be negative; each member is clamped separately between 0 and its own sp_max.
void team_sp_add(mjbtlteam* t, int32_t n) {
  for (int k = 0; k < team_member_num(t); ++k) t->member[k].sp = clamp_sp(int64_t(t->member[k].sp) + n, t->member[k].sp_max);
}

void team_sp_pct(mjbtlteam* t, int32_t pct) {
  for (int k = 0; k < team_member_num(t); ++k) member_sp_pct(&t->member[k], pct);
}

void team_gauge_pct(mjbtlteam* t, int32_t pct) {
  for (int k = 0; k < team_member_num(t); ++k) member_gauge_pct(&t->member[k], pct);
}

void team_stop_set(mjbtlteam* t, int32_t n) {
  // A longer stop is never shortened: 3 stays 3 when n is 2.
  for (int k = 0; k < team_member_num(t); ++k)
    if (n > 0 && t->member[k].bar[1] < uint32_t(n)) t->member[k].bar[1] = uint32_t(n);
}

btl_member* team_item_find(mjbtlteam* t, int item) {
  if (item < 0 || item >= CHR_ITEM_FLAGS) return nullptr;
  for (int k = 0; k < team_member_num(t); ++k)
    if (t->member[k].item_flag[item]) return &t->member[k];
  return nullptr;
}
