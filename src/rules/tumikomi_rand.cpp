// The yaku stack of a starting technique: shapes of the yaku's kinds are
// collected into a buffer, then copied in random order into the hand.
#include <cstdlib>
#include <cstring>

#include "match/mjbtlteam.h"
#include "rules/game_rand.h"
#include "rules/yamamake.h"
#include "techniques/bunseki.h"

namespace {

// All functions here work on this one shared record: the mask tumi_allow, the buffer tumi_buf with
// its count tumi_num, and the usage tables hai_used and taken. Two stacks can therefore not be
// built at the same time.
yamamake_work_rec& W = yamamake_work;

enum tumi_method : uint8_t {
  M_NONE, M_KOTU_JYUN, M_TOITU, M_TOITU_KOTU, M_KOTU, M_JYUN, M_ONE_KOTU, M_JYUN_KOTU, M_TUISO,
  M_HONITSU, M_TINITSU, M_DAISYARIN, M_ITTU, M_TYUREN, M_KOKUSI, M_PEKO, M_SANSYOKU, M_DOUKOU,
  M_TYANTA, M_JUNTYAN, M_PEKO2,
};

// yaku selects the tile mask and method the branch of method_run. max caps a counted request, and
// a nonzero full lets a carried count of 13 ask for 13 tiles even where max is lower.
struct tumi_shot {
  uint8_t yaku, method, max, full;
};
// Shot ids 20..45.
constexpr tumi_shot kShot[TUMI_SHOT_LAST - TUMI_SHOT_FIRST + 1] = {
    {12, M_ONE_KOTU, 3, 0},   {13, M_JYUN, 12, 0},      {14, M_KOTU_JYUN, 12, 0}, {15, M_PEKO, 6, 0},
    {16, M_KOTU, 10, 1},      {17, M_SANSYOKU, 9, 0},   {18, M_ITTU, 9, 0},       {19, M_TOITU, 12, 0},
    {20, M_TYANTA, 12, 0},    {21, M_HONITSU, 12, 0},   {22, M_TOITU_KOTU, 9, 0}, {24, M_TOITU_KOTU, 8, 0},
    {25, M_JUNTYAN, 10, 0},   {26, M_PEKO2, 12, 0},      {27, M_KOTU, 10, 1},      {28, M_DOUKOU, 9, 0},
    {30, M_TINITSU, 12, 1},   {37, M_KOKUSI, 12, 1},    {40, M_KOTU, 12, 1},      {43, M_TOITU_KOTU, 10, 0},
    {44, M_DAISYARIN, 12, 0}, {46, M_KOTU, 12, 0},      {48, M_TUISO, 12, 1},     {49, M_KOTU, 12, 1},
    {50, M_JYUN_KOTU, 12, 1}, {51, M_TYUREN, 13, 1},
};

constexpr uint8_t kRunStart[6] = {1, 7, 10, 16, 19, 25};
constexpr uint8_t kTerminal[6] = {1, 9, 10, 18, 19, 27};
constexpr uint8_t kHonour[7] = {28, 29, 30, 31, 32, 33, 34};

int F() { return W.tumi_num; }

// A zero tile means that no copy was found and is dropped, as is a tile that meets a full buffer.
// Callers must read tumi_num to learn what was really stored.
void buf_add(pai t) {
  if (!t || W.tumi_num >= TUMI_BUF_MAX) return;
  W.tumi_buf[W.tumi_num++] = t;
  yamamake_take(t);
}

// A tile code is its kind plus 64 for each copy number, so with copies 0 and 1 of kind 5 in use
// the result is 5 + 128 = 133. Returns 0 when all four are used.
int free_copy(int kind) {
  for (int c = 0; c < 4; ++c)
    if (!W.hai_used[kind + 64 * c]) return kind + 64 * c;
  return 0;
}

int suit_kind(int s, int num) { return 9 * s + num; }

// At most one copy may be gone, which leaves three, so the same test serves pairs and triplets.
bool pair_ok(int k, const uint8_t* allow) { return k >= 1 && k <= PAI_KINDS && allow[k] && W.taken[k] <= 1; }
// The number limit of 7 keeps the run inside its suit: a run from kind 8 would reach kind 10,
// which is in the next suit. Only the lowest kind is looked up in allow.
bool run_ok(int k, const uint8_t* allow) {
  return k >= 1 && k <= 27 && allow[k] && pai_num(k) <= 7 && W.taken[k] < 4 && W.taken[k + 1] < 4 &&
         W.taken[k + 2] < 4;
}

int add_same(int k, int n) {
  for (int i = 0; i < n; ++i) buf_add(pai(free_copy(k)));
  return n;
}
int add_run(int k) {
  for (int d = 0; d < 3; ++d) buf_add(pai(free_copy(k + d)));
  return 3;
}

// A random start that prefers an allowed kind, then an upward scan.
int kind_scan(const uint8_t* allow, bool run, int size) {
  int k = game_rand() % 35;
  for (int i = 0; i < 8; ++i) {
    if (k % 35 != 0 && allow[k % 35]) break;
    // Hops of 5 to 8 kinds only move the starting point. After eight misses the scan below still
    // visits all 35 indexes, so a kind that fits is found wherever it lies.
    k = k + (game_rand() & 3) + 5;
  }
  k %= 35;
  for (int j = 0; j < 35; ++j) {
    const int kk = (k + j) % 35;
    if (run ? run_ok(kk, allow) : pair_ok(kk, allow)) return run ? add_run(kk) : add_same(kk, size);
  }
  return 0;
}

// The list gives the candidates, but W.tumi_allow still applies, so a listed kind outside the mask
// is passed over. len divides the draw and must not be zero.
int list_scan(const uint8_t* list, int len, bool run, int size) {
  const int start = game_rand() % len;
  for (int j = 0; j < len; ++j) {
    const int k = list[(start + j) % len] % 35;
    if (run ? run_ok(k, W.tumi_allow) : pair_ok(k, W.tumi_allow)) return run ? add_run(k) : add_same(k, size);
  }
  return 0;
}

}  // namespace

