// The technique in use of a team, and the computer's tile choices for it.
#include <cstring>

#include "match/cpu.h"
#include "match/cpu_waza.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "techniques/bunseki.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_cpu.h"
#include "techniques/waza_set.h"

namespace {

constexpr int PARA_PICK = 5;  // effect parameter: tiles the user may choose
constexpr int KIND_EXCHANGE = 8;
constexpr int KIND_RIVER_SWAP = 12;

// The clamp keeps the count within the sel_a and sel_b arrays.
int pick_num(const waza_rec& w) {
  const int n = w.para[PARA_PICK];
  return n < 0 ? 0 : n > SEL_HAI_MAX ? SEL_HAI_MAX : n;
}

int melds(const seki_rec* h) { return h->naki_num < 0 ? 0 : h->naki_num > 4 ? 4 : h->naki_num; }

void sel_add(team_waza_blk& b, pai a, pai partner) {
  if (b.sel_num >= uint32_t(SEL_HAI_MAX)) return;
  b.sel_a[b.sel_num] = a;
  b.sel_b[b.sel_num] = partner;
  ++b.sel_num;
}

// Steps through kinds 1 to 34 and skips 0: 34 goes to 1. Any non-negative start works, so a roll
// of 99 goes to 30.
int kind_walk(int k) {
  k = (k + 1) % 35;
  return k ? k : 1;
}

// The SP-damage trap: a random kind, often one the opponent holds, and in
// riichi one of the own waits, preferably one the opponent holds.
void trap_hai_set(mjbtlteam* team, const seki_rec* hand, const seki_rec* aite_hand, mjgamechr* chr) {
  int t = game_rand() % 35;
  if (!t) t = 1;
  if (game_rand() % 100 < 50 && aite_hand) {
    // An empty slot leaves the random kind from above in place.
    const int s = game_rand() % 14;
    if (aite_hand->tehai[s]) t = pai_kind(aite_hand->tehai[s]);
  }
  if (hand->riti && chr && aite_hand) {
    cpu_machi(chr);
    // tbl points into chr itself, so the marks of 10 written below stay there after the return.
    uint8_t* tbl = chr->cpu.machi;
    for (int s = 0; s < 14; ++s)
      if (const int k = pai_kind(aite_hand->tehai[s]); k && tbl[k]) tbl[k] = 10;
    int k = game_rand() % 35;
    // There is no break, so the last marked kind met on the walk wins. The 35 steps cover all 34
    // kinds from a random start; if none is marked, t keeps its earlier value.
    for (int i = 0; i < 35; ++i)
      if (tbl[k = kind_walk(k)]) t = k;
    const int r = game_rand() % 100;
    const int strength = team->cpu_flag ? int(team->cpu_strength) : 0;
    // At strength 3 a roll above 45 moves the trap to a wait the opponent holds; from strength 7
    // on the product is at least 105 and no roll reaches it. The same roll serves as the start of
    // the walk.
    if (15 * strength < r) {
      k = r;
      for (int i = 0; i < 35; ++i)
        if (tbl[k = kind_walk(k)] == 10) t = k;
    }
  }
  team->waza.waza_hai = uint32_t(t);
}

int exchange_set(team_waza_blk& b, const waza_rec& w, mjgamechr* chr, const seki_rec* hand) {
  const int n = pick_num(w);
  b.sel_mode = uint32_t(n);
  b.sel_num = 0;
  if (!chr) return 0;
  // Must come before the loop, which turns the marked slots into the selection.
  cpu_iranai_sel(chr, n);
  for (int s = 0; s < MARK_SLOTS && int(b.sel_num) < n; ++s)
    if (chr->mark[s]) sel_add(b, hand->tehai[s], 0);
  return b.sel_num ? 1 : 0;
}

// Takes the pairs cpu_waza_hai proposes, hand tile in sel_a and river tile in sel_b. If none is
// usable, it falls back on the newest own river tile, paired with the drawn tile or, outside
// riichi, with the slot picked for discard.
int river_swap_set(team_waza_blk& b, const waza_rec& w, mjgamechr* chr, const seki_rec* hand) {
  const int n = pick_num(w);
  b.sel_mode = uint32_t(n);
  b.sel_num = 0;
  pai river[SEL_HAI_MAX] = {}, own[SEL_HAI_MAX] = {};
  int pairs = chr ? cpu_waza_hai(chr, n, river, own) : 0;
  pairs = pairs < 0 ? 0 : pairs > n ? n : pairs;
  for (int i = 0; i < pairs; ++i)
    if (river[i] && own[i]) sel_add(b, own[i], river[i]);
  if (b.sel_num) return 1;
  static kawa_rec mine[KAWA_MAX];
  const int m = kawa_get(hand, mine);
  if (m <= 0) return 0;
  const pai last = mine[m - 1].hai;
  if (b.tumo_hai_flag) {
    // Each meld shortens the concealed hand by three, so the drawn tile sits in slot 13, 10, 7, 4
    // or 1; two melds give 13 - 6 = 7.
    sel_add(b, hand->tehai[13 - 3 * melds(hand)], last);
  } else if (!hand->riti && chr && chr->sel_slot >= 0 && chr->sel_slot < HAND_SLOTS) {
    sel_add(b, hand->tehai[chr->sel_slot], last);
  }
  return b.sel_num ? 1 : 0;
}

// A tile the opponent may not discard: a lone honour, else a lone number
// tile with nothing of its suit within two.
int forbid_set(team_waza_blk& b, const seki_rec* aite_hand) {
  b.sel_num = 0;
  b.sel_b[0] = 0;
  if (!aite_hand || aite_hand->list2_turn) return 0;
  uint8_t cnt[35] = {};
  for (int s = 0; s < 14; ++s) ++cnt[pai_kind(aite_hand->tehai[s])];
  auto tile_of = [&](int k) {
    for (int s = 0; s < 14; ++s)
      if (pai_kind(aite_hand->tehai[s]) == k) return aite_hand->tehai[s];
    return pai(0);
  };
  for (int k = PAI_TON; k <= PAI_TYUN; ++k)
    if (cnt[k] == 1) return sel_add(b, 0, tile_of(k)), 1;
  int cand[27], num = 0;
  for (int k = 1; k <= 27; ++k) {
    const int v = pai_num(k);
    if (cnt[k] != 1) continue;
    // The tests on v keep the look at neighbours inside one suit: kind 10 is a 1, so kind 9 beside
    // it is not consulted.
    if ((v > 2 && cnt[k - 2]) || (v > 1 && cnt[k - 1]) || (v < 9 && cnt[k + 1]) || (v < 8 && cnt[k + 2])) continue;
    cand[num++] = k;
  }
  if (!num) return 0;
  sel_add(b, 0, tile_of(cand[game_rand() % num]));
  return 1;
}

// The largest of three measures: general progress, twice the pair kinds from five kinds on, and
// the terminals and honours from ten on. Progress 8 with five pair kinds gives 10.
int hand_value(const seki_rec* h) {
  static bunseki_kekka a;
  tehai_bunseki(h, &a);
  int v = a.progress;
  if (a.toitu_kind >= 5 && 2 * a.toitu_kind > v) v = 2 * a.toitu_kind;
  if (a.yaochu >= 10 && a.yaochu > v) v = a.yaochu;
  return v;
}

int discard_change_set(mjgamechr* chr) {
  if (!chr || chr->sel_slot < 0 || chr->sel_slot >= HAND_SLOTS || !chr->hand) return 0;
  atarihai(chr);
  chr->cpu.defence = team_view_mode(chr->team) ? 1 : 0;
  if (kiken_hai_chk(chr, chr->hand->tehai[chr->sel_slot])) return 1;
  // A tile that passes the danger check is still changed when the roll is below 25.
  return rand100_get() < 25 ? 1 : 0;
}

bool slot_chosen(const mjgamechr* chr) { return chr && chr->sel_slot >= 0; }

}  // namespace

