// The general discard rules: honour singles that cannot grow, isolated
// number tiles, the tile left over when a suit or honour is broken into
// sets, and singles far from every other tile of their suit.
#include <cstring>

#include "match/cpu.h"
#include "rules/game_rand.h"

namespace {

// Chooses a discard by finding tiles that fit no set. The rules count the hand by kind, split it
// into pairs, triplets and runs or use the caller's analysis, and offer what is left to
// cpu_kind_sute, which refuses dangerous tiles and otherwise sets sel_slot. cpu_rand_sute uses the
// small records, cpu_type_ss and cpu_type_b the large ones with five strategies. A rule that finds
// nothing leaves sel_slot alone. cpu_type_yc takes a sel_slot of 0 or more as a choice made, so it
// must be negative on entry.
constexpr int REC_KIND[CPU_EVAL_NUM] = {1, 19, 10, 28, 29, 30, 31, 32, 33, 34};

// Decomposition steps on the nine counts of one suit (index = rank - 1).
void pair_at(uint8_t* w, int h) {
  // A rank with fewer than two tiles is left as it is, so that try equals one without a pair.
  if (h >= 0 && w[h] >= 2) w[h] -= 2;
}
void triplets(uint8_t* w) {
  for (int i = 0; i < 9; ++i)
    if (w[i] >= 3) w[i] -= 3;
}
void runs(uint8_t* w) {
  // Each start rank is tried once, from low to high, so counts 2, 2, 2 end as 1, 1, 1.
  for (int i = 0; i <= 6; ++i)
    if (w[i] && w[i + 1] && w[i + 2]) --w[i], --w[i + 1], --w[i + 2];
}
void partials(uint8_t* w, int gap) {
  for (int i = 0; i + gap < 9; ++i)
    if (w[i] && w[i + gap]) --w[i], --w[i + gap];
}
int left_sum(const uint8_t* w) {
  int n = 0;
  for (int i = 0; i < 9; ++i) n += w[i];
  return n;
}

void suit_cnt(const uint8_t* cnt, int b, uint8_t* w) { std::memcpy(w, cnt + b, 9); }

// One strategy of the large record: h -1 runs once without a pair.
void strategy(const uint8_t* base, int st, int h, uint8_t* w) {
  std::memcpy(w, base, 9);
  // The order of steps changes the result. For 111234, triplets first leaves nothing over, while
  // runs first takes 123 and leaves 1, 1 and 4.
  switch (st) {
    case 0: pair_at(w, h), triplets(w), runs(w); break;
    case 1: pair_at(w, h), runs(w), triplets(w); break;
    case 2: triplets(w), runs(w); break;
    case 3: runs(w), triplets(w); break;
    default: partials(w, 1), partials(w, 2), pair_at(w, h); break;
  }
}

void left_keep(cpu_eval_l* out, int st, const uint8_t* w, int b, int span) {
  std::memcpy(out->left_cnt[st], w, 9);
  int n = 0;
  // The list is filled in rising order, so entry 0 is the lowest leftover kind.
  for (int i = 0; i < span; ++i)
    for (int c = 0; c < w[i] && n < 14; ++c) out->left_list[st][n++] = uint8_t(b + i);
  out->left_num[st] = uint8_t(n);
}

// On a tie the earlier strategy stays.
void best_pick(cpu_eval_l* out, int strategies) {
  out->best = 0;
  for (int st = 1; st < strategies; ++st)
    if (out->left_num[st] < out->left_num[out->best]) out->best = uint8_t(st);
  out->best_left = out->left_num[out->best];
}

// The ten records in their order: the three suits, then the honours.
template <class R>
void build_rec(const uint8_t* cnt, R* rec, void (*suit)(const uint8_t*, int, R*),
               void (*honour)(const uint8_t*, int, R*)) {
  // Honours fill records 3 to 9, which is why the rules pick them with % 7 + 3.
  for (int i = 0; i < CPU_EVAL_NUM; ++i) (i < 3 ? suit : honour)(cnt, REC_KIND[i], &rec[i]);
}

void build_large(const uint8_t* cnt, cpu_eval_l* rec) { build_rec(cnt, rec, cpu_suit_eval5, cpu_jihai_eval2); }

void build_small(const uint8_t* cnt, cpu_eval_s* rec) { build_rec(cnt, rec, cpu_suit_eval, cpu_jihai_eval); }

// Tiles grouped and single groups of one analysis block.
void block_counts(const bunseki_sec& s, int* grouped, int* singles) {
  *grouped = *singles = 0;
  for (int i = 0; i < s.num; ++i) switch (s.ent[i].type) {
      case BK_TOITU: case BK_TATU: case BK_ATAMA: *grouped += 2; break;
      case BK_TANKI: ++*singles; break;
      default: *grouped += 3; break;
    }
}

bool honour_guest(int k) {
  const rk3_sys* s = rk3();
  // A missing or out-of-range round wind is read as wind 0.
  const int bakaze = pai_wind(s && s->bakaze < 4 ? s->bakaze : 0);
  return k <= PAI_PEI && k != bakaze;
}

// Honours visited from (r + 1) mod 7 for `rounds` sweeps of seven.
template <class F>
bool honour_sweep(int r, int rounds, F pick) {
  // Going on from a random start keeps equal candidates from being discarded in a fixed order.
  for (int j = 1; j <= 7 * rounds; ++j)
    if (pick(PAI_TON + (r + j) % 7)) return true;
  return false;
}

// Step 3 of type_yc: singles of sparse blocks, lightest blocks first.
bool yc_isolated(mjgamechr* chr, const bunseki_kekka* a, const uint8_t* cnt) {
  int grouped[4], singles[4];
  for (int b = 0; b < 4; ++b) block_counts(a->sec[b], &grouped[b], &singles[b]);
  // Blocks with fewer grouped tiles come first, then those with fewer singles. Three loose singles
  // (0 grouped) are tried before a pair with one single (2 grouped).
  for (int g = 0; g < 16; ++g)
    for (int c = 1; c <= 8; ++c) {
      const int r = game_rand();
      for (int j = 0; j < 4; ++j) {
        const int b = (r + j) % 4;
        if (singles[b] != c || grouped[b] != g) continue;
        const bunseki_sec& s = a->sec[b];
        for (int i = 0; i < s.num; ++i) {
          const int k = s.ent[i].hai[0];
          // A single of the analysis may have further copies inside a set, so the whole hand must
          // hold exactly one.
          if (s.ent[i].type != BK_TANKI || cnt[k] != 1) continue;
          // The rank tests keep suits apart: kinds 9 and 10 are adjacent numbers but belong to
          // different suits.
          if (k <= 27 && ((pai_num(k) > 1 && cnt[k - 1]) || (pai_num(k) < 9 && cnt[k + 1]))) continue;
          if (cpu_kind_sute(chr, k)) return true;
        }
      }
    }
  return false;
}

// Step 4 of type_yc: one end of a gapped partial.
bool yc_gapped(mjgamechr* chr, const bunseki_kekka* a, const uint8_t* cnt) {
  const int r = game_rand();
  for (int j = 0; j < 4; ++j) {
    const bunseki_sec& s = a->sec[(r + j) % 4];
    for (int i = 0; i < s.num; ++i) {
      const bunseki_ent& e = s.ent[i];
      // An empty middle entry marks a gapped partial such as 4 and 6.
      if (e.type != BK_TATU || e.hai[1] || !e.hai[0] || !e.hai[2]) continue;
      const int k = e.hai[0];
      const int r2 = game_rand();
      // With 4 and 6, an odd draw tries the 4 first. Otherwise the 6 is tried, and the 4 gets its
      // turn only when the 6 is not held exactly once.
      if ((r2 & 1) && cnt[k] == 1 && cpu_kind_sute(chr, k)) return true;
      if (cnt[k + 2] == 1) {
        if (cpu_kind_sute(chr, k + 2)) return true;
      } else if (cnt[k] == 1 && cpu_kind_sute(chr, k)) {
        return true;
      }
    }
  }
  return false;
}

bool any_set(const mjgamechr* chr) { return chr->sel_slot >= 0; }

}  // namespace

