// Counter effects, which answer what the opponent is doing, and the
// adjustment of a settled win's payment by the loser's halving counter and
// defensive point statuses.
#include <cstring>

#include "base/log.h"
#include "match/ser_rule.h"
#include "match/ser_mng.h"
#include "rules/ten.h"
#include "techniques/kouka_set.h"
#include "match/sute_chg.h"
#include "rules/tehai_waza.h"
#include "techniques/waza_upkeep.h"

namespace {

// Runs the counter techniques and corrects the payment of a settled win. waza_kouka_counter fills
// the shared kouka_now through counter_open, picks a mode, nullifies the opposing action where the
// mode asks for it, and then publishes the message and clears the use. agari_ten_hosei is
// separate: it reads the losing team's slots and halving counter and rewrites both final scores.
inline constexpr uint32_t STAT_HAND_RESTART = 396;  // restore the hand's start
inline constexpr int KOUKA_CODE_FREE_SEL = 19;

// Counter modes: 0 plain, 1 nullifies the action, 2 also switches the dora
// off and undoes a kan.
int counter_mode(const waza_rec* w) {
  if (w->code == 103) return 2;
  const int k = w->kind;
  const bool nullify = k == 17 || k == 23 || k == 25 || w->code == 102 || w->code == 108 || w->code == 109;
  return nullify ? 1 : 0;
}

mjbtlteam* team_by_id(uint32_t id) {
  for (uint32_t i = 0; ser_tbl && i < ser_tbl->team_num && i < uint32_t(TEAM_MAX); ++i)
    if (ser_tbl->team[i].team_id == id) return &ser_tbl->team[i];
  return nullptr;
}

// Step 6: the action of X is nullified.
void counter_nullify(kouka_app& a, int mode) {
  const uint32_t phase = ser_tbl->phase;
  if (a.o) a.o->waza.nullified = 1;
  // Replaces the opening counter message, so nothing the caller wrote earlier survives in modes 1
  // and 2.
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  // The reacting team may be the user's own, and then the words for the opponent are left out.
  kouka_text_cat(a.text, a.o == a.t ? "は" : "は相手の");
  kouka_text_cat(a.text, kouka_phase_name(phase));
  if (mode == 2 && (phase == 10 || phase == 12) && a.oh) naki_cancel(a.oh);
  kouka_text_cat(a.text, "を無効化した！！CR");
  char para[KOUKA_TEXT_WORK];
  if (kouka_mes_para(a.w, a.om, para)) kouka_text_cat(a.text, para);
  if (a.w->waza_id >= WAZA_BOMB_FIRST && a.w->waza_id < WAZA_BOMB_LAST) {
    for (int i = WAZA_BOMB_FIRST; i <= WAZA_BOMB_LAST; ++i)
      if (i != WAZA_BOMB_SPARED) a.t->waza.kouka_cnt[i] = 0;
    if (a.h) {
      a.h->list1_num = 0;
      a.h->list1_hai[0] = 0;
    }
  }
  kouka_penalty_apply(a.w, a.o);
}

bool counter_open(kouka_app& a, const waza_rec* rec) {
  // The record is shared between uses, so it is emptied before the checks; an early return then
  // leaves no pointers from the previous technique.
  std::memset(&a, 0, sizeof a);
  if (!ser_tbl) return false;
  a.w = const_cast<waza_rec*>(rec);
  // Without an explicit record, the pending technique is taken, but only while its entry is in
  // use.
  if (!a.w && ser_tbl->waza_pend.in_use) a.w = mng_waza_get(&ser_tbl->waza_pend.rec);
  if (!a.w) return false;
  mng_ctx_set();
  a.m = mng_member_of_waza(a.w);
  a.t = mng_team_of_member(a.m);
  if (!a.m || !a.t) return false;
  a.h = mng_hand_of_team(a.t);
  // A nonzero react_team names the team being answered; otherwise it is the other side.
  a.o = ser_tbl->react_team ? team_by_id(ser_tbl->react_team) : mng_aite_team(a.t);
  a.oh = mng_hand_of_team(a.o);
  a.om = team_member_num(a.o) ? &a.o->member[0] : nullptr;
  return true;
}

}  // namespace

