#include "rules/yama.h"

#include <cstring>

#include "rules/game_rand.h"
#include "rules/hai_query.h"
#include "rules/hai_seen.h"
#include "rules/kawa.h"

namespace {

// A hidden cell whose kind already shows this many copies elsewhere would
// bring a fifth copy into view.
constexpr int SEEN_LIMIT = 4;

// The two hands stacked by every shuffle: the deal gives them to seat
// records 0 and 1 unless the starting-hand generator restacks.
constexpr pai kStack0[HAIPAI_NUM] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 19, 20, 21, 22};
constexpr pai kStack1[HAIPAI_NUM] = {
    28, 29, 30, 31, 32, 33, 34, 64 + 28, 64 + 29, 64 + 30, 64 + 31, 64 + 32, 64 + 33};

// Step 2 of the shuffle: a free cell for the next tile.
int shuffle_cell(const rk3_sys* s) {
  int p = game_rand() % YAMA_CELLS;
  for (int tries = 1; s->yama[p].hai != 0 && tries < 100; ++tries) p = game_rand() % YAMA_CELLS;
  if (s->yama[p].hai == 0) return p;
  p = game_rand() % YAMA_CELLS;
  while (s->yama[p].hai != 0) p = (p + 1) % YAMA_CELLS;
  return p;
}

// Calls fn(seat, cell) for every cell of the deal in the order haipai_deal
// takes them, starting at the draw pointer; returns the cells walked.
template <class Fn>
int haipai_walk(Fn fn) {
  int order[SEKI_MAX];
  int n = haipai_order(order);
  int p = rk3()->yama_ptr;
  auto take = [&](int seat, int count) {
    for (int j = 0; j < count; ++j, p = yama_at(p, 1)) fn(seat, p);
  };
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < n; ++i) take(order[i], 4);
  for (int i = 0; i < n; ++i) take(order[i], 1);
  return (HAIPAI_NUM * n);
}

int yama_find(pai x) {
  const rk3_sys* s = rk3();
  for (int j = 0; j < YAMA_CELLS; ++j) {
    int i = yama_at(s->yama_start, j);
    if (s->yama[i].hai == x) return i;
  }
  return -1;
}

void take_cell(int i, const seki_rec* seat) {
  rk3()->yama[i].state = YAMA_TAKEN;
  rk3()->yama[i].owner = seat->seat;
}

}  // namespace

int haipai_order(int out[SEKI_MAX]) {
  const rk3_sys* s = rk3();
  int n = s->seats;
  for (int i = 0; i < n; ++i) out[i] = (s->seat_map[i] + s->oya) % n;
  return n;
}

void yama_shuffle() {
  rk3_sys* s = rk3();
  s->yama_start = s->yama_ptr = 0;
  s->dora_pos = 126;
  s->drawable = s->drawn = 0;
  std::memset(s->yama, 0, sizeof s->yama);
  for (int c = 0; c < 4; ++c)
    for (int k = 1; k <= PAI_KINDS; ++k) s->yama[shuffle_cell(s)].hai = pai_make(k, c);
  for (yama_cell& y : s->yama) {
    y.state = YAMA_HIDDEN;
    y.owner = NONE_OWNER;
    y.pad = 0;
  }
  if (s->seats <= 0) return;
  haipai_stack(&s->seki[0], kStack0);
  haipai_stack(&s->seki[1], kStack1);
}

void haipai_deal() {
  rk3_sys* s = rk3();
  s->kawa_num = 0;
  s->drawable = s->seats == 2 ? DRAWABLE_2 : DRAWABLE_4;
  s->drawn = 0;
  s->turn = s->oya;
  s->yama_ptr = s->yama_start;
  int order[SEKI_MAX];
  int n = haipai_order(order);
  for (int i = 0; i < n; ++i) {
    seki_rec& k = s->seki[order[i]];
    std::memset(k.tehai, 0, sizeof k.tehai);
    std::memset(k.naki, 0, sizeof k.naki);
    k.naki_num = 0;
    k.sute_num = 0;
  }
  int got[SEKI_MAX] = {};
  int walked = haipai_walk([&](int seat, int cell) {
    s->seki[seat].tehai[got[seat]++] = s->yama[cell].hai;
    take_cell(cell, &s->seki[seat]);
  });
  s->yama_ptr = yama_at(s->yama_ptr, walked);
}

