/*
 * Runs Application::WaitFrame on a virtual clock and checks what it leaves in g_frame_clock: the
 * measured rate, the ticks owed per frame and the time slept. The fixture rebuilds the global
 * clock state for each test, and settle must run first wherever a test needs a measured rate,
 * because that stays zero until a second has passed.
 */
#include <gtest/gtest.h>

#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/FrameClock.h"
#include "platform/clock.h"

namespace {

struct FrameClockTest : ::testing::Test {
  void SetUp() override {
    // The virtual clock comes first, so that the start times read below lie on the same time base
    // as the frames.
    clock_virtual_set(true, 10);
    g_frame_clock = FrameClock{};
    g_frame_clock.counter_frequency = kCounterFrequency;
    g_frame_clock.last_frame_time = g_frame_clock.second_start = Application::GetTime();
    g_app_state.clock_reset_request = 0;
  }
  void TearDown() override {
    clock_virtual_set(false);
    g_app_config.target_fps = 0;
    g_frame_clock = FrameClock{};
  }
  // Runs frames at a paced rate until a measured rate is in.
  void settle(int target) {
    g_app_config.target_fps = target;
    // About two and a half seconds of frames: a target of 60 gives 152, 15 gives 39.
    for (int i = 0; i < target * 5 / 2 + 2; ++i) Application::WaitFrame();
  }
  int ticks_over(int frames) {
    int sum = 0;
    for (int i = 0; i < frames; ++i) {
      Application::WaitFrame();
      sum += g_frame_clock.ticks_this_frame;
    }
    return sum;
  }
};

}  // namespace

TEST_F(FrameClockTest, BeforeTheFirstSecondEveryFrameIsOneTick) {
  g_app_config.target_fps = 60;
  Application::WaitFrame();
  EXPECT_EQ(g_frame_clock.frames_per_second, 0);
  EXPECT_EQ(g_frame_clock.ticks_this_frame, 1);
  EXPECT_EQ(g_frame_clock.tick_accumulator, 0);
  EXPECT_NEAR(g_frame_clock.frame_delta, 1.0 / 60, 1e-4);
}

TEST_F(FrameClockTest, TicksFollowTheMeasuredRate) {
  // A measured 55 still counts as full speed, one tick a frame; 54 earns one extra tick in 16
  // frames, 30 runs two a frame and 14 runs five.
  struct {
    int target, measured, ticks_in_16;
  } cases[] = {{60, 60, 16}, {57, 57, 16}, {55, 55, 16}, {54, 54, 17}, {30, 30, 32}, {15, 15, 64}, {14, 14, 80}};
  for (auto c : cases) {
    // The framework calls SetUp once per test, so the loop calls it again to drop the previous
    // case's rate and accumulator.
    SetUp();
    settle(c.target);
    EXPECT_EQ(g_frame_clock.frames_per_second, c.measured) << c.target;
    EXPECT_EQ(ticks_over(16), c.ticks_in_16) << c.target;
    EXPECT_GE(g_frame_clock.tick_accumulator, 0);
    EXPECT_LT(g_frame_clock.tick_accumulator, 16);
  }
}

TEST_F(FrameClockTest, ResetRequestOfTenRestartsTheWindowTwice) {
  settle(60);
  ASSERT_EQ(g_frame_clock.frames_per_second, 60);
  g_app_config.target_fps = 30;
  g_app_state.clock_reset_request = 10;
  Application::WaitFrame();
  // The first frame turns 10 into 1 and the second turns 1 into 0. Each restarts the count at one
  // frame, and only the third frame adds to it.
  EXPECT_EQ(g_app_state.clock_reset_request, 1);
  EXPECT_EQ(g_frame_clock.frames_this_second, 1u);
  Application::WaitFrame();
  EXPECT_EQ(g_app_state.clock_reset_request, 0);
  EXPECT_EQ(g_frame_clock.frames_this_second, 1u);
  Application::WaitFrame();
  EXPECT_EQ(g_frame_clock.frames_this_second, 2u);
  // The rate is measured afresh a full second after the restart, without
  // the 60 frames per second before it.
  for (int i = 0; i < 30; ++i) Application::WaitFrame();
  EXPECT_NEAR(g_frame_clock.frames_per_second, 30, 1);
}

TEST_F(FrameClockTest, WithoutATargetAFrameOnlyYields) {
  clock_sleep_stats_reset();
  g_app_config.target_fps = 0;
  LARGE_INTEGER before;
  QueryPerformanceCounter(&before);
  Application::WaitFrame();
  EXPECT_EQ(clock_sleep_stats().calls, 1);
  // A sleep of zero milliseconds gives up the time slice without waiting.
  EXPECT_EQ(clock_sleep_stats().last_ms, 0u);
  EXPECT_LT(g_frame_clock.last_frame_time - before.QuadPart, 100);  // no pacing
}

TEST_F(FrameClockTest, PacingSleepsAllButTheLastMillisecond) {
  g_app_config.target_fps = 60;
  clock_sleep_stats_reset();
  // SetUp set the last frame time to now, so nearly a whole frame period is still due.
  Application::WaitFrame();
  EXPECT_EQ(clock_sleep_stats().calls, 1);
  EXPECT_EQ(clock_sleep_stats().last_ms, 15u);  // 16.67 ms due: 16 whole, one spun
}
