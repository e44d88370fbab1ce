/*
 * Decides whether a technique can be used now, finds techniques and their owners in a team, and
 * changes the members' sp, gauge and bars. Records are matched to members by ids, so a copied
 * record works as well as the one in the team. waza_use_chk is the full test, covering bars,
 * effect conditions and costs, and it also writes the costs into the record; waza_use_state reads
 * those costs and gives a reason code instead. The selwin functions look up the team, hand and
 * opponent for a record and join both tests. Searches that cover all teams rely on the list
 * waza_team_entry has filled.
 */
#include "techniques/waza_chk.h"

#include <initializer_list>

#include "match/ser_rule.h"
#include "match/seat_lookup.h"
#include "rules/hai_cnt.h"
#include "techniques/waza_cpu.h"

namespace {

constexpr int KIND_LAST_TUMO = 16;

// Holds the stored count to the array size, so loops over a member's techniques cannot run past
// its end.
uint32_t waza_cnt(const btl_member& m) {
  return m.waza_num < uint32_t(MEMBER_WAZA_MAX) ? m.waza_num : MEMBER_WAZA_MAX;
}

// The two spare records are compared whatever waza_num says, as they lie outside the counted list.
bool holds_inst(const btl_member& m, uint32_t inst_id) {
  for (uint32_t j = 0; j < waza_cnt(m); ++j)
    if (m.waza[j].inst_id == inst_id) return true;
  return m.spare[0].inst_id == inst_id || m.spare[1].inst_id == inst_id;
}

bool bar_runs(const btl_member& m) { return m.bar[0] || m.bar[1]; }
// The remainder keeps the shift below the width of the word; a slot_bit of 33 tests bit 1.
bool mask_ok(const waza_rec& w, const btl_member& m) { return (w.mask >> (m.slot_bit % 32)) & 1; }

// Counters and slots are indexed by numbers from copied records.
uint32_t cnt_of(const mjbtlteam* t, int id) { return id >= 0 && id < WAZA_ID_NUM ? t->waza.kouka_cnt[id] : 0; }
// Only the team is checked; n must be a valid slot index, such as the KSLOT constants passed here.
uint32_t slot_of(const mjbtlteam* t, int n) { return t ? t->waza.kouka_slot[n] : 0; }

void req_write(waza_rec* rec) {
  rec->req[REQ_SP] = rec->sp;
  rec->req[REQ_CLV] = rec->clv;
  // The factor 500 / 100 multiplies by five, so gauge 20 at clv 3 costs 300. The product is formed
  // in 64 bits, and only the result is narrowed.
  rec->req[REQ_GAUGE] = uint32_t(uint64_t(rec->gauge) * rec->clv * 500 / 100);
  rec->kouka_lv = 1;
}

bool resources_short(const waza_rec* rec, const btl_member* m) {
  return m->sp < rec->req[REQ_SP] || m->clv < rec->req[REQ_CLV] || m->gauge < rec->req[REQ_GAUGE];
}

// Gathers what the condition tests read. The opponent's team and hand may be null, so tests that
// use them check first; `rec`, `team` and `hand` must be set.
struct use_ctx {
  const waza_rec* rec;
  const mjbtlteam* team;
  seki_rec* hand;
  const mjbtlteam* aite;
  const seki_rec* aite_hand;
  bool dora_off, flag_b, blind;
};

bool aite_riti(const use_ctx& c) { return c.aite_hand && c.aite_hand->riti; }

// Conditions of the effect codes under which the technique cannot be used.
bool code_fails(const use_ctx& c) {
  seki_rec* h = c.hand;
  const bool own39 = slot_of(c.team, KSLOT_SEAL2) != 0;
  switch (c.rec->code) {
    // A missing opponent hand does not fail this code; only an opponent known not to be in riichi
    // does, or the seat's own riichi.
    case 10: return (c.aite_hand && !c.aite_hand->riti) || h->riti;
    case 11: return h->sute_num || !h->writi_ok;
    case 20: return last_tumo_chk(h) == 0;
    case 24: return !h->sute_num || c.blind;
    case 25: case 35: return c.dora_off || c.flag_b;
    case 39: return !h->riti;
    case 63: return c.flag_b || !c.dora_off || c.blind;
    case 69: return aite_riti(c);
    case 71: return aite_riti(c) || h->riti;
    case 72: return h->riti;
    case 73: case 89: return h->naki_num == 0;
    case 77: {
      // True when no discard lies on either side; without an opponent hand only the seat's own
      // discards count.
      const bool none_out = c.aite_hand ? !c.aite_hand->sute_num && !h->sute_num : !h->sute_num;
      return (c.aite && slot_of(c.aite, KSLOT_BLIND)) || c.blind || own39 || none_out;
    }
    case 91: return c.dora_off || c.flag_b || c.blind;
    case 92: return c.blind || !slot_of(c.team, KSLOT_DORA_HIDE);
    case 98: return (c.aite && slot_of(c.aite, KSLOT_BLIND)) || own39;
    case 103: return c.dora_off || c.blind || c.flag_b;
    case 107: {
      const uint8_t n = c.team->waza.put_num, lim = c.team->waza.put_max;
      // The limit applies only when both numbers are nonzero. With put_max 3 the code fails from
      // put_num 3 on, while put_max 0 sets no limit.
      return !h->sute_num || (n && lim && lim <= n);
    }
    case 125: return own39;
    default: return false;
  }
}

bool id_fails(const use_ctx& c) {
  const int id = c.rec->waza_id;
  if ((id == 134 || id == 135 || id == 136) && team_member_num(c.team) < 2) return true;
  // Technique 141 needs something to act on: an entry in list1, or a nonzero counter for at least
  // one of the listed techniques.
  if (id == 141) {
    if (c.hand->list1_num > 0) return false;
    for (int n : {139, 140, 142, 143, 144, 146})
      if (cnt_of(c.team, n)) return false;
    return true;
  }
  return false;
}

// Techniques that belong to the dora group fail while dora is off or the team is blinded. Code 22
// fails in addition once dora_num has reached five.
bool dora_fails(const use_ctx& c) {
  const int k = c.rec->kind, code = c.rec->code;
  const bool dora_tech = k == 11 || k == 13 || k == 22 || code == 21 || code == 22 || code == 76;
  if ((c.dora_off || c.blind) && dora_tech) return true;
  return code == 22 && rk3() && rk3()->dora_num >= 5;
}

// Goes member by member, the counted techniques first and then the spares, so the earliest match
// wins. The third argument tells the test that a record is a spare.
template <class F>
waza_rec* team_waza_scan(mjbtlteam* team, F admits) {
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    for (uint32_t j = 0; j < waza_cnt(m); ++j)
      if (admits(m, m.waza[j], false)) return &m.waza[j];
    for (waza_rec& w : m.spare)
      if (admits(m, w, true)) return &w;
  }
  return nullptr;
}

