// The effects by technique family: stacking, exchanges, breaking and
// reviving tiles, draw changes, nullification, riichi techniques, dora and
// the counters that the presentation and the counter effects read.
#include <cstring>

#include "base/log.h"
#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "rules/game_rand.h"
#include "rules/hai_query.h"
#include "rules/hai_seen.h"
#include "rules/kawa.h"
#include "rules/machi.h"
#include "rules/pai.h"
#include "rules/yama.h"
#include "techniques/jk_rate.h"
#include "techniques/kouka_part.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_chk.h"

namespace {

// Carries out the effects that depend on the technique's family: kouka_kind_part switches on kind
// and calls one handler. The handlers change hands, wall, river and dora, or add to the team's
// bonuses and counters, then write a.text and raise a.bonus or a.penalty. Tile changes run between
// kouka_round_open and kouka_round_close, and every path that opens must also close. A tile enters
// a hand only after yama_swap has accepted the exchange, so that hand and wall stay in agreement.
enum : int { WAZA_HAND_SUIT = 118, WAZA_BRK_FIVE = 117, WAZA_DORA_SWAP = 105, WAZA_DOUBLE = 57 };

int32_t p(const kouka_app& a, int i) { return kouka_para(a, i); }

void hand_cp(pai* dst, const pai* src) { std::memcpy(dst, src, HAND_SLOTS * sizeof(pai)); }

void bonus_grow(mjbtlteam* t, int no, int32_t v) {
  t->waza.jk_bonus[no] += v;
  act_jk(t);
}

// Writes `with` (M, W, then M's name + `lead` + the bonus list) when the
// bonus list names a bonus, else `plain` (M, W); sets the bonus flag.
void bonus_text(kouka_app& a, const char* lead, const char* with, const char* plain) {
  char list[KOUKA_TEXT_WORK];
  char piece[KOUKA_TEXT_WORK] = "";
  kouka_name_cat(piece, a.m->name);
  kouka_text_cat(piece, lead);
  const int n = kouka_bonus_list(a.w, list);
  kouka_text_cat(piece, list);
  if (n) kouka_text_set(a, with, a.m->name, a.w->name, piece);
  else kouka_text_set(a, plain, a.m->name, a.w->name);
  a.bonus = 1;
}

// Stacking at the deal.
void kind_tumi(kouka_app& a) {
  // Stores the instance id and not the technique id, so the team's block points at this particular
  // copy.
  a.t->waza.syo_waza = a.w->inst_id;
  a.t->waza.str_tumi = 100;
  bonus_text(a, "達はCR", "%sはCR%sで積み込んで、%s", "%sはCR%sで積み込んだ！！");
}

// Hand exchange: the chosen tiles go back to the wall for random free tiles.
void kind_tehai_chg(kouka_app& a) {
  team_waza_blk& tw = a.t->waza;
  // Computed before the selection is widened below, so only the tiles chosen by the player earn
  // the bonus: 3 tiles at 5 each add 15.
  bonus_grow(a.t, JK_TENPAI, int32_t(tw.sel_num) * p(a, KP_TENPAI));
  if (a.h) {
    kouka_round_open();
    hand_cp(a.h->tehai_cp1, a.h->tehai);
    if (a.w->waza_id == WAZA_HAND_SUIT) {
      bool suit[8] = {};
      // The mask keeps the index inside the eight entries, whatever the suit table returns.
      for (uint32_t i = 0; i < tw.sel_num; ++i) suit[pai_suit_tbl[pai_kind(tw.sel_a[i])] & 7] = true;
      // Widens the choice to the hand's tiles of the chosen suits, and stops when sel_a is full.
      for (int s = 0; s < HAND_SLOTS && tw.sel_num < uint32_t(SEL_HAI_MAX); ++s) {
        const pai x = a.h->tehai[s];
        if (x && suit[pai_suit_tbl[pai_kind(x)] & 7]) tw.sel_a[tw.sel_num++] = x;
      }
    }
    for (uint32_t i = 0; i < tw.sel_num; ++i) {
      const pai x = tw.sel_a[i];
      const pai b = kouka_free_pick(a, game_rand() % 35, nullptr);
      // The swap is tested before the hand is touched; if no free tile was found or the swap is
      // refused, the old tile stays.
      if (b && yama_swap(x, b)) kouka_hand_put(a.h, x, b, true);
    }
    // Copied before sorting, so tehai_cp2 shows the exchanged hand in its unsorted order.
    hand_cp(a.h->tehai_cp2, a.h->tehai);
    tehai_sort(a.h->tehai);
    kouka_round_close();
  }
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "は、");
  kouka_text_cat(a.text, "手持ちの牌を、");
  kouka_num_cat(a.text, int32_t(tw.sel_num));
  kouka_text_cat(a.text, "枚交換した！！");
  if (kouka_shared(a, true)) a.bonus = 1;
}

