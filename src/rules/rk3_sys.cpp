/*
 * Keeps the current round state and prepares it for a match and for each hand. rk3_sys_init wipes
 * the state and sets the seat count; seki_set then places the records and calls kyoku_init, which
 * starts a hand. Push and pop swap in another state for code that goes through rk3(). The lookups
 * at the end return seat records, using seat_map where the round holds a position.
 */
#include "rules/rk3_sys.h"

#include <cstring>

#include "base/mem.h"
#include "framework/CCriticalSection.h"
#include "rules/game_rand.h"

sys_ctx_rec sys_ctx;

void rk3_sys_alloc() {
  std::memset(sys_ctx.stack, 0, sizeof sys_ctx.stack);
  sys_ctx.depth = 0;
  { ScopedLock lock(&HeapLogLock); }
  auto* sys = static_cast<rk3_sys*>(mem_alloc(sizeof(rk3_sys), "rk3_sys"));
  if (sys) std::memset(sys, 0, sizeof *sys);
  sys_ctx.current = sys;
}

void rk3_sys_free() {
  if (sys_ctx.depth > 0) rk3_sys_pop();
  if (sys_ctx.current) mem_free(sys_ctx.current);
  sys_ctx.current = nullptr;
}

bool rk3_sys_push(rk3_sys* sys) {
  if (sys_ctx.depth >= SYS_CTX_DEPTH) return false;
  sys_ctx.stack[sys_ctx.depth++] = sys_ctx.current;
  // The former state stays allocated on the stack, and rk3_sys_pop restores it without freeing the
  // one it leaves.
  sys_ctx.current = sys;
  return true;
}

void rk3_sys_pop() {
  if (sys_ctx.depth <= 0) return;
  sys_ctx.current = sys_ctx.stack[--sys_ctx.depth];
}

void rk3_sys_init(int mode) {
  if (!sys_ctx.current) rk3_sys_alloc();
  rand_pool_make(game_rand());
  rk3_sys* s = rk3();
  // This clears seat_map too, so seki_set must follow before positions lead to the right records.
  std::memset(s, 0, sizeof *s);
  s->mode = uint8_t(mode);
  int seats = mode == 1 ? 2 : mode == 2 ? 4 : 0;
  s->seats = int8_t(seats);
  s->seats_cp = uint8_t(seats);
}

void seki_set(int a, int b) {
  rk3_sys* s = rk3();
  // a and b must be 0 and 1 in either order, since positions 2 and 3 are fixed: a = 1, b = 0 gives
  // the map {1, 0, 2, 3}.
  s->seat_map[a] = 0;
  s->seat_map[b] = 1;
  s->seat_map[2] = 2;
  s->seat_map[3] = 3;
  s->seki[0].position = uint8_t(a);
  s->seki[1].position = uint8_t(b);
  s->seki[2].position = 2;
  s->seki[3].position = 3;
  s->seki[0].oya_flag = 0;
  for (int i = 1; i < SEKI_MAX; ++i) s->seki[i].oya_flag = 1;
  for (int p = 0; p < SEKI_MAX; ++p) s->seki[s->seat_map[p]].kaze = uint8_t(p);
  s->drawable = s->drawn = 0;
  kyoku_init();
}

namespace {

// Points, bans and own_sticks are left alone because they outlast a hand. Every record is marked
// non-dealer here, and kyoku_init marks the dealer afterwards.
void seki_reset(seki_rec& k) {
  std::memset(k.tehai, 0, sizeof k.tehai);
  std::memset(k.riti_hai, 0, sizeof k.riti_hai);
  k.naki_num = k.mark_num = k.list1_num = k.list2_num = k.list2_turn = 0;
  k.double_ten = 0;
  std::memset(k.naki, 0, sizeof k.naki);
  k.oya_flag = 1;
  k.riti = k.riti_req = 0;
  k.riti_sute_num = 0;
  k.sute_num = 0;
  k.riti_kawa_idx = 0;
  k.ron_pass = k.waza_stop = k.tumo_ban = 0;
  k.sel_pai = 0;
  k.ryu_tenpai = 0;
  k.first_turn = 1;
  k.writi_ok = 1;
  k.tumo = k.rinsyan = k.ron = k.ippatsu = 0;
  k.ten_after = 0;
  k.hand_changed = 0;
  k.chankan = 0;
  std::memset(&k.kekka, 0, sizeof k.kekka);
}

}  // namespace

void kyoku_init() {
  rk3_sys* s = rk3();
  s->turn = s->oya;
  s->yama_start = s->yama_ptr = s->kawa_num = s->destroyed_num = 0;
  s->drawable = s->drawn = s->dora_num = 0;
  s->kakan_mark = 0;
  s->kakan_pai = 0;
  s->naki_made = 0;
  s->dora_off = 0;
  std::memset(s->ura_flag, 0, sizeof s->ura_flag);
  s->dora_destroyed = 0;
  s->caller = s->winner = s->opt_cursor = NONE_POS;
  std::memset(s->yama, 0, sizeof s->yama);

  int seats = s->seats;
  for (int i = 0; i < seats; ++i) seki_reset(s->seki[i]);
  // Winds count from the dealer: with four seats and oya 1, position 1 gets (4 - 1 + 1) % 4 = 0,
  // east, and position 0 gets 3, north.
  for (int p = 0; p < seats; ++p) s->seki[s->seat_map[p]].kaze = uint8_t((seats - s->oya + p) % seats);
  if (seats > 0) s->seki[s->seat_map[s->oya]].oya_flag = 0;
}

seki_rec* turn_hand() { return &rk3()->seki[rk3()->seat_map[rk3()->turn]]; }

seki_rec* naki_hand() {
  rk3_sys* s = rk3();
  if (s->caller >= NONE_POS || s->caller < 0) return nullptr;
  return &s->seki[s->seat_map[s->caller]];
}

seki_rec* agari_hand() {
  rk3_sys* s = rk3();
  if (s->winner >= NONE_POS || s->winner < 0) return nullptr;
  return &s->seki[s->seat_map[s->winner]];
}

seki_rec* sute_hand() {
  rk3_sys* s = rk3();
  if (s->kawa_num <= 0) return nullptr;
  // The discard already holds a record index, so it must not go through seat_map again.
  return &s->seki[s->kawa[s->kawa_num - 1].seat];
}
