// The scoring probe over 20,000 situation lines: reading each line, building
// the round state, scoring and writing the answer.
#include "handscore.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct hand {
  const char* concealed;  // the JSON list, without the winning tile
  const char* melds;      // the JSON list of melds, or ""
  int win;
};

const hand kHands[] = {
    {"[2,3,4,5,6,7,20,21,15,16,17,18,18]", "", 19},        // pinfu
    {"[2,3,4,21,22,23,21,22,23,12,13,14,5]", "", 5},       // iipeikou tanyao
    {"[1,1,1,2,3,4,5,6,7,8,9,9,9]", "", 5},                // nine gates
    {"[28,28,28,29,29,29,30,30,30,31,31,31,32]", "", 32},  // four honour triplets
    {"[20,20,21,21,22,22,23,23,24,24,25,25,26]", "", 26},  // seven pairs and runs
    {"[1,9,10,18,19,27,28,29,30,31,32,33,34]", "", 34},    // thirteen orphans
    {"[1,1,1,3,3,3,5,5,5,12,13,14,27]", "", 27},           // triplets and a run
    {"[10,11,12,13,14,15,16,17,18,12,13,14,30]", "", 30},  // ittsu
    {"[22,22,22,23,23,23,24,24,24,5,6,7,9]", "", 9},       // three consecutive triplets
    {"[12,13,14,20,21,22,5]", R"([{"type":"ankan","kinds":[1,1,1,1]},{"type":"ankan","kinds":[9,9,9,9]}])",
     5},
    {"[2,3,4,12,13,14,20,21,22,15]", R"([{"type":"chi","kinds":[5,6,7]}])", 15},
    {"[30]",
     R"([{"type":"pon","kinds":[28,28,28]},{"type":"minkan","kinds":[29,29,29,29]},)"
     R"({"type":"pon","kinds":[31,31,31]},{"type":"kakan","kinds":[33,33,33,33]}])",
     30},
};

std::vector<std::string> lines_make(int n) {
  std::mt19937 gen(20261219);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    const hand& h = kHands[gen() % std::size(kHands)];
    bool closed = *h.melds == '\0';
    std::string l = std::string(R"({"concealed":)") + h.concealed;
    if (!closed) l += std::string(R"(,"melds":)") + h.melds;
    l += R"(,"win":)" + std::to_string(h.win);
    l += R"(,"round_wind":)" + std::to_string(gen() % 2) + R"(,"seat_wind":)" + std::to_string(gen() % 4);
    l += gen() % 2 ? R"(,"tsumo":true)" : R"(,"tsumo":false)";
    int riichi = closed ? int(gen() % 3) : 0;
    if (riichi) l += R"(,"riichi":)" + std::to_string(riichi) + (gen() % 4 ? "" : R"(,"ippatsu":true)");
    int dora = 1 + int(gen() % 3);
    std::string ind = "[", ura = "[";
    for (int d = 0; d < dora; ++d) {
      ind += (d ? "," : "") + std::to_string(1 + gen() % 34);
      ura += (d ? "," : "") + std::to_string(1 + gen() % 34);
    }
    l += R"(,"dora_indicators":)" + ind + "]";
    if (riichi) l += R"(,"ura_indicators":)" + ura + "]";
    out.push_back(l + "}");
  }
  return out;
}

void BM_handscore_lines(benchmark::State& state) {
  const std::vector<std::string> lines = lines_make(20000);
  for (auto _ : state)
    for (const std::string& l : lines) benchmark::DoNotOptimize(handscore_line(l));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_handscore_lines)->Unit(benchmark::kMillisecond);

}  // namespace