int cpu_eval_kind(int i) { return i >= 0 && i < CPU_EVAL_NUM ? REC_KIND[i] : 0; }

void cpu_suit_eval(const uint8_t* cnt, int b, cpu_eval_s* out) {
  uint8_t base[9], w[9];
  suit_cnt(cnt, b, base);
  int pair_left = 255, pair_kind = 0;
  for (int h = 0; h < 9; ++h) {
    std::memcpy(w, base, 9);
    pair_at(w, h), triplets(w), runs(w);
    const int left = left_sum(w);
    // Only a smaller leftover replaces the result, so the lowest pair rank wins a tie.
    if (left >= pair_left) continue;
    pair_left = left;
    pair_kind = 0;
    for (int i = 0; i < 9 && !pair_kind; ++i)
      if (w[i]) pair_kind = b + i;
  }
  std::memcpy(w, base, 9);
  triplets(w), runs(w);
  const int left = left_sum(w);
  int kind = 0;
  for (int i = 0; i < 9 && !kind; ++i)
    if (w[i]) kind = b + i;
  // A split without a pair wins ties. For 2, 2, 3 it leaves three tiles, but taking the pair of 2
  // leaves one, so the record becomes 1 with the kind of the 3.
  if (left <= pair_left) {
    *out = {uint8_t(left), uint8_t(kind)};
  } else {
    *out = {uint8_t(pair_left), uint8_t(pair_kind)};
  }
}

