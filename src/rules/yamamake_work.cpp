/*
 * Holds the shared state of hand generation and picks random tiles from what is still free. A tile
 * byte is a kind plus 64 times its copy number, and a pick must pass both the per-tile and the
 * per-kind count. hosei scores the hand so far, marks kinds in hosei_excl to steer the next pick,
 * then tries a lucky pick before an ordinary one. Picks leave the counts alone, so the caller must
 * pass each tile it keeps to yamamake_take before picking again.
 */
#include <cstring>

#include "rules/game_rand.h"
#include "rules/yamamake.h"
#include "techniques/bunseki.h"

yamamake_work_rec yamamake_work = [] {
  yamamake_work_rec w{};
  w.sim_chk = 1;
  return w;
}();

const uint8_t pai_green_tbl[36] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 0, 1, 0, 1, 0,  // bamboo 2, 3, 4, 6, 8
    0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 1, 0, 0};    // green dragon

namespace {

yamamake_work_rec& W = yamamake_work;

bool pick_ok(int t) {
  const int k = t & PAI_KIND_MASK;
  return k >= 1 && k <= PAI_KINDS && !W.hai_used[t] && W.taken[k] < 4;
}

// Honour kinds run in a cycle east .. north, white .. red, east.
int honour_next(int k, int step) { return PAI_TON + (k - PAI_TON + step) % 7; }

void excl_set(int k, uint8_t v) {
  if (k >= 1 && k <= PAI_KINDS) W.hosei_excl[k] = v;
}

// Strong correction: only kinds that connect to a hand tile stay open.
void excl_connect(const pai* hand, int n) {
  // Everything is barred first, then each hand tile opens three kinds: a 5 opens 4, 5, 6, a 1
  // opens 1, 2, 3 and a 9 opens 7, 8, 9 of its suit. North opens north, white and green.
  std::memset(W.hosei_excl, 1, sizeof W.hosei_excl);
  for (int i = 0; i < n; ++i) {
    const int k = pai_kind(hand[i]);
    if (k < 1 || k > PAI_KINDS) continue;
    if (k >= PAI_TON) {
      for (int d = 0; d < 3; ++d) excl_set(honour_next(k, d), 0);
      continue;
    }
    const int lo = pai_num(k) == 1 ? k : pai_num(k) == 9 ? k - 2 : k - 1;
    for (int d = 0; d < 3; ++d) excl_set(lo + d, 0);
  }
}

// Capped correction: kinds that would connect to a hand tile are closed.
void excl_neighbours(const pai* hand, int n) {
  for (int i = 0; i < n; ++i) {
    const int k = pai_kind(hand[i]);
    if (k < 1 || k > PAI_KINDS) continue;
    // Adds to the flags without clearing them, so hosei zeroes the table first. A 1 bars only 1
    // and 2, which keeps the marks inside its suit.
    excl_set(k, 1);
    if (k >= PAI_TON) {
      excl_set(honour_next(k, 1), 1);
      continue;
    }
    if (pai_num(k) != 1) excl_set(k - 1, 1);
    if (pai_num(k) != 9) excl_set(k + 1, 1);
  }
}

int pool_kind_start() {
  // A remainder of 0 is no tile and becomes 1.
  int k = rand_pool_next() % 35;
  if (k == 0) k = 1;
  return k + 64 * (rand_pool_next() % 4);
}

}  // namespace

void yamamake_reset() {
  std::memset(W.hai_used, 0, sizeof W.hai_used);
  std::memset(W.taken, 0, sizeof W.taken);
  // Kind 0 and the codes above the tile set are full, so no pick yields them.
  for (int k = 0; k < 64; ++k) {
    // Real kinds keep the zero counts set above; the masks and the suit history are not reset
    // here.
    if (k >= 1 && k <= PAI_KINDS) continue;
    W.taken[k] = 4;
    for (int c = 0; c < 4; ++c) W.hai_used[k + 64 * c] = 1;
  }
}

void yamamake_take(pai t) {
  ++W.hai_used[t];
  ++W.taken[pai_kind(t)];
}

void yamamake_mask_off(int first, int last) {
  // placeholder
  for (int k = 0; k < MASK_KINDS; ++k)
    if (k >= first && k <= last) W.yamamake_mask[k] = 0;
}