void waza_kouka_counter(const waza_rec* rec) {
  kouka_app& a = kouka_now;
  if (!counter_open(a, rec)) return;
  dbg_print("#waza_kouka_on %s %s", a.m->name, a.w->name);
  kouka_mes_open(a.t, KMES_APPLIED);
  kouka_text_set(a, "%sはCR%sをつかって、CR%s達にカウンターＸＸの効果！！", a.m->name, a.w->name,
                 a.o ? a.o->name : "");
  team_waza_blk& tw = a.t->waza;
  a.free_sel0 = tw.free_sel;
  tw.str_kouka = tw.work.str[KSTR_KOUKA];
  const int mode = counter_mode(a.w);
  if (mode == 2) mng_rule_flag_set();
  if (a.w->code == 105) {
    ser_tbl->jump_stat = STAT_HAND_RESTART;
    kouka_text_set(a, "この局の開始まで戻す！！");
  }
  if (mode) counter_nullify(a, mode);
  // The snapshot shows whether something above already added the selections. From 2 with an amount
  // of 1 the result is 3, and a value that has moved from 2 is left alone.
  if (a.w->code == KOUKA_CODE_FREE_SEL && tw.free_sel == a.free_sel0) tw.free_sel += uint32_t(kouka_para(a, KP_AMOUNT));
  tw.mes.disp_val = tw.work.disp_val;
  kouka_mes_put(a);
  mng_ctx_set();
  // Comes last, after the message has been put out from the same team's data.
  kouka_use_clear(a.t);
}

namespace {

// The defaults mean no correction, which lets agari_ten_hosei leave the scores untouched.
struct hosei {
  int pct = 100;
  bool fixed = false;
};

// Steps 3 and 4: the share the loser pays, or a single yakuman.
hosei hosei_get(const uint32_t* slot, int c, bool halved) {
  hosei h;
  if (c < TEN_RANK_YAKUMAN) {
    // Zero outranks half when both slots are set.
    h.pct = slot[KSLOT_DEF_ZERO] ? 0 : slot[KSLOT_DEF_HALF] ? 50 : 100;
    if (c <= TEN_RANK_MANGAN && slot[KSLOT_DEF_ZERO_LOW]) h.pct = 0;
  } else if (slot[KSLOT_DEF_ZERO_YM]) {
    h.pct = 0;
  } else if (slot[KSLOT_DEF_HALF_YM]) {
    h.pct = 50;
  } else if (c > TEN_RANK_YAKUMAN && c != TEN_RANK_KAZOE && slot[KSLOT_DEF_SINGLE_YM]) {
    h.fixed = true;
  }
  // Works on top of the earlier share, so 50 becomes 25 and 0 stays 0. The two halving sources do
  // not stack with each other.
  if (halved || slot[KSLOT_DEF_HALVE]) h.pct /= 2;
  return h;
}

}  // namespace

void agari_ten_hosei() {
  if (!ser_tbl || ser_tbl->sys.seats != 2) return;
  seki_rec* w = mng_hand_agari();
  mjbtlteam* wt = mng_team_agari();
  mjbtlteam* l = mng_aite_team(wt);
  seki_rec* lh = mng_hand_of_team(l);
  if (!w || !lh || lh == w) return;
  const uint32_t* slot = l->waza.kouka_slot;
  if (slot[KSLOT_DEF_NONE]) {
    // No hand payment at all: each side keeps its starting score plus its own bonus.
    w->ten_after = w->ten_before + w->bonus;
    lh->ten_after = lh->ten_before + lh->bonus;
    return;
  }
  const hosei h = hosei_get(slot, w->kekka.ten_rank, l->waza.kouka_cnt[WAZA_TEN_HALVE] > 0);
  if (h.pct == 100 && !h.fixed) return;
  const int64_t amount = h.fixed ? (w->oya_flag == 0 ? 48000 : 32000) : w->agari_ten;
  // Rounds down to a full hundred: 25 percent of 7700 is 1925, and 1900 is paid.
  const int32_t paid = int32_t(h.pct * amount / 100 / 100 * 100);
  lh->ten_after = lh->ten_before + lh->bonus - paid;
  // Both scores are rebuilt from ten_before with the same amount, so the loser's payment equals
  // the winner's gain and a repeated call gives the same result.
  w->ten_after = w->ten_before + w->bonus + paid;
}
