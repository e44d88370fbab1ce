/*
 * Resolves registration ids to the client's own objects by walking the seat list, and keeps the
 * members' gauge and CLV in step. The id searches go from seat object to its team copy, then to
 * the member and its techniques, so a record from another copy can be passed in and the client's
 * counterpart comes back. Null arguments and unknown ids mostly end in null, which lets the
 * lookups be chained without checks between them. `chr_list_make` builds the compact list from the
 * same seats and has to run again when they change.
 */
#include "match/seat_lookup.h"

#include "rules/game_rand.h"

team_list_rec team_list;

namespace {

int chr_count() {
  const int n = mj_client.chr_num;
  // Bounds the count to 0..4, so the loops stay inside the list; single entries may still be null
  // and are tested by the callers.
  return n <= 0 ? 0 : n < CHR_MAX ? n : CHR_MAX;
}

mjgamechr* chr_at(int i) { return mj_client.chr[i]; }

mjbtlteam* team_at(int i) {
  mjgamechr* c = chr_at(i);
  return c ? c->team : nullptr;
}

// First seat object whose team copy has the team id.
mjgamechr* chr_of_team_id(uint32_t team_id) {
  for (int i = 0; i < chr_count(); ++i) {
    mjbtlteam* t = team_at(i);
    if (t && t->team_id == team_id) return chr_at(i);
  }
  return nullptr;
}

int member_index(const mjbtlteam* team, uint32_t member_id) {
  for (int k = 0; k < team_member_num(team); ++k)
    if (team->member[k].member_id == member_id) return k;
  return -1;
}

// The seat object of the team copy with the team id that holds the member
// id, and the member's index there.
mjgamechr* chr_of_ids(uint32_t team_id, uint32_t member_id, int* index) {
  // A team copy with the right id but without the member does not end the search; later seats are
  // still tried. The index is written on success alone, which `member_no` relies on.
  for (int i = 0; i < chr_count(); ++i) {
    mjbtlteam* t = team_at(i);
    if (!t || t->team_id != team_id) continue;
    const int k = member_index(t, member_id);
    if (k >= 0) {
      *index = k;
      return chr_at(i);
    }
  }
  return nullptr;
}

waza_rec* waza_of_ref(const int32_t* ref) {
  // Word 0 is the flag; words 1 to 3 hold the team, member and instance id, stored signed and cast
  // back for the comparison.
  if (!ref[0]) return nullptr;
  btl_member* m = member_get(uint32_t(ref[1]), uint32_t(ref[2]));
  return member_waza_find(m, uint32_t(ref[3]));
}

}  // namespace

mjgamechr* chr_of_hand(const seki_rec* hand) {
  if (!hand) return nullptr;
  for (int i = 0; i < chr_count(); ++i)
    if (chr_at(i) && chr_at(i)->hand == hand) return chr_at(i);
  return nullptr;
}

seki_rec* hand_of_team(const mjbtlteam* team) {
  mjgamechr* c = chr_of_team(team);
  return c ? c->hand : nullptr;
}

mjgamechr* chr_of_team(const mjbtlteam* team) { return team ? chr_of_team_id(team->team_id) : nullptr; }

mjbtlteam* team_of_member(const btl_member* member) {
  mjgamechr* c = chr_of_member(member);
  return c ? c->team : nullptr;
}

mjgamechr* chr_of_member(const btl_member* member) {
  int k = 0;
  return member ? chr_of_ids(member->team_id, member->member_id, &k) : nullptr;
}

btl_member* member_of_waza(const waza_rec* rec) {
  if (!rec) return nullptr;
  btl_member* m = member_get(rec->team_id, rec->member_id);
  // The member counts as found when it still holds the technique, in its list or a spare record.
  return member_waza_find(m, rec->inst_id) ? m : nullptr;
}

waza_rec* waza_ref_get() { return rk3() ? waza_of_ref(rk3()->waza_req_a) : nullptr; }

waza_rec* waza_ref2_get() { return rk3() ? waza_of_ref(rk3()->waza_ref2) : nullptr; }

mjbtlteam* aite_team(const mjbtlteam* team) {
  mjgamechr* c = aite_chr(team);
  return c ? c->team : nullptr;
}

mjgamechr* aite_chr(const mjbtlteam* team) {
  if (!team || chr_count() > 2) return nullptr;
  for (int i = 0; i < chr_count(); ++i) {
    mjbtlteam* t = team_at(i);
    if (t && t->team_id != team->team_id) return chr_at(i);
  }
  return nullptr;
}

