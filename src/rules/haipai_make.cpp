// One seat's starting hand: put-away tiles first, then a stacked yaku, then
// ready-made shapes by the team's luck and shape rates, the rest from the
// corrected random picks.
#include <cstring>
#include <initializer_list>

#include "match/mjbtlteam.h"
#include "rules/game_rand.h"
#include "rules/yamamake.h"

namespace {

yamamake_work_rec& W = yamamake_work;

struct hand_build {
  mjbtlteam* team;
  pai* hand;
  int slot = 0;
  int g = 0;        // act_haipai
  int cap = 5;      // hand_cap
  int L = 0;
  int A = 0, B = 0, C = 0;
  bool tech55 = false;

  void place(pai t) {
    hand[slot++] = t;
    if (t) yamamake_take(t);
  }
  // One pick per missing tile, each placed when one was found.
  void fill(int upto) {
    for (int n = upto - slot; n > 0; --n) {
      const pai t = hai_rnd_suit(hand, slot, cap);
      if (t) place(t);
    }
  }
  // Picks placed until the hand holds upto tiles; a pick of 0 is stored.
  void fill_all(int upto) {
    while (slot < upto) place(hai_rnd_suit(hand, slot, cap));
  }
};

int perm_at(int i) { return W.kind_perm[((i % 35) + 35) % 35]; }

// Copies c, c + 1, c + 2, c + 3, c of the kind; the first free one.
void place_copy(hand_build& h, int kind) {
  const int c = rand_pool_next() % 4;
  for (int d = 0; d < 5; ++d) {
    const int t = kind + 64 * ((c + d) % 4);
    if (!W.hai_used[t] && W.taken[kind] < 4) {
      h.place(pai(t));
      return;
    }
  }
}

int shape_len(const hand_build& h) {
  if (rand_pool_next() & 1) return 3;
  return h.g / 3 >= rand_pool_next() ? 3 : 2;
}

// Walks kind_perm from i (entry 0 skipped) for the first kind that fits.
template <class Fit>
int perm_find(int i, int tries, Fit fit) {
  for (int n = 0; n < tries; ++n, i = (i + 1) % 35) {
    const int k = perm_at(i);
    if (k != 0 && fit(k)) return k;
  }
  return 0;
}

void shape_pair(hand_build& h) {
  rand_pool_next();
  const int k = perm_find(rand_pool_next() % 35, 65, [](int k) { return !W.yamamake_mask[k] && W.taken[k] <= 2; });
  if (!k) return;
  place_copy(h, k);
  place_copy(h, k);
}

bool run_room(int k, int len) {
  const bool in_suit = (k >= 1 && k <= 7) || (k >= 10 && k <= 16) || (k >= 19 && k <= 25);
  if (!in_suit || W.yamamake_mask[k]) return false;
  for (int d = 0; d < len; ++d)
    if (W.taken[k + d] >= 4) return false;
  return true;
}

void shape_run(hand_build& h) {
  int len = shape_len(h);
  if (h.tech55) len = 3;
  const int k = perm_find(rand_pool_next() % 35, 257, [len](int k) { return run_room(k, len); });
  for (int d = 0; k && d < len; ++d) place_copy(h, k + d);
}

void shape_kotu(hand_build& h) {
  const int len = shape_len(h);
  const int k = perm_find(rand_pool_next() % 35, 65, [](int k) { return !W.yamamake_mask[k] && W.taken[k] <= 1; });
  for (int d = 0; k && d < len; ++d) place_copy(h, k);
}

// Steps 3 to 5: luck level and score cap.
void luck_level(hand_build& h) {
  const int g = h.g;
  if (g > 0 && rand_pool_next() < g) h.L = 1;
  static const int steps[][2] = {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {80, 5}, {120, 6}};
  for (const auto& s : steps)
    if (g >= s[0]) h.L = s[1];
  h.cap = g < 10 ? 5 : 6;
  for (int th : {15, 20, 30, 35, 40, 45, 50}) h.cap += g >= th;
  const int t = h.team->waza.shape_rate[SHAPE_T];
  if (h.team->seat == 0) {
    h.cap += game_rand() & 1;
    h.cap += game_rand() & 1;
    if (g >= 50) h.L = 6, h.cap = 20;
  } else {
    if (g >= 38) {
      h.cap -= game_rand() & 1;
      h.cap -= game_rand() & 1;
    }
    if (g >= 50 && t > 100) h.L = h.L * 150 / 100;
  }
}

// Step 6: wanted pairs, triplets and runs.
void shape_counts(hand_build& h) {
  const int t = h.team->waza.shape_rate[SHAPE_T];
  const int k = h.team->waza.shape_rate[SHAPE_K];
  const int j = h.team->waza.shape_rate[SHAPE_J];
  for (int n = 0; n < h.L; ++n) {
    const int v = rand_pool_next();
    if (t > v) {
      ++h.A;
    } else if (k > j) {
      if (k > v) ++h.B;
      else if (j > rand_pool_next()) ++h.C;
    } else {
      if (j > v) ++h.C;
      else if (k > rand_pool_next()) ++h.B;
    }
  }
  if (h.A + h.B + h.C < h.L / 2) h.A = 1, h.B = 0, h.C = h.L / 2;
  if (h.A > 7) h.A = 7;
  if (h.B > 4) h.B = 4;
  if (h.C > 4) h.C = 4;
  if (h.B + h.C >= 5) h.C /= 2;
}

// Step 7: tiles put away by a technique come back first.
void put_away(hand_build& h) {
  const team_waza_blk& w = h.team->waza;
  // The list arrives in a copied record; the hand holds 13 at most.
  const int num = w.put_num < 13 ? w.put_num : 13;
  for (int i = 0; i < num; ++i) {
    pai t = hai_rnd_copy(pai_kind(w.put_hai[i]));
    if (!t) t = hai_rnd_suit(h.hand, i, h.cap);
    h.place(t);
  }
}

// Step 8: the deal-time yaku stack, or the random hand of mode 10.
void deal_stack(hand_build& h, int mode) {
  if (mode >= YM_RANDOM) {
    h.fill_all(12);
    return;
  }
  h.team->waza.tumi_id = 0;
  h.team->waza.tumi_req = 0;
  if (rk3()->mode == 1) {
    magame_syo_waza_set(h.team);
    if (h.team->waza.tumi_id == 0) ext_set(h.team);
  }
  const int n = tumikomi_rand(h.team, h.hand, h.slot);
  h.slot += n;
  if (n > 0) {
    const int to = (h.slot + 6) / 3 * 3;
    h.fill_all(to < 12 ? to : 12);
  }
}

// Step 9: a same-suit pattern narrows the first shapes to one group.
int suit_pattern(hand_build& h) {
  const waza_rec* rec = syo_waza_rec(h.team);
  if (!rec || rec->code == WAZA_CODE_RUNS) return 0;
  const int type = rec->para[WAZA_PARA_TUMI_TYPE];
  const int p = type == 6 ? 10 : tumikomi_sel(type, rec->variant);
  if (p < TUMI_ONAJI_1 || p > TUMI_JIHAI_5) return 0;
  int n, group;  // group 0 characters, 1 circles, 2 bamboo, 3 honours
  if (p < TUMI_MANZU_1) {
    n = p - 10;
    group = (game_rand() % 10) / 3;
  } else {
    n = (p - TUMI_MANZU_1) % 5 + 1;
    group = (p - TUMI_MANZU_1) / 5;
  }
  const int c = h.team->seat == 0 || n == 1 ? n : 1 + game_rand() % n;
  static const kind_group kGroup[4] = {{1, 9}, {19, 27}, {10, 18}, {28, 34}};
  yamamake_mask_all(1);
  yamamake_mask_off(kGroup[group].lo, kGroup[group].hi);
  h.B += c;
  h.C += c;
  if (group == 3) h.C = 0;
  return c;
}

// Step 10: one shape per group of three, then fill up to the group.
void shape_loop(hand_build& h, int c) {
  int pairs = 0, runs = 0, trips = 0;
  for (int G = h.slot / 3; G < 4; ++G) {
    if (h.tech55) h.A = 0, h.C = 4;
    int v = rand_pool_next();
    if (c > 0) v = 0, pairs = 10;
    if (h.g > v || h.tech55) {
      if (pairs < h.A) ++pairs, shape_pair(h);
      else if (runs < h.C) ++runs, shape_run(h);
      else if (trips < h.B) ++trips, shape_kotu(h);
    }
    h.fill(3 * G);
    if (h.slot >= 12) break;
    if (c > 0 && --c == 0) std::memcpy(W.yamamake_mask, W.mask_save, sizeof W.yamamake_mask);
  }
}

}  // namespace

