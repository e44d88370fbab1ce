// The effects by effect code, part two: bans, seals and statuses of the
// opponent, its forced actions and draws, and the user's guards, traps and
// counters, stop, poison and their cure.
#include <cstring>
#include <initializer_list>

#include "match/ser_mng.h"
#include "rules/game_rand.h"
#include "techniques/kouka_code.h"
#include "techniques/kouka_part.h"
#include "techniques/waza_chk.h"

namespace {

// Applies the effects that hit the opponent or arm the user's guards, chosen by the effect code of
// the technique in use. kouka_code_aite tries the table of one-hand bans first and then switches
// on the code. The handlers share one kouka_app: they read parameters through p, write bans,
// slots, counters or member states, and build the message in a.text. Text helpers that begin a
// message wipe a.text, so they have to run before anything is appended. The opponent team, its
// hand and its first member can each be null, so the handlers test them one by one.
int32_t p(const kouka_app& a, int i) { return kouka_para(a, i); }
const char* om_name(const kouka_app& a) { return a.om ? a.om->name : ""; }
uint32_t& cnt_w(kouka_app& a) { return a.t->waza.kouka_cnt[a.w->waza_id]; }
uint32_t* oslot(kouka_app& a) { return a.o ? a.o->waza.kouka_slot : nullptr; }

// Starts a message afresh: emptying the buffer first discards whatever an earlier step wrote, so
// call this before appending and not after.
void text_name(kouka_app& a, const char* name, const char* s) {
  a.text[0] = 0;
  kouka_name_cat(a.text, name);
  kouka_text_cat(a.text, s);
}

// A one-hand ban of the opponent: its seat flag, its slot and T's counter.
struct ban_row {
  int code, ban, slot;
  const char* what;
  const char* tail;
};
constexpr ban_row ban_rows[] = {
    {79, BAN_TENHO, KSLOT_TENHO, "の天和が", "１局の間、使用禁止になった"},
    {80, BAN_DORA, KSLOT_DORA, "のドラが", "１局の間、無効化されるようになった。"},
    {82, BAN_NAKI, KSLOT_NAKI, "のチー、ポン、カンが", "１局の間、使用禁止になった"},
    {83, BAN_YAKUMAN, KSLOT_YAKUMAN, "の役満が", "１局の間、使用禁止になった"},
    {84, BAN_RITI, KSLOT_RITI, "のリーチが", "１局の間、使用禁止になった"},
    {85, BAN_AGARI, KSLOT_AGARI, "の上がりが", "１局の間、使用禁止になったCR"},
    {106, BAN_AGARI, KSLOT_AGARI, "の上がりが", "１局の間、使用禁止になったCR"},
};

// Returns true once a row has matched, which tells kouka_code_aite to skip its switch. Codes 85
// and 106 set the same ban and slot and differ only in the counter stored for the user's team.
bool code_ban(kouka_app& a) {
  for (const ban_row& r : ban_rows) {
    if (r.code != a.w->code) continue;
    if (a.oh) a.oh->bans[r.ban] = 1;
    if (uint32_t* s = oslot(a)) s[r.slot] = KOUKA_HAND;
    // Code 106 holds the user's counter for the hand whatever its parameter says; the other rows
    // take the number of turns from KP_TURNS.
    cnt_w(a) = r.code == 106 ? KOUKA_HAND : uint32_t(p(a, KP_TURNS));
    text_name(a, om_name(a), r.what);
    kouka_text_cat(a.text, r.tail);
    kouka_shared(a, true);
    return true;
  }
  return false;
}

// Adds a remainder of 0 to 10 to the base, so a parameter of 5 gives 5 to 15 turns. Each call
// draws again, so a caller must keep the result if text and state are to agree.
int32_t turns_rand(const kouka_app& a) { return p(a, KP_TURNS) + game_rand() % 11; }

// One random call or win kind banned for some draws.
void code_ban_rand(kouka_app& a) {
  static const char* const what[5] = {"がチーを", "がポンを", "がカンを", "がロンを", "がツモを"};
  const int32_t n = turns_rand(a);
  uint32_t* s = oslot(a);
  int cand[5], cn = 0;
  // Slots 1 to 5 belong to the five actions in the order of the text table, hence k + 1. An action
  // whose slot is still running is left out, so the effect prefers something not yet banned.
  for (int k = 0; k < 5; ++k)
    if (!s || !s[k + 1]) cand[cn++] = k;
  // With all five already running, all become candidates again. This keeps cn above zero for the
  // remainder below, and the chosen slot is then overwritten with the new count, even a shorter
  // one.
  if (!cn)
    for (int k = 0; k < 5; ++k) cand[cn++] = k;
  const int k = cand[game_rand() % cn];
  if (a.oh) {
    static const int ban[5] = {BAN_CHI, BAN_PON, BAN_ANKAN, BAN_RON, BAN_TUMO};
    a.oh->bans[ban[k]] = 1;
    // A kan is guarded by two ban flags, so index 2 has to set both; the table holds only the
    // first.
    if (k == 2) a.oh->bans[BAN_MINKAN] = 1;
  }
  if (s) s[k + 1] = uint32_t(n);
  text_name(a, om_name(a), what[k]);
  kouka_num_cat(a.text, n);
  kouka_text_cat(a.text, "ツモ分使えなくなった！！CR");
  kouka_shared(a, true);
}

void code_blind(kouka_app& a) {
  // One slot counts the turns for the whole group of flags set below, while the flags themselves
  // carry no duration.
  if (uint32_t* s = oslot(a)) s[KSLOT_BLIND] = uint32_t(p(a, KP_TURNS));
  if (a.oh)
    for (int b : {BAN_CHI, BAN_PON, BAN_ANKAN, BAN_MINKAN, BAN_RON, BAN_DORA}) a.oh->bans[b] = 1;
  text_name(a, om_name(a), "は");
  kouka_num_cat(a.text, p(a, KP_TURNS));
  kouka_text_cat(a.text, "ツモ分、捨て牌＆ドラ山が見なくなった！！");
}

// O's techniques that are not pending, in member and list order.
int free_waza(mjbtlteam* o, waza_rec** out, int cap) {
  int n = 0;
  for (int k = 0; o && k < o->member_num && k < TEAM_MEMBER_MAX; ++k) {
    btl_member& m = o->member[k];
    for (uint32_t j = 0; j < m.waza_num && j < uint32_t(MEMBER_WAZA_MAX) && n < cap; ++j)
      if (!m.waza[j].pending) out[n++] = &m.waza[j];
  }
  return n;
}

// Counts sealed techniques too, and does not clamp a member's count to the array size, so users of
// the result need their own limit.
int all_waza(mjbtlteam* o) {
  int n = 0;
  for (int k = 0; o && k < o->member_num && k < TEAM_MEMBER_MAX; ++k) n += int(o->member[k].waza_num);
  return n;
}

// The most entries free_waza can find, one per technique place in the team, so a list of this size
// holds them all.
constexpr int WAZA_LIST_CAP = TEAM_MEMBER_MAX * MEMBER_WAZA_MAX;

void seal_text(kouka_app& a, const btl_member* owner, const waza_rec* r, int32_t n) {
  text_name(a, owner ? owner->name : "", "の");
  kouka_name_cat(a.text, r->name);
  kouka_text_cat(a.text, "が");
  // A negative count stands for the whole hand and selects the wording without a number.
  if (n < 0) {
    kouka_text_cat(a.text, "１局の間使えなくなった！！");
    return;
  }
  kouka_num_cat(a.text, n);
  kouka_text_cat(a.text, "ツモ分使えなくなった！！");
}

void code_seal_hand(kouka_app& a) {
  waza_rec* c[WAZA_LIST_CAP];
  const int n = free_waza(a.o, c, WAZA_LIST_CAP);
  if (!n) {
    kouka_text_none(a);
    return;
  }
  waza_rec* r = c[game_rand() % n];
  seal_text(a, waza_mem_get_all(r), r, -1);
  // A nonzero pending keeps the record out of later free_waza lists, so a sealed technique is not
  // drawn again while the seal lasts.
  r->pending = KOUKA_HAND;
  kouka_cnt_clear(a.o, r);
}

// With every technique of O already sealed, the seal turns on W itself.
void code_seal_turns(kouka_app& a) {
  waza_rec* c[WAZA_LIST_CAP];
  int n = free_waza(a.o, c, WAZA_LIST_CAP);
  const int total = all_waza(a.o);
  // The list is filled with copies of the user's own record, so whichever index is drawn gives
  // that record. A team without techniques, or no team, adds none and ends in the no-effect text.
  if (!n)
    for (int i = 0; i < total && n < WAZA_LIST_CAP; ++i) c[n++] = a.w;
  if (!n) {
    kouka_text_none(a);
    return;
  }
  waza_rec* r = c[game_rand() % n];
  const int32_t t = turns_rand(a);
  seal_text(a, waza_mem_get_all(r), r, t);
  r->pending = uint32_t(t);
  kouka_cnt_clear(a.o, r);
}

// Fixed membership list for code_seal_class: id 12 falls in the gap between the first two ranges
// and is left alone, while 20 and 22 are sealed but 21 is not.
bool class_waza(int id) {
  return (id >= 1 && id <= 10) || (id >= 14 && id <= 18) || id == 20 || id == 22 || id == 40 || id == 41;
}

void code_seal_class(kouka_app& a) {
  // Drawn once before the loop, so all techniques sealed here share one duration and the message
  // and slot can show the same number.
  const int32_t n = turns_rand(a);
  const btl_member* last = nullptr;
  for (int k = 0; a.o && k < a.o->member_num && k < TEAM_MEMBER_MAX; ++k) {
    btl_member& m = a.o->member[k];
    for (uint32_t j = 0; j < m.waza_num && j < uint32_t(MEMBER_WAZA_MAX); ++j) {
      waza_rec& r = m.waza[j];
      // Techniques already sealed keep their remaining count; they also do not count as a hit, so
      // a team whose listed techniques are all sealed gives the no-effect text.
      if (!class_waza(r.waza_id) || r.pending) continue;
      r.pending = uint32_t(n);
      kouka_cnt_clear(a.o, &r);
      last = &m;
    }
  }
  if (!last) {
    kouka_text_none(a);
    return;
  }
  // Reached only after a technique was sealed, which implies that a.o exists, so no further null
  // test is needed.
  a.o->waza.kouka_slot[KSLOT_SEAL] = uint32_t(n);
  text_name(a, last->name, "達が燐律スキルが");
  kouka_num_cat(a.text, n);
  kouka_text_cat(a.text, "ツモ分使えなくなった！！");
  kouka_shared(a, false);
}

void code_slot_crush(kouka_app& a) {
  // A true result has to imply that the opponent exists, since the message reads its name with no
  // other check.
  if (!kouka_slot_clear(a.o)) {
    kouka_text_none(a);
    return;
  }
  kouka_text_set(a, "%sは%sの点数スキルを粉砕した！！", a.m->name, a.o->name);
}

void code_double_aite(kouka_app& a) {
  // The counter goes into the opponent's block under this technique's id, unlike cnt_w, which
  // writes to the user's team.
  if (a.o) a.o->waza.kouka_cnt[a.w->waza_id] = uint32_t(p(a, KP_TURNS));
  text_name(a, om_name(a), "達はCR");
  kouka_num_cat(a.text, p(a, KP_TURNS));
  kouka_text_cat(a.text, "回ツモる間、相手が上がった時に点数が２倍になるようになった！！");
}

// Forced actions of the opponent, by slot.
void slot_force(kouka_app& a, int slot, uint32_t v, const char* name, const char* s, bool shared) {
  if (uint32_t* o = oslot(a)) o[slot] = v;
  text_name(a, name, s);
  if (shared) kouka_shared(a, true);
}

void code_tumogiri(kouka_app& a) {
  int32_t n = p(a, KP_TURNS);
  if (a.oh) {
    int c = 0;
    for (pai x : a.oh->tehai) c += x != 0;
    // A remainder of 2 means the hand already holds its drawn tile, as with 14, 11 or 8 tiles, so
    // the current draw uses up one turn. With a parameter of 3, a hand of 13 stores 3 and a hand
    // of 14 stores 2.
    if (c % 3 == 2) n = p(a, KP_TURNS) - 1;
  }
  // Clamped before the cast: a parameter of 0 with a drawn tile gives -1, which would otherwise
  // become a huge unsigned count.
  if (uint32_t* o = oslot(a)) o[KSLOT_TUMOGIRI] = uint32_t(n < 0 ? 0 : n);
  text_name(a, om_name(a), "を");
  kouka_num_cat(a.text, p(a, KP_TURNS) - 1);
  kouka_text_cat(a.text, "回ツモぎりさせる！！");
}

void code_tumo_brk_next(kouka_app& a, bool bar) {
  const int32_t n = p(a, KP_TURNS);
  cnt_w(a) = 1;
  // With bar set, the slot runs one longer than the user's own bar: n of 2 stores 3 here and 2 in
  // bar[0]. Without it the slot takes a fixed 2 and the parameter is not used.
  if (uint32_t* o = oslot(a)) o[KSLOT_TUMO_BRK] = bar ? uint32_t(n + 1) : 2;
  if (bar) a.m->bar[0] = uint32_t(n);
  text_name(a, om_name(a), "の");
  kouka_text_cat(a.text, "次のツモ牌を破壊する！！");
}

void code_sute_ban(kouka_app& a) {
  // Only the first chosen tile is taken, and it replaces an earlier list. With no choice or no
  // opponent hand the old list stays as it was, though the message is still written.
  if (a.t->waza.sel_num && a.oh) {
    a.oh->list2_hai[0] = a.t->waza.sel_b[0];
    a.oh->list2_num = 1;
    a.oh->list2_turn = p(a, KP_TURNS);
  }
  a.text[0] = 0;
  kouka_num_cat(a.text, p(a, KP_TURNS));
  kouka_text_cat(a.text, "ツモ分の間、指定した牌を捨てれなくした！！");
  kouka_shared(a, true);
}

void code_sute_ban_rand(kouka_app& a) {
  const int32_t k = p(a, KP_AMOUNT), n = p(a, KP_TURNS);
  if (seki_rec* s = a.oh) {
    // The old list and its turns are dropped first, because the fill below appends from list2_num.
    s->list2_hai[0] = 0;
    s->list2_num = s->list2_turn = 0;
    bool mark[HAND_SLOTS] = {};
    for (int32_t c = 0; c < k; ++c) {
      int i = game_rand();
      // Starts after a random slot and walks round the hand to the first tile not yet marked. If
      // no such tile is left, the 50 probes run out and nothing is added, so asking for 3 from a
      // hand of 2 marks 2.
      for (int t = 0; t < 50; ++t) {
        i = (i + 1) % HAND_SLOTS;
        if (s->tehai[i] && !mark[i]) {
          mark[i] = true;
          break;
        }
      }
    }
    // Marks are collected in a second pass, so the list follows hand order and no slot enters
    // twice; the limit of 16 protects the list.
    for (int i = 0; i < HAND_SLOTS; ++i)
      if (mark[i] && s->list2_num < 16) s->list2_hai[s->list2_num++] = s->tehai[i];
    s->list2_turn = n;
  }
  a.text[0] = 0;
  kouka_num_cat(a.text, n);
  kouka_text_cat(a.text, "ツモ分の間、");
  kouka_num_cat(a.text, k);
  kouka_text_cat(a.text, "個の牌を捨てれなくした！！");
  kouka_shared(a, true);
}

void code_all_tumo(kouka_app& a) {
  cnt_w(a) = KOUKA_HAND;
  // This switch sits on the match table and not on a team, so it is not tied to one side; only the
  // counter above belongs to the user.
  ser_tbl->tumo_choice = 1;
  a.text[0] = 0;
  kouka_text_cat(a.text, "１局の間、全員のツモ牌がおかしくなった！！");
  kouka_shared(a, true);
}

void code_wind_only(kouka_app& a) {
  // Zero turns means the whole hand here, so the stored counter is never zero by way of an unset
  // parameter.
  const uint32_t v = p(a, KP_TURNS) ? uint32_t(p(a, KP_TURNS)) : KOUKA_HAND;
  cnt_w(a) = v;
  text_name(a, a.m->name, "達はCR");
  if (v >= KOUKA_HOLD) {
    kouka_text_cat(a.text, "は、１局の間、東南西北牌しかツモれなくなった！！");
    return;
  }
  kouka_num_cat(a.text, int32_t(v));
  kouka_text_cat(a.text, "回ツモる間、東南西北牌しかツモれなくなった！！");
}

// A counter of T set to p6 with a text "<M>は<s>".
void cnt_guard(kouka_app& a, const char* join, const char* s, bool shared) {
  cnt_w(a) = uint32_t(p(a, KP_TURNS));
  text_name(a, a.m->name, join);
  kouka_text_cat(a.text, s);
  if (shared) kouka_shared(a, true);
}

void code_trap(kouka_app& a) {
  if (!a.o) return;
  team_waza_blk& x = a.o->waza;
  x.trap_on = 1;
  // The trap is stored with the team it is laid against, and takes its tile and parameters by
  // copy, so it no longer depends on this technique's record when it is tested later.
  x.trap_hai = a.t->waza.waza_hai;
  for (int i = 0; i < TRAP_PARA_NUM; ++i) x.trap_para[i] = p(a, i);
  kouka_text_set(a, "%sはCR%sを発動させた！！", a.m->name, a.w->name);
  // Without an SP amount the message ends at the first sentence; the trap is armed already.
  if (!p(a, KP_SP)) return;
  kouka_text_cat(a.text, "CR成功した場合、");
  kouka_num_cat(a.text, p(a, KP_SP));
  kouka_text_cat(a.text, "ＳＰのダメージを与えます！！");
}

void code_sute_guard(kouka_app& a) {
  cnt_w(a) = uint32_t(p(a, KP_TURNS));
  text_name(a, a.m->name, "は");
  kouka_num_cat(a.text, p(a, KP_TURNS));
  kouka_text_cat(a.text, "ツモ分捨て牌ガード！！CR");
  kouka_shared(a, true);
}

void code_act_mukou(kouka_app& a) {
  const uint32_t ph = ser_tbl->phase;
  text_name(a, a.m->name, "は相手の");
  kouka_text_cat(a.text, kouka_phase_name(ph));
  kouka_text_cat(a.text, "を無効化した！！CR");
  kouka_shared(a, false);
  a.penalty = 1;
  // Phase 6 is undone at once on the opponent's hand, while phases 7 to 9, 11 and 13 only raise a
  // flag on its team. In another phase, such as 10, just the message and the penalty flag result.
  if (ph == 6) kouka_riti_undo(a.oh);
  else if ((ph >= 7 && ph <= 9) || ph == 11 || ph == 13)
    if (a.o) a.o->waza.nullified = 1;
}

// Stop (p12) or poison (p18) of the opponent's members.
uint32_t& st_cnt(btl_member& m, bool poison) { return poison ? m.poison : m.bar[1]; }

void code_stop_one(kouka_app& a) {
  const bool poison_c = p(a, KP_POISON) != 0;
  btl_member* c[TEAM_MEMBER_MAX];
  int n = 0;
  // Without stop or poison turns there is nothing to give.
  for (int k = 0; (poison_c || p(a, KP_STOP)) && k < a.o->member_num && k < TEAM_MEMBER_MAX; ++k)
    if (!st_cnt(a.o->member[k], poison_c)) c[n++] = &a.o->member[k];
  if (!n) {
    kouka_text_none(a);
    return;
  }
  // The target is drawn before the chance is rolled, because the failure message names it too.
  btl_member& x = *c[game_rand() % n];
  const bool stop = p(a, KP_STOP) != 0;
  const int32_t turns = stop ? p(a, KP_STOP) : p(a, KP_POISON);
  // Success needs a draw below KP_CHANCE, so a higher parameter succeeds more often.
  if (rand100_get() >= p(a, KP_CHANCE)) {
    kouka_text_set(a, "%sは%sへの%sが失敗した！！", a.m->name, x.name, a.w->name);
    return;
  }
  uint32_t& v = st_cnt(x, !stop);
  // The counter is only ever raised: 4 remaining turns stay 4 when the new effect gives 3.
  if (v < uint32_t(turns)) v = uint32_t(turns);
  char num[64] = "";
  kouka_num_cat(num, turns);
  kouka_text_set(a, stop ? "%sは%sへの%sが成功し、%s回ツモる間、行動を停止させた！！"
                         : "%sは%sへの%sが成功し、%s回ツモる間、毒の状態になった！！",
                 a.m->name, x.name, a.w->name, num);
}

void code_stop_team(kouka_app& a) {
  // Stop takes precedence when both parameters are set; poison applies only when there are no stop
  // turns.
  const bool stop = p(a, KP_STOP) != 0, poison = !stop && p(a, KP_POISON) != 0;
  const int32_t turns = stop ? p(a, KP_STOP) : p(a, KP_POISON);
  char names[KOUKA_TEXT_WORK] = "";
  int n = 0;
  for (int k = 0; (stop || poison) && k < a.o->member_num && k < TEAM_MEMBER_MAX; ++k) {
    btl_member& m = a.o->member[k];
    // Each member gets its own roll, so any part of the team can be hit. The roll comes first in
    // the condition, so a member who already has the status uses up a random number as well.
    if (rand100_get() >= p(a, KP_CHANCE) || st_cnt(m, poison)) continue;
    st_cnt(m, poison) = uint32_t(turns);
    if (n++) kouka_text_cat(names, "、");
    kouka_name_cat(names, m.name);
  }
  if (!n) {
    kouka_text_none(a);
    return;
  }
  char num[64] = "";
  kouka_num_cat(num, turns);
  kouka_text_set(a, p(a, KP_POISON) ? "%sは%sへの%sが成功し、%s回ツモる間、毒の状態にさせた！！"
                                    : "%sは%sへの%sが成功し、%s回ツモる間、行動を停止させた！！",
                 a.m->name, names, a.w->name, num);
}

void code_cure_one(kouka_app& a) {
  // The failure text is set in advance and each cure below replaces it, so a missing target or one
  // without the matching status leaves the failure standing.
  kouka_text_set(a, "%sは%sが失敗した！", a.m->name, a.w->name);
  btl_member* x = a.t->waza.use.target_member ? mem_id_find(a.t->waza.use.target_member) : nullptr;
  if (!x) return;
  const bool s = p(a, KP_STOP) != 0, q = p(a, KP_POISON) != 0;
  if (s && q && x->bar[1] && x->poison) {
    kouka_text_set(a, "%sは%sの毒と麻痺を回復させた！", a.m->name, x->name);
    // Both counters must be zero here, since the two tests below would otherwise run as well and
    // replace the combined message with a single one.
    x->bar[1] = x->poison = 0;
  }
  if (s && x->bar[1]) {
    kouka_text_set(a, "%sは%sの麻痺を回復させた！", a.m->name, x->name);
    x->bar[1] = 0;
  }
  if (q && x->poison) {
    kouka_text_set(a, "%sは%sの毒を回復した！！", a.m->name, x->name);
    x->poison = 0;
  }
}

void code_cure_party(kouka_app& a) {
  const bool s = p(a, KP_STOP) != 0, q = p(a, KP_POISON) != 0;
  char names[KOUKA_TEXT_WORK] = "";
  int n = 0;
  // Names are gathered before anything is cleared, because the counters are the only record of who
  // was affected. With nobody affected the function leaves through the no-effect text.
  for (int k = 0; k < a.t->member_num && k < TEAM_MEMBER_MAX; ++k) {
    const btl_member& m = a.t->member[k];
    if ((s && m.bar[1]) || (q && m.poison)) {
      if (n++) kouka_text_cat(names, "、");
      kouka_name_cat(names, m.name);
    }
  }
  if (!n) {
    kouka_text_none(a);
    return;
  }
  for (int k = 0; k < a.t->member_num && k < TEAM_MEMBER_MAX; ++k) {
    if (q) a.t->member[k].poison = 0;
    if (s) a.t->member[k].bar[1] = 0;
  }
  // Curing both names the party as a whole; the collected names appear only when one status is
  // cured.
  if (s && q) kouka_text_set(a, "%sはパーティの毒と麻痺を回復させた！！", a.m->name);
  else kouka_text_set(a, q ? "%sは%sの毒を回復した！！" : "%sは%sの麻痺を回復した！！", a.m->name, names);
}

}  // namespace