// Blocks the neighbours of kind k: distance 1 and 2 inside a number suit,
// the honour two places later among the seven.
void brk_block(uint8_t* cnt, int k, uint8_t v) {
  if (k >= PAI_TON) {
    // Wraps within the seven honours: the sixth, at offset 5, gives 7 % 7 = 0 and so blocks the
    // first.
    cnt[PAI_TON + (k - PAI_TON + 2) % 7] = v;
    return;
  }
  const int n = pai_num(k);
  // The range test keeps k + d inside the same suit. For a 2 the distances reach 1, 3 and 4, while
  // 0 is skipped; without the test it would mark a kind outside the suit. The value overwrites a
  // real count there.
  for (int d = -2; d <= 2; ++d)
    if (d && n + d >= 1 && n + d <= 9) cnt[k + d] = v;
}

// One replacement for a broken tile: a free wall tile of an unblocked kind
// when one is found in `tries` kinds, else of any kind.
pai brk_pick(kouka_app& a, const uint8_t* cnt, int tries) {
  pai b = kouka_free_pick(a, game_rand() % 35, cnt, tries);
  return b ? b : kouka_free_pick(a, game_rand() % 35, nullptr);
}

// Breaks the opponent's starting-hand tiles.
void kind_haipai_brk(kouka_app& a) {
  if (!a.h || !a.oh || !a.o) return;
  kouka_round_open();
  // A guarded team loses nothing: old marks are cleared, the message kind changes, and the round
  // is closed before returning. The penalty flag at the end is not reached on this path.
  if (team_kouka_max(a.o)) {
    std::memset(a.oh->brk_mark, 0, 13);
    a.text[0] = 0;
    kouka_name_cat(a.text, a.om ? a.om->name : "");
    kouka_text_cat(a.text, "は、牌の破壊を防いだ！！");
    a.t->waza.mes.kind = KMES_GUARDED;
    kouka_round_close();
    return;
  }
  hand_cp(a.h->tehai_cp1, a.h->tehai);
  hand_cp(a.h->tehai_cp2, a.h->tehai);
  tehai_sort(a.h->tehai);
  // Keeps the opponent's hand as it was before the breaking; kind_revive restores tiles from this
  // copy.
  hand_cp(a.oh->tehai_cp1, a.oh->tehai);
  std::memset(a.oh->brk_mark, 0, 13);
  for (int r = 0; r < a.lv; ++r) {
    const int chance = p(a, KP_CHANCE) < 100 ? p(a, KP_CHANCE) : 100;
    // The budget starts again in each level's round, while the marks carry over, so a higher level
    // can break more slots.
    int budget = p(a, KP_AMOUNT);
    for (int i = 0; i < 13; ++i) {
      if (chance <= 0 || rand100_get() > chance) continue;
      const int s = rand100_get() % 13;
      if (!a.oh->brk_mark[s] && budget > 0) {
        --budget;
        a.oh->brk_mark[s] = 1;
      }
    }
  }
  if (a.w->waza_id == WAZA_BRK_FIVE) {
    // Recounts the marks on each pass and adds random ones until at least five are set. Hitting a
    // marked slot changes nothing, so the loop just tries again; more than five marks from the
    // rolls are kept.
    for (int set = 0; set < 5;) {
      set = 0;
      for (int i = 0; i < 13; ++i) set += a.oh->brk_mark[i] != 0;
      if (set < 5) a.oh->brk_mark[rand100_get() % 13] = 1;
    }
  } else {
    std::memset(a.oh->brk_mark, 1, 13);
  }
  uint8_t cnt[256] = {};
  int n = 0;
  for (int i = 0; i < 13; ++i) {
    // Only tiles that stay in the hand are counted by kind; the marked ones are about to leave and
    // should not block anything.
    if (a.oh->brk_mark[i]) ++n;
    else if (a.oh->tehai[i]) ++cnt[pai_kind(a.oh->tehai[i])];
  }
  // In place and ascending: a block set here blocks further on.
  for (int k = 1; k <= PAI_TYUN; ++k)
    if (cnt[k]) brk_block(cnt, k, 100);
  for (int j = 0; j < 13; ++j) {
    const pai x = a.oh->tehai[j];
    if (!a.oh->brk_mark[j] || !x) continue;
    // Bounded: a few searches, then the slot keeps its tile.
    for (int tries = 0; tries < 8; ++tries) {
      // The number of kinds searched grows with the broken tiles and the level: 5 tiles at level 2
      // allow 10 before the block table is ignored.
      const pai b = brk_pick(a, cnt, n * a.lv);
      if (!b) break;
      // A tile already taken or a refused swap costs one try, and another is picked.
      if (kouka_tile_taken(a, b) || !yama_swap(x, b)) continue;
      a.oh->tehai[j] = b;
      // Replacements are counted and block their neighbours too, so later ones avoid building
      // pairs and runs with them, not just with the kept tiles.
      ++cnt[pai_kind(b)];
      brk_block(cnt, pai_kind(b), 110);
      break;
    }
  }
  // Tiles were replaced in place and the sort comes after this copy, so slot j of tehai_cp1 and
  // tehai_cp2 shows the same position before and after.
  hand_cp(a.oh->tehai_cp2, a.oh->tehai);
  tehai_sort(a.oh->tehai);
  kouka_round_close();
  a.penalty = 1;
}

