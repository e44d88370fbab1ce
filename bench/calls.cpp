// The option pass after a discard at a four-seat table (ron with furiten,
// chi, pon and open kan for three seats) and the concealed-kan filter of a
// seat in riichi, which the referee and the computer players run often.
#include <benchmark/benchmark.h>

#include <cstring>

#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/naki.h"
#include "rules/rk3_sys.h"
#include "rules/yama.h"

namespace {

void hand_set(seki_rec& k, const int (&kinds)[13], int copy) {
  std::memset(k.tehai, 0, sizeof k.tehai);
  for (int i = 0; i < 13; ++i) k.tehai[i] = pai_make(kinds[i], copy);
}

void table_open() {
  game_rand_state g{};
  g.w0 = 3;
  game_rand_state_set(g);
  rk3_sys_init(2);
  for (int i = 0; i < 4; ++i) rk3()->seki[i].seat = uint8_t(i);
  seki_set(0, 1);
  kyoku_init();
  yama_shuffle();
  rk3()->drawable = 70;
}

void BM_NakiOptAll(benchmark::State& state) {
  table_open();
  const int ready[13] = {4, 5, 22, 23, 24, 16, 17, 18, 28, 28, 33, 33, 33};  // 3m-6m, furiten check
  const int ponner[13] = {3, 3, 7, 8, 9, 20, 21, 22, 12, 13, 14, 30, 31};
  hand_set(rk3()->seki[1], ponner, 0);
  hand_set(rk3()->seki[2], ready, 1);
  hand_set(rk3()->seki[3], ponner, 2);
  rk3_sys* s = rk3();
  for (int i = 0; i < 6; ++i) s->kawa[s->kawa_num++] = {pai_make(10 + i, 3), KAWA_SUTE, 2, 0};
  s->kawa[s->kawa_num++] = {pai_make(3, 3), KAWA_SUTE, 0, 0};
  for (auto _ : state) {
    naki_opt_all();
    benchmark::DoNotOptimize(s->opt_num);
  }
}
BENCHMARK(BM_NakiOptAll);

void BM_RitiAnkanChk(benchmark::State& state) {
  table_open();
  seki_rec& k = rk3()->seki[0];
  const int hand[13] = {3, 3, 3, 4, 22, 23, 24, 16, 17, 18, 28, 28, 28};
  hand_set(k, hand, 0);
  k.tehai[13] = pai_make(3, 3);
  k.riti = 1;
  for (auto _ : state) {
    ankan_chk(&k);
    benchmark::DoNotOptimize(k.opt_num);
  }
}
BENCHMARK(BM_RitiAnkanChk);

}  // namespace