void kind_perm_make() {
  bool used[35] = {true};
  W.kind_perm[0] = 0;
  for (int e = 1; e < 35; ++e) {
    int k = game_rand() % 35;
    for (int n = 0; used[k] && n < 100; ++n) k = (k + 7) % 35;
    for (int n = 0; used[k] && n < 140; ++n) k = (k + 1) % 35;
    W.kind_perm[e] = uint8_t(k);
    used[k] = true;
  }
}

void haipai_make(mjbtlteam* team, pai* hand, int mode) {
  hand_build h{team, hand};
  h.g = team->waza.jk_rate[JK_HAIPAI];
  const waza_rec* rec = team->waza.syo_waza ? waza_rec_get(team, team->waza.syo_waza) : nullptr;
  h.tech55 = rec && rec->code == WAZA_CODE_RUNS;
  kind_perm_make();
  W.suit_num = 0;
  luck_level(h);
  shape_counts(h);
  put_away(h);
  deal_stack(h, mode);
  std::memcpy(W.mask_save, W.yamamake_mask, sizeof W.mask_save);
  const int c = suit_pattern(h);
  shape_loop(h, c);
  std::memcpy(W.yamamake_mask, W.mask_save, sizeof W.yamamake_mask);
  h.fill_all(13);
  const int s = hand_score(hand, h.slot);
  const int r = team->waza.jk_rate[JK_TENPAI];
  const int a = (12 - (s - 6 > 0 ? s - 6 : 0)) * r / 6, b = r / 5;
  team->waza.haipai_bonus = a > b ? a : b;
}
