// The wall checks that run often: the conservation check (after every step of
// a simulation), the visibility count and the repair (indicators and
// replacement draws), the shuffle and deal (every hand).
#include <benchmark/benchmark.h>

#include "rules/game_rand.h"
#include "rules/hai_check.h"
#include "rules/hai_seen.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"
#include "rules/yama.h"

namespace {

// A four-seat hand some twenty turns in.
void mid_hand() {
  rk3_sys_init(2);
  for (int i = 0; i < SEKI_MAX; ++i) rk3()->seki[i].seat = uint8_t(i);
  seki_set(0, 1);
  yama_shuffle();
  haipai_deal();
  dora_open();
  for (int t = 0; t < 20; ++t) {
    seki_rec& k = *turn_hand();
    tumo_set(&k);
    sute_set(&k, k.tehai[t % 14], 0);
    rk3()->turn = uint8_t((rk3()->turn + 1) % 4);
  }
}

void BM_hai_check(benchmark::State& state) {
  mid_hand();
  char why[200];
  for (auto _ : state) benchmark::DoNotOptimize(hai_check(why, sizeof why));
}
BENCHMARK(BM_hai_check);

void BM_hai_seen_cnt_all_kinds(benchmark::State& state) {
  mid_hand();
  for (auto _ : state)
    for (int k = 1; k <= PAI_KINDS; ++k) benchmark::DoNotOptimize(hai_seen_cnt(k));
}
BENCHMARK(BM_hai_seen_cnt_all_kinds);

void BM_yama_repair(benchmark::State& state) {
  mid_hand();
  for (auto _ : state) benchmark::DoNotOptimize(yama_repair());
}
BENCHMARK(BM_yama_repair);

void BM_shuffle_and_deal(benchmark::State& state) {
  mid_hand();
  for (auto _ : state) {
    kyoku_init();
    yama_shuffle();
    haipai_deal();
    benchmark::DoNotOptimize(rk3()->yama[0]);
  }
}
BENCHMARK(BM_shuffle_and_deal);

}  // namespace
