/*
 * Drives the virtual clock through the Windows timer calls, where each counter read and each sleep
 * moves time on, then checks that the real clock does not run backwards.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {
struct VirtualClock : ::testing::Test {
  void SetUp() override {
    clock_virtual_set(true, 10);
    clock_sleep_stats_reset();
  }
  void TearDown() override { clock_virtual_set(false); }
};
}  // namespace

TEST_F(VirtualClock, EveryReadAndEverySleepMovesItOn) {
  LARGE_INTEGER f, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 10'000'000);
  QueryPerformanceCounter(&a);
  QueryPerformanceCounter(&b);
  EXPECT_EQ(b.QuadPart - a.QuadPart, 10);

  // 50 ms are 500,000 ticks at 10 MHz, and the read adds its own 10. SleepEx(0) adds no time but
  // counts as a call.
  Sleep(50);
  SleepEx(0, TRUE);
  QueryPerformanceCounter(&a);
  EXPECT_EQ(a.QuadPart - b.QuadPart, 50 * 10'000 + 10);
  EXPECT_EQ(clock_sleep_stats().calls, 2);
  EXPECT_EQ(clock_sleep_stats().total_ms, 50);
}

TEST_F(VirtualClock, MillisecondClocksFollowTheCounter) {
  clock_virtual_advance(1234 * 10'000);
  EXPECT_EQ(timeGetTime(), 1234u);
  EXPECT_EQ(GetTickCount(), 1234u);
  EXPECT_EQ(clock_calendar_seconds(), 0);
}

TEST(RealClock, IsMonotonic) {
  clock_virtual_set(false);
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  QueryPerformanceCounter(&b);
  EXPECT_GE(b.QuadPart, a.QuadPart);
}