// A filter replaces W.tumi_allow rather than narrowing it. The result is the size of the shape, or
// 0 when no kind fits.
int tumi_toitu(const uint8_t* filter) { return kind_scan(filter ? filter : W.tumi_allow, false, 2); }
int tumi_kotu(const uint8_t* filter) { return kind_scan(filter ? filter : W.tumi_allow, false, 3); }
int tumi_jyun(const uint8_t* filter) { return kind_scan(filter ? filter : W.tumi_allow, true, 3); }
int tumi_toitu_list(const uint8_t* list) { return list_scan(list, 13, false, 2); }
int tumi_kotu_list(const uint8_t* list, int len) { return list_scan(list, len, false, 3); }
int tumi_jyun_list(const uint8_t* list) { return list_scan(list, 6, true, 3); }

int tumi_toitu_cnt() {
  int n = 0;
  for (int k = 1; k <= PAI_KINDS; ++k) n += pair_ok(k, W.tumi_allow);
  return n;
}

// A single free copy counts as none: with three of four copies used, n is 1 and the result 0.
// tumi_free_pai relies on this and so does not hand out the last copy of a kind.
int tumi_free_cnt(int kind) {
  if (kind < 1 || kind > PAI_KINDS || !W.tumi_allow[kind] || W.taken[kind] >= 4) return 0;
  int n = 0;
  for (int c = 0; c < 4; ++c) n += !W.hai_used[kind + 64 * c];
  return n >= 2 ? n : 0;
}

pai tumi_free_pai(int kind) { return tumi_free_cnt(kind) ? pai(free_copy(kind)) : 0; }

