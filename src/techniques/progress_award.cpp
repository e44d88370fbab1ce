// Rewards of a match: the item award, points, affinity and character 5's
// awakening.
#include "base/gameflag.h"
#include "rules/game_rand.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/progress.h"

// The last number is the opponent that gives the item, with 0 for none. An item listed more than
// once can be a candidate more than once: at difficulty 2 all three rows of item 35 qualify, which
// makes it likelier to come up first in the draw.
const item_award_row item_award_tbl[ITEM_AWARD_ROWS + 1] = {
    {35, 0, {0, 10, 25, 100}, 9},   {35, 1, {0, 10, 25, 100}, 9},   {35, 2, {0, 10, 25, 100}, 9},
    {8, 0, {80, 100, 100, 100}, 0}, {9, 0, {80, 100, 100, 100}, 0}, {10, 0, {80, 100, 100, 100}, 0},
    {11, 0, {80, 100, 100, 100}, 0}, {1, 0, {80, 100, 100, 100}, 0}, {2, 0, {80, 100, 100, 100}, 0},
    {22, 0, {25, 50, 100, 100}, 12}, {23, 0, {25, 50, 100, 100}, 3}, {24, 0, {25, 50, 100, 100}, 14},
    {25, 0, {25, 50, 100, 100}, 4},  {26, 0, {25, 50, 100, 100}, 10}, {27, 0, {25, 50, 100, 100}, 7},
    {12, 1, {0, 50, 100, 100}, 11},  {13, 1, {0, 50, 100, 100}, 1},   {14, 1, {0, 50, 100, 100}, 3},
    {15, 1, {0, 50, 100, 100}, 8},   {3, 1, {0, 50, 100, 100}, 10},   {4, 1, {0, 50, 100, 100}, 5},
    {6, 1, {0, 50, 100, 100}, 13},   {20, 1, {0, 20, 50, 100}, 19},   {28, 1, {0, 20, 50, 100}, 12},
    {29, 1, {0, 20, 50, 100}, 15},   {30, 1, {0, 20, 50, 100}, 2},    {31, 1, {0, 20, 50, 100}, 16},
    {16, 2, {0, 0, 25, 100}, 19},    {17, 2, {0, 0, 25, 100}, 8},     {18, 2, {0, 0, 25, 100}, 15},
    {19, 2, {0, 0, 25, 100}, 7},     {7, 2, {0, 0, 25, 100}, 3},      {21, 2, {0, 0, 10, 25}, 18},
    {21, 2, {0, 0, 10, 25}, 17},     {32, 2, {0, 0, 10, 25}, 1},      {33, 2, {0, 0, 10, 25}, 5},
    {34, 2, {0, 0, 10, 25}, 6},      {5, 2, {0, 0, 25, 100}, 20},     {36, 2, {0, 0, 1, 5}, 12},
    {37, 2, {0, 0, 1, 5}, 16},       {38, 2, {0, 0, 1, 5}, 2},        {39, 2, {0, 0, 1, 5}, 43},
    {-1, 0, {0, 0, 0, 0}, 0},
};

namespace {

struct award_cand {
  int32_t item, chance, teki;
};

bool owned(int item) {
  const item_slot* slot = item_slot_get(item);
  return !slot || slot->owned;  // an item outside the slots can never be given
}

// The difficulty indexes chance and must be 0..3, which item_get_chk ensures by clamping. The
// output needs room for ITEM_AWARD_ROWS entries, as every row might qualify.
int cand_make(int o, int d, award_cand* out) {
  int n = 0;
  for (const item_award_row* r = item_award_tbl; r->item >= 0; ++r) {
    if (r->min_diff > d) continue;
    // Beating the opponent that gives item 35 always offers it, at EASY too.
    const int32_t chance = r->item == ITEM_CLV_1 && o == r->teki ? 100 : r->chance[d];
    // Rows with no chance must go here, because the search for the opponent's own item does not
    // look at the chance again.
    if (chance == 0 || owned(r->item)) continue;
    out[n++] = {r->item, chance, r->teki};
  }
  return n;
}

// The stored count is clamped to the array size, so a bad count in the record cannot lead the loop
// outside item_id.
bool wears(const chr_rec* rec, int item) {
  const int n = rec->item_num < 0 ? 0 : rec->item_num > CHR_WEAR_MAX ? CHR_WEAR_MAX : rec->item_num;
  for (int j = 0; j < n; ++j)
    if (rec->item_id[j] == item) return true;
  return false;
}

// Finding an id means only that it is listed; whether it is owned is a separate entry in waza_have
// at the same index.
int waza_find(const chr_rec* rec, int id) {
  const int n = rec->waza_num < 0 ? 0 : rec->waza_num > CHR_WAZA_MAX ? CHR_WAZA_MAX : rec->waza_num;
  for (int k = 0; k < n; ++k)
    if (rec->waza_id[k] == id) return k;
  return -1;
}

constexpr int kKakuseiWaza[3] = {52, 53, 54};

// Affinity is stored in both records and each side is capped on its own, so one may still rise
// when the other is full.
void affinity_up(int a, int b) {
  chr_rec* ra = chr_rec_get(a);
  chr_rec* rb = chr_rec_get(b);
  if (!ra || !rb) return;
  if (ra->affinity[b] < AFFINITY_MAX) ++ra->affinity[b];
  if (rb->affinity[a] < AFFINITY_MAX) ++rb->affinity[a];
}

}  // namespace

