#include "rules/hai_cnt.h"

#include <cstring>

uint8_t hai_cnt_tbl[HAI_CNT_SIZE];
mentu_kumi mentu_kumi_buf[MENTU_KUMI_MAX];

namespace {

// Run start kinds per suit, in the order runs are taken: characters,
// circles, bamboo.
struct suit_span {
  int lo, hi;
};
constexpr suit_span kRunSuits[3] = {{1, 9}, {19, 27}, {10, 18}};

// Triplet-candidate subsets as bit masks, in the order they are tried.
constexpr uint8_t kKumiSubsets[16] = {0, 1, 2, 4, 8, 3, 5, 9, 6, 10, 12, 7, 11, 13, 14, 15};

bool kumi_add(mentu_kumi* m, uint8_t type, int kind) {
  if (m->num >= 5) return false;
  uint8_t* h = m->hai[m->num];
  if (type == KUMI_KOTU) {
    h[0] = h[1] = h[2] = uint8_t(kind);
  } else {
    h[0] = uint8_t(kind), h[1] = uint8_t(kind + 1), h[2] = uint8_t(kind + 2);
  }
  h[3] = 0;
  m->type[m->num++] = type;
  return true;
}

// Whether the nine kinds of a suit hold no tile.
bool suit_empty(const uint8_t* c, suit_span s) {
  uint64_t w;
  std::memcpy(&w, c + s.lo, sizeof w);
  return w == 0 && c[s.hi] == 0;
}

// Takes the runs of one suit greedily from its lowest kind; false when a
// tile of the suit is left over (or the set buffer is full).
bool kumi_runs(uint8_t* c, mentu_kumi* m, suit_span s) {
  if (suit_empty(c, s)) return true;
  for (int k = s.lo; k <= s.hi - 2; ++k) {
    for (int t = 0; t < 4 && c[k] && c[k + 1] && c[k + 2]; ++t) {
      if (!kumi_add(m, KUMI_SYUNTU, k)) return false;
      --c[k], --c[k + 1], --c[k + 2];
    }
  }
  return suit_empty(c, s);
}

int naki_kind(const naki_opt& n, int i) { return pai_kind(n.hai[i]); }

// Packs the non-empty tiles of the first `slots` slots into out (16 bytes);
// returns the count.
int tehai_pack(const pai* tehai, int slots, pai* out) {
  int n = 0;
  std::memset(out, 0, HAND_SLOTS);
  for (int i = 0; i < slots; ++i)
    if (tehai[i]) out[n++] = tehai[i];
  return n;
}

bool any_over4(const uint8_t* cnt) {
  for (int k = 1; k <= PAI_KINDS; ++k)
    if (cnt[k] >= 5) return true;
  return false;
}

int tehai_len(const pai* tehai) {
  int n = 0;
  for (int i = 0; i < HAND_SLOTS; ++i) n += tehai[i] != 0;
  return n;
}

}  // namespace

void tehai_cnt16(const pai* tehai, uint8_t* cnt) {
  std::memset(cnt, 0, HAI_CNT_SIZE);
  for (int i = 0; i < HAND_SLOTS; ++i) {
    int k = pai_kind(tehai[i]);
    if (k <= PAI_KINDS) ++cnt[k];
  }
  cnt[0] = 0;
}

void naki_cnt_add(const seki_rec* k, uint8_t* cnt) {
  int m = k->naki_num < 0 ? 0 : k->naki_num > 4 ? 4 : k->naki_num;
  for (int i = 0; i < m; ++i) {
    const naki_opt& n = k->naki[i];
    int k0 = naki_kind(n, 0);
    if (k0 > PAI_KINDS) continue;
    switch (n.type) {
      case NAKI_ANKAN: case NAKI_MINKAN: case NAKI_KAKAN: cnt[k0] += 4; break;
      case NAKI_PON: cnt[k0] += 3; break;
      case NAKI_CHI:
        for (int j = 0; j < 3; ++j)
          if (naki_kind(n, j) <= PAI_KINDS) ++cnt[naki_kind(n, j)];
        break;
      default: break;
    }
  }
  cnt[0] = 0;
}

