/*
 * Picks tiles for the computer player's exchanges from a reading of its hand and its own river.
 * One path marks the hand tiles that no kept shape uses. The other pairs river tiles with hand
 * tiles: a hand that cpu_tenpai_keep accepts gets at most one pair, aimed at the slot it would
 * discard, and other hands go through a wider search for tiles that complete pairs and partial
 * runs. That second path offers nothing when the hand already wins by its own draw. Static work
 * buffers are reused between calls, so these functions must not run concurrently.
 */
#include "match/cpu_waza.h"

#include <cstring>
#include <initializer_list>

#include "match/cpu.h"
#include "rules/agari.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/pai.h"
#include "techniques/bunseki.h"
#include "techniques/tumo_sel.h"

namespace {

bool yaochu_kind(int k) { return k >= 28 || pai_num(k) == 1 || pai_num(k) == 9; }

// A tsumo win now beats any exchange.
bool win_now(const seki_rec* h) {
  if (h->bans[BAN_TUMO] || h->bans[BAN_AGARI] || h->waza_stop) return false;
  static seki_rec copy;
  // agari_chk takes a writable record, so it gets a copy and the live hand stays as it was.
  copy = *h;
  return agari_chk(&copy) != 0;
}

bool usable(const kawa_rec& e) {
  // The status is compared as a whole value, so an entry carrying further bits besides one of
  // these is refused.
  return !(e.status & KAWA_BRK) && (e.status == 0 || e.status == KAWA_SUTE || e.status == KAWA_RITI);
}

// Removes the first candidate of kind k.
void keep(uint8_t* cand, int k) {
  // Clearing one slot protects one tile; a pair therefore takes two calls, and a third copy
  // remains a candidate.
  for (int s = 0; s < 13; ++s)
    if (cand[s] == k) {
      cand[s] = 0;
      return;
    }
}

bool kept_shape(uint8_t type) {
  return type == BK_TOITU || type == BK_SYUNTU || type == BK_KOTU || type == BK_TATU;
}

// Visits kinds (r + 1) mod 35, (r + 2) mod 35, ... skipping 0.
template <class F>
void kind_scan(F visit) {
  const int r = game_rand() % 35;
  for (int i = 1; i <= 35; ++i)
    if (const int k = (r + i) % 35) visit(k);
}

int suit_held(const uint8_t* cnt, int k, int d) {
  // The rank check stops a neighbour from crossing into the next suit: rank 9 with d = 1 gives n =
  // 10 and answers 0 instead of reading kind k + 1.
  const int n = pai_num(k) + d;
  return k <= 27 && n >= 1 && n <= 9 ? cnt[k + d] : 0;
}

bool in_suit(int k, int d) {
  const int n = pai_num(k) + d;
  return k <= 27 && n >= 1 && n <= 9;
}

}  // namespace

// cand starts as the kinds of the first 13 slots, each tile worth keeping is zeroed, and what
// remains is marked from the lowest slot up to n. The drawn tile is not considered.
int cpu_iranai_sel(mjgamechr* chr, int n) {
  if (!chr) return 0;
  std::memset(chr->mark, 0, sizeof chr->mark);
  if (!chr->hand) return 0;
  static bunseki_kekka a;
  tehai_bunseki(chr->hand, &a);
  uint8_t cand[13], cnt[35] = {};
  for (int s = 0; s < 13; ++s) ++cnt[cand[s] = uint8_t(pai_kind(chr->hand->tehai[s]))];
  cnt[0] = 0;
  // Near thirteen orphans one copy of each terminal and honour is kept, so second copies and
  // simples are given away.
  if (a.yaochu >= 10) {
    for (int k = 1; k <= PAI_KINDS; ++k)
      if (cnt[k] && yaochu_kind(k)) keep(cand, k);
  } else if (a.toitu_kind > 3) {
    for (int k = 1; k <= PAI_KINDS; ++k)
      if (cnt[k] >= 2) keep(cand, k), keep(cand, k);
  } else {
    for (const bunseki_sec& sec : a.sec)
      for (int e = 0; e < sec.num && e < BUNSEKI_ENT_MAX; ++e)
        if (kept_shape(sec.ent[e].type))
          for (uint8_t k : sec.ent[e].hai)
            if (k) keep(cand, k);
  }
  int marked = 0;
  for (int s = 0; s < 13 && marked < n; ++s)
    if (cand[s]) chr->mark[s] = 1, ++marked;
  // The answer depends on what was marked, so a call with n below 3 always gets 0 even though
  // marks are set.
  return marked >= 3 ? 1 : 0;
}