// An item tied to the beaten opponent is given outright: at difficulty 0, opponent 12 yields item
// 22 despite its chance of 25, unless it is owned. Otherwise the first candidate whose chance
// beats the threshold wins, and 0 means no item.
int item_get_chk(int o, int d) {
  d = d < 0 ? 0 : d > 3 ? 3 : d;
  award_cand cand[ITEM_AWARD_ROWS];
  const int n = cand_make(o, d, cand);
  if (n == 0) return 0;
  // Chances are percentages: a threshold 0..99 lets a chance of 100 always win.
  const int r = game_rand() % 100;
  // A random start spreads the awards over the list: with five candidates and s = 3 the order is
  // 3, 4, 0, 1, 2. The one threshold serves every candidate, so r = 60 passes a chance of 80 and
  // refuses 50 wherever they stand.
  const int s = game_rand() % n;
  if (o != 0)
    for (int k = 0; k < n; ++k)
      if (cand[(s + k) % n].teki == o) return cand[(s + k) % n].item;
  for (int k = 0; k < n; ++k)
    if (cand[(s + k) % n].chance > r) return cand[(s + k) % n].item;
  return 0;
}

// Returns 2 when all three techniques are owned, 1 when they are due, and 0 otherwise. They fall
// due after a counted win against opponent 9 or three losses to it, summed over the difficulty
// slots.
int kakusei_waza_chk() {
  const chr_rec* rec = chr_rec_get(KAKUSEI_CHR);
  int have = 0;
  for (int id : kKakuseiWaza) {
    const int k = waza_find(rec, id);
    if (k >= 0 && rec->waza_have[k]) ++have;
  }
  if (have == 3) return 2;
  const int teki = 9;
  int64_t lost = 0;
  for (int d = 0; d < DIFF_SLOTS; ++d) lost += rec->teki_lose[teki * DIFF_SLOTS + d];
  return win_count(KAKUSEI_CHR, teki, -1) != 0 || lost >= 3 ? 1 : 0;
}

// A technique already in the list is owned in place rather than listed twice.
void kakusei_waza_add() {
  if (kakusei_waza_chk() != 1) return;
  chr_rec* rec = chr_rec_get(KAKUSEI_CHR);
  for (int id : kKakuseiWaza) {
    int k = waza_find(rec, id);
    if (k < 0) {
      // A full list skips only this technique; the loop goes on because a later one may already be
      // listed and can still be marked owned.
      if (rec->waza_num < 0 || rec->waza_num >= CHR_WAZA_MAX) continue;
      k = rec->waza_num++;
      rec->waza_id[k] = id;
    }
    rec->waza_have[k] = 1;
  }
}

// The hero gets the full amount, partners a share set by the difficulty. The doubling item counts
// for its wearer alone: with n = 500 at difficulty 1 a partner gets 300, or 600 when wearing it.
void exp_add(int32_t n) {
  const int h = gameflag_i32(GF_HERO_CUR);
  chr_rec* rec = chr_rec_get(h);
  if (!rec) return;
  count_add(rec->point, wears(rec, ITEM_EXP_X2) ? 2 * int64_t(n) : n);
  static constexpr int kPartnerPct[4] = {40, 60, 80, 100};
  const int d = gameflag_i32(GF_DIFFICULTY);
  const int64_t q = d >= 0 && d < 4 ? kPartnerPct[d] : 100;
  const party_set* ps = party_get(h);
  if (!ps) return;
  for (int32_t p : ps->pato) {
    chr_rec* prec = p != 0 ? chr_rec_get(p) : nullptr;
    // Multiplying before dividing keeps small amounts alive: 33 points at 40 percent give 1320 /
    // 100 = 13.
    if (prec) count_add(prec->point, q * (wears(prec, ITEM_EXP_X2) ? 2 * int64_t(n) : n) / 100);
  }
}

void affinity_add() {
  const int h = gameflag_i32(GF_HERO_CUR);
  const party_set* ps = party_get(h);
  if (!ps) return;
  const int32_t ids[4] = {h, ps->pato[0], ps->pato[1], ps->pato[2]};
  // Starting b after a visits each pair once, six for a full party. affinity_up already raises
  // both sides, so a second visit would count double.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      if (ids[a] != 0 && ids[b] != 0) affinity_up(ids[a], ids[b]);
}

// Pays only the characters in vs_list who are open as heroes; the others get nothing, now or when
// they open later.
void bonus_pt_all(int32_t n) {
  for (int k = 0; vs_list[k] != -1; ++k) {
    chr_rec* rec = chr_rec_get(vs_list[k]);
    if (rec->hero_ok) count_add(rec->point, n);
  }
}
