// The computer's discard choice at a four-seat table after the draw: the
// other seats' waits, the keep-ready table and the rule chain, once per
// computer discard.
#include <benchmark/benchmark.h>

#include "match/cpu.h"
#include "rules/game_rand.h"
#include "rules/yama.h"

namespace {

mjgamechr chr[4];
mjbtlteam team[4];

void table_deal(uint16_t seed) {
  game_rand_state g{};
  g.w0 = seed;
  game_rand_state_set(g);
  rk3_sys_init(2);
  for (int i = 0; i < 4; ++i) rk3()->seki[i].seat = uint8_t(i);
  seki_set(0, 1);
  yama_shuffle();
  haipai_deal();
  dora_open();
  mj_client = {};
  for (int i = 0; i < 4; ++i) {
    team[i].team_id = team_id_of(uint32_t(i + 1));
    chr[i] = {};
    chr[i].team = &team[i];
    chr[i].hand = &rk3()->seki[i];
    chr[i].pos = i;
    mj_client.chr[mj_client.chr_num++] = &chr[i];
  }
  tumo_set(&rk3()->seki[0]);
}

void BM_CpuSute(benchmark::State& state) {
  table_deal(uint16_t(state.range(0)));
  for (auto _ : state) {
    chr[0].cpu.aim = AIM_NORMAL;
    benchmark::DoNotOptimize(cpu_sute(&chr[0]));
  }
  mj_client = {};
}
BENCHMARK(BM_CpuSute)->Arg(3)->Arg(11)->Arg(29);

void BM_TehaiBunseki(benchmark::State& state) {
  table_deal(7);
  bunseki_kekka a;
  for (auto _ : state) {
    tehai_bunseki(&rk3()->seki[0], &a);
    benchmark::DoNotOptimize(a.progress);
  }
  mj_client = {};
}
BENCHMARK(BM_TehaiBunseki);

}  // namespace