// Destroys the dora wall for the hand.
void kind_dora_brk(kouka_app& a) {
  // The switch is on the match table, so it affects the dora of both sides.
  ser_tbl->sys.dora_off = 1;
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "は、");
  kouka_text_cat(a.text, "ドラ山を");
  kouka_dora_brk_pieces(a);
  a.bonus = a.penalty = 1;
}

// Exchanges hand tiles with river tiles (river) or dora-wall tiles.
void kind_kawa_chg(kouka_app& a, bool river) {
  team_waza_blk& tw = a.t->waza;
  if (a.h) {
    kouka_round_open();
    a.h->hand_changed = 1;
    hand_cp(a.h->tehai_cp1, a.h->tehai);
    for (uint32_t i = 0; i < tw.sel_num; ++i) {
      // The two selections are pairs by index: tile i of the hand goes where tile i of the river
      // or dora wall was.
      const pai x = tw.sel_a[i], b = tw.sel_b[i];
      // A refused pair is skipped as a whole, so hand and river are changed together or not at
      // all.
      if (!yama_swap(x, b)) continue;
      kouka_hand_put(a.h, x, b, false);
      if (river) kawa_hai_chg(b, x);
    }
    hand_cp(a.h->tehai_cp2, a.h->tehai);
    // A hand in riichi keeps its order; others are sorted after the copies are taken.
    if (!a.h->riti) tehai_sort(a.h->tehai);
    kouka_round_close();
  }
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "は、");
  if (river) {
    kouka_text_cat(a.text, "捨て牌と手持ちの牌を、");
    kouka_num_cat(a.text, int32_t(tw.sel_num));
    kouka_text_cat(a.text, "枚交換した！！");
    // The river form ends here without raising the bonus flag, which only the dora-wall form sets.
    return;
  }
  kouka_text_cat(a.text, "ドラ山の牌と");
  kouka_ura_tail(a, "交換した！！", "交換して、");
  a.bonus = 1;
}

