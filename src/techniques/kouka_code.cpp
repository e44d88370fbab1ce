// The effects by effect code, part one: dora and the dora wall; hands,
// rivers and the wall; the user's SP, gauge and states. The opponent's bans,
// forced actions and the user's guards are in kouka_code_aite.cpp.
#include <cstring>

#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "rules/game_rand.h"
#include "rules/hai_query.h"
#include "rules/kawa.h"
#include "rules/pai.h"
#include "rules/tehai_waza.h"
#include "rules/yama.h"
#include "techniques/kouka_code.h"
#include "techniques/kouka_part.h"
#include "techniques/waza_chk.h"

namespace {

int32_t p(const kouka_app& a, int i) { return kouka_para(a, i); }
// Copies a whole hand, empty slots included. The effects below keep the hand before a change in
// tehai_cp1, the result in tehai_cp2 and, where there is one, an intermediate stage in tehai_cp3.
void hand_cp(pai* dst, const pai* src) { std::memcpy(dst, src, HAND_SLOTS * sizeof(pai)); }

// A fresh text starting with a name.
void text_name(kouka_app& a, const char* name, const char* s) {
  a.text[0] = 0;
  kouka_name_cat(a.text, name);
  kouka_text_cat(a.text, s);
}

void no_effect(kouka_app& a) {
  a.t->waza.mes.kind = KMES_NO_EFFECT;
  kouka_text_none(a);
}

// The bonuses may pass 100 here; act_jk cuts them back at its next run, so 30 + 100 ends as 100.
void code_dora_riti(kouka_app& a) {
  a.t->waza.jk_bonus[JK_RITI1] += 100;
  a.t->waza.jk_bonus[JK_TUMO] += 100;
  a.bonus = 1;
  kouka_dora_open(a, p(a, KP_DORA) * a.lv);
}

void code_dora_revive(kouka_app& a) {
  // Only a hidden dora wall can come back. code_dora_destroy sets both flags, which makes this
  // effect refuse afterwards.
  rk3_sys& s = ser_tbl->sys;
  if (!s.dora_off || s.dora_destroyed) {
    no_effect(a);
    return;
  }
  s.dora_off = 0;
  // Either team may be the one that hid the wall, so both marks are cleared.
  a.t->waza.kouka_slot[KSLOT_DORA_HIDE] = 0;
  if (a.o) a.o->waza.kouka_slot[KSLOT_DORA_HIDE] = 0;
  text_name(a, a.m->name, "は、ドラを復活させた！！CR");
  kouka_shared(a, false);
}

void code_dora_destroy(kouka_app& a) {
  ser_tbl->sys.dora_off = 1;
  ser_tbl->sys.dora_destroyed = 1;
  a.bonus = a.penalty = 1;
  text_name(a, a.m->name, "は、");
  kouka_text_cat(a.text, "ドラ山を");
  kouka_dora_brk_pieces(a);
}

void code_dora_hide(kouka_app& a, bool hide) {
  ser_tbl->sys.dora_off = hide ? 1 : 0;
  a.t->waza.kouka_slot[KSLOT_DORA_HIDE] = hide ? KOUKA_HAND : 0;
  if (!hide && a.o) a.o->waza.kouka_slot[KSLOT_DORA_HIDE] = 0;
  text_name(a, a.m->name, hide ? "はドラ山を隠したCR" : "のドラ山をもどしたCR");
  kouka_shared(a, true);
}

// Hands are exchanged tile for tile; swapping the cells as well keeps each
// taken cell's owner the seat that now holds its tile.
void code_tehai_swap(kouka_app& a) {
  bool ok = false;
  if (a.h && a.oh) {
    // Changes to hands, river and wall stand between kouka_round_open and kouka_round_close.
    // Failed conditions skip the work but still reach the close; a new early return must keep
    // that.
    kouka_round_open();
    hand_cp(a.h->tehai_cp1, a.h->tehai);
    hand_cp(a.oh->tehai_cp1, a.oh->tehai);
    int n = 0;
    for (int i = 0; i < HAND_SLOTS; ++i) n += a.oh->tehai[i] != 0;
    // Both seats need the same number of calls, and the user must not be in riichi. The count n
    // serves as an index bound, so it relies on the opponent's tiles being packed from slot 0.
    // With 14 tiles against 13, n is 13 and the user's tile in slot 13 stays.
    ok = a.h->naki_num == a.oh->naki_num && !a.h->riti;
    for (int i = 0; ok && i < n; ++i) {
      const pai x = a.h->tehai_cp1[i], y = a.oh->tehai_cp1[i];
      // If the wall refuses to swap the two cells, that pair stays where it is, so hands and cell
      // owners still agree. A pair with an empty side needs no cell swap and the tile simply moves
      // over.
      if (x && y && !yama_swap(x, y)) continue;
      a.h->tehai[i] = y;
      a.oh->tehai[i] = x;
    }
    hand_cp(a.h->tehai_cp2, a.h->tehai);
    hand_cp(a.oh->tehai_cp2, a.oh->tehai);
    kouka_round_close();
  }
  text_name(a, a.m->name, ok ? "は相手の手牌と自分の手牌をいれかえた！" : "はいれかえに、失敗した！");
}

void code_tumikomi(kouka_app& a) {
  int ok = 0;
  if (a.h) {
    kouka_round_open();
    hand_cp(a.h->tehai_cp1, a.h->tehai);
    // The result starts as a copy of the old hand, so a failed attempt shows the same hand before
    // and after.
    hand_cp(a.h->tehai_cp2, a.h->tehai);
    ok = tumo_tumikomi(a.h);
    if (ok) hand_cp(a.h->tehai_cp2, a.h->tehai);
    kouka_round_close();
  }
  if (!ok) {
    text_name(a, a.m->name, "が失敗した！！");
    return;
  }
  text_name(a, a.m->name, "は手配を変えた！CR");
  kouka_shared(a, true);
}

// The text of a change of the user's tiles; nothing changed is outcome kind 4.
void changed_text(kouka_app& a, bool ok) {
  if (!ok) {
    a.t->waza.mes.kind = KMES_NO_EFFECT;
    text_name(a, a.m->name, "の牌が変わらなかった！");
    return;
  }
  text_name(a, a.m->name, "の牌が変わった！CR");
  kouka_shared(a, false);
}

// Finds the highest occupied slot, which the callers take as the drawn tile; -1 means an empty
// hand.
int last_slot(const seki_rec* s) {
  for (int i = HAND_SLOTS - 1; i >= 0; --i)
    if (s->tehai[i]) return i;
  return -1;
}

void code_tumo_brk(kouka_app& a) {
  bool ok = false;
  if (a.h) {
    kouka_round_open();
    hand_cp(a.h->tehai_cp1, a.h->tehai);
    const int j = last_slot(a.h);
    const rk3_sys* s = rk3();
    // The wall must still have a tile to draw, as the destroyed one is to be replaced.
    if (j >= 0 && s->drawable - s->drawn > 0) {
      const pai t = a.h->tehai[j];
      hand_cp(a.h->tehai_cp3, a.h->tehai);
      // The intermediate picture is the hand with a gap where the tile was.
      a.h->tehai_cp3[j] = 0;
      ok = tehai_brk_tumo(a.h, t) != 0;
      hand_cp(a.h->tehai_cp2, a.h->tehai);
    }
    kouka_round_close();
  }
  changed_text(a, ok);
}

void code_num_up(kouka_app& a) {
  int changed = 0;
  team_waza_blk& tw = a.t->waza;
  if (a.h) {
    kouka_round_open();
    hand_cp(a.h->tehai_cp1, a.h->tehai);
    for (uint32_t i = 0; i < tw.sel_num; ++i) {
      const pai x = tw.sel_a[i];
      const int k = pai_kind(x);
      // Only number tiles below 9 can rise. With a 4 and a 9 selected, the 4 may become a 5 while
      // the 9 is passed over.
      if (k < 1 || k >= PAI_TON || pai_num(k) >= 9) continue;
      if (hai_in_yama_cnt(k + 1) <= 0) continue;
      const pai b = yama_kind_next(k + 1);
      // The wall cells are swapped first; on refusal the hand has not been touched yet.
      if (!yama_swap(x, b)) continue;
      kouka_hand_put(a.h, x, b, false);
      ++changed;
    }
    if (changed) {
      // This stage shows the new tiles still in their old places; the sort then moves them. One
      // changed tile is enough for the effect to count as a success.
      hand_cp(a.h->tehai_cp3, a.h->tehai);
      tehai_sort(a.h->tehai);
      hand_cp(a.h->tehai_cp2, a.h->tehai);
    }
    kouka_round_close();
  }
  changed_text(a, changed > 0);
}

void code_naki_modosi(kouka_app& a) {
  if (a.h) {
    kouka_round_open();
    naki_modosi(a.h);
    kouka_round_close();
  }
  a.penalty = 1;
  text_name(a, a.m->name, "の鳴きハイが消滅した！！");
  kouka_shared(a, false);
}

// The river vanishes; its lying tiles go to the destroyed list so that
// every tile still has a place. A called tile stays in its meld, and with
// its river entry gone its wall cell names the caller as the seat that took it.
void code_kawa_clear(kouka_app& a) {
  kouka_round_open();
  rk3_sys* s = rk3();
  for (int i = 0; i < s->kawa_num && i < KAWA_MAX; ++i) {
    const kawa_rec& e = s->kawa[i];
    // Tiles already destroyed are passed over, so none enters the destroyed list twice through
    // this loop.
    if (e.status & KAWA_BRK) continue;
    if (kawa_st_taken(kawa_st(e)))
      yama_owner_set(e.hai, e.naki_seat);
    else
      hai_brk_add(e.hai);
  }
  kouka_round_close();
  mng_turn_cnt_clear();
  a.text[0] = 0;
  kouka_text_cat(a.text, "すべての河の牌が消滅した！！");
  kouka_shared(a, true);
}

void code_mark_flip(kouka_app& a) {
  if (a.oh) {
    kouka_round_open();
    hai_mark_flip(a.oh);
    kouka_round_close();
  }
  text_name(a, a.om ? a.om->name : "", "の");
  kouka_text_cat(a.text, "手牌を反転させた！！");
  kouka_shared(a, true);
}

void code_put_away(kouka_app& a) {
  team_waza_blk& tw = a.t->waza;
  kouka_round_open();
  // put_num is a byte and can hold 255, one more than put_hai has room for, hence the second
  // bound.
  for (int i = 0; i < tw.put_num && i < PUT_HAI_MAX; ++i) kawa_hai_brk(tw.put_hai[i]);
  kouka_round_close();
  text_name(a, a.m->name, "は、");
  kouka_num_cat(a.text, tw.put_num);
  kouka_text_cat(a.text, "個しまいこんだ！！CR");
  kouka_shared(a, true);
}

// The drawn tile changes places with a random tile of the opponent.
void code_tumo_koukan(kouka_app& a) {
  team_waza_blk& tw = a.t->waza;
  // Cleared first, so after a failure no exchanged pair is reported; a success records exactly one
  // pair in sel_a and sel_b.
  tw.sel_num = 0;
  if (a.h && a.oh) {
    kouka_round_open();
    hand_cp(a.h->tehai_cp1, a.h->tehai);
    const int j = last_slot(a.h);
    if (!a.oh->riti && j >= 0) {
      const pai x = a.h->tehai[j];
      tw.sel_a[0] = x;
      int k = -1;
      // Fourteen slots from a random start; the last tile met is taken.
      const int r = game_rand();
      // The walk ends on slot r % 14, so that tile is taken if present, otherwise the nearest one
      // before it. With slots 0 to 12 filled, both remainders 12 and 13 pick slot 12.
      for (int i = 1; i <= 14; ++i) {
        const int s = (r + i) % 14;
        if (a.oh->tehai[s]) k = s;
      }
      if (k >= 0 && yama_swap(x, a.oh->tehai[k])) {
        const pai b = a.oh->tehai[k];
        tw.sel_b[0] = b;
        tw.sel_num = 1;
        a.h->tehai[j] = b;
        a.oh->tehai[k] = x;
        // Only the opponent's hand is sorted; the user's new tile stays in the drawn tile's slot.
        tehai_sort(a.oh->tehai);
      }
    }
    kouka_round_close();
  }
  text_name(a, a.m->name, "は、");
  kouka_text_cat(a.text, "ツモ牌と相手の手牌の１枚と交換した");
}

// Techniques 1, 14 and 31 heal a percentage of the SP maximum, 76 a fixed amount, others nothing.
// With an amount of 30, a maximum of 2000 and 1700 SP left, the heal is 600 and SP stops at 2000.
// The text still says 600.
void code_sp_heal(kouka_app& a) {
  int64_t amount = 0;
  switch (a.w->waza_id) {
    case 1: case 14: case 31: amount = int64_t(p(a, KP_AMOUNT)) * a.m->sp_max / 100; break;
    case 76: amount = p(a, KP_AMOUNT); break;
    default: break;
  }
  const int64_t sp = int64_t(a.m->sp) + amount;
  a.m->sp = uint32_t(sp < 0 ? 0 : sp > a.m->sp_max ? a.m->sp_max : sp);
  text_name(a, a.m->name, "のＳＰがCR");
  kouka_num_cat(a.text, int32_t(amount));
  kouka_text_cat(a.text, "回復した");
}

// Characters 14 and 17 have a next form; every other id comes back unchanged.
uint32_t next_form(uint32_t chr) { return chr == 14 ? 21 : chr == 17 ? 18 : chr; }

const char* evolve_line(int id) {
  switch (id) {
    case 28: return "は、蒼竜の姿に進化した！！";
    case 63: return "は、咲き誇る花の姿に進化した！！";
    case 156: return "は、翼を広げた天翔の姿に進化した！！";
    case 175: return "は、荒れ狂う嵐の姿に進化した！！";
    case 198: return "のヴァルネがゼ・カロンに進化した！！";
    case 202: return "のゼ・カロンが真の姿で降臨した！！";
    default: return "は、進化した！！";
  }
}

void code_evolve(kouka_app& a, bool line) {
  a.m->chr_id = next_form(a.m->chr_id);
  // Counts up even when the character id stays the same.
  ++a.m->slot_bit;
  text_name(a, a.m->name, line ? evolve_line(a.w->waza_id) : "は、新たな高みに昇った！！");
}

}  // namespace