// Members with a running bar are passed over. Spares skip the mask and pending tests; counted
// techniques need their mask bit, and are refused while pending only if pending_counts is set.
waza_rec* waza_find_by(mjbtlteam* team, int id, bool pending_counts) {
  return team_waza_scan(team, [&](const btl_member& m, const waza_rec& w, bool spare) {
    if (w.waza_id != id || bar_runs(m)) return false;
    return spare || (mask_ok(w, m) && !(pending_counts && w.pending));
  });
}

uint32_t sp_clamp(int64_t v, uint32_t hi) { return uint32_t(v < 0 ? 0 : v > hi ? hi : v); }

}  // namespace

// Team, member and instance ids must all agree. The result points into the team itself, so changes
// made through it reach the real member.
btl_member* waza_mem_get(const waza_rec* rec, mjbtlteam* team) {
  if (!rec || !team || team->team_id != rec->team_id) return nullptr;
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    if (m.member_id == rec->member_id && holds_inst(m, rec->inst_id)) return &m;
  }
  return nullptr;
}

btl_member* waza_mem_get_t(mjbtlteam* team, const waza_rec* rec) { return team ? waza_mem_get(rec, team) : nullptr; }

btl_member* waza_mem_get_all(const waza_rec* rec) {
  for (int i = 0; i < team_list.num && i < CHR_MAX; ++i)
    if (btl_member* m = waza_mem_get(rec, team_list.team[i])) return m;
  return nullptr;
}

