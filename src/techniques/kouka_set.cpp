/*
 * Carries a pending technique from lookup to cleanup on the match server's state. app_open fills
 * the shared kouka_now from the pending record, waza_kouka_set writes a default text and runs the
 * family and code parts, and app_tail then applies what they flagged and publishes the message.
 * The miss path publishes a message and clears the technique without running the parts, and the
 * opponent marks only set one field on the opposing seat. Counters and slots on the team carry
 * lasting effects beyond the call.
 */
#include "techniques/kouka_set.h"

#include <cstring>

#include "base/log.h"
#include "match/ser_rule.h"
#include "match/ser_mng.h"
#include "techniques/jk_rate.h"
#include "techniques/kouka.h"
#include "techniques/waza_chk.h"

// The one working record, refilled by each entry point, so its pointers and text hold only until
// the next call and the entry points must not be nested.
kouka_app kouka_now;

// Clamps on reading, so callers need no range checks: KP_TUMO stored as 250 reads as 100, a
// negative value as 0, and an index outside the table as 0. W itself must not be null.
int32_t kouka_para(const waza_rec* w, int i) {
  if (i < 0 || i >= WAZA_PARA_NUM) return 0;
  const int32_t v = w->para[i];
  int32_t hi = 9999;  // amounts: SP, points, yaku codes
  switch (i) {
    case KP_TUMO: case KP_RITI1: case KP_URA: case KP_TENPAI:
    case KP_CHANCE: case KP_GAUGE_PCT: case KP_SP_PCT: hi = 100; break;  // percentages
    case KP_DORA: hi = 10; break;                                       // indicators per level
    case KP_TURNS: case KP_STOP: case KP_POISON: hi = int32_t(KOUKA_HAND); break;  // draws; 200 is one hand
    case KP_ONE: hi = 1; break;
    default: break;
  }
  return v < 0 ? 0 : v > hi ? hi : v;
}

