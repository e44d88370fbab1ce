/*
 * Splits a hand into sets, pairs, partial runs and singles, and rates how near it is to
 * completion. The tiles are counted by kind, and each suit and the honours are split on their own
 * by trying the possible heads and triplet choices. Melds are then entered beside the concealed
 * shapes, so the totals must be summed after that. The final rating reads those totals together
 * with the pair and terminal counts, which is why it runs last.
 */
#include "techniques/bunseki.h"

#include <cstring>

#include "rules/hai_cnt.h"
#include "rules/naki_opt.h"

namespace {

struct sec_range {
  int lo, hi;
};
constexpr sec_range SEC[BUNSEKI_SECTIONS] = {{1, 9}, {10, 18}, {19, 27}, {28, 34}};

// Gives -1 for a kind outside 1..34, which melds_add uses to pass over a meld.
int sec_of(int kind) {
  for (int i = 0; i < BUNSEKI_SECTIONS; ++i)
    if (kind >= SEC[i].lo && kind <= SEC[i].hi) return i;
  return -1;
}

int ent_points(uint8_t type) {
  switch (type) {
    case BK_TOITU: case BK_ATAMA: return 3;
    case BK_SYUNTU: case BK_KOTU: return 4;
    case BK_TANKI: return 1;
    case BK_TATU: return 2;
    default: return 0;
  }
}

void ent_add(bunseki_sec* s, uint8_t type, int a, int b, int c, int d) {
  if (s->num >= BUNSEKI_ENT_MAX) return;
  s->ent[s->num++] = {type, {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)}};
}

// A run can start at x: a number tile of rank 1..7.
bool run_start(int x) { return x <= 27 && pai_num(x) <= 7; }

// Steps 3 to 5 of a split: the ordered triplets, then runs, then the
// remaining triplets. `order` holds a flag per kind of `tk`.
void split_sets(bunseki_sec* s, uint8_t* w, const int* tk, int m, const uint8_t* order, int lo, int hi) {
  // Taking the flagged triplets before runs matters when they compete: 111 with 2 and 3 is either
  // a triplet and two loose tiles or a run and a pair of 1.
  for (int i = 0; i < m; ++i)
    if (order[i] && w[tk[i]] >= 3) {
      w[tk[i]] -= 3;
      ent_add(s, BK_KOTU, tk[i], tk[i], tk[i], 0);
    }
  for (int x = lo; x <= hi; ++x) {
    // Keeps x + 1 and x + 2 inside the suit and keeps honours out of runs.
    if (!run_start(x)) continue;
    for (int n = 0; n < 4 && w[x] && w[x + 1] && w[x + 2]; ++n) {
      --w[x], --w[x + 1], --w[x + 2];
      ent_add(s, BK_SYUNTU, x, x + 1, x + 2, 0);
    }
  }
  // Picks up triplets that were not flagged but outlasted the runs, so a clear flag means "after
  // the runs", not "leave unused".
  for (int x = lo; x <= hi; ++x)
    if (w[x] >= 3) {
      w[x] -= 3;
      ent_add(s, BK_KOTU, x, x, x, 0);
    }
}

// Partial runs taking the left tiles of x, x+1, x+2: first the adjacent
// pairs, then (second pass) the gapped ones.
void split_partials(bunseki_sec* s, uint8_t* w, int lo, int hi, bool gapped) {
  for (int x = lo; x <= hi; ++x) {
    if (!run_start(x)) continue;
    for (int n = 0; n < 4; ++n) {
      int held = (w[x] > 0) + (w[x + 1] > 0) + (w[x + 2] > 0);
      // With at most four copies of a kind, the run step has emptied at least one tile of each
      // window, so no more than two of the three are held here.
      bool hit = gapped ? held == 2 : (w[x] && w[x + 1]) || (w[x + 1] && w[x + 2]);
      if (!hit) break;
      // Keeps each tile at its place in the window, with 0 for the missing one. Tiles 4 and 5 are
      // met in the window starting at 3 and stored as 0, 4, 5.
      int t[3] = {0, 0, 0};
      for (int j = 0; j < 3; ++j)
        if (w[x + j]) --w[x + j], t[j] = x + j;
      ent_add(s, BK_TATU, t[0], t[1], t[2], 0);
    }
  }
}

