// The digest of the check files: what an entry read costs on top of the
// read itself (pictures of some 100 KB to 3 MB, the parameter data 2.8 MB).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/file_sum.h"

static void BM_SumDigest(benchmark::State& state) {
  std::vector<uint8_t> data(size_t(state.range(0)));
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131 + (i >> 9));
  for (auto _ : state) benchmark::DoNotOptimize(sum_digest(data.data(), data.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SumDigest)->Arg(64 << 10)->Arg(1 << 20)->Arg(1988996);