void yamamake_mask_off_ptr(const uint8_t* flags) {
  for (int k = 0; k < MASK_KINDS; ++k)
    if (flags[k]) W.yamamake_mask[k] = 0;
}

void yamamake_mask_all(uint8_t v) { std::memset(W.yamamake_mask, v, sizeof W.yamamake_mask); }

void yamamake_mask_close(int group) {
  if (group < 0 || group > 4) return;
  for (int k = kind_group_tbl[group].lo; k <= kind_group_tbl[group].hi; ++k) W.yamamake_mask[k] = 1;
}

pai hai_rnd_luck() {
  int t = pool_kind_start();
  if (rand_pool_next() >= W.luck_thr) return 0;
  // A step of 3 shares no factor with 256, so the walk meets every tile byte once. A kind closed
  // in yamamake_mask passes even when hosei_excl bars it.
  for (int i = 0; i < 256; ++i, t = (t + 3) & 255) {
    const int k = t & PAI_KIND_MASK;
    if (pick_ok(t) && (W.yamamake_mask[k] == 1 || W.hosei_excl[k] == 0)) return pai(t);
  }
  return 0;
}

pai hai_rnd() {
  int t = pool_kind_start();
  for (int i = 0; i < 256; ++i, t = (t + 3) & 255)
    if (pick_ok(t) && W.hosei_excl[t & PAI_KIND_MASK] == 0) return pai(t);
  // Second pass without the exclusions, so 0 comes back only when no tile is free.
  t = (t + 64 * (rand_pool_next() % 4)) & 255;
  for (int i = 0; i < 512; ++i, t = (t + 3) & 255)
    if (pick_ok(t)) return pai(t);
  return 0;
}

pai hai_rnd_copy(int kind) {
  if (kind < 1 || kind > PAI_KINDS) return 0;
  const int c = rand_pool_next() % 4 + 1;
  for (int i = 0; i < 4; ++i) {
    const int t = kind + 64 * ((c + i) % 4);
    if (!W.hai_used[t] && W.taken[kind] < 4) return pai(t);
  }
  return 0;
}

int hand_score(const pai* hand, int n) {
  // Static records make this unsuitable for nested or parallel calls; slots past n are cleared so
  // no earlier hand leaks into the score.
  static seki_rec seat;
  std::memset(seat.tehai, 0, sizeof seat.tehai);
  seat.naki_num = 0;
  if (n > 14) n = 14;
  for (int i = 0; i < n; ++i) seat.tehai[i] = hand[i];
  static bunseki_kekka kk;
  tehai_bunseki(&seat, &kk);
  return kk.progress;
}

pai hosei(const pai* hand, int n, int cap) {
  const int s = hand_score(hand, n);
  std::memset(W.hosei_excl, 0, sizeof W.hosei_excl);
  // A cap of 20 or more selects the connecting correction: with 10 tiles it needs a score of 7.
  // Smaller caps steer away from connections once the score reaches the cap.
  if (cap >= 20) {
    if (n >= 7 && s >= n - 3) excl_connect(hand, n);
  } else if (s >= cap) {
    excl_neighbours(hand, n);
  }
  pai t = hai_rnd_luck();
  if (!t) {
    t = hai_rnd();
    std::memset(W.hosei_excl, 0, sizeof W.hosei_excl);
    if (!t) t = hai_rnd();
  }
  std::memset(W.hosei_excl, 0, sizeof W.hosei_excl);
  return t;
}

pai hai_rnd_suit(const pai* hand, int n, int cap) {
  pai t = hosei(hand, n, cap);
  for (int tries = 0; tries < 16; ++tries) {
    const int cls = pai_suit_tbl[pai_kind(t) <= PAI_KINDS ? pai_kind(t) : 0];
    int m = 0;
    for (int i = 0; i < W.suit_num; ++i) m += W.suit_hist[i] == cls;
    // With 4 picks recorded, a third of the same suit is allowed but a suit already seen 3 times
    // is redrawn, at most 16 times.
    if (W.suit_num == 0 || m <= W.suit_num / 2) break;
    t = hosei(hand, n, cap);
  }
  W.suit_hist[W.suit_num++] = pai_suit_tbl[pai_kind(t) <= PAI_KINDS ? pai_kind(t) : 0];
  // Only the count restarts; older entries are not read until overwritten.
  if (W.suit_num >= SUIT_HIST_MAX) W.suit_num = 0;
  return t;
}