pai cpu_river_hai(mjgamechr* chr, int s) {
  if (!chr || !chr->hand || win_now(chr->hand)) return 0;
  static seki_rec copy;
  copy = *chr->hand;
  int32_t tbl[MACHI_TBL] = {};
  machi_get_slot(&copy, tbl, s);
  int best = 0;
  // The strict comparison lets the lowest kind win a tie; best stays 0 when no kind scores above
  // zero.
  for (int k = 1; k <= PAI_KINDS; ++k)
    if (tbl[k] > tbl[best]) best = k;
  if (!best) return 0;
  static kawa_rec mine[KAWA_MAX];
  const int m = kawa_get(chr->hand, mine);
  int pick = -1;
  for (int i = 0; i < m && pick < 0; ++i)
    if (usable(mine[i]) && pai_kind(mine[i].hai) == best) pick = i;
  // Without a river tile of the best kind, the first usable one with any positive score is taken.
  for (int i = 0; i < m && pick < 0; ++i)
    if (usable(mine[i]) && tbl[pai_kind(mine[i].hai)] > 0) pick = i;
  if (pick < 0) return 0;
  // The target holds the index into the kawa_get list and the hand slot; it is written only on
  // success, so the -1 values set by cpu_waza_hai survive a failure.
  chr->waza_tgt[0] = 0;
  chr->waza_tgt[1] = pick;
  chr->waza_tgt[2] = s;
  return mine[pick].hai;
}

int cpu_waza_hai(mjgamechr* chr, int n, pai* river, pai* hand) {
  if (!chr) return 0;
  chr->waza_tgt[0] = chr->waza_tgt[1] = chr->waza_tgt[2] = -1;
  if (!chr->hand || win_now(chr->hand)) return 0;
  if (cpu_tenpai_keep(chr)) {
    const int s = chr->sel_slot;
    const pai t = s >= 0 && s < HAND_SLOTS ? cpu_river_hai(chr, s) : pai(0);
    // sel_slot only carried the result of cpu_tenpai_keep; it is reset so that it is not taken for
    // a discard choice.
    chr->sel_slot = -1;
    if (!t) return 0;
    river[0] = t;
    hand[0] = chr->hand->tehai[s];
    return 1;
  }
  return chr->hand->riti ? 0 : cpu_waza_hai_search(chr->hand, n, river, hand);
}

int cpu_waza_hai_search(const seki_rec* h, int n, pai* river, pai* out) {
  if (!h) return 0;
  uint8_t cnt[35] = {}, iso[35] = {}, want1[35] = {}, want2[35] = {};
  const int melds = h->naki_num < 0 ? 0 : h->naki_num > 4 ? 4 : h->naki_num;
  // Each meld takes three tiles out of the hand: two melds leave slots 0 to 7, the drawn tile
  // included.
  for (int s = 0; s <= 13 - 3 * melds; ++s) ++cnt[pai_kind(h->tehai[s])];
  cnt[0] = 0;
  // iso marks single tiles with no neighbour within two ranks in their suit; these are the ones to
  // give away.
  for (int k = 1; k <= PAI_KINDS; ++k) {
    if (cnt[k] != 1) continue;
    bool alone = true;
    for (int d : {-2, -1, 1, 2}) alone = alone && !suit_held(cnt, k, d);
    iso[k] = k >= 28 || alone;
  }
  for (int k = 1; k <= PAI_KINDS; ++k) cnt[k] -= iso[k];
  for (int k = 1; k <= PAI_KINDS; ++k) {
    if (cnt[k] == 2) want1[k] = k >= 28 || (!suit_held(cnt, k, -1) && !suit_held(cnt, k, 1));
    if (k > 27 || cnt[k] != 1) continue;
    auto want = [&](int d) {
      if (in_suit(k, d)) want2[k + d] = 1;
    };
    // A held 4 and 6 ask for the 5; a held 4 and 5 ask for 3 and 6. For 1 and 2 only the 3 is
    // asked, since in_suit drops ranks outside the suit.
    if (suit_held(cnt, k, 2) && !suit_held(cnt, k, 1)) want(1);
    if (suit_held(cnt, k, -2) && !suit_held(cnt, k, -1)) want(-1);
    if (suit_held(cnt, k, 1)) want(-1), want(2);
    if (suit_held(cnt, k, -1)) want(-2), want(1);
  }
  bool rv[256] = {};
  static kawa_rec mine[KAWA_MAX];
  const int m = kawa_get(h, mine);
  for (int i = 0; i < m; ++i)
    if (usable(mine[i])) rv[mine[i].hai] = true;
  int rn = 0, hn = 0;
  auto take = [&](const uint8_t* want) {
    kind_scan([&](int k) {
      if (!want[k]) return;
      for (int c = 3; c >= 0; --c)
        if (rv[pai_make(k, c)]) {
          // The flag is cleared so that the second pass cannot offer the same river tile again.
          rv[pai_make(k, c)] = false;
          river[rn++] = pai_make(k, c);
          return;
        }
    });
  };
  // Tiles that turn a pair into a triplet come first, then those that complete runs. Each pass
  // takes at most one tile per kind, so river can receive up to 68 entries.
  take(want1);
  take(want2);
  kind_scan([&](int k) {
    if (!iso[k]) return;
    for (int c = 0; c <= 3; ++c)
      for (int s = 0; s <= 13 - 3 * melds; ++s)
        if (h->tehai[s] == pai_make(k, c)) out[hn++] = h->tehai[s];
  });
  // The arrays are filled before n is applied, so they need their full size even for a small n;
  // only as many pairs count as both sides can supply.
  int r = n < rn ? n : rn;
  return r < hn ? r : hn;
}