void kouka_code_aite(kouka_app& a) {
  if (code_ban(a)) return;
  const char* mn = a.m->name;
  switch (a.w->code) {
    case 97: code_ban_rand(a); break;
    case 98: code_blind(a); break;
    case 81: code_seal_hand(a); break;
    case 96: code_seal_turns(a); break;
    case 101: code_seal_class(a); break;
    case 126: code_slot_crush(a); break;
    case 129: code_double_aite(a); break;
    case 74: slot_force(a, KSLOT_NAKI_FORCE, 1, om_name(a), "がこの牌で鳴くようになった！！", true); break;
    case 87: slot_force(a, KSLOT_MISS, 2, om_name(a), "が１回、捨て牌を間違えるようになった！！", true); break;
    case 94: code_tumogiri(a); break;
    case 100:
      cnt_w(a) = KOUKA_HAND;
      // This restarts the text, so it has to come before the sentence appended below.
      slot_force(a, KSLOT_TUMOGIRI2, KOUKA_HAND, om_name(a), "は", false);
      kouka_text_cat(a.text, "１局の間、２回に１回ツモぎりになる！！CR");
      kouka_shared(a, true);
      break;
    case 104: code_tumo_brk_next(a, false); break;
    case 114: code_tumo_brk_next(a, true); break;
    case 69:
      cnt_w(a) = 1;
      slot_force(a, KSLOT_AITE_SUTE, 2, mn, "達はCR", false);
      kouka_text_cat(a.text, "相手の次の捨て牌を決めれるようになった！！CR");
      kouka_shared(a, true);
      break;
    case 75: code_sute_ban(a); break;
    case 130: code_sute_ban_rand(a); break;
    case 95:
      // The slot is the opponent's but the message names the user, which is why the name is a
      // separate argument.
      slot_force(a, KSLOT_HAIPAI_SKIP, 1, mn, "は", false);
      kouka_text_cat(a.text, "配牌の時間を飛ばした！！");
      kouka_shared(a, true);
      break;
    case 68: code_all_tumo(a); break;
    case 124: code_wind_only(a); break;
    case 125:
      text_name(a, om_name(a), "は");
      kouka_num_cat(a.text, p(a, KP_TURNS));
      kouka_text_cat(a.text, "ツモ分、相手の捨て牌が見なくなった！！");
      break;
    case 38: cnt_guard(a, "達はCR", "１局の間、相手の待っているアタリ牌がわかるようになった！！", false); break;
    case 42: code_trap(a); break;
    case 93: cnt_guard(a, "達は", "チーポンカンロンツモに割り込むようになったCR", true); break;
    case 102:
      if (a.h) {
        // The list is replaced by the one selected tile. The counter code empties this same list
        // again when a bomb technique nullifies an action.
        a.h->list1_hai[0] = a.h->sel_pai;
        a.h->list1_num = 1;
      }
      text_name(a, mn, "は");
      kouka_text_cat(a.text, "捨て牌を爆弾に変えた！");
      break;
    case 103: cnt_guard(a, "は", "ドラに爆弾をセットした", false); break;
    case 105: cnt_guard(a, "は", "相手が麻雀行為を行うと対局を戻す！！", true); break;
    case 108: code_sute_guard(a); break;
    case 109: code_act_mukou(a); break;
    case 111:
      if (a.oh) a.oh->waza_stop = 1;
      text_name(a, mn, "の");
      kouka_text_cat(a.text, "捨てた牌が鳴きやロンの対象からはずれた！！");
      break;
    case 48:
      // The two stop functions read a.o without testing it, so this check is what protects them.
      if (!a.o) break;
      if (p(a, KP_ONE)) code_stop_one(a);
      else code_stop_team(a);
      break;
    case 113:
      if (p(a, KP_ONE)) code_cure_one(a);
      else code_cure_party(a);
      break;
    default: break;
  }
}
