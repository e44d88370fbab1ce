// The improving-tile chooser of the draw steering, in its numbered steps.
#include <cstring>

#include "match/mjgamechr.h"
#include "rules/game_rand.h"
#include "rules/hai_cnt.h"
#include "techniques/bunseki.h"
#include "techniques/jk_rate.h"
#include "techniques/tumo_sel.h"

namespace {

// Working state of one choice. hand_cnt stays as counted, while cnt is used up as complete runs
// are taken out; allowed limits the first pass of each search.
struct yuko {
  const seki_rec* hand;
  bunseki_kekka b;
  uint8_t hand_cnt[HAI_CNT_SIZE];
  uint8_t cnt[HAI_CNT_SIZE];  // working counts
  bool allowed[HAI_CNT_SIZE];
  bool restricted;
};

int pool() { return rand_pool_next(); }
// Maps a roll to a kind from 1 to 34, never 0: 50 gives 15, and 70 gives 1.
int kind35(int v) { return v % 35 == 0 ? 1 : v % 35; }

int entries(const bunseki_kekka& b, uint8_t type) {
  int n = 0;
  for (const bunseki_sec& s : b.sec) {
    int m = s.num < 0 ? 0 : s.num > BUNSEKI_ENT_MAX ? BUNSEKI_ENT_MAX : s.num;
    for (int i = 0; i < m; ++i) n += s.ent[i].type == type;
  }
  return n;
}

// Step 1: the shape shares, and the luck rates they feed.
void shares_set(const yuko& y, mjbtlteam* team) {
  auto c = [&](uint8_t t) { return entries(y.b, t); };
  // A single wait (BK_TANKI) counts on both the triplet and the run side, and the head below
  // counts twice.
  const int T = c(BK_KOTU) + c(BK_PON) + c(BK_ANKAN) + c(BK_MINKAN) + c(BK_TANKI);
  const int R = c(BK_CHI) + c(BK_TATU) + c(BK_SYUNTU) + c(BK_TANKI);
  const int S = c(BK_TOITU) + 2 * c(BK_ATAMA);
  const int N = S + T + R;
  // A hand without a single shape entry has nothing to share out.
  if (N > 0) {
    team_waza_blk& w = team->waza;
    w.shape_share[SHAPE_K] = T * 100 / N;
    w.shape_share[SHAPE_J] = R * 100 / N;
    // The third share takes the rounding, so the sum stays 100: T 2, R 3 and S 2 give 28, 42 and
    // 30.
    w.shape_share[SHAPE_T] = 100 - w.shape_share[SHAPE_K] - w.shape_share[SHAPE_J];
  }
  act_jk(team);
}

// Step 3: thirteen orphans close at hand draws a missing orphan.
pai kokusi_pick(yuko& y) {
  // After the loop below, allowed is true for just the orphans missing from the hand. It stays
  // that way even when 0 is returned, so the later steps start from this narrowed set.
  for (int k = 1; k <= PAI_KINDS; ++k) y.allowed[k] = pai_is_yaochu(k);
  int L[13], nl = 0, total = 0;
  for (int j = 0; j < 14; ++j) {
    int k = pai_kind(y.hand->tehai[j]);
    if (!pai_is_yaochu(k)) continue;
    ++total;
    if (!y.allowed[k]) continue;
    y.allowed[k] = false;
    L[nl++] = k;
  }
  if (nl < 10 || total < 11) return 0;
  int M[14], nm = 0;
  for (int k = 1; k <= PAI_KINDS; ++k)
    if (pai_is_yaochu(k) && y.hand_cnt[k] == 0) M[nm++] = k;
  bool pair = false;
  for (int i = 0; i < nl; ++i) pair |= y.hand_cnt[L[i]] >= 2;
  // Without a pair, one held orphan joins the wanted kinds, since the finished hand needs one of
  // them twice.
  if (!pair) M[nm++] = L[pool() % nl];
  int r = pool();
  // Starts at a random place and tries each wanted kind once. If nothing is wanted, nm is 0 and
  // the modulo is never reached.
  for (int t = 0; t < nm; ++t) {
    r = (r + 1) % nm;
    if (pai x = yama_hai_find(M[r])) return x;
  }
  return 0;
}

pai pair_search(const yuko& y) {
  const int r = pool();
  // Looks for a partner to a kind held exactly once, first among the allowed kinds, then among
  // all.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 35; ++i) {
      int k = kind35(i + r);
      if (y.hand_cnt[k] != 1 || (pass == 0 && !y.allowed[k])) continue;
      if (pai x = yama_hai_find(k)) return x;
    }
  return 0;
}

// Step 5: seven pairs within reach.
pai titoi_pick(const yuko& y) {
  auto c = [&](uint8_t t) { return entries(y.b, t); };
  const int P = c(BK_KOTU) + c(BK_PON) + c(BK_ANKAN) + c(BK_MINKAN);
  const int Q = c(BK_PON) + c(BK_CHI) + c(BK_ANKAN) + c(BK_MINKAN);
  const int S = c(BK_TOITU) + 2 * c(BK_ATAMA);
  const int H = y.b.toitu_kind;
  // Any called meld or closed kan rules out seven pairs, and so do more than two triplets.
  if (P > 2 || Q != 0) return 0;
  if (S >= 3 && H == 4) return pool() < 35 ? pair_search(y) : 0;
  if (H < 5) return 0;
  // Two triplets beside three pairs could also become a triplet hand, so a roll of 50 or more
  // leaves this step.
  if (P == 2 && S == 3 && pool() >= 50) return 0;
  return pair_search(y);
}

