/*
 * Answers questions about the current round state and makes small edits to it, fetching that state
 * through rk3(). Wall queries test cells for a kind, mostly through yama_scan, which follows the
 * order from the wall start. The destroying edits record tiles through hai_brk_add, and
 * yama_kind_next and hai_in_yama_cnt then pass over those tiles although their wall cells stay
 * unchanged.
 */
#include "rules/hai_query.h"

#include <cstring>

#include "rules/hai_seen.h"
#include "rules/kawa.h"
#include "rules/yama.h"

namespace {

bool kind_ok(int kind) { return kind >= 1 && kind <= PAI_KINDS; }

// Calls fn(cell) for the 136 cells from the wall start, going round once,
// until fn returns true; returns that cell's index or -1.
template <class Fn>
int yama_scan(Fn fn) {
  const rk3_sys* s = rk3();
  for (int j = 0; j < YAMA_CELLS; ++j) {
    int i = yama_at(s->yama_start, j);
    if (fn(s->yama[i])) return i;
  }
  return -1;
}

// In the wall and not taken by any seat; a shown indicator is in view.
bool yama_unseen(const yama_cell& y, int kind) {
  return y.owner == NONE_OWNER && pai_kind(y.hai) == kind && !dora_hai_shown(y.hai);
}

bool list_has(const pai* list, int num, int cap, pai x) {
  if (x == 0) return false;
  for (int i = 0; i < num && i < cap; ++i)
    if (list[i] == x) return true;
  return false;
}

}  // namespace

// Does not consult the destroyed list, so it can return 1 where yama_kind_next finds nothing.
int yama_kind_chk(int kind) {
  if (!kind_ok(kind)) return 0;
  return yama_scan([&](const yama_cell& y) { return yama_unseen(y, kind); }) >= 0;
}

pai yama_kind_next(int kind) {
  if (!kind_ok(kind)) return 0;
  int i = yama_scan([&](const yama_cell& y) { return yama_unseen(y, kind) && !hai_brk_chk(y.hai); });
  return i < 0 ? 0 : rk3()->yama[i].hai;
}

int hai_in_yama_cnt(int kind) {
  if (!kind_ok(kind)) return 0;
  int n = 0;
  // Returning false keeps the scan going through every cell.
  yama_scan([&](const yama_cell& y) {
    n += yama_unseen(y, kind) && !hai_brk_chk(y.hai);
    return false;
  });
  return n;
}

// Complement of hai_in_yama_cnt: a cell counts once however many reasons apply, so for a kind with
// four cells, one in the first count means three here.
int hai_out_cnt(int kind) {
  if (!kind_ok(kind)) return 0;
  int n = 0;
  for (const yama_cell& y : rk3()->yama) {
    if (pai_kind(y.hai) != kind) continue;
    n += hai_brk_chk(y.hai) || dora_hai_shown(y.hai) || y.owner != NONE_OWNER;
  }
  return n;
}

int yama_hai_out(pai x) {
  if (pai_kind(x) == 0) return 0;
  for (const yama_cell& y : rk3()->yama)
    if (y.hai == x) return y.state != YAMA_HIDDEN || dora_hai_shown(x);
  return 0;
}

// Each indicator adds separately: two shown ones leading to this kind, plus one flagged ura
// indicator that also does, give 3.
int dora_cnt(int kind) {
  const rk3_sys* s = rk3();
  if (!kind_ok(kind)) return 0;
  auto shows = [&](pai ind) { return pai_kind(ind) <= PAI_KINDS && dora_next_tbl[pai_kind(ind)] == kind; };
  int shown = s->dora_num < DORA_MAX ? s->dora_num : DORA_MAX;
  int n = 0;
  for (int i = 0; i < shown; ++i) {
    n += shows(dora_hai_get(i));
    n += s->ura_flag[i] && shows(ura_hai_get(i));
  }
  return n;
}

int yakuhai_chk(const seki_rec* seat, pai x) {
  int k = pai_kind(x);
  if (k == 0) return 0;
  return k == pai_wind(rk3()->bakaze) || k == pai_wind(seat->kaze) || (k >= PAI_HAKU && k <= PAI_TYUN);
}

int hai_list1_chk(const seki_rec* seat, pai x) { return list_has(seat->list1_hai, seat->list1_num, 4, x); }

int hai_list2_chk(const seki_rec* seat, pai x) { return list_has(seat->list2_hai, seat->list2_num, 16, x); }

// Does not look for duplicates; callers must not add the same tile twice.
int hai_brk_add(pai x) {
  rk3_sys* s = rk3();
  if (s->destroyed_num < 0 || s->destroyed_num >= DESTROYED_MAX) return 0;
  s->destroyed[s->destroyed_num++] = x;
  return 1;
}

int kawa_hai_chg(pai a, pai b) {
  rk3_sys* s = rk3();
  if (a == 0) return 0;
  for (int i = 0; i < s->kawa_num && i < KAWA_MAX; ++i) {
    if (s->kawa[i].hai != a) continue;
    s->kawa[i].hai = b;
    return 1;
  }
  return 0;
}

int kawa_hai_brk(pai x) {
  rk3_sys* s = rk3();
  if (x == 0) return 0;
  int n = 0;
  for (int i = 0; i < s->kawa_num && i < KAWA_MAX; ++i) {
    kawa_rec& e = s->kawa[i];
    // An entry already destroyed is in the list once; a second entry would
    // count the same tile twice.
    if (e.hai != x || (e.status & KAWA_BRK)) continue;
    // The mark is set only after the append succeeds, so a full list leaves the entry unmarked.
    if (!hai_brk_add(x)) break;
    e.status |= KAWA_BRK;
    ++n;
  }
  return n;
}

int tehai_brk_tumo(seki_rec* seat, pai x) {
  rk3_sys* s = rk3();
  bool held = false;
  for (pai h : seat->tehai) held |= x != 0 && h == x;
  // Everything that could fail is tested before the first edit, including the room that
  // hai_brk_add needs.
  if (!held || s->destroyed_num < 0 || s->destroyed_num >= DESTROYED_MAX || !tumo_kano()) return 0;
  for (pai& h : seat->tehai)
    if (h == x) h = 0;
  hai_brk_add(x);
  return tumo_set(seat);
}

// Swaps marked and unmarked tiles: with A, B and C in hand and B marked, A and C become the marks.
// The new list is built aside because the old one is still being read.
void hai_mark_flip(seki_rec* seat) {
  pai keep[16] = {};
  int n = 0;
  for (int j = 0; j < 14; ++j) {
    pai h = seat->tehai[j];
    if (h != 0 && !list_has(seat->mark_hai, seat->mark_num, 16, h)) keep[n++] = h;
  }
  std::memcpy(seat->mark_hai, keep, sizeof keep);
  seat->mark_num = n;
}
