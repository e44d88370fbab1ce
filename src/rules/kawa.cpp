/*
 * Puts a discard into the river shared by all seats and keeps hands in order. The discard path
 * checks the river for room before it touches anything, empties the hand slot, books a riichi,
 * raises the discard counts, appends the entry and last moves the ron-pass states on. Sorting is
 * separate and closes the gaps a removed tile leaves.
 */
#include "rules/kawa.h"

#include <cstring>

namespace {

constexpr int SORT_SLOTS = 14;

int any_naki() {
  const rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i)
    if (s->seki[i].naki_num > 0) return 1;
  return 0;
}

// Must run before sute_set raises sute_num and kawa_num: riti_sute_num then counts the earlier
// discards, and riti_kawa_idx is the index the declaration tile is about to take.
void riti_declare(seki_rec* seat) {
  rk3_sys* s = rk3();
  seat->riti_sute_num = int8_t(seat->sute_num);
  seat->own_sticks++;
  seat->ten -= 1000;
  seat->riti = 1;
  seat->riti_kawa_idx = s->kawa_num;
  seat->ippatsu = 1;
  if (any_naki() || seat->sute_num > 0) seat->writi_ok = 0;
  s->riti_sticks++;
}

// Step 5 of the sort: some byte is not a tile, so order by kind alone and
// leave bytes of kind 0 where they stand.
int sort_by_kind(pai* h, pai* out) {
  int m = 0;
  for (int j = 0; j < SORT_SLOTS; ++j)
    if (h[j] != 0) out[m++] = h[j];
  // A kind-0 byte such as 64 is never greater than a key, so it also stops the shifting, and the
  // tiles on either side of it are sorted apart.
  for (int i = 1; i < m; ++i) {
    pai key = out[i];
    if (pai_kind(key) == 0) continue;
    int j = i - 1;
    while (j >= 0 && pai_kind(out[j]) > pai_kind(key)) {
      out[j + 1] = out[j];
      --j;
    }
    out[j + 1] = key;
  }
  return m;
}

}  // namespace

void ron_pass_advance() {
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i)
    if (s->seki[i].ron_pass == 1) s->seki[i].ron_pass = 2;
}

int sute_set(seki_rec* seat, pai x, int riti) {
  rk3_sys* s = rk3();
  if (s->kawa_num < 0 || s->kawa_num >= KAWA_MAX) return 0;
  for (pai& h : seat->tehai)
    if (h == x) h = 0;
  if (riti) riti_declare(seat);
  seat->sute_num++;
  seat->sute_total++;
  seat->hand_changed = 0;
  seat->tumo = 0;
  seat->rinsyan = 0;
  seat->first_turn = 0;
  s->kawa[s->kawa_num++] = kawa_rec{x, riti ? KAWA_RITI : KAWA_SUTE, seat->seat, 0};
  ron_pass_advance();
  return 1;
}

int kawa_get(const seki_rec* seat, kawa_rec* out) {
  const rk3_sys* s = rk3();
  int n = 0;
  for (int i = 0; i < s->kawa_num && i < KAWA_MAX; ++i)
    if (s->kawa[i].seat == seat->seat) out[n++] = s->kawa[i];
  return n;
}

void tehai_sort(pai* h) {
  pai out[SORT_SLOTS] = {};
  int n = 0, m = 0;
  for (int j = 0; j < SORT_SLOTS; ++j) {
    if (h[j] == 0) continue;
    ++m;
    if (pai_kind(h[j]) >= 1 && pai_kind(h[j]) <= PAI_KINDS) out[n++] = h[j];
  }
  // n counts real tiles and m all non-zero bytes. By the normal key, byte 65 (kind 1, copy 1)
  // gives 5 and byte 2 gives 8, so 65 goes first although its raw value is larger.
  if (n != m) {
    n = sort_by_kind(h, out);
  } else {
    // By kind, then copy: insertion keeps equal bytes in slot order.
    auto key = [](pai x) { return pai_kind(x) * 4 + pai_copy(x); };
    for (int i = 1; i < n; ++i) {
      pai x = out[i];
      int j = i - 1;
      for (; j >= 0 && key(out[j]) > key(x); --j) out[j + 1] = out[j];
      out[j + 1] = x;
    }
  }
  for (int j = 0; j < SORT_SLOTS; ++j) h[j] = j < n ? out[j] : 0;
}

void tehai_sort_all() {
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) tehai_sort(s->seki[i].tehai);
}