void hai_cnt(const seki_rec* k) {
  std::memset(hai_cnt_tbl, 0, sizeof hai_cnt_tbl);
  for (int i = 0; i < 14; ++i) {
    int kind = pai_kind(k->tehai[i]);
    if (kind <= PAI_KINDS) ++hai_cnt_tbl[kind];
  }
  hai_cnt_tbl[0] = 0;
}

void hai_cnt_naki(const seki_rec* k) {
  hai_cnt(k);
  int m = k->naki_num < 0 ? 0 : k->naki_num > 4 ? 4 : k->naki_num;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < 4; ++j)
      if (naki_kind(k->naki[i], j) <= PAI_KINDS) ++hai_cnt_tbl[naki_kind(k->naki[i], j)];
  hai_cnt_tbl[0] = 0;
}

// ---- set enumeration ----

int mentu_kumi_make(const uint8_t* cnt, mentu_kumi* kumi, const uint8_t* kotu) {
  std::memset(kumi, 0, sizeof *kumi);
  uint8_t c[HAI_CNT_SIZE];
  std::memcpy(c, cnt, sizeof c);
  for (int i = 0; i < 4; ++i) {
    int k = kotu[i];
    if (k < 1 || k > PAI_KINDS || c[k] < 3) continue;
    if (!kumi_add(kumi, KUMI_KOTU, k)) return 0;
    c[k] -= 3;
  }
  for (const suit_span& s : kRunSuits)
    if (!kumi_runs(c, kumi, s)) return 0;
  // Honour tiles left over are the callers' business (their set count).
  // The eight counts from the last circle on are read at once: the circle
  // is known empty here, so a zero word means no honour tile.
  uint64_t honours;
  std::memcpy(&honours, c + PAI_TON - 1, sizeof honours);
  static_assert(PAI_TON - 1 + sizeof honours == HAI_CNT_SIZE);
  if (honours == 0) return kumi->num;
  for (int k = PAI_TON; k <= PAI_TYUN; ++k)
    if (c[k] >= 3 && kumi_add(kumi, KUMI_KOTU, k)) c[k] -= 3;
  return kumi->num;
}

int mentu_kumi_all(const uint8_t* cnt, mentu_kumi* buf, const uint8_t* kouho) {
  // A subset naming an absent candidate is skipped.
  unsigned present = 0;
  for (int b = 0; b < 4; ++b) present |= kouho[b] ? 1u << b : 0u;
  int n = 0;
  for (uint8_t mask : kKumiSubsets) {
    if (mask & ~present) continue;
    uint8_t kotu[4] = {0, 0, 0, 0};
    for (int b = 0; b < 4; ++b)
      if (mask & (1 << b)) kotu[b] = kouho[b];
    if (mentu_kumi_make(cnt, &buf[n], kotu)) ++n;
  }
  return n;
}

namespace {

// Steps 2-3 of the rest test: counts, the suit test and the enumeration.
// Returns the number of combinations, or -1 when a suit count is off.
int nokori_enum(const pai* rest, mentu_kumi* buf) {
  uint8_t cnt[HAI_CNT_SIZE] = {};
  int suit[5] = {};
  bool triple = false;
  for (int i = 0; i < 12; ++i) {
    int k = pai_kind(rest[i]);
    if (k < 1 || k > PAI_KINDS) continue;
    triple = ++cnt[k] == 3 || triple;
    ++suit[pai_suit_tbl[k]];
  }
  for (int s = 0; s < 4; ++s)
    if (suit[s] % 3) return -1;
  uint8_t kouho[4] = {0, 0, 0, 0};
  for (int k = 1, n = 0; triple && k <= PAI_KINDS && n < 4; ++k)
    if (cnt[k] >= 3) kouho[n++] = uint8_t(k);
  return mentu_kumi_all(cnt, buf, kouho);
}

bool kumi_completes(const mentu_kumi* buf, int n, const seki_rec* k) {
  for (int i = 0; i < n; ++i)
    if (buf[i].num + k->naki_num >= 4) return true;
  return false;
}

}  // namespace

int nokori_mentu_chk(const pai* rest, const seki_rec* k) {
  if (k->naki_num >= 4) return 1;
  mentu_kumi buf[MENTU_KUMI_MAX];
  int n = nokori_enum(rest, buf);
  return n > 0 && kumi_completes(buf, n, k) ? 1 : 0;
}