// The tiles a best split left: partials, pairs, then singles.
void split_rest(bunseki_sec* s, uint8_t* w, int lo, int hi) {
  // The adjacent pass goes first so that 1, 3, 4 becomes the partial 3-4 and a single 1; the
  // gapped pass alone would take 1-3 and strand the 4.
  split_partials(s, w, lo, hi, false);
  split_partials(s, w, lo, hi, true);
  // One test per kind is enough, because the triplet steps leave fewer than three copies.
  for (int x = lo; x <= hi; ++x)
    if (w[x] >= 2) {
      w[x] -= 2;
      ent_add(s, BK_TOITU, x, x, 0, 0);
    }
  for (int x = lo; x <= hi; ++x)
    for (; w[x]; --w[x]) ent_add(s, BK_TANKI, x, 0, 0, 0);
}

// Triplet orders of m flags: every subset, larger ones first, and among
// subsets of one size the one whose first differing flag is 1 first.
int triplet_orders(int m, uint8_t out[16][4]) {
  int n = 0;
  for (int size = m; size >= 0; --size)
    for (int bits = (1 << m) - 1; bits >= 0; --bits) {
      if (__builtin_popcount(unsigned(bits)) != size) continue;
      // The first flag sits in the highest bit, so counting down gives the promised order. For m =
      // 2 the rows are 11, 10, 01, 00; four flags fill the 16 rows.
      for (int i = 0; i < m; ++i) out[n][i] = (bits >> (m - 1 - i)) & 1;
      ++n;
    }
  return n;
}

// Tries each triplet order with each candidate head on a fresh copy of the counts. A split that
// merely equals a standing positive score does not replace it, so the order of the loops decides
// such ties.
void section_split(const uint8_t* cnt, int lo, int hi, bunseki_sec* best) {
  std::memset(best, 0, sizeof *best);
  int t = 0, tk[4], m = 0;
  for (int x = lo; x <= hi; ++x) {
    t += cnt[x];
    if (cnt[x] >= 3 && m < 4) tk[m++] = x;
  }
  if (t == 0) return;
  int best_score = 0;
  uint8_t order[16][4];
  for (int mm = m; mm >= 0; --mm) {
    const int orders = triplet_orders(mm, order);
    for (int o = 0; o < orders; ++o)
      for (int h = lo; h <= hi; ++h) {
        uint8_t w[HAI_CNT_SIZE];
        std::memcpy(w, cnt, sizeof w);
        bunseki_sec s{};
        // The remainder by three tells what must stand outside the sets. Tiles 2, 3, 4, 6, 6 leave
        // remainder 2: with 6 as head the run 2-3-4 remains, scoring 3 + 4 = 7. A candidate that
        // is not held takes nothing out, and its split is still scored.
        if (t % 3 == 1 && w[h]) {
          --w[h];
          ent_add(&s, BK_TANKI, h, 0, 0, 0);
        } else if (t % 3 == 2 && w[h] >= 2) {
          w[h] -= 2;
          ent_add(&s, BK_ATAMA, h, h, 0, 0);
        }
        split_sets(&s, w, tk, mm, order[o], lo, hi);
        // Scored before split_rest, so leftover pairs and partials add entries but no points.
        int score = 0, left = 0;
        for (int i = 0; i < s.num; ++i) score += ent_points(s.ent[i].type);
        for (int x = lo; x <= hi; ++x) left += w[x];
        // A score-0 split with tiles left replaces any earlier best.
        if (score > best_score || (score == 0 && left > 0)) {
          best_score = score;
          split_rest(&s, w, lo, hi);
          s.score = score;
          *best = s;
        }
      }
  }
}

uint8_t meld_code(uint8_t type) {
  switch (type) {
    case NAKI_CHI: return BK_CHI;
    case NAKI_PON: return BK_PON;
    case NAKI_MINKAN: case NAKI_KAKAN: return BK_MINKAN;
    case NAKI_ANKAN: return BK_ANKAN;
    default: return 0;
  }
}

int meld_num(const seki_rec* seat) { return seat->naki_num < 0 ? 0 : seat->naki_num > 4 ? 4 : seat->naki_num; }

// A meld belongs to the section of its first tile; one with an unknown type is left out.
void melds_add(const seki_rec* seat, bunseki_kekka* out) {
  for (int i = 0; i < meld_num(seat); ++i) {
    const naki_opt& o = seat->naki[i];
    const int sec = sec_of(pai_kind(o.hai[0]));
    const uint8_t code = meld_code(o.type);
    if (sec < 0 || !code) continue;
    ent_add(&out->sec[sec], code, o.hai[0], o.hai[1], o.hai[2], o.hai[3]);
  }
}