// Undoes a seat's riichi; a seat not in riichi has nothing to give back.
void kouka_riti_undo(seki_rec* s) {
  if (!s || !s->riti) return;
  s->riti = 0;
  s->riti_sute_num = 0;
  // Returns the 1000 points of the riichi stick, then takes the stick from the seat's own count
  // and from the table's. Neither count drops below zero.
  s->ten += 1000;
  if (s->own_sticks > 0) --s->own_sticks;
  if (ser_tbl && ser_tbl->sys.riti_sticks > 0) --ser_tbl->sys.riti_sticks;
}

namespace {
void code_riti_undo(kouka_app& a) {
  kouka_riti_undo(a.h);
  a.bonus = 1;
  kouka_text_set(a, "%sは、リーチをなかったことにした！！", a.m->name);
  char buf[KOUKA_TEXT_WORK];
  // Without a parameter text the effect ends with the user's bonus alone; the penalty is set only
  // when that text exists.
  if (!kouka_mes_para(a.w, a.om, buf)) return;
  kouka_text_cat(a.text, "CR");
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "達はCR");
  kouka_text_cat(a.text, buf);
  a.penalty = 1;
}
}  // namespace

// Picks the handler by effect code, not by technique id; a few handlers look at waza_id themselves
// to choose an amount or a line.
void kouka_code_part(kouka_app& a) {
  switch (a.w->code) {
    case 10: code_dora_riti(a); break;
    case 63: code_dora_revive(a); break;
    case 76: code_dora_destroy(a); break;
    case 91: code_dora_hide(a, true); break;
    case 92: code_dora_hide(a, false); break;
    case 71: code_tehai_swap(a); break;
    case 72: code_tumikomi(a); break;
    case 78: code_tumo_brk(a); break;
    case 86: code_num_up(a); break;
    // Only the message and the penalty mark are set here; the river itself is not touched.
    case 88:
      a.penalty = 1;
      text_name(a, a.m->name, "の捨て牌が変わった！CR");
      kouka_shared(a, false);
      break;
    case 89: code_naki_modosi(a); break;
    case 77: case 90: code_kawa_clear(a); break;
    case 99: code_mark_flip(a); break;
    case 107: code_put_away(a); break;
    case 127: code_tumo_koukan(a); break;
    case 39: code_riti_undo(a); break;
    case 43:
      a.penalty = 1;
      a.text[0] = 0;
      kouka_shared(a, false);
      break;
    case 44: code_sp_heal(a); break;
    case 47: a.penalty = 1; break;
    case 53: code_evolve(a, false); break;
    case 54: code_evolve(a, true); break;
    // Codes not listed above pass on to kouka_code_aite, so a code added here takes precedence
    // over a handler there.
    default: kouka_code_aite(a); break;
  }
}