int nokori_mentu_kumi(const pai* rest, const seki_rec* k, mentu_kumi* buf) {
  if (k->naki_num >= 4) return 1;
  int n = nokori_enum(rest, buf);
  return n > 0 && kumi_completes(buf, n, k) ? n : 0;
}

// ---- complete tests ----

namespace {

// Thirteen orphans counts over the 13 terminal and honour kinds.
struct yaochu_cnt {
  int present, s1, s2, s3;
  bool multi;
};

yaochu_cnt yaochu_count(const uint8_t* cnt) {
  yaochu_cnt y{};
  for (uint32_t kind : pai_yaochu_tbl) {
    int c = cnt[kind];
    y.present += c > 0;
    y.s1 += c == 1, y.s2 += c == 2, y.s3 += c == 3;
    y.multi = y.multi || c >= 2;
  }
  return y;
}

// The rest for pair kind p: the first 14 slots less two of kind p, packed,
// with empty slots behind.
void rest_make(const pai* tehai, int p, pai* rest) {
  std::memset(rest, 0, HAND_SLOTS);
  int n = 0, taken = 0;
  for (int i = 0; i < 14; ++i) {
    if (!tehai[i]) continue;
    if (taken < 2 && pai_kind(tehai[i]) == p) {
      ++taken;
      continue;
    }
    rest[n++] = tehai[i];
  }
}

}  // namespace

int kokusi_agari_chk(const seki_rec* k) {
  if (k->naki_num) return 0;
  tehai_cnt16(k->tehai, hai_cnt_tbl);
  yaochu_cnt y = yaochu_count(hai_cnt_tbl);
  return y.s1 == 12 && y.s2 == 1 ? 1 : 0;
}

int titoi_agari_chk(const seki_rec* k) {
  if (k->naki_num) return 0;
  tehai_cnt16(k->tehai, hai_cnt_tbl);
  int pairs = 0;
  for (int kind = 1; kind <= PAI_KINDS; ++kind) pairs += hai_cnt_tbl[kind] >= 2;
  return pairs >= 7 ? 1 : 0;
}

int mentu_agari_chk(const seki_rec* k) {
  tehai_cnt16(k->tehai, hai_cnt_tbl);
  if (any_over4(hai_cnt_tbl)) return 0;
  uint8_t all[HAI_CNT_SIZE];
  std::memcpy(all, hai_cnt_tbl, sizeof all);
  naki_cnt_add(k, all);
  if (any_over4(all)) return 0;
  for (int p = 1; p <= PAI_KINDS; ++p) {
    if (hai_cnt_tbl[p] < 2) continue;
    pai rest[HAND_SLOTS];
    rest_make(k->tehai, p, rest);
    if (nokori_mentu_chk(rest, k)) return 1;
  }
  return 0;
}

// ---- ready tests ----

int kokusi_tenpai_chk(const seki_rec* k) {
  if (k->naki_num) return 0;
  tehai_cnt16(k->tehai, hai_cnt_tbl);
  yaochu_cnt y = yaochu_count(hai_cnt_tbl);
  return (y.s1 == 13 || y.present == 13 || (y.s2 == 1 && (y.s1 == 12 || y.s1 == 11)) ||
          (y.s2 == 2 && y.s1 == 10) || (y.multi && y.s1 == 12) || (y.s3 == 1 && y.s1 == 11))
             ? 1
             : 0;
}

int titoi_tenpai_chk(const seki_rec* k) {
  if (k->naki_num) return 0;
  int n = tehai_len(k->tehai);
  tehai_cnt16(k->tehai, hai_cnt_tbl);
  int two = 0, two_up = 0, three_up = 0;
  for (int kind = 1; kind <= PAI_KINDS; ++kind) {
    int c = hai_cnt_tbl[kind];
    if (c == 4) return 0;
    two += c == 2, two_up += c >= 2, three_up += c >= 3;
  }
  if (two_up >= 7) return 1;
  if (n == 13) return two >= 6 ? 1 : 0;
  if (n == 14) return three_up >= 2 ? 0 : two_up >= 6 ? 1 : 0;
  return 0;
}