namespace {

// Technique ids with follow-ups of their own.
enum : int {
  WAZA_DOUBLE = 57,
  WAZA_TEN_KAIFUKU = 102,
  WAZA_SUTE_GUARD = 108,
  WAZA_SUTE_GUARD_END = 112,
  WAZA_RITI_BAN = 199,
};
inline constexpr int KOUKA_CODE_FREE_SEL = 19;

// W, M, T, H, O, OH and OM of the server's pending technique; false when
// nothing is pending.
bool app_open(kouka_app& a) {
  // Zeroing first also resets the bonus and penalty flags and the text, so nothing leaks in from
  // the previous technique.
  std::memset(&a, 0, sizeof a);
  if (!ser_tbl || !ser_tbl->waza_pend.in_use) return false;
  a.w = mng_waza_get(&ser_tbl->waza_pend.rec);
  a.m = mng_member_of_waza(a.w);
  a.t = mng_team_of_member(a.m);
  if (!a.w || !a.m || !a.t) return false;
  a.h = mng_hand_of_team(a.t);
  a.o = mng_aite_team(a.t);
  a.oh = mng_hand_of_team(a.o);
  // H, O, OH and OM may stay null after a successful open; only W, M and T are guaranteed.
  a.om = team_member_num(a.o) ? &a.o->member[0] : nullptr;
  a.lv = a.w->kouka_lv < 1 ? 1 : a.w->kouka_lv > 10 ? 10 : a.w->kouka_lv;
  return true;
}

uint32_t& cnt(mjbtlteam* t, int id) { return t->waza.kouka_cnt[id]; }

void list1_clear(seki_rec* s) {
  if (!s) return;
  s->list1_num = 0;
  s->list1_hai[0] = 0;
}

void list2_clear(seki_rec* s) {
  if (!s) return;
  s->list2_num = s->list2_turn = 0;
  s->list2_hai[0] = 0;
}

// Points recovery up to the seat's starting points.
void ten_kaifuku(kouka_app& a) {
  if (!a.h) return;
  const int64_t ref = a.h->ten_start;
  const int64_t v = int64_t(kouka_para(a, KP_AMOUNT)) * ref / 100;
  // Rounds up to the next hundred: 5 percent of 25000 is 1250, which becomes 1300. A seat at 24000
  // then stops at 25000, its starting points.
  const int64_t r = (v + 99) / 100 * 100;
  if (a.h->ten >= ref || r <= 0) {
    kouka_text_none(a);
    return;
  }
  const int64_t ten = a.h->ten + r;
  a.h->ten = int32_t(ten < ref ? ten : ref);
  kouka_text_set(a, "%sは点数を回復させた！！", a.m->name);
}

// Step 7: follow-ups that change the text or the opponent's bans.
void waza_follow(kouka_app& a) {
  switch (a.w->waza_id) {
    case WAZA_TEN_KAIFUKU: ten_kaifuku(a); break;
    case WAZA_BOMB_DISARM:
      // The append helpers add to what is there, so the default text has to be emptied first.
      a.text[0] = 0;
      kouka_name_cat(a.text, a.m->name);
      kouka_text_cat(a.text, "は");
      kouka_text_cat(a.text, "爆弾を解除した！！");
      break;
    case WAZA_RITI_BAN:
      if (a.oh) a.oh->bans[BAN_RITI] = 1;
      if (a.o) a.o->waza.kouka_slot[KSLOT_RITI] = KOUKA_HAND;
      cnt(a.t, WAZA_RITI_BAN) = KOUKA_HAND;
      break;
    default: break;
  }
}

// The discard guards end one another.
void sute_guard_end(kouka_app& a) {
  cnt(a.t, WAZA_SUTE_GUARD_END) = 0;
  list2_clear(a.oh);
}

// The bombs end one another; the disarm ends them all but the rewind.
void bomb_end(kouka_app& a) {
  // The disarm zeroes 139 to 146 except 145, its own counter included. Any other bomb keeps only
  // its own counter: 143 zeroes 139 to 142 and 144 to 146. The user's first list is dropped too,
  // unless the bomb is 139.
  const int id = a.w->waza_id;
  if (id == WAZA_BOMB_DISARM) {
    for (int i = WAZA_BOMB_FIRST; i <= WAZA_BOMB_LAST; ++i)
      if (i != WAZA_BOMB_SPARED) cnt(a.t, i) = 0;
    list1_clear(a.h);
    return;
  }
  if (id != WAZA_BOMB_FIRST) list1_clear(a.h);
  for (int i = WAZA_BOMB_FIRST; i <= WAZA_BOMB_LAST; ++i)
    if (i != id) cnt(a.t, i) = 0;
  cnt(a.t, WAZA_BOMB_DISARM) = 0;
}

// Step 11: the technique-id switch.
void waza_switch(kouka_app& a) {
  const int id = a.w->waza_id;
  if (id == WAZA_DOUBLE) {
    cnt(a.t, WAZA_DOUBLE) = KOUKA_HAND;
    a.t->waza.kouka_slot[KSLOT_DOUBLE] = KOUKA_HAND;
    if (a.oh) a.oh->double_ten = 1;
  } else if (id == WAZA_SUTE_GUARD_END) {
    // Unlike the ids below, this one keeps its own counter and the opponent's second list.
    cnt(a.t, WAZA_SUTE_GUARD) = 0;
  } else if (id == 109 || id == 110 || id == 111 || id == 113) {
    cnt(a.t, WAZA_SUTE_GUARD) = 0;
    sute_guard_end(a);
  } else if (id == WAZA_SUTE_GUARD) {
    sute_guard_end(a);
  } else if (id >= WAZA_BOMB_FIRST && id <= WAZA_BOMB_LAST) {
    bomb_end(a);
  }
}

// Steps 6 to 12 of the application.
void app_tail(kouka_app& a) {
  // Order matters here: waza_follow may replace the text, so it precedes kouka_mes_put, and the
  // pending technique is cleared last because the steps before it still read W.
  if (a.penalty) kouka_penalty_apply(a.w, a.o);
  waza_follow(a);
  team_waza_blk& tw = a.t->waza;
  // Adds the amount only if free_sel still equals the value saved before the parts ran, so a part
  // that already changed it is not followed by a second addition.
  if (a.w->code == KOUKA_CODE_FREE_SEL && tw.free_sel == a.free_sel0) tw.free_sel += uint32_t(kouka_para(a, KP_AMOUNT));
  tw.mes.disp_val = tw.work.disp_val;
  kouka_mes_put(a);
  mng_ctx_set();
  if (a.bonus) kouka_bonus_add(a.t, a.w, a.lv);
  waza_switch(a);
  kouka_use_clear(a.t);
}

// The opponent marks: the seat of the first server team other than T.
int opp_mark(int32_t seki_rec::*field, int32_t v) {
  // Leaves the pending technique in place, and answers 1 even when there is no opposing seat to
  // mark.
  kouka_app& a = kouka_now;
  if (!app_open(a)) return 0;
  if (a.oh) a.oh->*field = v;
  return 1;
}

}  // namespace

void kouka_mes_open(mjbtlteam* t, uint32_t kind) {
  std::memset(&t->waza.mes, 0, sizeof t->waza.mes);
  t->waza.mes.present = 1;
  t->waza.mes.kind = kind;
}

void kouka_use_clear(mjbtlteam* t) {
  if (ser_tbl) std::memset(&ser_tbl->waza_pend, 0, sizeof ser_tbl->waza_pend);
  if (t) std::memset(&t->waza.use, 0, sizeof t->waza.use);
}