void cpu_jihai_eval(const uint8_t* cnt, int k, cpu_eval_s* out) {
  const int c = cnt[k];
  const int with_pair = c >= 2 ? c - 2 : c;
  // Four copies leave 2 after a pair but 1 after a triplet, so the record says 1. The kind is
  // stored even for a leftover of 0, so callers check the count first.
  const int without = c >= 3 ? c - 3 : c;
  *out = {uint8_t(without <= with_pair ? without : with_pair), uint8_t(k)};
}

void cpu_suit_eval5(const uint8_t* cnt, int b, cpu_eval_l* out) {
  std::memset(out, 0, sizeof *out);
  out->first = uint8_t(b);
  out->span = 9;
  suit_cnt(cnt, b, out->cnt);
  for (int i = 0; i < 9; ++i) out->total = uint8_t(out->total + out->cnt[i]);
  uint8_t w[9];
  for (int st = 0; st < CPU_STRATEGIES; ++st) {
    // Strategies 0, 1 and 4 try each of the nine ranks as the pair; 2 and 3 use none and run once.
    const bool per_pair = st == 0 || st == 1 || st == 4;
    int best = 255;
    for (int h = 0; h < (per_pair ? 9 : 1); ++h) {
      strategy(out->cnt, st, per_pair ? h : -1, w);
      const int left = left_sum(w);
      if (left >= best) continue;
      best = left;
      // A better pair rank overwrites what an earlier one stored for this strategy.
      left_keep(out, st, w, b, 9);
    }
  }
  best_pick(out, CPU_STRATEGIES);
}

void cpu_jihai_eval2(const uint8_t* cnt, int k, cpu_eval_l* out) {
  std::memset(out, 0, sizeof *out);
  out->first = uint8_t(k);
  out->span = 1;
  out->cnt[0] = out->total = cnt[k];
  uint8_t w[9] = {};
  w[0] = cnt[k];
  pair_at(w, 0);
  if (w[0] >= 3) w[0] -= 3;
  left_keep(out, 0, w, k, 1);
  w[0] = cnt[k];
  if (w[0] >= 3) w[0] -= 3;
  left_keep(out, 1, w, k, 1);
  // Only strategies 0 and 1 are filled for an honour. The other three still hold a cleared count
  // of 0 and would win if they were compared.
  best_pick(out, 2);
}

