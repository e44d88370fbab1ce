/*
 * Checks the frame step against set frame rates, the run log through a temporary game folder and
 * the fatal-error exit in a child process. The first two work through globals that the code under
 * test reads, so each test puts them back before it ends.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/frame_step.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/FrameClock.h"

namespace fs = std::filesystem;

namespace {
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST(FrameStep, FollowsTheMeasuredRate) {
  // From 54 down to 15 the steps equal 960 / fps cut to a whole number, as 960 / 54 gives 17. The
  // rows at 55 and 14 pin the limits: there the division would give 17 and 68, but 16 and 80 are
  // expected.
  struct { int fps, step; } cases[] = {{0, 16}, {57, 16}, {55, 16}, {54, 17}, {30, 32}, {20, 48}, {15, 64}, {14, 80}, {10, 80}};
  for (auto c : cases) {
    g_frame_clock.frames_per_second = c.fps;
    EXPECT_EQ(frame_step(), c.step) << c.fps;
  }
  g_frame_clock.frames_per_second = 0;
}

TEST(RunLog, WritesOnlyWhenSwitchedOnAndStartsAfreshEachRun) {
  fs::path dir = fs::temp_directory_path() / ("qm_log_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  g_app_state.game_folder = dir.string();
  fs::path file = dir / "LOG.TXT";

  sys_save_set_i32(SYS_SAVE_RUN_LOG, 0);
  log_print("nothing %d\n", 1);
  EXPECT_FALSE(fs::exists(file));

  { std::ofstream(file) << "old run\n"; }
  sys_save_set_i32(SYS_SAVE_RUN_LOG, 1);
  // The next print replaces "old run"; the one after it, with no reset between, appends.
  log_reset_run();
  log_print("START %d\n", 1);
  log_print("START %d\n", 2);
  EXPECT_EQ(slurp(file), "START 1\nSTART 2\n");

  log_reset_run();  // a second run
  log_print("again\n");
  EXPECT_EQ(slurp(file), "again\n");

  sys_save_set_i32(SYS_SAVE_RUN_LOG, 0);
  g_app_state.game_folder.clear();
  fs::remove_all(dir);
}

TEST(FatalError, EndsTheProcessWithAFailureStatus) {
  EXPECT_EXIT(err_exit("boom"), ::testing::ExitedWithCode(1), "boom");
}
