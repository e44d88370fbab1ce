#include "match/ser_rule.h"

#include <cstring>

#include "base/log.h"
#include "match/ser_mng.h"
#include "match/match_cli.h"
#include "match/match_drv.h"
#include "match/ser_waza.h"
#include "rules/yamamake.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_upkeep.h"
#include "match/ser_waza.h"
#include "rules/game_rand.h"
#include "rules/hai_seen.h"
#include "rules/kawa.h"
#include "rules/naki.h"
#include "rules/riti.h"
#include "rules/seisan.h"
#include "rules/yama.h"
#include "techniques/jk_rate.h"
#include "techniques/waza_chk.h"

namespace {

constexpr int ITEM_URA = 29;
constexpr int KSLOT_HAIPAI_SKIP = 17;
constexpr int WAZA_HAIPAI_STOP = 178;
constexpr int CODE_HAIPAI_ONLY = 95;

// The server's round state is current (and, unless told, its teams
// registered) for the life of one of these.
struct ser_ctx {
  bool on;
  explicit ser_ctx(bool reg = true) : on(ser_tbl && rk3_sys_push(&ser_tbl->sys)) {
    if (on && reg) mng_ctx_set();
  }
  ~ser_ctx() {
    if (on) rk3_sys_pop();
  }
  ser_ctx(const ser_ctx&) = delete;
  ser_ctx& operator=(const ser_ctx&) = delete;
};

uint32_t team_cnt() { return ser_tbl->team_num < TEAM_MAX ? ser_tbl->team_num : TEAM_MAX; }

seki_rec* hand_at(int pos) {
  rk3_sys& s = ser_tbl->sys;
  if (pos < 0 || pos >= NONE_POS || pos >= SEKI_MAX) return nullptr;
  int r = s.seat_map[pos];
  return r < SEKI_MAX ? &s.seki[r] : nullptr;
}

mjbtlteam* team_of_hand(const seki_rec* h) { return h ? mng_team_of_player(h->player_id) : nullptr; }

void pks_one(mjbtlteam* t, uint32_t stat) {
  mng_pks_all(PKS_IDLE);
  if (t) t->pks = stat;
}

bool family_fits(int s, int f) { return f == s || mng_kind_phase_chk(s, f); }

// A team without a technique in use that has a candidate where the
// deal-time situation asks it: the first technique choice after the deal
// (situation 4, phase 16) or the second (18, phase 24).
bool deal_candidate(mjbtlteam* t, int s) { return (s == 4 || s == 18) && waza_list_chk(t, s == 4 ? 16 : 24); }

// The kind whose indicator shows kind k.
int indicator_of(int k) {
  for (int i = 1; i < PAI_KINDS + 1; ++i)
    if (dora_next_tbl[i] == k) return i;
  return 0;
}

// Candidate kinds of the hidden indicators: the most held first.
int ura_candidates(const seki_rec& w, int out[PAI_KINDS + 1]) {
  int cnt[PAI_KINDS + 1] = {};
  for (int i = 0; i < 14; ++i)
    if (pai_kind(w.tehai[i])) ++cnt[pai_kind(w.tehai[i])];
  for (int m = 0; m < w.naki_num && m < 4; ++m)
    for (pai h : w.naki[m].hai)
      if (pai_kind(h)) ++cnt[pai_kind(h)];
  int n = 0;
  for (int c = 4; c >= 1; --c)
    for (int k = 1; k <= PAI_KINDS; ++k)
      if (cnt[k] == c) out[n++] = k;
  return n;
}

void ura_flags_set() {
  rk3_sys& s = ser_tbl->sys;
  for (int n = 0; n < s.dora_num && n < 5; ++n) s.ura_flag[n] = 1;
}

// The chosen tile when the hand holds it, else the hand's last tile: a tile
// the hand does not hold would be put in the river twice or out of nothing.
pai sute_hai(const seki_rec* h) {
  pai last = 0;
  for (pai p : h->tehai) {
    if (p && p == h->sel_pai) return p;
    if (p) last = p;
  }
  dbg_print("mng_sute: %s has no tile %d, discards %d", h->name, int(h->sel_pai), int(last));
  return last;
}

void win_settle(seki_rec* w) {
  if (!w) return;
  mng_ura_luck(w->position);
  ser_ctx c;
  agari_ten_set();
  agari_ten_move();
}

}  // namespace