void cpu_type_yc(mjgamechr* chr, const bunseki_kekka* a) {
  uint8_t cnt[35];
  cpu_hai_hist(chr, cnt);
  // Honours and lone suit tiles go first; the two later steps run only if sel_slot is still
  // negative.
  cpu_jihai_sel(chr, a);
  if (any_set(chr)) return;
  if (yc_isolated(chr, a, cnt)) return;
  yc_gapped(chr, a, cnt);
}

void cpu_jihai_sel(mjgamechr* chr, const bunseki_kekka* a) {
  if (!chr || !chr->hand) return;
  uint8_t cnt[35] = {}, unseen[256];
  for (int i = 0; i <= tehai_cnt(chr) && i < HAND_SLOTS; ++i) {
    const int k = pai_kind(chr->hand->tehai[i]);
    if (k >= 1 && k <= PAI_KINDS) ++cnt[k];
  }
  cpu_unseen(chr, unseen);
  int suit_n[3] = {};
  for (int k = 1; k <= 27; ++k) suit_n[(k - 1) / 9] += cnt[k];
  int s1 = 0, s2 = 0, h1 = 0, h2 = 0;
  // s1 counts the suits holding exactly one tile and s2 those holding two or more; h1 and h2 do
  // the same for honour kinds.
  for (int n : suit_n) s1 += n == 1, s2 += n >= 2;
  for (int k = PAI_TON; k <= PAI_TYUN; ++k) h1 += cnt[k] == 1, h2 += cnt[k] >= 2;
  // An honour single with no copy left to come.
  for (int k = PAI_TON; k <= PAI_TYUN; ++k)
    if (cnt[k] == 1 && unseen[k] == 0 && cpu_safe(chr, k) && cpu_kind_sute(chr, k)) return;
  int groups = 0;
  for (const bunseki_sec& s : a->sec) groups += s.num;
  const int jikaze = pai_wind(chr->hand->kaze & 3);
  auto single = [&](int k) { return cnt[k] == 1 && cpu_kind_sute(chr, k); };
  // Ten or more groups mean a scattered hand. Winds that are neither the round's nor the seat's
  // own go first, then any single honour.
  if (groups >= 10) {
    const int r = game_rand();
    if (honour_sweep(r, 1, [&](int k) { return honour_guest(k) && k != jikaze && single(k); })) return;
    // Adding 7 leaves the remainder unchanged, so this sweep starts at the same honour as the one
    // before.
    if (honour_sweep(r + 7, 1, single)) return;
  }
  // The hand leans to one suit: suit counts of 1, 1 and 11 meet the first half, and 1, 0 and 10
  // with a pair of honours meet the second. The lone suit tile is then offered.
  if ((h1 == 0 && s1 >= 2 && s2 == 1) || (s1 == 1 && s2 == 1 && (h1 == 1 || h2 >= 1))) {
    const int b = suit_n[1] == 1 ? 10 : suit_n[2] == 1 ? 19 : suit_n[0] == 1 ? 1 : 0;
    for (int k = b; b && k < b + 9; ++k)
      if (single(k)) return;
  }
  for (int u = 1; u <= 2; ++u) {
    // An honour with one unseen copy waits for 8 discards and one with two for 12. Returning at
    // the first failure is enough because the second limit is stricter.
    if (chr->hand->sute_num <= (u == 1 ? 7 : 11)) return;
    const int r = game_rand();
    if (honour_sweep(r, 1, [&](int k) { return unseen[k] == u && single(k); })) return;
  }
}

void cpu_type_ss(mjgamechr* chr) {
  uint8_t cnt[35];
  cpu_hai_hist(chr, cnt);
  cpu_eval_l rec[CPU_EVAL_NUM];
  build_large(cnt, rec);
  int v = rand_pool_next();
  for (int j = 0; j < 7; ++j) {
    const cpu_eval_l& r = rec[(v + j) % 7 + 3];
    // One of four equal honours can go, and a triplet remains.
    if (r.total == 4 && cpu_kind_sute(chr, r.first)) return;
  }
  v = rand_pool_next();
  for (int j = 0; j < CPU_EVAL_NUM; ++j) {
    const cpu_eval_l& r = rec[(v + j) % CPU_EVAL_NUM];
    // The total must be 1 as well, since four equal honours also leave one tile over.
    if (r.best_left == 1 && r.total == 1 && cpu_kind_sute(chr, r.left_list[r.best][0])) return;
  }
  for (int i = CPU_EVAL_NUM - 1; i >= 0; --i)
    if (rec[i].best_left == 1) {
      // The search ends here even if the tile is refused as dangerous, and sel_slot then stays as
      // it was.
      cpu_kind_sute(chr, rec[i].left_list[rec[i].best][0]);
      return;
    }
}