// Changes T's next draw.
void kind_tumo_chg(kouka_app& a) {
  const int r = tumo_req_index(a.w->code);
  // A zero request means none, so code 34 stores its variant plus one: variant 0 becomes 1 and
  // variant 2 becomes 3. Codes without a request index change only the message and the bonus flag.
  if (r >= 0) a.t->waza.tumo_req[r] = a.w->code == 34 ? uint32_t(a.w->variant + 1) : 1;
  bonus_text(a, "達のCRツモ牌に変化が起きた！！", "%sはCR%sを使用して、CR%s",
             "%sはCR%sを使用して、ツモ牌に変化が起きた！！");
}

void kind_free_sel(kouka_app& a) {
  // Added to what is left, so unused selections from an earlier technique are kept.
  a.t->waza.free_sel += uint32_t(p(a, KP_AMOUNT));
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "達はCR");
  kouka_text_cat(a.text, "好きな牌が");
  kouka_num_cat(a.text, p(a, KP_AMOUNT));
  kouka_text_cat(a.text, "回選べるようになった");
}

void kind_last_tumo(kouka_app& a) {
  a.t->waza.jk_bonus[JK_TUMO] += 100;
  a.bonus = 1;
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "達のCR");
  kouka_text_cat(a.text, "ツモ牌に変化が起きた！！");
  kouka_shared(a, true);
}

// Nullifies the call or win the opponent is making.
void kind_mukou(kouka_app& a) {
  if (a.o) a.o->waza.nullified = 1;
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "は相手の");
  kouka_text_cat(a.text, kouka_phase_name(ser_tbl->phase));
  kouka_text_cat(a.text, "を無効化した！！CR");
  const char* on = a.om ? a.om->name : "";
  const bool one = p(a, KP_ONE) != 0;
  if (p(a, KP_GAUGE_PCT)) {
    kouka_name_cat(a.text, on);
    kouka_text_cat(a.text, one ? "のＣゲージを" : "達のＣゲージを");
    kouka_num_cat(a.text, p(a, KP_GAUGE_PCT));
    kouka_text_cat(a.text, "％削った！！");
  }
  if (one && p(a, KP_SP_PCT)) {
    kouka_name_cat(a.text, on);
    kouka_text_cat(a.text, "のＳＰを");
    kouka_num_cat(a.text, p(a, KP_SP_PCT));
    kouka_text_cat(a.text, "％削った！！");
  }
  if (one && p(a, KP_SP)) {
    kouka_name_cat(a.text, on);
    kouka_text_cat(a.text, "のＳＰを");
    kouka_num_cat(a.text, p(a, KP_SP));
    kouka_text_cat(a.text, "削った！！");
  }
  a.penalty = 1;
}

// Technique 105 moves the shown indicators back into the wall.
void dora_swap(kouka_app& a) {
  kouka_round_open();
  rk3_sys* s = rk3();
  // With the dora switched off there are no indicators to move, but the round is still closed
  // below.
  if (!s->dora_off) {
    // Holds at most five shown indicators, each with its ura tile when that flag is set, which
    // makes ten.
    pai d[10];
    int dn = 0;
    for (int n = 0; n < s->dora_num && n < 5; ++n) {
      d[dn++] = dora_hai_get(n);
      if (s->ura_flag[n]) d[dn++] = ura_hai_get(n);
    }
    pai f[256];
    int fn = 0;
    // Lists each tile value of a valid kind that still has a free tile in the wall, so a kind
    // appears several times and is drawn in proportion.
    for (int v = 0; v < 256; ++v)
      if (pai_kind(pai(v)) >= 1 && pai_kind(pai(v)) <= PAI_TYUN && yama_hai_free(pai_kind(pai(v)))) f[fn++] = pai(v);
    // Stops when the list is empty, since the remainder below cannot be taken by zero.
    for (int i = 0; i < dn && fn; ++i) {
      int j = game_rand() % fn;
      for (int t = 0; t < 256; ++t, j = (j + 1) % fn) {
        // The free tile is looked up again at this moment, because earlier swaps may have used up
        // the kind. Used entries are zeroed and passed over; a refused one moves on to the next,
        // wrapping round.
        if (f[j] && yama_swap(d[i], yama_hai_free(pai_kind(f[j])))) {
          f[j] = 0;
          break;
        }
      }
    }
  }
  kouka_round_close();
  (void)a;
}