void mng_ctx_set() {
  if (!ser_tbl) return;
  mjbtlteam* t[TEAM_MAX] = {};
  seki_rec* h[TEAM_MAX] = {};
  for (uint32_t k = 0; k < team_cnt(); ++k) {
    t[k] = &ser_tbl->team[k];
    h[k] = mng_hand_of_team(t[k]);
  }
  waza_team_entry(t[0], t[1], t[2], t[3], h[0], h[1], h[2], h[3]);
}

void mng_jk_all() {
  ser_ctx c;
  if (!c.on) return;
  for (uint32_t k = 0; k < team_cnt(); ++k) act_jk(&ser_tbl->team[k]);
  yama_shuffle();
}

void mng_kubari() {
  ser_ctx c;
  if (!c.on) return;
  yamamake_loop();
  haipai_deal();
  dora_open();
}

void mng_tumo() {
  ser_ctx c;
  if (c.on && turn_hand()) tumo_set(turn_hand());
}

void mng_turn_upkeep() {
  ser_ctx c;
  seki_rec* h = c.on ? turn_hand() : nullptr;
  if (!h) return;
  waza_turn_upkeep(team_of_hand(h), h);
  h->tumo_ban = 0;
  if (h->list2_turn > 0 && --h->list2_turn == 0) {
    h->list2_num = 0;
    h->list2_hai[0] = 0;
  }
}

int mng_sute() {
  ser_ctx c;
  seki_rec* h = c.on ? turn_hand() : nullptr;
  if (!h) return 0;
  h->sel_pai = sute_hai(h);
  if (!h->sel_pai) return 0;
  int res = 0;
  if (mjbtlteam* t = team_of_hand(h)) {
    dora_charge(t, h->sel_pai);
    res = sute_waza_chk(t, h);
  }
  sute_set(h, h->sel_pai, h->riti_req);
  h->riti_req = 0;
  tehai_sort(h->tehai);
  tehai_sort(h->tehai);
  return res;
}

void mng_turn_next() {
  ser_ctx c(false);
  if (!c.on) return;
  rk3_sys& s = ser_tbl->sys;
  if (s.seats > 0) s.turn = uint8_t((s.turn + 1) % s.seats);
}

int mng_hai_left() { return ser_tbl ? ser_tbl->sys.drawable - ser_tbl->sys.drawn : 0; }

void mng_kyoku_init() {
  ser_ctx c;
  if (!c.on) return;
  kyoku_init();
  for (uint32_t k = 0; k < team_cnt(); ++k) team_reset(&ser_tbl->team[k], mng_hand_of_team(&ser_tbl->team[k]));
}

int mng_turn_end_chk() { return ser_tbl && ser_tbl->sys.bakaze >= 2 ? 1 : 0; }

int mng_ten_end_chk() {
  if (!ser_tbl) return 0;
  const rk3_sys& s = ser_tbl->sys;
  for (int i = 0; i < s.seats && i < SEKI_MAX; ++i)
    if (s.seki[i].ten < 1) return 1;
  return 0;
}

void mng_ryu() {
  ser_ctx c;
  if (c.on) ryu_set();
}

void mng_ryu_end() {
  ser_ctx c;
  if (!c.on) return;
  rk3_sys& s = ser_tbl->sys;
  int result = s.ryu_result;
  ryu_end();
  if (result == 2 && ++s.oya >= s.seats) {
    s.oya = 0;
    ++s.bakaze;
  }
}

int mng_naki_chk() {
  ser_ctx c;
  if (!c.on) return 0;
  naki_opt_all();
  return ser_tbl->sys.opt_num;
}

int mng_chankan_chk() {
  ser_ctx c;
  if (!c.on) return 0;
  chankan_opt_all();
  return ser_tbl->sys.opt_num;
}