void cpu_type_b(mjgamechr* chr) {
  uint8_t cnt[35];
  cpu_hai_hist(chr, cnt);
  cpu_eval_l rec[CPU_EVAL_NUM];
  build_large(cnt, rec);
  int v = rand_pool_next();
  for (int j = 0; j < CPU_EVAL_NUM; ++j) {
    const cpu_eval_l& r = rec[(v + j) % CPU_EVAL_NUM];
    // Unlike in cpu_type_ss, the record may hold other tiles, so a tile left beside complete sets
    // also qualifies.
    if (r.best_left == 1 && cpu_kind_sute(chr, r.left_list[r.best][0])) return;
  }
  v = rand_pool_next();
  for (int j = 0; j < 7; ++j) {
    const cpu_eval_l& r = rec[(v + j) % 7 + 3];
    if (r.total == 4 && cpu_kind_sute(chr, r.first)) return;
  }
  // Ranks beyond either end count as not held, so ranks 1 and 9 need no special case.
  auto held = [](const cpu_eval_l& r, int p) { return p >= 0 && p < 9 && r.cnt[p] > 0; };
  v = rand_pool_next();
  for (int j = 0; j < 3; ++j) {
    const cpu_eval_l& r = rec[(v + j) % 3];
    for (int p = 0; p < 9; ++p) {
      // The tile must be the sole copy with nothing within two ranks: of 1, 4 and 5 only the 1
      // passes.
      if (r.cnt[p] != 1 || held(r, p - 2) || held(r, p - 1) || held(r, p + 1) || held(r, p + 2)) continue;
      if (cpu_kind_sute(chr, r.first + p)) return;
    }
  }
  // A tile left over by the partial-shape strategy with neither neighbour held.
  v = rand_pool_next();
  for (int j = 0; j < 3; ++j) {
    const cpu_eval_l& r = rec[(v + j) % 3];
    for (int i = 0; i < r.left_num[4]; ++i) {
      const int p = r.left_list[4][i] - r.first;
      // This test is looser, looking one rank to each side. Of 1, 3, 5 and 9 the partial 1-3
      // leaves 5 and 9. The loop above refuses the 5 because of the 3, but here it passes.
      if (held(r, p - 1) || held(r, p + 1)) continue;
      if (cpu_kind_sute(chr, r.first + p)) return;
    }
  }
}

void cpu_rand_sute(mjgamechr* chr) {
  uint8_t cnt[35];
  cpu_hai_hist(chr, cnt);
  cpu_eval_s rec[CPU_EVAL_NUM];
  build_small(cnt, rec);
  const int v = rand_pool_next();
  for (int j = 0; j < 7; ++j) {
    const cpu_eval_s& r = rec[(v + j) % 7 + 3];
    // A leftover of 1 is either a single honour or the fourth copy beside a triplet.
    if (r.left == 1 && cpu_kind_sute(chr, r.left_kind)) return;
  }
  const int w = rand_pool_next();
  // One leftover tile is preferred to two across all ten records, so the outer loop runs over the
  // leftover count.
  for (int left = 1; left <= 2; ++left)
    for (int j = 0; j < CPU_EVAL_NUM; ++j) {
      const cpu_eval_s& r = rec[(w + j) % CPU_EVAL_NUM];
      if (r.left == left && cpu_kind_sute(chr, r.left_kind)) return;
    }
  // The last pass takes larger leftovers in record order, suits before honours.
  for (const cpu_eval_s& r : rec)
    if (r.left && cpu_kind_sute(chr, r.left_kind)) return;
}
