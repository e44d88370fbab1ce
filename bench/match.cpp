// Whole computer-vs-computer matches through the match driver, as the game
// runs them: match_init, then match_main once per frame (the human seat
// presses decide every other frame and its windows answer as the computer
// player would) until the driver hands back to the select mode. Every fade
// ends at once, since there is no screen. One iteration is one match, and
// every run plays the same sixteen seeds; the rate is per CPU minute.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/sys_save.h"
#include "match/match_drv.h"
#include "match/mj_pkt.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"
#include "match/ser_stat.h"
#include "match_game/match_frames.h"
#include "match_game/match_seed.h"
#include "mkdata/para_build.h"
#include "techniques/btl_member.h"
#include "techniques/para_dat.h"

namespace {

bool para_loaded() {
  static const bool ok = [] {
    std::vector<uint8_t> img;
    std::string err;
    return qmtool::build_para_dat(QM_DATA_DIR, img, err) && para_dat_load_image(img.data(), uint32_t(img.size())) == 1;
  }();
  return ok;
}

// Six techniques for every member from `first_id` on, with SP, CLV and gauge full.
void arm(int first_id) {
  int id = first_id;
  for (int k = 0; k < TEAM_MAX; ++k)
    for (int m = 0; m < team_member_num(&team_set[k]); ++m) member_armed(team_set[k].member[m], id);
}

struct played {
  bool ended = false;
  int hands = 0, frames = 0, offers = 0;
};

// The server's technique offers: at the deal, and after riichi, kans, calls and wins.
bool offer_stat(uint32_t s) {
  static const uint32_t offers[] = {67, 99, 165, 191, 221, 262, 286, 310, 337, 359};
  for (uint32_t o : offers)
    if (s == o) return true;
  return false;
}

played play_match(uint32_t seats, uint32_t s, bool techniques) {
  if (seats == 2)
    two_seat_table();
  else
    match_set_test();
  for (int i = SYS_SAVE_MJ_AUTO_DISCARD; i <= SYS_SAVE_MJ_AUTO_LAST; ++i) sys_save[i] = 1;
  if (techniques) arm(1 + int(s * 37 % 400));
  match_seed(s);
  played out;
  scene_no = 36;
  match_init();
  uint32_t last = ser_tbl ? ser_tbl->stat : 0;
  for (int f = 0; f < 400000 && (scene_no == 36 || scene_no == SCENE_FADE_WAIT); ++f) {
    if (scene_no == SCENE_FADE_WAIT) {
      fade_ended = 1;
      scene_no = scene_next;
      continue;
    }
    input_trg = f % 2 ? INPUT_DECIDE : 0;
    match_main();
    ++out.frames;
    if (!ser_tbl) break;
    if (ser_tbl->stat != last && ser_tbl->stat == 26) ++out.hands;
    if (ser_tbl->stat != last && offer_stat(ser_tbl->stat)) ++out.offers;
    last = ser_tbl->stat;
  }
  out.ended = scene_no == SCENE_CHRSEL_ENTER;
  input_trg = 0;
  match_free();
  return out;
}

void BM_match(benchmark::State& state) {
  const uint32_t seats = uint32_t(state.range(0));
  const bool techniques = state.range(1) != 0;
  if (techniques && !para_loaded()) {
    state.SkipWithError("the parameter data did not build");
    return;
  }
  std::vector<uint8_t> save(size_t(kGameflagSize), 0);
  gameflag_set_buf(save.data());
  int64_t hands = 0, frames = 0, offers = 0;
  uint32_t s = 0;
  timespec c0{}, c1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
  for (auto _ : state) {
    const played p = play_match(seats, 1 + s++ % 16, techniques);
    if (!p.ended) {
      state.SkipWithError("a match stalled");
      break;
    }
    hands += p.hands;
    frames += p.frames;
    offers += p.offers;
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
  gameflag_set_buf(nullptr);
  const double cpu_s = double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) / 1e9;
  state.counters["matches_per_cpu_min"] = cpu_s > 0 ? 60.0 * double(state.iterations()) / cpu_s : 0.0;
  state.counters["hands"] = benchmark::Counter(double(hands), benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  state.counters["offers"] = benchmark::Counter(double(offers), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_match)
    ->ArgNames({"seats", "techniques"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({4, 0})
    ->Iterations(16)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