void mng_naki_next_set(uint32_t stat) {
  ser_ctx c;
  if (!c.on) return;
  rk3_sys& s = ser_tbl->sys;
  mng_pks_all(PKS_IDLE);
  int i = s.opt_cursor;
  if (i < 0 || i >= s.opt_num || i >= 4 || s.opt_seat[i] >= SEKI_MAX) return;
  seki_rec* h = &s.seki[s.opt_seat[i]];
  if (mjbtlteam* t = team_of_hand(h)) t->pks = stat;
  s.caller = h->position;
}

int mng_naki_next() {
  ser_ctx c;
  if (!c.on) return 1;
  rk3_sys& s = ser_tbl->sys;
  if (s.opt_num <= 0) return 1;
  int i = s.opt_cursor;
  if (i >= 0 && i < 4 && (s.opt_flag[i] & 1) && s.opt_seat[i] < SEKI_MAX && s.seki[s.opt_seat[i]].riti)
    s.seki[s.opt_seat[i]].ron_pass = 1;
  ++s.opt_cursor;
  return s.opt_cursor >= s.opt_num ? 1 : 0;
}

void mng_naki_set() {
  ser_ctx c;
  seki_rec* h = c.on ? naki_hand() : nullptr;
  if (!h) return;
  naki_opt o = h->opt_sel;
  naki_set(h, &o);
  if (mjbtlteam* t = team_of_hand(h)) {
    sp_recover(t);
    naki_charge(t);
  }
}

void mng_rinshan() {
  ser_ctx c;
  seki_rec* h = c.on ? turn_hand() : nullptr;
  if (!h) return;
  if (mjbtlteam* t = team_of_hand(h)) kan_tumi_item(t, h);
  rinsyan_tumo(h);
  naki_kan_clear();
}

void mng_ron_set() {
  if (!ser_tbl) return;
  rk3_sys& s = ser_tbl->sys;
  s.winner = s.caller;
  seki_rec* w = hand_at(s.winner);
  if (!w) return;
  w->ron = 1;
  win_settle(w);
}

void mng_chankan_set() {
  if (!ser_tbl) return;
  seki_rec* w = hand_at(ser_tbl->sys.caller);
  if (w) w->chankan = 1;
  mng_ron_set();
}

void mng_tumo_set() {
  if (!ser_tbl) return;
  rk3_sys& s = ser_tbl->sys;
  s.winner = s.turn;
  win_settle(hand_at(s.winner));
}

void mng_kyoku_next() {
  ser_ctx c;
  if (c.on) kyoku_next();
}

void mng_tehai_sort_all() {
  ser_ctx c;
  if (c.on) tehai_sort_all();
}

void mng_riti_clear() {
  ser_ctx c;
  if (c.on) riti_clear();
}

void mng_rule_flag_set() {
  ser_ctx c;
  if (c.on) ser_tbl->sys.dora_off = 1;
}

void mng_dora_next() {
  ser_ctx c;
  if (c.on) dora_open();
}

void mng_turn_cnt_clear() {
  ser_ctx c;
  if (!c.on) return;
  for (uint32_t k = 0; k < team_cnt(); ++k)
    if (seki_rec* h = mng_hand_of_team(&ser_tbl->team[k])) h->sute_num = 0;
  ser_tbl->sys.kawa_num = 0;
}

int mng_ctx_touch() {
  ser_ctx c;
  return 0;
}

void mng_ctx_touch2() { ser_ctx c; }

void mng_ctx_nop() { ser_ctx c(false); }

