/*
 * Runs the technique checks, requests, payment and reactions for the round state in ser_tbl.
 * Checks, requests and reactions hold a road_ctx, so that the rule code they call sees the
 * server's state and teams. A check reports whether candidates exist, and a request then writes
 * the chosen ids into the round state's waza_req_a. Once a technique is pending, waza_act_ctx
 * registers the teams, waza_pay charges its owner, and the guard and reaction checks look for an
 * answer.
 */
#include "match/ser_waza.h"

#include "base/gameflag.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "rules/game_rand.h"
#include "rules/hai_query.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_cpu.h"

namespace {

// The server's round state made current, with its teams registered for the
// technique lookups, for the lifetime of the object.
struct road_ctx {
  bool on;
  road_ctx() : on(ser_tbl && rk3_sys_push(&ser_tbl->sys)) {
    if (on) mng_ctx_set();
  }
  ~road_ctx() {
    if (on) rk3_sys_pop();
  }
  road_ctx(const road_ctx&) = delete;
  road_ctx& operator=(const road_ctx&) = delete;
};

bool two_seats() { return ser_tbl && ser_tbl->mode == 1; }

void req_a_set(int32_t team_id, int32_t member_id, int32_t inst_id) {
  road_ctx c;
  if (!ser_tbl) return;
  int32_t* q = ser_tbl->sys.waza_req_a;
  q[0] = 1;
  q[1] = team_id;
  q[2] = member_id;
  q[3] = inst_id;
}

// Builds the candidates for team against the other team and reduces the count to 1 or 0. Without
// another team, the builder gets null for both that team and its hand.
int candidates(int (*build)(int, mjbtlteam*, seki_rec*, mjbtlteam*, seki_rec*), int phase, mjbtlteam* team) {
  if (!two_seats() || !team) return 0;
  road_ctx c;
  mjbtlteam* aite = mng_aite_team(team);
  return build(phase, team, mng_hand_of_team(team), aite, aite ? mng_hand_of_team(aite) : nullptr) > 0 ? 1 : 0;
}

// Computer waits after a use, by the match difficulty: per id, then team.
void cpu_wait_set(mjbtlteam* team, int id) {
  static const uint32_t per_id[4] = {7, 5, 3, 2};
  static const uint32_t per_team[4] = {4, 3, 2, 1};
  int d = gameflag.buf ? gameflag_i32(GF_DIFFICULTY) : 0;
  if (d < 0 || d > 3) d = d < 0 ? 0 : 3;
  // All three draws happen even for an id outside the table, so the random sequence moves on
  // equally. At difficulty 0 an id waits 7 to 9 and the team 4 or 5; at 3 they wait 2 to 4 and 1
  // or 2.
  const uint32_t a = game_rand() & 1, b = game_rand() & 1, c = game_rand() & 1;
  if (id >= 0 && id < WAZA_ID_NUM) team->waza.cpu_wait[id] = per_id[d] + a + b;
  team->waza.cpu_wait_team = per_team[d] + c;
}

// The values are unsigned, so a plain 3 - 5 would wrap to a huge number; here it gives 0.
uint32_t less_floor0(uint32_t v, uint32_t by) { return v > by ? v - by : 0; }

// 146 and 41 need a positive counter, 140 a nonzero one; 139 none.
waza_rec* found(mjbtlteam* t, int id, bool have) {
  // A counter of 0xFFFFFFFF reads as -1: it passes for 140 but blocks 146 and 41.
  const uint32_t n = t->waza.kouka_cnt[id];
  if (id == 140 ? n == 0 : id != 139 && int32_t(n) <= 0) return nullptr;
  return have ? team_waza_have(t, id) : team_waza_find(t, id);
}

bool in_list1(const mjbtlteam* t, pai last) {
  const seki_rec* h = mng_hand_of_team(t);
  return last && h && h->list1_num > 0 && hai_list1_chk(h, last);
}

pai last_discard() {
  const rk3_sys& s = ser_tbl->sys;
  return s.kawa_num > 0 && s.kawa_num <= KAWA_MAX ? s.kawa[s.kawa_num - 1].hai : pai(0);
}

bool riti_no_dora_block(const mjbtlteam* a) {
  const seki_rec* h = mng_hand_of_team(a);
  return h && h->riti && !ser_tbl->sys.dora_off && !ser_tbl->sys.dora_destroyed;
}

enum hanno_kind { H146, H140, H_RITI, H_RON, H_NAKI };

// The first hit wins, so the order inside each case is the priority. Where 146 is tried it comes
// first, and for any one id the other team is asked before the acting one.
waza_rec* hanno(hanno_kind k) {
  if (!ser_tbl) return nullptr;
  // Cleared before the early returns, so an old reaction does not survive a call that finds none.
  ser_tbl->react_team = 0;
  if (!two_seats()) return nullptr;
  road_ctx c;
  mjbtlteam* a = mng_waza_team();
  mjbtlteam* o = a ? mng_aite_team(a) : nullptr;
  if (!o) return nullptr;
  const pai last = last_discard();
  waza_rec* r = nullptr;
  switch (k) {
    case H146: r = found(o, 146, false); break;
    case H140:
      if (!(r = found(o, 140, true))) r = found(a, 140, true);
      break;
    case H_RITI:
      if (!(r = found(o, 146, false)) && riti_no_dora_block(a))
        if (!(r = found(o, 140, true))) r = found(a, 140, true);
      break;
    case H_RON:
      if (!(r = found(o, 146, false)) && riti_no_dora_block(a))
        if (!(r = found(o, 140, false))) r = found(a, 140, false);
      if (!r && in_list1(o, last)) r = found(o, 139, true);
      if (!r && in_list1(a, last)) r = found(a, 139, true);
      if (!r) r = found(o, 41, false);
      break;
    case H_NAKI: {
      r = found(o, 146, false);
      if (!r && in_list1(o, last)) r = found(o, 139, true);
      if (!r && in_list1(a, last)) r = found(a, 139, true);
      const uint32_t ph = ser_tbl->phase;
      if (!r && ph >= 10 && ph <= 12)
        if (!(r = found(o, 140, true))) r = found(a, 140, true);
      if (!r) r = found(o, 41, false);
      break;
    }
  }
  // Names the acting team even when the record found belongs to the other team.
  if (r) ser_tbl->react_team = a->team_id;
  return r;
}

}  // namespace

