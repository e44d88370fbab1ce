// The computer's discard choice: a fixed chain of steps, the first that
// names a hand slot wins.
#include <initializer_list>

#include "base/log.h"
#include "match/cpu.h"
#include "rules/game_rand.h"
#include "rules/hai_cnt.h"
#include "rules/hai_query.h"
#include "rules/riti.h"

namespace {

// Answers an empty string for a null record, a slot out of range or an empty slot, so the dump
// below can pass all 14 slots unchecked.
const char* slot_name(const seki_rec* k, int s) {
  if (!k || s < 0 || s >= HAND_SLOTS) return "";
  const int kind = pai_kind(k->tehai[s]);
  return kind >= 1 && kind <= PAI_KINDS ? pai_name(k->tehai[s]) : "";
}

// Kinds visited from a fresh random start, each once; the first for which
// pick answers true wins.
template <class F>
bool kind_scan(F pick) {
  // The start can be 0, which the loop skips because kind 0 is no tile. A start of 33 visits 33,
  // 34, then 1 up to 32.
  const int start = game_rand() % 35;
  for (int j = 0; j < 35; ++j) {
    const int k = (start + j) % 35;
    if (k && pick(k)) return true;
  }
  return false;
}

// Slot tehai_cnt is the one after the concealed tiles, where the drawn tile lies; it can be empty,
// and an empty slot must not be chosen.
bool is_drawn_empty(const mjgamechr* chr, int s) { return s == tehai_cnt(chr) && !chr->hand->tehai[s]; }

// The first slot flagged in `flags` (14 entries) that is neither the empty
// drawn-tile slot nor dangerous.
int first_safe_flagged(const mjgamechr* chr, const uint8_t* flags) {
  for (int s = 0; s < 14; ++s) {
    if (!flags[s] || is_drawn_empty(chr, s)) continue;
    if (!kiken_hai_chk(chr, chr->hand->tehai[s])) return s;
  }
  return -1;
}

// Once an aim other than AIM_NORMAL is set, this function leaves it alone, so the hand does not
// waver between plans. Later tests overwrite earlier ones: with toitu_kind 5 and kotu_like 4 the
// aim ends as AIM_4ANKO. The first two need a hand without opt_num entries, while AIM_4ANKO is
// open to both.
void aim_set(mjgamechr* chr, const bunseki_kekka& a) {
  if (chr->cpu.aim != AIM_NORMAL) return;
  if (!chr->hand || chr->hand->opt_num == 0) {
    if (a.toitu_kind >= 5) chr->cpu.aim = AIM_7TOITU;
    if (a.yaochu >= 10) chr->cpu.aim = AIM_KOKUSI;
  }
  if (a.kotu_like >= 4) chr->cpu.aim = AIM_4ANKO;
}

bool chosen(const mjgamechr* chr, const char* label) {
  if (chr->sel_slot < 0) return false;
  cpu_hand_dump(chr, label);
  return true;
}

// The last step: the chosen slot when safe, else the first safe slot, else
// the drawn tile.
void sute_end(mjgamechr* chr) {
  if (chr->sel_slot >= 0 && kiken_slot_chk(chr, chr->sel_slot) == 0) {
    cpu_hand_dump(chr, "end a");
    return;
  }
  chr->sel_slot = -1;
  // The bound includes tehai_cnt so that the drawn tile is tested as well, after all the others.
  for (int s = 0; s <= tehai_cnt(chr); ++s)
    if (kiken_slot_chk(chr, s) == 0) {
      chr->sel_slot = s;
      cpu_hand_dump(chr, "end b");
      return;
    }
  chr->sel_slot = tehai_cnt(chr);
}

}  // namespace

void cpu_hand_dump(const mjgamechr* chr, const char* label) {
  const seki_rec* k = chr->hand;
  dbg_print("%-10s %2d %s %s:%s:%s:%s:%s:%s:%s:%s:%s:%s:%s:%s:%s:%s", label, chr->sel_slot,
            slot_name(k, chr->sel_slot), slot_name(k, 0), slot_name(k, 1), slot_name(k, 2), slot_name(k, 3),
            slot_name(k, 4), slot_name(k, 5), slot_name(k, 6), slot_name(k, 7), slot_name(k, 8),
            slot_name(k, 9), slot_name(k, 10), slot_name(k, 11), slot_name(k, 12), slot_name(k, 13));
}

// Runs the chain, then applies one last veto: a slot whose tile hai_list2_chk reports is swapped
// for the drawn-tile slot, which is not tested again. The answer is also left in sel_slot and is
// never negative.
int cpu_sute(mjgamechr* chr) {
  cpu_sute_sel(chr);
  const int s = chr->sel_slot;
  if (s >= 0 && s < HAND_SLOTS && chr->hand && hai_list2_chk(chr->hand, chr->hand->tehai[s]))
    chr->sel_slot = tehai_cnt(chr);
  if (chr->sel_slot < 0) chr->sel_slot = 0;
  return chr->sel_slot;
}