void mng_ura_luck(int pos) {
  ser_ctx c;
  seki_rec* w = c.on ? hand_at(pos) : nullptr;
  if (!w) return;
  rk3_sys& s = ser_tbl->sys;
  mjbtlteam* t = w->seat < TEAM_MAX ? &ser_tbl->team[w->seat] : nullptr;
  int cand[PAI_KINDS + 1];
  const int n_cand = ura_candidates(*w, cand);
  ura_flags_set();
  int chance = 0;
  for (int m = 0; t && m < team_member_num(t); ++m)
    if (t->member[m].item_flag[ITEM_URA]) chance = 50;
  if (t) chance += t->waza.jk_rate[JK_URA];
  int next = 0;
  for (int n = 0; n < s.dora_num && n < 5; ++n) {
    pai found = 0;
    while (!found && next < n_cand) found = yama_hai_free(indicator_of(cand[next++]));
    const int roll = game_rand() % 100;
    if (roll < chance && found) {
      const pai ura = s.yama[(s.dora_pos + 137 + 2 * n) % YAMA_CELLS].hai;
      yama_swap(found, ura);
    }
    chance /= 2;
  }
  ura_flags_set();
}

void mng_pks_all(uint32_t pks) {
  if (!ser_tbl) return;
  for (uint32_t k = 0; k < team_cnt(); ++k) ser_tbl->team[k].pks = pks;
}

void mng_sta_single(uint32_t stat) {
  if (!ser_tbl) return;
  seki_rec* h = hand_at(ser_tbl->sys.turn);
  dbg_print("single %s %d", h ? h->name : "-", int(stat));
  pks_one(h && h->seat < team_cnt() ? &ser_tbl->team[h->seat] : nullptr, stat);
}

// The winner's own team, found through the seat map: the position alone names
// another team when positions and record indexes differ.
void mng_sta_agari(uint32_t stat) {
  if (ser_tbl) pks_one(team_of_hand(hand_at(ser_tbl->sys.winner)), stat);
}

void mng_waza(uint32_t stat) {
  mjbtlteam* t = mng_waza_team();
  dbg_print("mng_waza %x %d", t ? t->team_id : 0u, int(stat));
  if (ser_tbl) pks_one(t, stat);
}

void mng_rev_waza(uint32_t stat) {
  mjbtlteam* t = mng_rev_team();
  dbg_print("mng_rev waza %x %d", t ? t->team_id : 0u, int(stat));
  if (ser_tbl) pks_one(t, stat);
}

mjbtlteam* mng_team_of_id(uint32_t team_id) {
  for (uint32_t k = 0; ser_tbl && k < team_cnt(); ++k)
    if (ser_tbl->team[k].team_id == team_id) return &ser_tbl->team[k];
  return nullptr;
}

mjbtlteam* mng_team_of_player(int32_t player_id) {
  for (uint32_t k = 0; ser_tbl && k < team_cnt(); ++k)
    if (int32_t(ser_tbl->team[k].player_id) == player_id) return &ser_tbl->team[k];
  return nullptr;
}

mjbtlteam* mng_waza_team() {
  return ser_tbl && ser_tbl->sys.waza_req_a[0] ? mng_team_of_id(uint32_t(ser_tbl->sys.waza_req_a[1])) : nullptr;
}

mjbtlteam* mng_rev_team() {
  return ser_tbl && ser_tbl->sys.waza_req_b[0] ? mng_team_of_id(uint32_t(ser_tbl->sys.waza_req_b[1])) : nullptr;
}

mjbtlteam* mng_sute_team() {
  return ser_tbl && ser_tbl->sys.waza_ref2[0] ? mng_team_of_id(uint32_t(ser_tbl->sys.waza_ref2[1])) : nullptr;
}

btl_member* mng_member_of_waza(const waza_rec* rec) {
  for (uint32_t k = 0; rec && ser_tbl && k < team_cnt(); ++k) {
    mjbtlteam& t = ser_tbl->team[k];
    for (int m = 0; m < team_member_num(&t); ++m) {
      btl_member& b = t.member[m];
      for (const waza_rec& w : b.waza)
        if (w.inst_id && w.inst_id == rec->inst_id) return &b;
      for (const waza_rec& w : b.spare)
        if (w.inst_id && w.inst_id == rec->inst_id) return &b;
    }
  }
  return nullptr;
}

