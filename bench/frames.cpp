// Frames of three screens at 1280x720, headless on the virtual clock, with
// the real window, device and game data: the title with its menu, the select
// mode's main menu, and a dealt four-seat match waiting for the own seat's
// discard. One iteration is one frame in the run loop's order (the scene's
// step, the hit test, the draw, Present). Counters per frame:
//   game_ms    this thread's CPU time outside the OpenGL calls
//   driver_ms  the rest of the process's CPU time: the OpenGL calls on this
//              thread and the renderer's own threads
//   total_ms   the process's CPU time
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/fade.h"
#include "base/game_main.h"
#include "base/gameflag.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/render/screen_pools.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "base/waku.h"
#include "framework/AppState.h"
#include "framework/FrameClock.h"
#include "framework/Game3D.h"
#include "framework/render/frame_open.h"
#include "frontend/chrsel.h"
#include "frontend/logo_title.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"
#include "match/cpu.h"
#include "match_game/match_at_mouse.h"
#include "match/match_drv.h"
#include "match/ser_mng.h"
#include "platform/gfx_test.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"

namespace fs = std::filesystem;

namespace {

// The test switches, set before anything reads them.
const bool g_env = [] {
  setenv("QM_HEADLESS", "1", 0);
  setenv("QM_VIRTUAL_CLOCK", "1", 0);
  return true;
}();

int64_t cpu_ns(clockid_t c) {
  timespec t{};
  clock_gettime(c, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The framework and the game's pools, opened and closed once per benchmark.
class Screen {
 public:
  bool open() {
    if (!frame_open(1280, 720, "QM frame benchmark", QM_GAME_DIR, &cwd_)) return false;
    screen_pools_init();
    g_frame_clock = FrameClock{};
    save_.assign(size_t(kGameflagSize), 0);
    gameflag_set_buf(save_.data());
    fade_init();
    return true;
  }

  ~Screen() {
    input_trg = 0;
    gameflag_set_buf(nullptr);
    screen_pools_free();
    frame_close(cwd_);
  }

 private:
  fs::path cwd_;
  std::vector<uint8_t> save_;
};

// Runs one frame per iteration after `warm` frames not counted.
template <class Step>
void frames(benchmark::State& state, Step step, int warm = 30) {
  auto frame = [&] {
    step();
    hit_ctrl();
    game_draw_frame();
    game_present();
  };
  for (int i = 0; i < warm; ++i) frame();
  if (std::getenv("QM_BENCH_LOG")) {
    gfx_call_log_enable(true);
    frame();
    for (auto& l : gfx_call_log()) std::fprintf(stderr, "%s\n", l.c_str());
    gfx_call_log_enable(false);
  }
  gfx_driver_clock_enable(true);
  int64_t game = 0, total = 0;
  for (auto _ : state) {
    const int64_t p0 = cpu_ns(CLOCK_PROCESS_CPUTIME_ID), t0 = cpu_ns(CLOCK_THREAD_CPUTIME_ID);
    const int64_t d0 = gfx_driver_clock_ns();
    frame();
    const int64_t d1 = gfx_driver_clock_ns();
    const int64_t t1 = cpu_ns(CLOCK_THREAD_CPUTIME_ID), p1 = cpu_ns(CLOCK_PROCESS_CPUTIME_ID);
    game += (t1 - t0) - (d1 - d0);
    total += p1 - p0;
  }
  gfx_driver_clock_enable(false);
  using C = benchmark::Counter;
  state.counters["game_ms"] = C(double(game) / 1e6, C::kAvgIterations);
  state.counters["driver_ms"] = C(double(total - game) / 1e6, C::kAvgIterations);
  state.counters["total_ms"] = C(double(total) / 1e6, C::kAvgIterations);
}

void BM_frame_title(benchmark::State& state) {
  Screen s;
  if (!s.open()) return state.SkipWithError("no headless device");
  waku_init();
  title_init();
  key_mode = 1;
  frames(state, [] { title_main(); });
  title_free();
}
BENCHMARK(BM_frame_title)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_frame_select(benchmark::State& state) {
  Screen s;
  if (!s.open()) return state.SkipWithError("no headless device");
  cur_game = nullptr;
  chrsel_init();
  chrsel_menu_lit(0);
  chrsel_no = 0;
  key_mode = 0;
  mouse_x = 1 + 142 + 30;  // over the four-player item
  mouse_y = 700;
  frames(state, [] { chrsel_main(); });
  chrsel_free();
}
BENCHMARK(BM_frame_select)->Iterations(300)->Unit(benchmark::kMillisecond);

// A four-seat match of the test teams, the own seat played at the mouse by
// the tests' player, until it holds its drawn tile after a few discards; the
// frames then wait for its discard.
bool deal_and_wait() {
  match_set_test();
  match_seed_fixed();
  scene_no = SCENE_MATCH;
  match_init();
  match_player player;
  player.extra_pons = false;
  if (!match_play_until_discard(player, 5)) return false;
  input_trg = 0;
  return true;
}

void BM_frame_match(benchmark::State& state) {
  Screen s;
  if (!s.open()) return state.SkipWithError("no headless device");
  if (deal_and_wait()) {
    frames(state, [] {
      if (scene_no == SCENE_MATCH) match_main();
    });
  } else {
    state.SkipWithError("the match never reached the own seat's discard");
  }
  match_free();
}
BENCHMARK(BM_frame_match)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