int aite_team_chk(const mjbtlteam* team) {
  // Answers 1 when the given team is the one at seat object 1, and 0 for the own seat's team.
  if (!team || chr_count() != 2) return 0;  // seat object 1 exists only then
  const mjbtlteam* t = team_at(1);
  return t && t->team_id == team->team_id ? 1 : 0;
}

mjgamechr* chr_rnd_other(const mjbtlteam* team) {
  if (!team) return nullptr;
  const int n = chr_count();
  const int start = game_rand() & 0xFFFF;
  for (int i = 1; i <= n; ++i) {
    // Starting at a random place, i from 1 to n visits each seat once: with n = 4 and start = 6
    // the order is 3, 0, 1, 2. With no seats the loop body is skipped, so there is no division by
    // zero.
    const int k = (start + i) % n;
    mjbtlteam* t = team_at(k);
    if (t && t->team_id != team->team_id) return chr_at(k);
  }
  return nullptr;
}

int member_no(const btl_member* member) {
  if (!member) return 0;
  // Stays -1 when the search fails.
  int k = -1;
  chr_of_ids(member->team_id, member->member_id, &k);
  return k;
}

btl_member* member_get(uint32_t team_id, uint32_t member_id) {
  int k = 0;
  mjgamechr* c = chr_of_ids(team_id, member_id, &k);
  return c ? &c->team->member[k] : nullptr;
}

btl_member* member_find(uint32_t member_id) {
  for (int i = 0; i < chr_count(); ++i) {
    mjbtlteam* t = team_at(i);
    const int k = t ? member_index(t, member_id) : -1;
    if (k >= 0) return &t->member[k];
  }
  return nullptr;
}

waza_rec* member_waza_find(btl_member* member, uint32_t inst_id) {
  if (!member) return nullptr;
  // The count is part of a copied record, so it is bounded by the array before use.
  const uint32_t n = member->waza_num < uint32_t(MEMBER_WAZA_MAX) ? member->waza_num : MEMBER_WAZA_MAX;
  for (uint32_t j = 0; j < n; ++j)
    if (member->waza[j].inst_id == inst_id) return &member->waza[j];
  // The spare records lie outside `waza_num` and are searched even when the list is empty.
  for (waza_rec& w : member->spare)
    if (w.inst_id == inst_id) return &w;
  return nullptr;
}

int win_stop_chk(const mjgamechr*) { return 0; }

void chr_list_make() {
  team_list = {};
  for (int i = 0; i < chr_count(); ++i) {
    mjgamechr* c = chr_at(i);
    // Seats without a round record are left out and the rest move up, so an index in this list can
    // differ from the seat object's index.
    if (!c || !c->hand) continue;
    team_list.team[team_list.num] = c->team;
    team_list.hand[team_list.num] = c->hand;
    ++team_list.num;
  }
}

namespace {

// Saturates instead of wrapping: above 8,589,934 CLV the product would no longer fit in 32 bits.
uint32_t gauge_max(const btl_member* m) { return m->clv_max > UINT32_MAX / CLV_GAUGE ? UINT32_MAX : m->clv_max * CLV_GAUGE; }

// Takes a signed 64-bit value so that sums below zero or above the maximum can be clamped before
// narrowing. With `clv_max` 3 the limit is 1,500: a gauge of 1,250 gives CLV 2, and 1,700 is cut
// to 1,500 and gives CLV 3.
void clv_set(btl_member* m, int64_t gauge) {
  const int64_t hi = gauge_max(m);
  m->gauge = uint32_t(gauge < 0 ? 0 : gauge > hi ? hi : gauge);
  const uint32_t clv = m->gauge / CLV_GAUGE;
  m->clv = clv < m->clv_max ? clv : m->clv_max;
}

}  // namespace

void clv_fix(btl_member* member) {
  // Setting the gauge to its own value clamps it to the current `clv_max` and derives the CLV
  // again, as needed after either was changed directly.
  if (member) clv_set(member, member->gauge);
}

void clv_charge(btl_member* member, int n) {
  if (!member) return;
  // The charge value and the dora bonus add up to a percentage of n: 120 + 30 with n = 200 adds
  // 300 points. The fraction is dropped, and a negative result drains the gauge.
  const int64_t power = int64_t(member->member_val[PARA_CHARGE]) + member->work[MEMBER_WORK_DORA_BONUS];
  clv_set(member, int64_t(member->gauge) + power * n / 100);
}