waza_rec* mng_waza_get(const waza_rec* rec) {
  btl_member* b = mng_member_of_waza(rec);
  if (!b) return nullptr;
  for (waza_rec& w : b->waza)
    if (w.inst_id == rec->inst_id) return &w;
  for (waza_rec& w : b->spare)
    if (w.inst_id == rec->inst_id) return &w;
  return nullptr;
}

mjbtlteam* mng_team_of_member(const btl_member* member) {
  for (uint32_t k = 0; member && ser_tbl && k < team_cnt(); ++k)
    for (int m = 0; m < team_member_num(&ser_tbl->team[k]); ++m)
      if (&ser_tbl->team[k].member[m] == member || ser_tbl->team[k].member[m].member_id == member->member_id)
        return &ser_tbl->team[k];
  return nullptr;
}

int mng_turn_waza_code() {
  mjbtlteam* t = mng_team_turn();
  int code = t && t->waza.use.in_use ? t->waza.use.rec.code : 0;
  if (t) dbg_print("wmj %s %d %d", t->name, int(t->waza.use.in_use), code);
  return code;
}

seki_rec* mng_hand_of_team(const mjbtlteam* team) {
  if (!ser_tbl || !team || team->seat < 0 || team->seat >= SEKI_MAX) return nullptr;
  return &ser_tbl->sys.seki[team->seat];
}

mjbtlteam* mng_aite_team(const mjbtlteam* team) {
  for (uint32_t k = 0; team && ser_tbl && k < team_cnt(); ++k)
    if (ser_tbl->team[k].team_id != team->team_id) return &ser_tbl->team[k];
  return nullptr;
}

seki_rec* mng_hand_turn() { return ser_tbl ? hand_at(ser_tbl->sys.turn) : nullptr; }
seki_rec* mng_hand_naki() { return ser_tbl ? hand_at(ser_tbl->sys.caller) : nullptr; }
seki_rec* mng_hand_agari() { return ser_tbl ? hand_at(ser_tbl->sys.winner) : nullptr; }
mjbtlteam* mng_team_turn() { return team_of_hand(mng_hand_turn()); }
mjbtlteam* mng_team_naki() { return team_of_hand(mng_hand_naki()); }
mjbtlteam* mng_team_agari() { return team_of_hand(mng_hand_agari()); }

int mng_kind_phase_chk(int s, int f) {
  switch (s) {
    case 2: return f == 1 || f == 3 || f == 4 || f == 5 || f == 12 || f == 17;
    case 3: return f == 1 || f == 2 || f == 3 || f == 12;
    case 4: return f == 17;
    case 6: return f == 1 || f == 7 || f == 12 || f == 13 || f == 14;
    case 8: return f == 1;
    case 18: return f == 18;
    default: return 0;
  }
}

uint32_t mng_waza_exist_chk(int s) {
  for (uint32_t k = 0; ser_tbl && k < team_cnt(); ++k) {
    mjbtlteam* t = &ser_tbl->team[k];
    if (t->waza.use.in_use) {
      if (family_fits(s, waza_timing_get(t->waza.use.rec.code)) && waza_use_state(&t->waza.use.rec, t) == 1) return t->team_id;
    } else if (deal_candidate(t, s)) {
      return t->team_id;
    }
  }
  return 0;
}

void abi_sys_set(mjbtlteam* team) {
  ser_ctx c;
  if (!c.on || !team) return;
  const waza_rec& r = team->waza.use.rec;
  int32_t* q = ser_tbl->sys.waza_req_a;
  q[0] = 1;
  q[1] = int32_t(team->team_id);
  q[2] = int32_t(r.member_id);
  q[3] = int32_t(r.inst_id);
  ser_tbl->waza_pend = team->waza.use;
  dbg_print("!!abi_sys_set %x %x", team->team_id, r.inst_id);
}