btl_member* mem_id_find(uint32_t member_id) {
  for (int i = 0; i < team_list.num && i < CHR_MAX; ++i) {
    mjbtlteam* t = team_list.team[i];
    for (int k = 0; k < team_member_num(t); ++k)
      if (t->member[k].member_id == member_id) return &t->member[k];
  }
  return nullptr;
}

// The order of the tests decides which code is returned: a barred technique that is also too
// expensive reports WAZA_BARRED. Costs are compared with rec->req as it stands; they are not
// worked out here.
int waza_use_state(waza_rec* rec, mjbtlteam* team) {
  const btl_member* m = waza_mem_get(rec, team);
  if (!m) return WAZA_NOT_NOW;
  if (!mask_ok(*rec, *m) || bar_runs(*m)) return WAZA_BARRED;
  if (team->waza.turn_use || team->waza.kouka_slot[KSLOT_TURN_SKIP]) return WAZA_NOT_NOW;
  if (rec->pending) return WAZA_BARRED;
  const uint32_t cnt = cnt_of(team, rec->waza_id);
  // Only counters from 1 to 999 hold the technique back; 0 and values from 1000 on let it through.
  if (cnt >= 1 && cnt <= 999) return WAZA_NOT_NOW;
  if (m->sp < rec->req[REQ_SP] || m->clv < rec->req[REQ_CLV]) return WAZA_SHORT;
  return m->gauge >= rec->req[REQ_GAUGE] ? WAZA_USABLE : WAZA_SHORT;
}

int waza_use_chk(waza_rec* rec, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  if (!rec) return 0;
  const btl_member* m = waza_mem_get(rec, team);
  // Done before the owner is checked, so the record has its costs even when the answer is 0.
  req_write(rec);
  // Without an owner or a hand nothing can be judged; it is not usable.
  if (!m || !hand) return 0;
  // A found owner implies a team, since waza_mem_get gives null without one; that is why team can
  // be read from here on.
  if (team->waza.turn_use || bar_runs(*m) || rec->pending || !mask_ok(*rec, *m)) return 0;
  const rk3_sys* s = rk3();
  const use_ctx c{rec, team, hand, aite, aite_hand, s && s->dora_off, s && s->dora_destroyed,
                  team->waza.kouka_slot[KSLOT_BLIND] != 0};
  if (code_fails(c) || id_fails(c) || dora_fails(c)) return 0;
  return resources_short(rec, m) ? 0 : 1;
}

// r is the number of draws left. With 70 drawable, 68 drawn gives 1 in any case, 67 only while the
// seat holds its drawn tile, and 69 only while it does not. The hand must be in riichi or ready,
// otherwise the answer is 0.
int last_tumo_chk(seki_rec* hand) {
  if (!hand || !rk3()) return 0;
  if (!hand->riti && !tenpai_chk(hand)) return 0;
  const int r = rk3()->drawable - rk3()->drawn;
  const int melds = hand->naki_num < 0 ? 0 : hand->naki_num > 4 ? 4 : hand->naki_num;
  const bool drawn = hand->tehai[13 - 3 * melds] != 0;
  return r == 2 || (r == 1 && !drawn) || (r == 3 && drawn) ? 1 : 0;
}

// Gives 0 when the technique is out of the question in this phase, 1 when it can be used, and 2
// when its state allows it but the full test refuses.
int selwin_waza_chk(int phase, waza_rec* rec) {
  btl_member* m = member_of_waza(rec);
  mjbtlteam* team = m ? team_of_member(m) : nullptr;
  if (!team || !waza_timing_chk(phase, rec, team) || m->bar[1]) return 0;
  if (waza_use_state(rec, mng_team_of_member(m)) != WAZA_USABLE) return 0;
  return selwin_waza_use_chk(rec) ? 1 : 2;
}

