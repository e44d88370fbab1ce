// Full scoring of one winning hand and the ready test of a 13-tile hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "rules/agari.h"
#include "rules/hai_cnt.h"
#include "rules/rk3_sys.h"
#include "rules/ten.h"

namespace {

// Times agari_ten_best over the fixed winning hands, both in rotation and one at a time, and
// tenpai_chk over 256 shuffled 13-tile hands. Each benchmark pushes g_sys, has seat_for build the
// table inside it, keeps a copy of the finished seat and pops at the end. The copy is needed
// because seat_for wipes g_sys, so its result holds only until the next call.
rk3_sys g_sys;

// Concealed kinds with the winning tile last; riichi so every hand wins.
const std::vector<std::vector<int>> kCorpus = {
    {2, 3, 4, 5, 6, 7, 20, 21, 15, 16, 17, 18, 18, 19},         // pinfu
    {2, 3, 4, 21, 22, 23, 21, 22, 23, 12, 13, 14, 5, 5},        // iipeikou tanyao
    {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 5},                  // nine gates
    {28, 28, 28, 29, 29, 29, 30, 30, 30, 31, 31, 31, 32, 32},    // four honour triplets: 16 readings
    {20, 20, 21, 21, 22, 22, 23, 23, 24, 24, 25, 25, 26, 26},    // seven pairs and runs
    {1, 9, 10, 18, 19, 27, 28, 29, 30, 31, 32, 33, 34, 34},      // thirteen orphans
    {1, 1, 1, 3, 3, 3, 5, 5, 5, 12, 13, 14, 27, 27},             // triplets and a run
    {10, 11, 12, 13, 14, 15, 16, 17, 18, 12, 13, 14, 30, 30},    // ittsu
    {1, 2, 3, 10, 11, 12, 19, 20, 21, 7, 8, 9, 33, 33},          // sanshoku
    {22, 22, 22, 23, 23, 23, 24, 24, 24, 5, 6, 7, 9, 9},         // three consecutive triplets
};

// Clearing the whole table first leaves tehai slots past the given kinds at zero, as slot 13 is
// for a 13-tile hand.
seki_rec* seat_for(const std::vector<int>& kinds) {
  std::memset(&g_sys, 0, sizeof g_sys);
  g_sys.seats = 4;
  g_sys.drawable = 70;
  g_sys.drawn = 20;
  g_sys.dora_pos = 126;
  g_sys.dora_num = 1;
  g_sys.yama[126].hai = pai_make(3, 3);
  seki_rec* k = &g_sys.seki[0];
  k->kaze = 1;
  k->oya_flag = 1;
  k->riti = 1;
  k->riti_sute_num = 2;
  k->sute_num = 5;
  int copies[35] = {};
  // Equal kinds take successive copy numbers, so 28, 28, 28 become copies 0, 1 and 2; the mask
  // keeps the number within 0 to 3.
  for (size_t i = 0; i < kinds.size(); ++i) k->tehai[i] = pai_make(kinds[i], copies[kinds[i]]++ & 3);
  return k;
}

void BM_agari_ten_best(benchmark::State& state) {
  rk3_sys_push(&g_sys);
  std::vector<seki_rec> seats;
  for (const auto& h : kCorpus) seats.push_back(*seat_for(h));
  size_t i = 0;
  for (auto _ : state) {
    // Restored before each call so that nothing written to the seat while scoring carries over;
    // this copy is part of the measured time.
    g_sys.seki[0] = seats[i];
    benchmark::DoNotOptimize(agari_ten_best(&g_sys.seki[0]));
    i = (i + 1) % seats.size();
  }
  rk3_sys_pop();
}
BENCHMARK(BM_agari_ten_best);

void BM_tenpai_chk(benchmark::State& state) {
  rk3_sys_push(&g_sys);
  std::mt19937 gen(20261219);
  std::vector<seki_rec> seats;
  std::vector<int> wall;
  for (int c = 0; c < 4; ++c)
    for (int kind = 1; kind <= PAI_KINDS; ++kind) wall.push_back(kind);
  for (int n = 0; n < 256; ++n) {
    std::shuffle(wall.begin(), wall.end(), gen);
    // The wall holds four of each kind, so no hand can hold a fifth.
    std::vector<int> hand(wall.begin(), wall.begin() + 13);
    std::sort(hand.begin(), hand.end());
    seats.push_back(*seat_for(hand));
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tenpai_chk(&seats[i]));
    i = (i + 1) % seats.size();
  }
  rk3_sys_pop();
}
BENCHMARK(BM_tenpai_chk);

}  // namespace

namespace {
void BM_agari_ten_best_hand(benchmark::State& state) {
  rk3_sys_push(&g_sys);
  seki_rec seat = *seat_for(kCorpus[size_t(state.range(0))]);
  for (auto _ : state) {
    g_sys.seki[0] = seat;
    benchmark::DoNotOptimize(agari_ten_best(&g_sys.seki[0]));
  }
  rk3_sys_pop();
}
// The argument indexes kCorpus, so the range has to end at its last entry, 9 for ten hands.
BENCHMARK(BM_agari_ten_best_hand)->DenseRange(0, 9);
}  // namespace
