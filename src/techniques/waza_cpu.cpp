/*
 * Builds the global list of techniques a team may use at a decision point and picks one of them
 * for the computer. waza_list and add_waza store the phase, teams and hands and fill the list;
 * chk_waza reads both back, so a build has to come before it. Conditions, waiting times and a
 * percent roll then decide on each entry in order of pri. cpu_waza_phase joins these steps and
 * passes the chosen record to cc_set_waza.
 */
#include "techniques/waza_cpu.h"

#include <initializer_list>

#include "base/gameflag.h"
#include "match/ser_rule.h"
#include "match/seat_lookup.h"
#include "rules/game_rand.h"
#include "rules/riti.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_set.h"

// One list serves every team, so a new build replaces the last result. The rec pointers lead into
// the members' own technique records.
waza_cand_list_rec waza_cand_list;

namespace {

constexpr int PRI_LEVELS = 20;

// Timing groups admitted at each decision point, as a bit per group.
uint32_t phase_groups(int phase) {
  auto bits = [](std::initializer_list<int> g) {
    uint32_t m = 0;
    for (int x : g) m |= 1u << x;
    return m;
  };
  switch (phase) {
    case WP_HAIPAI: return bits({1, 2, 3, 4, 5, 17});
    case WP_SUTE: return bits({1, 6, 7, 12, 13, 14});
    case WP_SEL3: return bits({1, 8, 13, 14});
    case WP_RITI: return bits({7});
    case WP_GRD_RON: return bits({9, 15});
    case WP_GRD_NAKI: return bits({10, 15});
    case WP_HAIPAI1: return bits({4, 17});
    case WP_SEL17: return bits({5});
    case WP_SEL19: return bits({14});
    case WP_GRD_TUMO: return bits({16});
    case WP_GRD_RITI: return bits({19});
    case WP_HAIPAI2: return bits({18});
    default: return 0;
  }
}

bool guard_phase(int phase) {
  return phase == WP_GRD_RON || phase == WP_GRD_NAKI || phase == WP_GRD_TUMO || phase == WP_GRD_RITI;
}

void ctx_store(int phase, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  waza_cand_list.phase = phase;
  waza_cand_list.team = team;
  waza_cand_list.hand = hand;
  waza_cand_list.aite = aite;
  waza_cand_list.aite_hand = aite_hand;
}

int32_t cand_rate(const waza_rec& w, const seki_rec* hand, const seki_rec* aite_hand) {
  // The rate is not clamped: 60 with a bonus of 50 against an opponent in riichi gives 110, which
  // passes every roll.
  int64_t r = hand && hand->riti ? int32_t(w.cpu_rate_riti) : int32_t(w.cpu_rate);
  if (aite_hand && aite_hand->riti) r += int32_t(w.cpu_rate_bonus);
  return int32_t(r);
}

void cand_add(waza_rec* w, btl_member* m, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  if (waza_cand_list.num >= WAZA_CAND_MAX) return;
  waza_cand& c = waza_cand_list.cand[waza_cand_list.num++];
  // A cpu_pri of 10 becomes 0 and is tried first, 1 becomes 9; one above 10 turns negative and is
  // not reached by chk_pass.
  c = {1, 10 - int32_t(w->cpu_pri), cand_rate(*w, hand, aite_hand), w, m, team, hand, aite, aite_hand};
}

// Builds the list; `full` adds the bar-counter and server-copy tests.
int list_build(int phase, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand, bool full) {
  waza_cand_list.num = 0;
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    const uint32_t n = m.waza_num < uint32_t(MEMBER_WAZA_MAX) ? m.waza_num : MEMBER_WAZA_MAX;
    for (uint32_t j = 0; j < n; ++j) {
      waza_rec* w = &m.waza[j];
      if (full && (m.bar[1] || waza_use_state(w, mng_team_of_member(&m)) != WAZA_USABLE)) continue;
      if (!waza_timing_chk(phase, w, team) || !waza_use_chk(w, team, hand, aite, aite_hand)) continue;
      // waza_use_chk has just rewritten the requirement copies that waza_use_state compares, so
      // this state must be asked after it.
      if (waza_use_state(w, team) == WAZA_USABLE) cand_add(w, &m, team, hand, aite, aite_hand);
    }
  }
  return waza_cand_list.num;
}