namespace {

// Adds a free copy of the kind; true once the buffer holds n.
bool add_one(int kind, int n) {
  buf_add(tumi_free_pai(kind));
  return F() >= n;
}

template <class Fn>
void shapes(int m, int n, Fn fn) {
  // The count is tested after each shape, so one is tried even for n = 0, and the last may
  // overshoot: triplets for n = 10 end at 12. tumikomi_rand gives the surplus back.
  for (int i = 0; i < m; ++i) {
    fn();
    if (F() >= n) return;
  }
}

void suit_filter(int s, int lo, int hi, uint8_t* f) {
  std::memset(f, 0, MASK_KINDS);
  for (int num = lo; num <= hi; ++num) f[suit_kind(s, num)] = 1;
}

// The first suit of which every kind has a free tile, else the best one.
int suit_choice() {
  const int s0 = game_rand() % 3;
  int best = 0, best_n = -1;
  for (int i = 0; i < 4; ++i) {
    const int s = (s0 + i) % 3;
    int n = 0;
    for (int num = 1; num <= 9; ++num) n += tumi_free_pai(suit_kind(s, num)) != 0;
    if (n == 9) return s;
  }
  for (int s = 0; s < 3; ++s) {
    int n = 0;
    for (int num = 1; num <= 9; ++num) n += tumi_free_pai(suit_kind(s, num)) != 0;
    if (n >= best_n) best = s, best_n = n;
  }
  return best;
}

// start runs from 0 to 6, so the three kinds stay in one suit. The result is true once the place
// is suitable, even if full cuts the tiles short or was already set.
bool twin_try(int s, int start, int n, bool* full) {
  const int k = suit_kind(s, start + 1);
  if (tumi_free_cnt(k) < 2 || tumi_free_cnt(k + 1) < 2 || tumi_free_cnt(k + 2) < 2) return false;
  for (int d = 0; d < 3 && !*full; ++d)
    for (int r = 0; r < 2 && !*full; ++r) *full = add_one(k + d, n);
  return true;
}

void m_peko(int twins, int n) {
  bool placed = false, full = false;
  // Every twin run draws its candidates; a full stack only takes no tiles.
  for (int t = 0; t < twins; ++t) {
    const int s0 = game_rand() % 3;
    bool done = false;
    for (int i = 0; i < 3 && !done; ++i) {
      const int r = game_rand() % 7;
      for (int j = 0; j < 7 && !done; ++j) {
        done = twin_try((s0 + i) % 3, (r + j) % 7, n, &full);
        if (placed) break;  // a later twin run gets one candidate only
      }
      if (placed) break;
    }
    placed = placed || done;
  }
}

void m_sansyoku(int n) {
  const int r = game_rand() % 7;
  for (int j = 0; j < 7; ++j) {
    const int st = (r + j) % 7;
    bool ok = true;
    for (int s = 0; s < 3 && ok; ++s)
      for (int d = 1; d <= 3 && ok; ++d) ok = tumi_free_cnt(suit_kind(s, st + d)) >= 2;
    if (!ok) continue;
    for (int s = 0; s < 3; ++s)
      if (add_one(suit_kind(s, st + 1), n)) return;
  }
}

void m_doukou(int n) {
  const int r = game_rand() % 9;
  for (int j = 0; j < 9; ++j) {
    const int num = (r + j) % 9 + 1;
    bool ok = true;
    for (int s = 0; s < 3 && ok; ++s) ok = tumi_free_cnt(suit_kind(s, num)) >= 3;
    if (!ok) continue;
    for (int s = 0; s < 3; ++s)
      for (int i = 0; i < 3; ++i) {
        // The first tile of each suit skips the limit, so the chosen number reaches all three
        // suits. With every copy free and n = 6, two suits give three tiles each and the third
        // still adds one, making 7.
        if (i >= 1 && F() >= n) break;
        buf_add(tumi_free_pai(suit_kind(s, num)));
      }
    if (F() >= n) return;
  }
}

void m_tuiso(int n) {
  if (tumi_toitu_cnt() >= 3)
    shapes(4, n, [] { tumi_kotu(nullptr); });
  else
    shapes(6, n, [] { tumi_toitu(nullptr); });
  // One pass over the honours always follows, even when the shapes filled
  // the stack: it stops after the first kind that leaves n or more.
  for (int k = PAI_TON; k <= PAI_TYUN; ++k) {
    bool held = false;
    for (int i = 0; i < F(); ++i) held = held || pai_kind(W.tumi_buf[i]) == k;
    if (!held && tumi_free_cnt(k) >= 2) buf_add(tumi_free_pai(k));
    if (F() >= n) return;
  }
}

void m_honitsu(int n) {
  uint8_t f[MASK_KINDS] = {};
  for (int k = PAI_TON; k <= PAI_TYUN; ++k) f[k] = 1;
  tumi_kotu(f);
  // suit_filter wipes the honour marks, so the next shape comes from the suit alone. The marks
  // return after that shape and can then feed only a triplet, since run_ok refuses kinds above 27.
  suit_filter(game_rand() % 3, 1, 9, f);
  bool trip = false, first = true;
  shapes(4, n, [&] {
    const uint16_t g = game_rand();
    if ((g & 3) == 0 && !trip)
      trip = tumi_kotu(f) > 0;
    else
      tumi_jyun(f);
    if (first)
      for (int k = PAI_TON; k <= PAI_TYUN; ++k) f[k] = 1;
    first = false;
  });
}

void m_tinitsu(int n) {
  uint8_t f[MASK_KINDS];
  suit_filter(game_rand() % 3, 1, 9, f);
  bool trip = false;
  shapes(7, n, [&] {
    if ((game_rand() & 1) == 0 && !trip)
      trip = tumi_kotu(f) > 0;
    else
      tumi_jyun(f);
  });
}

void m_ittu(int n, bool tyuren) {
  const int s = suit_choice();
  for (int num = 1; num <= 9; ++num)
    if (add_one(suit_kind(s, num), n)) return;
  if (!tyuren) return;
  // One each of 1 to 9 gives nine tiles; two more 1s and two more 9s make 1112345678999, thirteen
  // in all.
  for (int r = 0; r < 2; ++r) {
    if (add_one(suit_kind(s, 1), n)) return;
    if (add_one(suit_kind(s, 9), n)) return;
  }
}

void m_kokusi(int n) {
  const int i = game_rand() % 13;
  // The fourteenth visit returns to the starting kind. If one of the thirteen kinds had no tile,
  // the first pass holds 12 and this visit can add a second copy to reach 13.
  for (int v = 0; v < 14; ++v)
    if (add_one(int(pai_yaochu_tbl[(i + v) % 13]), n)) return;
}

void m_tyanta(int n) {
  static uint8_t yaochu[13];
  for (int i = 0; i < 13; ++i) yaochu[i] = uint8_t(pai_yaochu_tbl[i]);
  int h = 0;
  shapes(4, n, [&] {
    const uint16_t g = game_rand();
    // h counts the attempts at honour triplets and pairs, found or not. The first shape is the
    // honour triplet; then an even draw gives a run and an odd one a pair, and from h = 3 on only
    // runs follow.
    if (((g & 1) == 0 && h > 0) || h > 2) {
      tumi_jyun_list(kRunStart);
    } else if (h == 0) {
      tumi_kotu_list(kHonour, 7);
      ++h;
    } else {
      tumi_toitu_list(yaochu);
      ++h;
    }
  });
}

void m_juntyan(int n) {
  int h = 0;
  shapes(4, n, [&] {
    if ((game_rand() & 1) && h <= 1) {
      tumi_kotu_list(kTerminal, 6);
      ++h;
    } else {
      tumi_jyun_list(kRunStart);
    }
  });
}

void method_run(int method, int n) {
  switch (method) {
    case M_KOTU_JYUN: shapes(7, n, [] { (std::rand() & 1) ? tumi_kotu(nullptr) : tumi_jyun(nullptr); }); break;
    case M_TOITU: shapes(7, n, [] { tumi_toitu(nullptr); }); break;
    case M_TOITU_KOTU:
      // Above 7 tiles only triplets are used: three of them give 9, while three pairs would stop
      // at 6.
      shapes(3, n, [n] { (n > 7 || (game_rand() & 1) == 0) ? tumi_kotu(nullptr) : tumi_toitu(nullptr); });
      break;
    case M_KOTU: shapes(4, n, [] { tumi_kotu(nullptr); }); break;
    case M_JYUN: shapes(4, n, [] { tumi_jyun(nullptr); }); break;
    case M_ONE_KOTU: tumi_kotu(nullptr); break;
    case M_JYUN_KOTU: shapes(4, n, [] { (std::rand() & 1) ? tumi_jyun(nullptr) : tumi_kotu(nullptr); }); break;
    case M_TUISO: m_tuiso(n); break;
    case M_HONITSU: m_honitsu(n); break;
    case M_TINITSU: m_tinitsu(n); break;
    case M_DAISYARIN: {
      uint8_t f[MASK_KINDS];
      suit_filter(game_rand() % 3, 2, 8, f);
      shapes(7, n, [&] { tumi_toitu(f); });
      break;
    }
    case M_ITTU: m_ittu(n, false); break;
    case M_TYUREN: m_ittu(n, true); break;
    case M_KOKUSI: m_kokusi(n); break;
    case M_PEKO: m_peko(1, n); break;
    case M_PEKO2: m_peko(2, n); break;
    case M_SANSYOKU: m_sansyoku(n); break;
    case M_DOUKOU: m_doukou(n); break;
    case M_TYANTA: m_tyanta(n); break;
    case M_JUNTYAN: m_juntyan(n); break;
    default: break;
  }
}

// Tiles the stack asks for: the whole hand for a full request, else the
// carried count, raised at random towards the shot's largest.
int stack_count(const mjbtlteam* team, const tumi_shot& sh) {
  const team_waza_blk& w = team->waza;
  int n = 0;
  if (w.tumi_req == TUMI_REQ_FULL) {
    n = 13;
  } else if (w.tumi_req == TUMI_REQ_CNT) {
    int lo = sh.max;
    if (w.tumi_cnt != 0) lo = w.tumi_cnt < sh.max ? w.tumi_cnt : sh.max;
    if (w.tumi_cnt == 13 && sh.full) lo = 13;
    // With max 12 and a carried 9 this gives 9 to 11. A count already at max is kept, which also
    // avoids a modulo by zero.
    n = sh.max > lo ? lo + std::rand() % (sh.max - lo) : lo;
  }
  if (n < 0) n = 0;
  return n > 14 ? 14 : n;
}

}  // namespace