// Riichi techniques.
void kind_riti(kouka_app& a) {
  team_waza_blk& tw = a.t->waza;
  tw.str_riti = 100;
  log_print("#riti waza %s %d", a.w->name, a.w->code);
  if (a.w->code == 8 && a.h) {
    kouka_round_open();
    // Must run before the rate is worked out, which reads machi_sum from the hand.
    tenpai_ten_chk(a.h);
    kouka_round_close();
    const int r = waza_rate_halve(p(a, KP_RITI_ARG), a.h->machi_sum[1], a.h->machi_sum[2]);
    if (r > rand100_get()) {
      tw.jk_bonus[JK_RITI1] += 100;
      tw.jk_bonus[JK_TUMO] += 100;
    }
  } else if (a.w->code == 11) {
    // Counts only while the hand has at most one discard; later use earns no bonus but still gives
    // the message.
    if (a.h && a.h->sute_num <= 1) {
      tw.jk_bonus[JK_RITI1] += 100;
      tw.jk_bonus[JK_TUMO] += 100;
    }
  } else {
    // Parameters are multiplied by the level, so 10 at level 3 adds 30. The two codes above add a
    // flat 100 instead.
    tw.jk_bonus[JK_TENPAI] += p(a, KP_TENPAI) * a.lv;
    tw.jk_bonus[JK_RITI1] += p(a, KP_RITI1) * a.lv;
    tw.jk_bonus[JK_TUMO] += p(a, KP_TUMO) * a.lv;
    tw.jk_bonus[JK_URA] += p(a, KP_URA) * a.lv;
    log_print("#add_riti_para %d %d %d %d", p(a, KP_TENPAI), p(a, KP_RITI1), p(a, KP_TUMO), p(a, KP_URA));
  }
  log_print("#riti waza2  %d %d %d %d", tw.jk_bonus[JK_TENPAI], tw.jk_bonus[JK_RITI1], tw.jk_bonus[JK_TUMO],
            tw.jk_bonus[JK_URA]);
  // The shown indicators are exchanged first and further ones opened afterwards, so newly opened
  // ones are not moved by this use.
  if (a.w->waza_id == WAZA_DORA_SWAP) dora_swap(a);
  kouka_dora_open(a, p(a, KP_DORA) * a.lv);
  // Called after all bonus changes of the branches above, so that it sees their final values.
  act_jk(a.t);
  char buf[KOUKA_TEXT_WORK];
  const int r = kouka_mes_para(a.w, a.om, buf);
  if (r) {
    kouka_text_set(a, "%sはCR%sを使用して、CR%s", a.m->name, a.w->name, buf);
    // The result is a bit set: bit 2 reports a part that concerns the opponent's penalty, and zero
    // selects the plain message.
    if (r & 2) a.penalty = 1;
  } else {
    kouka_text_set(a, "%sはCR%sを使用した！！", a.m->name, a.w->name);
  }
}

// "<M>達はCR" then "は、<what>" for a lasting counter or "<n><what>" for turns.
void cnt_text(kouka_app& a, const char* hold, const char* turns) {
  const int32_t v = p(a, KP_TURNS);
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "達はCR");
  // Values from KOUKA_HOLD upwards are a marker for a lasting effect, so they must not be printed
  // as a number of draws.
  if (v >= int32_t(KOUKA_HOLD)) {
    kouka_text_cat(a.text, hold);
    return;
  }
  kouka_num_cat(a.text, v);
  kouka_text_cat(a.text, turns);
}