// The computer's waiting times: may the entry go on to its roll?
bool wait_passes(const waza_cand_list_rec& l, const waza_rec& w) {
  const int p = l.phase;
  bool per_id = p <= 11;
  // While cpu_wait_team is set, phase 2 admits only riichi techniques, and those still face their
  // own wait. Phases 12 to 18, 22 and 23 ignore both waits, and WP_HAIPAI looks only at the
  // technique's own.
  if (l.team && l.team->waza.cpu_wait_team) {
    if (p == WP_HAIPAI) {
      per_id = true;
    } else if ((p >= 12 && p <= 18) || p == 22 || p == 23) {
      per_id = false;
    } else if (w.kind != WAZA_KIND_RITI) {
      return false;
    }
  }
  if (!per_id) return true;
  const int id = w.waza_id;
  return !(l.team && id >= 0 && id < WAZA_ID_NUM && l.team->waza.cpu_wait[id]);
}

// One pass over the priorities; sets *rolled when any entry was rolled.
waza_rec* chk_pass(bool second, bool* rolled) {
  const waza_cand_list_rec& l = waza_cand_list;
  const int n = l.num;
  for (int p = 0; p < PRI_LEVELS; ++p) {
    // n must be above 0, which chk_waza checks first. The random start varies the order among
    // entries of equal pri: n 3 and start 1 give 2, 0, 1.
    const int start = game_rand() % n;
    for (int v = 0, i = (start + 1) % n; v < n; ++v, i = (i + 1) % n) {
      const waza_cand& c = l.cand[i];
      if (c.pri != p || !cpu_waza_jouken(c.rec, l.team, l.hand, l.aite, l.aite_hand)) continue;
      if (!wait_passes(l, *c.rec)) continue;
      int r = game_rand() % 100;
      // With r at 0 a rate above 0 wins, while 0 or less still fails.
      if (second) r = 0;
      if (r < c.rate) return c.rec;
      *rolled = true;
    }
  }
  return nullptr;
}

}  // namespace

int waza_timing_chk(int phase, const waza_rec* rec, mjbtlteam* team) {
  if (!rec) return 0;
  const int g = waza_timing_get(rec->code);
  if (g >= 0 && g < 32 && ((phase_groups(phase) >> g) & 1)) return 1;
  // The two counter-opened guards can be admitted outside their timing group, but only at a guard
  // decision and while cnt_waza_pick finds a record.
  if (!guard_phase(phase) || !team || (rec->waza_id != WAZA_GRD_A && rec->waza_id != WAZA_GRD_B)) return 0;
  return cnt_waza_pick(team) ? 1 : 0;
}

int waza_list(int phase, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  ctx_store(phase, team, hand, aite, aite_hand);
  const bool guard = guard_phase(phase) || phase == WP_GRD_KAN || phase == WP_OPEN;
  if (guard && team && team->waza.use.in_use) return 0;
  return list_build(phase, team, hand, aite, aite_hand, true);
}

int add_waza(int phase, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  ctx_store(phase, team, hand, aite, aite_hand);
  return list_build(phase, team, hand, aite, aite_hand, false);
}

int grd_chk_waza(mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  waza_cand_list.num = 0;
  if (team && team->waza.use.in_use) return 0;
  waza_list(WP_OPEN, team, hand, aite, aite_hand);
  return 0;
}

waza_rec* chk_waza() {
  if (waza_cand_list.num <= 0) return nullptr;
  const int p = waza_cand_list.phase;
  // At these phases a failed roll in the first pass leads to a second, which takes the first entry
  // that meets its conditions and waits with a rate above 0. If no roll failed, chance held
  // nothing back and there is no repeat.
  const bool two_pass = p == WP_HAIPAI || p == WP_RITI || p == WP_HAIPAI1 || p == WP_SEL17;
  for (int pass = 0; pass < 2; ++pass) {
    bool rolled = false;
    if (waza_rec* w = chk_pass(pass == 1, &rolled)) return w;
    if (!rolled || !two_pass) return nullptr;
  }
  return nullptr;
}

int cpu_waza_phase(mjbtlteam* team, int phase) {
  if (!team || !rk3() || rk3()->mode == 2) return 0;
  mjbtlteam* aite = aite_team(team);
  waza_list(phase, team, hand_of_team(team), aite, hand_of_team(aite));
  waza_rec* w = chk_waza();
  if (!w) return 0;
  mjbtlteam* owner_team = team_of_member(member_of_waza(w));
  if (!owner_team) return 0;
  cc_set_waza(w, owner_team, nullptr, 0);
  return 1;
}