void haipai_stack(seki_rec* seat, const pai tiles[HAIPAI_NUM]) {
  int next = 0;
  haipai_walk([&](int who, int cell) {
    if (who != seat->seat || next >= HAIPAI_NUM) return;
    yama_swap(tiles[next++], rk3()->yama[cell].hai);
  });
}

int yama_swap(pai a, pai b) {
  if (a == 0 || b == 0 || hai_brk_chk(a) || hai_brk_chk(b)) return 0;
  int ia = yama_find(a), ib = yama_find(b);
  if (ia < 0 || ib < 0) return 0;
  rk3()->yama[ia].hai = b;
  rk3()->yama[ib].hai = a;
  return 1;
}

int yama_owner_set(pai x, int seat) {
  const int i = x ? yama_find(x) : -1;
  if (i < 0 || rk3()->yama[i].state != YAMA_TAKEN) return 0;
  rk3()->yama[i].owner = uint8_t(seat);
  return 1;
}

void tehai_add(seki_rec* seat, pai x) {
  for (pai& h : seat->tehai) {
    if (h == 0) {
      h = x;
      return;
    }
  }
}

int tumo_kano() {
  const rk3_sys* s = rk3();
  return s->yama[yama_at(s->yama_ptr, 0)].state == YAMA_HIDDEN;
}

int tumo_set(seki_rec* seat) {
  if (!tumo_kano()) return 0;
  rk3_sys* s = rk3();
  int i = yama_at(s->yama_ptr, 0);
  take_cell(i, seat);
  s->yama_ptr = yama_at(i, 1);
  s->drawn++;
  seat->chankan = 0;
  seat->tumo = 1;
  seat->waza_stop = 0;
  tehai_sort(seat->tehai);
  tehai_add(seat, s->yama[i].hai);
  ron_pass_advance();
  return 1;
}

int rinsyan_cell_get() {
  for (int n = 0; n < RINSYAN_MAX; ++n) {
    int i = rinsyan_cell(n);
    if (rk3()->yama[i].state == YAMA_HIDDEN) return i;
  }
  return -1;
}

int rinsyan_kano() { return rinsyan_cell_get() >= 0; }

int rinsyan_tumo(seki_rec* seat) {
  // Only four replacement tiles exist: a further kan must not reach into
  // the live wall, whose cells may already be taken.
  int i = rinsyan_cell_get();
  if (i < 0) return 0;
  rk3_sys* s = rk3();
  seat->rinsyan = 1;
  int kind = pai_kind(s->yama[i].hai);
  if (hai_seen_cnt(kind) >= SEEN_LIMIT || yama_hai_free(kind) == 0) yama_repair();
  take_cell(i, seat);
  tehai_sort(seat->tehai);
  tehai_add(seat, s->yama[i].hai);
  // A win on the replacement tile is a self-draw, also after an open kan,
  // which cleared the flag.
  seat->tumo = 1;
  dora_open();
  return 1;
}

int dora_open() {
  rk3_sys* s = rk3();
  if (s->dora_num < 0 || s->dora_num >= DORA_MAX) return 0;
  int i = dora_cell(s->dora_num);
  if (hai_seen_cnt(pai_kind(s->yama[i].hai)) >= SEEN_LIMIT) yama_repair();
  s->yama[i].state = YAMA_TAKEN;
  s->dora_num++;
  return 1;
}

pai dora_hai_get(int n) {
  if (n < 0 || n >= DORA_MAX) return 0;
  return rk3()->yama[dora_cell(n)].hai;
}

pai ura_hai_get(int n) {
  if (n < 0 || n >= DORA_MAX) return 0;
  return rk3()->yama[ura_cell(n)].hai;
}

int dora_hai_shown(pai x) {
  const rk3_sys* s = rk3();
  if (x == 0) return 0;
  int shown = s->dora_num < DORA_MAX ? s->dora_num : DORA_MAX;
  for (int n = 0; n < shown; ++n) {
    if (s->yama[dora_cell(n)].hai == x) return 1;
    if (s->ura_flag[n] && s->yama[ura_cell(n)].hai == x) return 1;
  }
  return 0;
}

int dora_pai_chk(pai x) { return rk3()->dora_off ? 0 : dora_hai_shown(x); }