int mentu_tenpai_chk(seki_rec* k) {
  tehai_cnt16(k->tehai, hai_cnt_tbl);
  naki_cnt_add(k, hai_cnt_tbl);
  if (any_over4(hai_cnt_tbl)) return 0;
  int n = tehai_len(k->tehai);
  if (n % 3 == 1) return mentu_machi_chk(k->tehai, k);
  if (n % 3 == 2) return mentu_sute_chk(k->tehai, k);
  return 0;
}

int tenpai_chk(seki_rec* k) {
  return kokusi_tenpai_chk(k) || titoi_tenpai_chk(k) || mentu_tenpai_chk(k) ? 1 : 0;
}

namespace {

// A wait lies on a held kind or a suit neighbour of one; other kinds cannot
// complete the hand, so the trial is skipped (the answer is the same).
bool machi_kouho(const uint8_t* cnt, int kind) {
  if (cnt[kind]) return true;
  if (kind >= PAI_TON) return false;
  int num = pai_num(kind);
  return (num > 1 && cnt[kind - 1]) || (num < 9 && cnt[kind + 1]);
}

}  // namespace

int mentu_machi_chk(pai* tehai, const seki_rec* k) {
  pai save[HAND_SLOTS], packed[HAND_SLOTS];
  std::memcpy(save, tehai, sizeof save);
  int n = tehai_pack(tehai, 13, packed);
  uint8_t held[HAI_CNT_SIZE];
  tehai_cnt16(packed, held);
  int ok = 0;
  for (int kind = 1; kind <= PAI_KINDS && !ok && n < HAND_SLOTS; ++kind) {
    if (!machi_kouho(held, kind)) continue;
    std::memcpy(tehai, packed, HAND_SLOTS);
    tehai[n] = pai_make(kind, 0);
    // mentu_agari_chk skips a trial that makes a fifth copy.
    ok = mentu_agari_chk(k);
  }
  std::memcpy(tehai, save, sizeof save);
  return ok;
}

namespace {

// Step 1 of the discard test for one drawn kind t: every discard j.
bool sute_try(pai* tehai, const pai* a, int n, pai t, const uint8_t* cnt, const seki_rec* k) {
  int tk = pai_kind(t);
  if (tk < 1 || tk > PAI_KINDS || cnt[tk] >= 4) return false;
  for (int j = 0; j < n; ++j) {
    // Discards of one kind give the same hand; try each kind once.
    bool seen = false;
    for (int q = 0; q < j && !seen; ++q) seen = pai_kind(a[q]) == pai_kind(a[j]);
    if (seen) continue;
    std::memset(tehai, 0, HAND_SLOTS);
    std::memcpy(tehai, a, size_t(n));
    tehai[j] = t;
    if (mentu_agari_chk(k)) return true;
  }
  return false;
}

}  // namespace

int mentu_sute_chk(pai* tehai, const seki_rec* k) {
  pai save[HAND_SLOTS], a[HAND_SLOTS];
  std::memcpy(save, tehai, sizeof save);
  int n = tehai_pack(tehai, 14, a);
  uint8_t cnt[HAI_CNT_SIZE];
  tehai_cnt16(a, cnt);
  if (any_over4(cnt)) return 0;
  naki_cnt_add(k, cnt);
  bool ok = false;
  uint8_t tried[HAI_CNT_SIZE] = {};
  for (int i = 0; i < n && !ok; ++i) {
    pai t = a[i];
    int tk = pai_kind(t);
    pai cand[3] = {t, 0, 0};
    if (tk < PAI_TON) {
      if (pai_num(tk) != 1) cand[1] = pai(t - 1);
      if (pai_num(tk) != 9) cand[2] = pai(t + 1);
    }
    for (int c = 0; c < 3 && !ok; ++c) {
      int ck = pai_kind(cand[c]);
      if (!cand[c] || tried[ck]) continue;
      tried[ck] = 1;
      ok = sute_try(tehai, a, n, cand[c], cnt, k);
    }
  }
  std::memcpy(tehai, save, sizeof save);
  return ok ? 1 : 0;
}