void counts_sum(bunseki_kekka* out) {
  for (const bunseki_sec& s : out->sec)
    for (int i = 0; i < s.num; ++i) switch (s.ent[i].type) {
        case BK_CHI: ++out->open_syuntu; break;
        case BK_SYUNTU: ++out->syuntu; break;
        case BK_PON: ++out->open_kotu; break;
        case BK_ANKAN: ++out->ankan; break;
        case BK_MINKAN: ++out->open_kan; break;
        case BK_KOTU: ++out->kotu; break;
        case BK_TOITU: ++out->toitu; break;
        case BK_ATAMA: ++out->toitu, ++out->atama; break;
        case BK_TATU: ++out->tatu; break;
        case BK_TANKI: ++out->tanki; break;
        default: break;
      }
  // Pairs beyond the second add nothing: one triplet and three pairs give 3.
  out->kotu_like = out->kotu + out->ankan + (out->toitu < 2 ? out->toitu : 2);
}

void kind_counts(const seki_rec* seat, const uint8_t* cnt, bunseki_kekka* out) {
  // Seven pairs and thirteen orphans need a concealed hand, so with melds both counts stay at the
  // zero set by tehai_bunseki.
  if (meld_num(seat) > 0) return;
  bool yaochu_pair = false;
  for (uint32_t k : pai_yaochu_tbl)
    if (cnt[k]) {
      ++out->yaochu;
      yaochu_pair = yaochu_pair || cnt[k] >= 2;
    }
  // One extra for a pair, however many there are: 12 kinds with two of them paired give 13.
  out->yaochu += yaochu_pair;
  for (int k = 1; k <= PAI_KINDS; ++k) out->toitu_kind += cnt[k] >= 2;
}

void shape_rate(const seki_rec* seat, bunseki_kekka* out) {
  const int s = 3 * (out->open_syuntu + out->syuntu + out->open_kotu + out->kotu + out->ankan + out->open_kan);
  const int p = out->tatu + out->toitu;
  // The slot of a drawn tile moves down three places per meld: 13 without melds, 10 with one.
  const int d = 13 - 3 * meld_num(seat);
  const bool drawn = d >= 0 && d < HAND_SLOTS && seat->tehai[d];
  int cls = 0;
  // Later tests override earlier ones. Two sets and two partial shapes give class 2 before the
  // draw, but class 1 with a drawn tile, where three shapes are needed.
  if (s >= 3 && !drawn && p >= 3) cls = 1;
  if (s >= 6) cls = p >= (drawn ? 3 : 2) ? 2 : 1;
  if (s >= 9) cls = 2;
  int score = s + 2 * p;
  // Seven pairs and thirteen orphans in reach: the last test that applies.
  int alt_cls = -1, alt_score = 0;
  const int pk = out->toitu_kind, yc = out->yaochu;
  if (pk >= 4) alt_cls = 1, alt_score = 2 * pk;
  if (pk >= 5) alt_cls = 2, alt_score = 2 * pk;
  if (yc >= 9) alt_cls = 1, alt_score = yc;
  if (yc >= 11) alt_cls = 2, alt_score = yc;
  // The special hands take over only with a strictly higher class, and then bring their own score:
  // 11 terminal and honour kinds in a class 1 hand give class 2 and progress 11.
  if (alt_cls > cls) cls = alt_cls, score = alt_score;
  out->shape_class = cls;
  out->progress = score;
}

}  // namespace

void tehai_bunseki(const seki_rec* seat, bunseki_kekka* out) {
  // Cleared before the seat is tested, so a null seat yields an empty analysis.
  std::memset(out, 0, sizeof *out);
  if (!seat) return;
  uint8_t cnt[HAI_CNT_SIZE] = {};
  for (int i = 0; i < 14; ++i) {
    const int k = pai_kind(seat->tehai[i]);
    if (k >= 1 && k <= PAI_KINDS) ++cnt[k];
  }
  for (int i = 0; i < BUNSEKI_SECTIONS; ++i) section_split(cnt, SEC[i].lo, SEC[i].hi, &out->sec[i]);
  melds_add(seat, out);
  kind_counts(seat, cnt, out);
  counts_sum(out);
  shape_rate(seat, out);
}
