// agari_ten_best over the scoring comparison's winning situations: each line
// is set up as the probe sets it up (not timed), then scored alone several
// times; a hand's time is the median of its calls less the clock's own cost.
// The counters give the median, percentiles and mean over the hands.
// The corpus comes from bench/oracle_corpus.sh; QM_CORPUS names the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "handscore.h"
#include "rules/ten.h"

namespace {

using clk = std::chrono::steady_clock;

int64_t ns_between(clk::time_point a, clk::time_point b) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
}

// The median cost of an empty timed span.
int64_t clock_cost() {
  std::vector<int64_t> t(1001);
  for (int64_t& v : t) {
    const clk::time_point a = clk::now();
    benchmark::ClobberMemory();
    v = ns_between(a, clk::now());
  }
  std::nth_element(t.begin(), t.begin() + 500, t.end());
  return t[500];
}

void BM_agari_ten_best_corpus(benchmark::State& state) {
  const char* path = std::getenv("QM_CORPUS");
  std::ifstream in(path ? path : "");
  if (!in) {
    state.SkipWithError("set QM_CORPUS to a file written by bench/oracle_corpus.sh");
    return;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  constexpr int kCalls = 5;
  const int64_t overhead = clock_cost();
  std::vector<int64_t> per_hand;
  int64_t unread = 0, wins = 0;
  for (auto _ : state) {
    per_hand.clear();
    for (const std::string& l : lines) {
      seki_rec* k = handscore_situation(l);
      if (!k) {
        ++unread;
        continue;
      }
      int64_t t[kCalls];
      int won = 0;
      for (int64_t& v : t) {
        const clk::time_point a = clk::now();
        won = agari_ten_best(k);
        benchmark::DoNotOptimize(won);
        v = ns_between(a, clk::now());
      }
      wins += won;
      std::nth_element(t, t + kCalls / 2, t + kCalls);
      per_hand.push_back(std::max<int64_t>(0, t[kCalls / 2] - overhead));
    }
  }
  if (per_hand.empty()) {
    state.SkipWithError("the corpus holds no line the probe reads");
    return;
  }
  std::sort(per_hand.begin(), per_hand.end());
  auto at = [&](double q) { return double(per_hand[size_t(q * double(per_hand.size() - 1))]); };
  double sum = 0;
  for (int64_t v : per_hand) sum += double(v);
  state.counters["hands"] = double(per_hand.size());
  state.counters["unread"] = double(unread);
  state.counters["wins"] = double(wins) / double(state.iterations());
  state.counters["p50_ns"] = at(0.50);
  state.counters["p90_ns"] = at(0.90);
  state.counters["p99_ns"] = at(0.99);
  state.counters["max_ns"] = at(1.0);
  state.counters["mean_ns"] = sum / double(per_hand.size());
}
BENCHMARK(BM_agari_ten_best_corpus)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