// rec must not point into this team's own use block, because that block is cleared before rec is
// copied into it.
void cc_set_waza(const waza_rec* rec, mjbtlteam* team, const mjbtlteam* target, uint32_t set_by) {
  if (!rec || !team) return;
  team_waza_blk& b = team->waza;
  std::memset(&b.use, 0, sizeof b.use);
  b.use.in_use = 1;
  b.use.req_b = set_by;
  std::memcpy(&b.use.rec, rec, sizeof b.use.rec);
  std::memset(&b.work, 0, sizeof b.work);
  for (uint32_t& s : b.work.str) s = 100;
  if (target) b.use.target_team = target->team_id;
  b.use.rsv = 0;
  std::memset(&b.mes, 0, sizeof b.mes);
}

// Code 42 is tested first, then the two kinds, and only then the remaining codes; a record of
// either kind never reaches the switch. Codes without a case need no choice and go ahead.
int cc_waza_set(const waza_rec* rec, mjbtlteam* team, seki_rec* hand, seki_rec* aite_hand, mjgamechr* chr) {
  if (!rec || !team || !hand) return 0;
  team_waza_blk& b = team->waza;
  if (rec->code == 42) return trap_hai_set(team, hand, aite_hand, chr), 1;
  if (rec->kind == KIND_EXCHANGE) return exchange_set(b, *rec, chr, hand);
  if (rec->kind == KIND_RIVER_SWAP) return river_swap_set(b, *rec, chr, hand);
  switch (rec->code) {
    case 107: return put_away_set(team, hand, uint8_t(rec->para[PARA_PICK]));
    case 75: return forbid_set(b, aite_hand);
    case 88: return discard_change_set(chr);
    case 74: return slot_chosen(chr) && aite_hand && aite_hand->naki_num >= 4 ? 1 : 0;
    case 102: return slot_chosen(chr) ? 1 : 0;
    case 86:
      b.sel_num = 0;
      b.sel_a[0] = 0;
      return 0;
    case 71:
      // Goes ahead only when the own hand is at least four behind: 6 against 10 passes, since 9 is
      // below 10, while 7 against 10 is dropped.
      if (!aite_hand || hand_value(hand) + 3 >= hand_value(aite_hand)) return 0;
      if (chr) chr->cpu.aim = 0;
      return 1;
    default: return 1;
  }
}