// Fills hand from slot up to index 12 at most and returns how many tiles were written; 0 leaves
// the hand untouched.
int tumikomi_rand(mjbtlteam* team, pai* hand, int slot) {
  const int id = team->waza.tumi_id;
  // The id arrives in a copied team record: anything but a shot stacks nothing.
  if (id < TUMI_SHOT_FIRST || id > TUMI_SHOT_LAST || slot < 0 || slot >= 13) return 0;
  const tumi_shot& sh = kShot[id - TUMI_SHOT_FIRST];
  const int seat = team->seat >= 0 && team->seat < SEKI_MAX ? team->seat : 0;
  waza_hai_mask(&rk3()->seki[seat], sh.yaku, W.tumi_allow);
  W.tumi_allow[0] = 0;
  const int n = stack_count(team, sh);
  W.tumi_num = 0;
  method_run(sh.method, n);
  if (W.tumi_num == 0) return 0;
  int copied = 0;
  // Each round moves the first unused entry from a random position on, and zeroing it keeps it
  // from being copied twice. The round limit ends the loop when the buffer holds fewer than n
  // tiles.
  for (int round = 0; copied < n && slot + copied < 13 && round < 64; ++round) {
    const int i = game_rand() % W.tumi_num;
    for (int j = 0; j < W.tumi_num; ++j) {
      pai& e = W.tumi_buf[(i + j) % W.tumi_num];
      if (!e) continue;
      hand[slot + copied++] = e;
      e = 0;
      break;
    }
  }
  // Entries still nonzero were reserved but not dealt. Lowering both tables makes them free again;
  // otherwise they would be missing from play. With 12 buffered and 10 copied, two go back.
  for (int i = 0; i < W.tumi_num; ++i) {
    if (!W.tumi_buf[i]) continue;
    --W.hai_used[W.tumi_buf[i]];
    --W.taken[pai_kind(W.tumi_buf[i])];
  }
  W.tumi_num = 0;
  return copied;
}