// A record without an owner, or a team without a character, gives 0. The opponent's hand is looked
// up here so that callers need only the record.
int selwin_waza_use_chk(waza_rec* rec) {
  btl_member* m = member_of_waza(rec);
  mjbtlteam* team = m ? team_of_member(m) : nullptr;
  mjgamechr* c = chr_of_team(team);
  if (!c) return 0;
  mjbtlteam* aite = aite_team(team);
  return waza_use_chk(rec, team, c->hand, aite, hand_of_team(aite));
}

int team_stop_chk(const mjbtlteam* team) {
  if (!team) return 1;
  // The second slot counts only through its lowest bit, so a value of 2 does not stop the team.
  if (team->waza.kouka_slot[KSLOT_TUMOGIRI] || (team->waza.kouka_slot[KSLOT_TUMOGIRI2] & 1)) return 1;
  const int n = team_member_num(team);
  // One member without a running bar keeps the team going. A team without members falls through
  // and counts as stopped.
  for (int k = 0; k < n; ++k)
    if (!bar_runs(team->member[k])) return 0;
  return 1;
}

// Takes pct percent away, and a negative pct adds: from 50, pct 30 leaves 35 and pct -30 gives 65,
// limited to sp_max. The division drops fractions, so 10 percent of 7 takes nothing.
void member_sp_pct(btl_member* member, int pct) {
  if (!member) return;
  const int64_t sp = member->sp;
  member->sp = sp_clamp(sp - sp * pct / 100, member->sp_max);
}

void member_gauge_pct(btl_member* member, int pct) {
  if (!member) return;
  const int64_t g = member->gauge;
  // The gauge has no maximum of its own here, so it is limited only by what the field can hold.
  member->gauge = sp_clamp(g - g * pct / 100, UINT32_MAX);
}

void team_sp_add(mjbtlteam* team, int n) {
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    // The sum is signed and 64 bits wide, so a negative n larger than the stock ends at 0 instead
    // of wrapping to a huge value.
    m.sp = sp_clamp(int64_t(m.sp) + n, m.sp_max);
  }
}

void team_sp_pct(mjbtlteam* team, int pct) {
  for (int k = 0; k < team_member_num(team); ++k) member_sp_pct(&team->member[k], pct);
}

void team_gauge_pct(mjbtlteam* team, int pct) {
  for (int k = 0; k < team_member_num(team); ++k) member_gauge_pct(&team->member[k], pct);
}

// Only raises the second bar: a member at 3 stays at 3 when n is 2, so a weaker stop cannot
// shorten a stronger one.
void team_stop_set(mjbtlteam* team, uint32_t n) {
  for (int k = 0; k < team_member_num(team); ++k)
    if (team->member[k].bar[1] < n) team->member[k].bar[1] = n;
}

// Passes over pending techniques in the counted list; team_waza_have accepts them. Both ignore
// members with a running bar.
waza_rec* team_waza_find(mjbtlteam* team, int id) { return waza_find_by(team, id, true); }

waza_rec* team_waza_have(mjbtlteam* team, int id) { return waza_find_by(team, id, false); }

// Returns the first counted technique of this kind that passes the full test; spares are not
// searched. The test writes the costs into each record it examines, including those it refuses.
waza_rec* last_tumo_waza_find(mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand) {
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    for (uint32_t j = 0; j < waza_cnt(m); ++j)
      if (m.waza[j].kind == KIND_LAST_TUMO && waza_use_chk(&m.waza[j], team, hand, aite, aite_hand))
        return &m.waza[j];
  }
  return nullptr;
}

// Looks at the id alone, so a barred, masked or pending technique is found too. Spares are not
// searched.
waza_rec* waza_143_find(mjbtlteam* team) {
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    for (uint32_t j = 0; j < waza_cnt(m); ++j)
      if (m.waza[j].waza_id == 143) return &m.waza[j];
  }
  return nullptr;
}

btl_member* team_item_find(mjbtlteam* team, int item) {
  if (item < 0 || item >= CHR_ITEM_FLAGS) return nullptr;
  for (int k = 0; k < team_member_num(team); ++k)
    if (team->member[k].item_flag[item]) return &team->member[k];
  return nullptr;
}