void cpu_sute_sel(mjgamechr* chr) {
  // A hand in riichi may not change, so the drawn tile is the only discard; without a hand record
  // no step could run.
  if (!chr->hand || chr->hand->riti) {
    chr->sel_slot = tehai_cnt(chr);
    return;
  }
  atarihai(chr);
  chr->cpu.defence = cpu_view_chk(chr->team) ? 1 : 0;
  // Steps report their choice through sel_slot, so it has to be -1 before they run; chosen() ends
  // the chain as soon as it is 0 or more.
  chr->sel_slot = -1;
  if (cpu_tenpai_keep(chr) && chosen(chr, "tenpai")) return;
  chr->sel_slot = -1;
  bunseki_kekka a;
  tehai_bunseki(chr->hand, &a);
  aim_set(chr, a);
  switch (chr->cpu.aim) {
    case AIM_4ANKO: cpu_ext_4anko(chr, &a); break;
    case AIM_7TOITU: cpu_ext_7toitu(chr); break;
    case AIM_KOKUSI: cpu_ext_kokusi(chr); break;
    default: break;
  }
  if (chosen(chr, "ext")) return;
  cpu_type_yc(chr, &a);
  if (chosen(chr, "type_yc")) return;
  cpu_type_ss(chr);
  if (chosen(chr, "type_ss")) return;
  cpu_type_b(chr);
  if (chosen(chr, "type_b")) return;
  // The + 1 brings the drawn-tile slot into the draw: with a count of 10 the divisor is 11 and
  // slot 10 can come up. This pick is provisional, since sute_end replaces it when kiken_slot_chk
  // answers nonzero.
  chr->sel_slot = rand_pool_next() % (tehai_cnt(chr) + 1);
  cpu_hand_dump(chr, "rand");
  cpu_rand_sute(chr);
  sute_end(chr);
}

// keep[0] tells whether cpu_machi_all found anything, and the 14 flags from keep[1] on name the
// slots. When it is set but no flagged slot passes the danger check, the answer is 0 and the
// riichi flags are not tried. On success the slot is in sel_slot, where cpu_waza_hai also picks it
// up.
int cpu_tenpai_keep(mjgamechr* chr) {
  uint8_t* t = chr->cpu.keep;
  cpu_machi_all(chr->hand, t);
  if (t[0]) {
    chr->sel_slot = first_safe_flagged(chr, t + 1);
    return chr->sel_slot >= 0;
  }
  if (!riti_chk(chr->hand)) return 0;
  riti_hai_chk(chr->hand);
  chr->sel_slot = first_safe_flagged(chr, chr->hand->riti_hai);
  return chr->sel_slot >= 0;
}

void cpu_ext_4anko(mjgamechr* chr, const bunseki_kekka* a) {
  uint8_t unseen[256], cnt[35];
  cpu_unseen(chr, unseen);
  cpu_hai_hist(chr, cnt);
  auto sute = [chr](int k) { return cpu_kind_sute(chr, k); };
  // A triplet needs three copies, so the fourth can go without loss.
  if (kind_scan([&](int k) { return cnt[k] == 4 && sute(k); })) return;
  int t = a->open_kotu + a->open_kan + a->ankan, p = 0;
  game_rand();  // the count's own scan start; its order does not matter
  // t counts the melded sets together with kinds held three or more times, p the pairs. With t = 3
  // and p = 2 one pair must grow into the last triplet and the other stays as the pair, so a pair
  // that cannot grow is the one to break.
  for (int k = 1; k <= PAI_KINDS; ++k) t += cnt[k] >= 3, p += cnt[k] == 2;
  // A pair whose third copy is all gone.
  if (t == 3 && p == 2 && kind_scan([&](int k) { return cnt[k] == 2 && unseen[k] == 0 && sute(k); })) return;
  // Singles go in order of how many copies are still unseen: one with 0 left can never pair up and
  // goes before one with 3 left.
  for (int u = 0; u <= 3; ++u)
    if (kind_scan([&](int k) { return cnt[k] == 1 && unseen[k] == u && sute(k); })) return;
}

// The first pass offers kinds held three or more times, where a discard still leaves a pair, and
// the second offers singles. Pairs are never offered; if cpu_kind_sute accepts nothing, the chain
// in cpu_sute_sel goes on.
void cpu_ext_7toitu(mjgamechr* chr) {
  uint8_t cnt[35];
  cpu_hai_hist(chr, cnt);
  const int start = game_rand() % 35;
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < 35; ++j) {
      const int k = (start + j) % 35;
      if (k && (pass ? cnt[k] == 1 : cnt[k] >= 3) && cpu_kind_sute(chr, k)) return;
    }
}

void cpu_ext_kokusi(mjgamechr* chr) {
  uint8_t cnt[35];
  cpu_hai_hist(chr, cnt);
  const int start = game_rand() % 35;
  // Simples first, then the terminals and honours held four, three, two times.
  for (int want : {0, 4, 3, 2})
    for (int j = 0; j < 35; ++j) {
      const int k = (start + j) % 35;
      if (!k || !cnt[k]) continue;
      const bool yaochu = pai_is_yaochu(k);
      // want 0 takes a simple at any count, the other values a terminal or honour held exactly
      // that often. One held once is never offered, because the thirteen-orphans hand needs it.
      if ((want == 0 ? !yaochu : yaochu && cnt[k] == want) && cpu_kind_sute(chr, k)) return;
    }
}
