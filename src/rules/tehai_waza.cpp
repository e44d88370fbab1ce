#include "rules/tehai_waza.h"

#include <cstring>

#include "rules/hai_query.h"
#include "rules/kawa.h"
#include "rules/yama.h"

namespace {

int meld_num(const seki_rec* seat) { return seat->naki_num < 0 ? 0 : seat->naki_num > 4 ? 4 : seat->naki_num; }

// Work of one rebuild: what is left of the old hand, the new list and the
// swaps made, so that a rebuild that cannot finish is undone whole.
struct tumikomi_work {
  pai copy[HAND_SLOTS];
  pai list[HAND_SLOTS];
  int list_num;
  pai swap_a[HAND_SLOTS], swap_b[HAND_SLOTS];
  int swap_num;
};

void count_kinds(const pai* tiles, uint8_t c[PAI_KINDS + 1]) {
  std::memset(c, 0, PAI_KINDS + 1);
  for (int j = 0; j < HAND_SLOTS; ++j)
    if (int k = pai_kind(tiles[j]); k >= 1 && k <= PAI_KINDS) ++c[k];
}

// Step 2: enough kinds that can still become sets (and a pair)?
bool tumikomi_feasible(const uint8_t* c, const int* w, int melds) {
  int a = 0, b = 0;
  for (int k = 1; k <= PAI_KINDS; ++k) {
    int need = c[k] >= 3 ? 0 : 3 - c[k];
    if (w[k] >= need) {
      ++a;
    } else if (w[k] == 2 - (c[k] > 2 ? 2 : c[k])) {
      ++b;
    }
  }
  return b == 0 ? melds + a >= 5 : melds + a >= 4;
}

// Step 3: s set kinds, class by class; has[i] is how many each already holds.
int tumikomi_sets(const uint8_t* c, const int* w, int s, int* kind, int* has) {
  int n = 0;
  for (int cls = 3; cls >= 0 && n < s; --cls)
    for (int k = 1; k <= PAI_KINDS && n < s; ++k) {
      bool fits = cls == 3 ? c[k] >= 3 : c[k] == cls && w[k] >= 3 - cls;
      if (!fits) continue;
      kind[n] = k;
      has[n++] = cls;
    }
  return n;
}

void move_kind(tumikomi_work& t, int kind, int max) {
  for (int j = 0; j < HAND_SLOTS && max > 0; ++j) {
    if (pai_kind(t.copy[j]) != kind || t.copy[j] == 0) continue;
    t.list[t.list_num++] = t.copy[j];
    t.copy[j] = 0;
    --max;
  }
}

// Brings one wall tile of the kind in for the first tile left of the old
// hand. Nothing is left to give: the hand stays one tile short.
void bring_in(tumikomi_work& t, int kind) {
  if (!yama_kind_chk(kind)) return;
  const pai in = yama_kind_next(kind);
  for (int j = 0; j < HAND_SLOTS; ++j) {
    if (t.copy[j] == 0) continue;
    const pai out = t.copy[j];
    if (!yama_swap(out, in)) return;
    t.copy[j] = 0;
    t.swap_a[t.swap_num] = out;
    t.swap_b[t.swap_num++] = in;
    t.list[t.list_num++] = in;
    return;
  }
}

void undo_swaps(const tumikomi_work& t) {
  for (int i = t.swap_num - 1; i >= 0; --i) yama_swap(t.swap_a[i], t.swap_b[i]);
}

// Step 6: the pair kind among what is left; -1 none.
int tumikomi_pair(const tumikomi_work& t, const int* w, int* has) {
  uint8_t left[PAI_KINDS + 1], in_list[PAI_KINDS + 1];
  count_kinds(t.copy, left);
  count_kinds(t.list, in_list);
  for (int k = 1; k <= PAI_KINDS; ++k)
    if (in_list[k]) left[k] = 0;
  for (int cls = 2; cls >= 0; --cls)
    for (int k = 1; k <= PAI_KINDS; ++k) {
      bool fits = cls == 2 ? left[k] >= 2 : left[k] == cls && w[k] >= 2 - cls;
      if (!fits) continue;
      *has = cls;
      return k;
    }
  return -1;
}

}  // namespace

int tumo_tumikomi(seki_rec* seat) {
  tumikomi_work t{};
  std::memcpy(t.copy, seat->tehai, sizeof t.copy);
  uint8_t c[PAI_KINDS + 1];
  count_kinds(t.copy, c);
  int n = 0, w[PAI_KINDS + 1] = {};
  for (int k = 1; k <= PAI_KINDS; ++k) n += c[k], w[k] = hai_in_yama_cnt(k);
  const int s = n / 3, melds = meld_num(seat);
  if (!tumikomi_feasible(c, w, melds)) return 0;
  int kind[5], has[5];
  if (tumikomi_sets(c, w, s, kind, has) < s) return 0;
  for (int i = 0; i < s; ++i) move_kind(t, kind[i], 3);
  for (int i = 0; i < s; ++i)
    for (int m = has[i]; m < 3; ++m) bring_in(t, kind[i]);
  int pair_has = 0;
  const int pair = tumikomi_pair(t, w, &pair_has);
  if (pair < 0) {
    undo_swaps(t);
    return 0;
  }
  move_kind(t, pair, 2);
  for (int m = pair_has; m < 2; ++m) bring_in(t, pair);
  // Whatever could not be placed stays in the hand, so no tile leaves it
  // without going to the wall.
  for (pai x : t.copy)
    if (x) t.list[t.list_num++] = x;
  tehai_sort(t.list);
  std::memset(seat->tehai, 0, sizeof seat->tehai);
  std::memcpy(seat->tehai, t.list, size_t(n));
  return 1;
}

void naki_modosi(seki_rec* seat) {
  std::memcpy(seat->tehai_cp1, seat->tehai, 14);
  pai list[HAND_SLOTS + 16] = {};
  int n = 0;
  for (pai x : seat->tehai)
    if (x) list[n++] = x;
  for (int i = 0; i < meld_num(seat); ++i) {
    const naki_opt& m = seat->naki[i];
    for (int b = 0; b < 3; ++b)
      if (m.hai[b]) list[n++] = m.hai[b];
    const bool kan = m.type == NAKI_ANKAN || m.type == NAKI_MINKAN || m.type == NAKI_KAKAN;
    if (kan && m.hai[3]) hai_brk_add(m.hai[3]);
  }
  std::memset(seat->tehai, 0, sizeof seat->tehai);
  std::memcpy(seat->tehai, list, 14);
  std::memcpy(seat->tehai_cp3, list, 14);
  tehai_sort(seat->tehai);
  std::memcpy(seat->tehai_cp2, seat->tehai, 14);
  seat->naki_num = 0;
}

void naki_cancel(seki_rec* seat) {
  std::memcpy(seat->tehai_cp1, seat->tehai, 14);
  if (int m = meld_num(seat); m > 0) {
    std::memset(seat->naki[m - 1].hai, 0, sizeof seat->naki[m - 1].hai);
    seat->naki_num = m - 1;
  }
  std::memcpy(seat->tehai, seat->tehai_naki, sizeof seat->tehai);
  std::memcpy(seat->tehai_cp2, seat->tehai, 14);
  std::memcpy(seat->tehai_cp3, seat->tehai, 14);
}