// Pass 1 ignores the allowed set. The kind tested may differ from the kind drawn: for runs it is
// the held tile the run starts from.
pai take(const yuko& y, int kind, int pass, int allowed_kind) {
  pai x = yama_hai_find(kind);
  return x && (pass == 1 || y.allowed[allowed_kind]) ? x : 0;
}

pai kotu_scan(const yuko& y, int start, int lo, int hi) {
  for (int pass = 0; pass < 2; ++pass)
    for (int d = 1; d <= 34; ++d) {
      int k = kind35(start + d);
      if (y.cnt[k] < lo || y.cnt[k] > hi) continue;
      if (pai x = take(y, k, pass, k)) return x;
    }
  return 0;
}

// Step 7.1: a tile towards a triplet.
pai kotu_part(const yuko& y, int t, int k, int j) {
  // In the first two rounds a triplet rate below the run rate gives 1000, which no rate is
  // expected to beat, so runs get the first try; otherwise a roll decides.
  const int v = t < 2 && k < j ? 1000 : pool();
  if (k < v) return 0;
  if (pool() & 2) {
    int start = pool();
    // High rolls are folded to 1 to 9, which starts the scan in the first suit: 91 gives 2, and
    // the scan begins at kind 3.
    if (start >= 90) start = start % 9 + 1;
    if (pai x = kotu_scan(y, start, 2, 2)) return x;
  }
  int start = pool();
  if (start >= 80) start = start % 9 + 1;
  return kotu_scan(y, start, 1, 2);
}

pai syuntu_suit(yuko& y, int base, int pass) {
  uint8_t* c = y.cnt;
  const int r = pool();
  for (int d = 0; d < 9; ++d) {
    int x = (r + d) % 9;
    // A run cannot start above the 7 of a suit. Complete runs are taken out first, so that only
    // leftover tiles ask for a partner.
    if (x >= 7) continue;
    while (c[base + x] && c[base + x + 1] && c[base + x + 2]) --c[base + x], --c[base + x + 1], --c[base + x + 2];
  }
  for (int d = 0; d < 9; ++d) {
    int x = (r + d) % 9;
    if (x >= 7) continue;
    const int b = base + x;
    // The held tile is the low end of the wanted run: with 3 and 4 held the 5 is sought, with 3
    // alone the 4 and then the 5.
    if (!c[b]) continue;
    if (c[b + 2] && !c[b + 1] && pool() < 34)
      if (pai t = take(y, b + 1, pass, b)) return t;
    if (!c[b + 1])
      if (pai t = take(y, b + 1, pass, b)) return t;
    if (!c[b + 2])
      if (pai t = take(y, b + 2, pass, b)) return t;
  }
  return 0;
}

// Step 7.2: a tile towards a run.
pai syuntu_part(yuko& y) {
  static constexpr int kBase[3] = {1, 19, 10};  // characters, circles, bamboo
  const int a = pool(), b = pool();
  const int start = a >= 80 ? 0 : b % 3;
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass needs full counts, because syuntu_suit removes runs from them. After a fruitless
    // call the reduced counts remain, and kotu_part reads those in the next round.
    std::memcpy(y.cnt, y.hand_cnt, sizeof y.cnt);
    for (int s = 0; s < 3; ++s)
      if (pai x = syuntu_suit(y, kBase[(s + start) % 3], pass)) return x;
  }
  return 0;
}

}  // namespace

pai yuko_hai_sel(mjgamechr* seat) {
  yuko y{};
  y.hand = seat->hand;
  tehai_bunseki(y.hand, &y.b);
  // Must come before the rates are read below, as it updates the shares and has act_jk renew the
  // rates.
  shares_set(y, seat->team);
  const int k = seat->team->waza.shape_rate[SHAPE_K], j = seat->team->waza.shape_rate[SHAPE_J];
  hai_cnt(y.hand);
  std::memcpy(y.hand_cnt, hai_cnt_tbl, sizeof y.hand_cnt);
  std::memcpy(y.cnt, y.hand_cnt, sizeof y.cnt);
  for (bool& a : y.allowed) a = true;
  if (y.b.yaochu >= 8)
    if (pai x = kokusi_pick(y)) return x;
  if (y.b.yaochu >= 10) {
    // From ten terminals and honours on, the first passes accept only such kinds that the hand
    // lacks.
    for (int kk = 1; kk <= PAI_KINDS; ++kk) y.allowed[kk] = pai_is_yaochu(kk) && y.hand_cnt[kk] == 0;
    y.restricted = true;
  }
  if (pai x = titoi_pick(y)) return x;
  if (y.restricted)
    if (pai x = pair_search(y)) return x;
  for (int t = 0; t < 4; ++t) {
    // The last two rounds lift the restriction, so the search widens before it gives up with 0.
    if (t >= 2)
      for (bool& a : y.allowed) a = true;
    if (pai x = kotu_part(y, t, k, j)) return x;
    if (pai x = syuntu_part(y)) return x;
  }
  return 0;
}