int waza_act_ctx() {
  if (!ser_tbl || !mng_waza_get(&ser_tbl->waza_pend.rec)) return 0;
  mng_ctx_set();
  return 1;
}

int waza_pay() {
  if (!ser_tbl) return 0;
  waza_rec* rec = mng_waza_get(&ser_tbl->waza_pend.rec);
  if (!rec) return 0;
  btl_member* owner = mng_member_of_waza(rec);
  mjbtlteam* team = mng_team_of_member(owner);
  if (!owner || !team) return 0;
  const int id = rec->waza_id;
  if (id >= 0 && id < WAZA_ID_NUM) ++team->waza.waza_use[id];
  cpu_wait_set(team, id);
  // A free use skips the cost but still counts as a use and starts the computer waits. With sp 30
  // and a cost of 50, sp ends at 0.
  if (rec->free_flag != 1) {
    owner->sp = less_floor0(owner->sp, rec->req[REQ_SP]);
    owner->gauge = less_floor0(owner->gauge, rec->req[REQ_GAUGE]);
  }
  clv_fix(owner);
  ++rec->use_cnt;
  ++team->waza.turn_use;
  return 1;
}

int algo_make_16(mjbtlteam* team) { return candidates(add_waza, WP_HAIPAI1, team); }
int algo_make_24(mjbtlteam* team) { return candidates(add_waza, WP_HAIPAI2, team); }
int waza_list_chk(mjbtlteam* team, int phase) { return candidates(waza_list, phase, team); }

mjbtlteam* mng_aite_team_hand(seki_rec* hand) {
  mjbtlteam* t = hand ? mng_team_of_player(hand->player_id) : nullptr;
  return t ? mng_aite_team(t) : nullptr;
}

int aite_waza(seki_rec* hand, int phase) { return waza_list_chk(mng_aite_team_hand(hand), phase); }

void waza_req_team(mjbtlteam* team) {
  if (team) req_a_set(int32_t(team->team_id), 0, 0);
}

void waza_req_rec_a(const waza_rec* rec) {
  if (rec) req_a_set(int32_t(rec->team_id), int32_t(rec->member_id), int32_t(rec->inst_id));
}

// The server calls this only right after a check that found candidates.
void waza_req_list_a() {
  if (waza_cand_list.num > 0) waza_req_rec_a(waza_cand_list.cand[0].rec);
}

int grd_waza_chk(mjbtlteam* team) {
  if (!two_seats() || !team || !ser_tbl->waza_pend.in_use) return 0;
  road_ctx c;
  mjbtlteam* aite = mng_aite_team(team);
  return grd_chk_waza(team, mng_hand_of_team(team), aite, aite ? mng_hand_of_team(aite) : nullptr);
}

int grd_waza_chk_cur() {
  if (!two_seats()) return 0;
  mjbtlteam* a = mng_waza_team();
  // The guard is looked for in the team facing the acting one; a missing team gives 0 inside
  // grd_waza_chk.
  return a ? grd_waza_chk(mng_aite_team(a)) : 0;
}

waza_rec* hanno_waza_146() { return hanno(H146); }
waza_rec* hanno_waza_140() { return hanno(H140); }
waza_rec* hanno_waza_riti() { return hanno(H_RITI); }
waza_rec* hanno_waza_ron() { return hanno(H_RON); }
waza_rec* hanno_waza_naki() { return hanno(H_NAKI); }