void kind_aite_view(kouka_app& a) {
  a.t->waza.kouka_cnt[a.w->waza_id] = uint32_t(p(a, KP_TURNS));
  cnt_text(a, "は、相手の牌が見えるようになった！！", "回ツモる間、相手の牌が見えるようになった！！");
}

void kind_hanbun(kouka_app& a) {
  // A positive count under WAZA_TEN_HALVE is what agari_ten_hosei reads from the losing team to
  // halve the payment.
  a.t->waza.kouka_cnt[a.w->waza_id] = uint32_t(p(a, KP_TURNS));
  a.bonus = 1;
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "達はCR");
  kouka_num_cat(a.text, p(a, KP_TURNS));
  kouka_text_cat(a.text, "回ツモる間、相手が上がった時に点数を半減できるようになった！！");
}

void kind_double(kouka_app& a) {
  a.bonus = 1;
  char list[KOUKA_TEXT_WORK];
  kouka_bonus_list(a.w, list);
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "達はCR");
  kouka_text_cat(a.text, list);
  if (a.w->waza_id == WAZA_DOUBLE) {
    kouka_text_cat(a.text, "CR");
    kouka_text_cat(a.text, "相手に上がられると２倍の点数貰うようになった！！");
  }
}

void kind_dora_open(kouka_app& a) {
  kouka_dora_open(a, p(a, KP_DORA) * a.lv);
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  kouka_text_cat(a.text, "は、");
  kouka_text_cat(a.text, "ドラ山を");
  kouka_num_cat(a.text, p(a, KP_DORA));
  kouka_text_cat(a.text, "個");
  kouka_ura_tail(a, "めくった！！", "めくって、");
  a.bonus = 1;
}

void kind_deal_guard(kouka_app& a) {
  a.t->waza.kouka_cnt[a.w->waza_id] = uint32_t(p(a, KP_TURNS));
  cnt_text(a, "配牌時に破壊されなくなった！！", "回ツモる間、配牌時の破壊されなくなった！！");
}

// Revives the tiles broken at the deal from the first hand copy.
void kind_revive(kouka_app& a) {
  if (!a.h) return;
  bool marked = false;
  // The marks decide only whether to act at all. Once one is set, the loop below offers each slot
  // that has a tile in both hand and copy for a swap.
  for (int i = 0; i < HAND_SLOTS; ++i) marked |= a.h->brk_mark[i] != 0;
  a.text[0] = 0;
  kouka_name_cat(a.text, a.m->name);
  if (!marked) {
    kouka_text_cat(a.text, "の配牌に効果がなかった！");
    return;
  }
  kouka_round_open();
  for (int i = 0; i < HAND_SLOTS; ++i)
    if (a.h->tehai[i] && a.h->tehai_cp1[i] && yama_swap(a.h->tehai[i], a.h->tehai_cp1[i]))
      a.h->tehai[i] = a.h->tehai_cp1[i];
  kouka_round_close();
  kouka_text_cat(a.text, "の壊れた牌が復活した！");
}

}  // namespace

// Kinds without a case do nothing here. Kinds 17, 23 and 25 share one handler, and they are the
// same three that make a counter nullify.
void kouka_kind_part(kouka_app& a) {
  switch (a.w->kind) {
    case 7: kind_tumi(a); break;
    case 8: kind_tehai_chg(a); break;
    case 9: kind_haipai_brk(a); break;
    case 11: kind_dora_brk(a); break;
    case 12: kind_kawa_chg(a, true); break;
    case 13: kind_kawa_chg(a, false); break;
    case 14: kind_tumo_chg(a); break;
    case 15: kind_free_sel(a); break;
    case 16: kind_last_tumo(a); break;
    case 17: case 23: case 25: kind_mukou(a); break;
    case 18: kind_riti(a); break;
    case 19: kind_aite_view(a); break;
    case 20: kind_hanbun(a); break;
    case 21: kind_double(a); break;
    case 22: kind_dora_open(a); break;
    case 27: kind_deal_guard(a); break;
    case 28: kind_revive(a); break;
    default: break;
  }
}