// Technique A is the first choice if its counter is positive and it is usable. B takes over only
// with a strictly larger counter, so equal counters keep A. Once B is ahead it alone decides: with
// A at 3 and B at 5 an unusable B gives null, not A.
waza_rec* cnt_waza_pick(mjbtlteam* team) {
  if (!team) return nullptr;
  uint32_t v = 0;
  waza_rec* pick = nullptr;
  if (int32_t(team->waza.kouka_cnt[WAZA_GRD_A_CNT]) > 0) {
    waza_rec* w = team_waza_find(team, WAZA_GRD_A);
    if (w && waza_use_state(w, team) == WAZA_USABLE) {
      pick = w;
      v = team->waza.kouka_cnt[WAZA_GRD_A_CNT];
    }
  }
  if (team->waza.kouka_cnt[WAZA_GRD_B_CNT] <= v) return pick;
  waza_rec* w = team_waza_find(team, WAZA_GRD_B);
  return w && waza_use_state(w, team) == WAZA_USABLE ? w : nullptr;
}

// Empty places are closed up, so an index in the list is not a seat number: with t1 null, t2 lands
// at index 1. Each hand is stored at the same index as its team.
void waza_team_entry(mjbtlteam* t0, mjbtlteam* t1, mjbtlteam* t2, mjbtlteam* t3, seki_rec* s0, seki_rec* s1,
                     seki_rec* s2, seki_rec* s3) {
  mjbtlteam* t[TEAM_MAX] = {t0, t1, t2, t3};
  seki_rec* s[TEAM_MAX] = {s0, s1, s2, s3};
  team_list = {};
  for (int i = 0; i < TEAM_MAX; ++i) {
    if (!t[i]) continue;
    team_list.team[team_list.num] = t[i];
    team_list.hand[team_list.num] = s[i];
    ++team_list.num;
  }
}

// The order sets the priority: the item on the first member gives 100 ahead of the two counters'
// 200, which in turn come ahead of the item on another member. The slot value is used only when
// none of these apply.
uint32_t team_view_mode(const mjbtlteam* team) {
  if (!team) return 0;
  const int n = team_member_num(team);
  const auto wears = [&](int k) { return team->member[k].item_flag[ITEM_VIEW] != 0; };
  if (n > 0 && wears(0)) return 100;
  if (n > 0 && (team->waza.kouka_cnt[WAZA_VIEW_A] || team->waza.kouka_cnt[WAZA_VIEW_B])) return 200;
  for (int k = 1; k < n; ++k)
    if (wears(k)) return 100;
  return team->waza.kouka_slot[KSLOT_VIEW_MODE];
}

// Takes the largest of the slot and the two counters. A slot that is negative as a signed number
// counts as 0, and the comparison runs in 64 bits so that a large counter is cut to INT32_MAX
// instead of turning negative.
int32_t team_kouka_max(const mjbtlteam* team) {
  if (!team) return 0;
  const int32_t slot = int32_t(team->waza.kouka_slot[KSLOT_DEAL_GUARD]);
  int64_t v = slot < 0 ? 0 : slot;
  for (int id : {WAZA_DEAL_GUARD_A, WAZA_DEAL_GUARD_B})
    if (team->waza.kouka_cnt[id] > v) v = team->waza.kouka_cnt[id];
  return int32_t(v > INT32_MAX ? INT32_MAX : v);
}

namespace {

// 100 halved n times; shifts past the width give 0 as repeated halving would.
int halved(int n) { return n <= 0 ? 100 : n >= 31 ? 0 : 100 >> n; }

}  // namespace

// Averages two halved rates, dropping the fraction. Mode 1 with a = 2 and b = 3 gives (50 + 25) >>
// 1 = 37. Mode 2 starts halving at 4, so a = 1 and b = 4 give (100 + 50) >> 1 = 75. Only b decides
// whether halving applies; below its limit, or in another mode, the rate stays 100.
int waza_rate_halve(int mode, int a, int b) {
  if (a < 0 || b < 0) return 0;
  if (mode == 1 && b > 1) return (halved(a - 1) + halved(b - 1)) >> 1;
  if (mode == 2 && b >= 4) return (halved(a - 3) + halved(b - 3)) >> 1;
  return 100;
}