void kouka_bonus_add(mjbtlteam* t, const waza_rec* w, int32_t lv) {
  if (!t || !w) return;
  int32_t* b = t->waza.jk_bonus;
  // Adds to bonuses already held: 5 percent at level 3 puts 15 on top. act_jk comes after all four
  // sums so that it sees the new totals.
  b[JK_TENPAI] += kouka_para(w, KP_TENPAI) * lv;
  b[JK_RITI1] += kouka_para(w, KP_RITI1) * lv;
  b[JK_TUMO] += kouka_para(w, KP_TUMO) * lv;
  b[JK_URA] += kouka_para(w, KP_URA) * lv;
  act_jk(t);
}

void kouka_penalty_apply(const waza_rec* w, mjbtlteam* x) {
  if (!w || !x) return;
  // Read clamped like every other reader: a negative cut would heal the
  // opponent and a huge stop would outlast the match.
  const int32_t gauge_pct = kouka_para(w, KP_GAUGE_PCT), sp_pct = kouka_para(w, KP_SP_PCT);
  const int32_t sp = kouka_para(w, KP_SP), stop = kouka_para(w, KP_STOP);
  if (!kouka_para(w, KP_ONE)) {
    team_gauge_pct(x, gauge_pct);
    team_sp_pct(x, sp_pct);
    team_sp_add(x, -sp);
    team_stop_set(x, uint32_t(stop));
    return;
  }
  if (!team_member_num(x)) return;
  btl_member& m = x->member[0];
  if (gauge_pct) member_gauge_pct(&m, gauge_pct);
  if (sp_pct) member_sp_pct(&m, sp_pct);
  if (sp) {
    // Signed 64-bit arithmetic keeps the unsigned SP from wrapping: 300 less 500 gives 0 instead
    // of a huge value.
    const int64_t left = int64_t(m.sp) - sp;
    m.sp = uint32_t(left < 0 ? 0 : left > m.sp_max ? m.sp_max : left);
  }
  // A stop is only ever raised: with 8 still to run, a new stop of 5 changes nothing.
  if (m.bar[1] < uint32_t(stop)) m.bar[1] = uint32_t(stop);
}

int waza_kouka_set() {
  kouka_app& a = kouka_now;
  if (!app_open(a)) return 0;
  dbg_print("#waza_kouka_on %s %s", a.m->name, a.w->name);
  kouka_mes_open(a.t, KMES_APPLIED);
  kouka_text_set(a, "%sはCR%sをつかって、CR%s達にＸＸの効果！！", a.m->name, a.w->name, a.o ? a.o->name : "");
  // Must be saved before the parts run, since app_tail compares against it.
  a.free_sel0 = a.t->waza.free_sel;
  a.t->waza.str_kouka = a.t->waza.work.str[KSTR_KOUKA];
  kouka_kind_part(a);
  kouka_code_part(a);
  app_tail(a);
  return 1;
}

int waza_kouka_miss() {
  kouka_app& a = kouka_now;
  if (!app_open(a)) return 0;
  dbg_print("waza_kouka_miss %s %s", a.m->name, a.w->name);
  kouka_mes_open(a.t, KMES_UNUSABLE);
  kouka_text_set(a, "%sは%sを使用できない！！", a.m->name, a.w->name);
  kouka_mes_put(a);
  kouka_use_clear(a.t);
  return 1;
}

int waza_kouka_opp1() { return opp_mark(&seki_rec::ron_pass, 10); }

int waza_kouka_opp2() { return opp_mark(&seki_rec::waza_stop, 1); }

int waza_kouka_opp3() { return opp_mark(&seki_rec::tumo_ban, 1); }

void kouka_cnt_clear(mjbtlteam* team, const waza_rec* rec) {
  // A zero inst_id is refused because cleared records also hold 0 and would match it.
  if (!team || !rec || !rec->inst_id) return;
  if (team->waza.use.rec.inst_id == rec->inst_id) team->waza.use.rec.pending = rec->pending;
  if (ser_tbl && ser_tbl->waza_pend.rec.inst_id == rec->inst_id) ser_tbl->waza_pend.rec.pending = rec->pending;
  switch (rec->waza_id) {
    case 33: case 37: case 41: case 108: case 146: case 172: case 176:
      team->waza.kouka_cnt[rec->waza_id] = 0;
      break;
    default: break;
  }
}

int kouka_slot_clear(mjbtlteam* team) {
  if (!team) return 0;
  int n = 0;
  for (int i = 31; i <= KSLOT_DEF_LAST; ++i) {
    uint32_t& v = team->waza.kouka_slot[i];
    // Values from KOUKA_HOLD up to just below KOUKA_HAND survive; other nonzero ones are cleared
    // and counted.
    if (v && (v < KOUKA_HOLD || v >= KOUKA_HAND)) {
      v = 0;
      ++n;
    }
  }
  return n;
}