void ser_kyoku_first(int a, int b) {
  if (!ser_tbl) return;
  rk3_sys_init(int(ser_tbl->mode));
  rk3_sys* s = rk3();
  if (!s) return;
  for (uint32_t k = 0; k < team_cnt() && s->seats_reg < SEKI_MAX; ++k) {
    mjbtlteam& t = ser_tbl->team[k];
    if (ser_tbl->team_slot[k]) t.player_id = ser_tbl->team_slot[k]->slot_id;
    seki_rec& r = s->seki[s->seats_reg];
    r.player_id = int32_t(t.player_id);
    static_assert(sizeof r.name > sizeof t.name);
    std::memcpy(r.name, t.name, sizeof t.name);
    r.name[sizeof t.name] = 0;
    r.ten_start = r.ten = t.ten;
    r.seat = s->seats_reg;
    ++s->seats_reg;
  }
  seki_set(a, b);
  std::memcpy(&ser_tbl->sys, s, sizeof *s);
  for (uint32_t k = 0; k < team_cnt(); ++k)
    if (ser_slot* sl = ser_tbl->team_slot[k]) slot_sta_set(&sl->addr, CON_FULL);
}

namespace {

void hai_list_add(int t) {
  if (ser_tbl->hai_waza_num < TEAM_MAX) ser_tbl->hai_waza_team[ser_tbl->hai_waza_num++] = t;
}

// A team that loses the deal-time turn to another's exclusive technique.
void hai_waza_skip(mjbtlteam* t) {
  dbg_print("##skip_team  %d %d %s", t->seat, int(t->waza.use.rec.code), t->name);
  t->waza.use = {};
  t->waza.mes = {};
  t->waza.use2_flag = 0;
  t->waza.kouka_slot[KSLOT_HAIPAI_SKIP] = 1;
}

int luck_draw(const mjbtlteam& t) {
  const int h = t.waza.jk_rate[JK_HAIPAI] / 2;
  return h > 0 ? int(game_rand() % h) + h : 0;
}

}  // namespace

int haipai_team(int s) {
  if (!ser_tbl) return 0;
  ser_tbl->hai_waza_idx = 0;
  ser_tbl->hai_waza_num = 0;
  for (int32_t& e : ser_tbl->hai_waza_team) e = 0;
  int f_team = -1;
  for (uint32_t k = 0; k < team_cnt(); ++k) {
    mjbtlteam& t = ser_tbl->team[k];
    if (!t.waza.use.in_use || t.waza.use.rec.code != CODE_HAIPAI_ONLY) continue;
    if (family_fits(s, waza_timing_get(t.waza.use.rec.code)) && waza_use_state(&t.waza.use.rec, &t) == 1 && f_team < 0) {
      f_team = int(k);
      dbg_print("##haipai_team  %s %d : %d %d", t.name, int(k), s, int(t.waza.use.rec.code));
    }
  }
  int p_team = -1;
  for (uint32_t k = 0; k < team_cnt(); ++k) {
    mjbtlteam& t = ser_tbl->team[k];
    const int kt = int(k);
    if (!t.waza.use.in_use) {
      const waza_rec& r = t.waza.use.rec;
      if (r.waza_id != WAZA_HAIPAI_STOP && r.code != CODE_HAIPAI_ONLY && deal_candidate(&t, s))
        hai_list_add(kt);
    } else if (f_team < 0 || f_team == kt) {
      if (t.waza.use.rec.code == CODE_HAIPAI_ONLY) p_team = kt;
      if (family_fits(s, waza_timing_get(t.waza.use.rec.code)) && waza_use_state(&t.waza.use.rec, &t) == 1) {
        dbg_print(">>wazaset_haipai_pos a:%d : %d : %s %d", kt, s, t.name, int(t.waza.use.rec.code));
        hai_list_add(kt);
      }
    } else {
      hai_waza_skip(&t);
    }
  }
  int32_t* e = ser_tbl->hai_waza_team;
  if (ser_tbl->hai_waza_num >= 2 && team_cnt() >= 2) {
    const int a = luck_draw(ser_tbl->team[0]);
    const int b = luck_draw(ser_tbl->team[1]);
    if (a < b) e[0] = 1, e[1] = 0;
  }
  if (p_team == 0) e[0] = 0, e[1] = 1;
  if (p_team == 1) e[0] = 1, e[1] = 0;
  return ser_tbl->hai_waza_num;
}
