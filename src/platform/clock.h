// Time as the framework reads it: the performance counter, the multimedia
// timer, the tick count and sleeps. With QM_VIRTUAL_CLOCK=1 (or
// clock_virtual_set) the clock is virtual: it starts at zero, every counter
// read advances it by a small step and every sleep advances it by the time
// slept, so frame pacing runs exactly and at once.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

// Counts per second of the performance counter (10 MHz, as Windows reports).
inline constexpr int64_t kCounterFrequency = 10'000'000;

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
DWORD GetTickCount();
DWORD timeGetTime();
UINT timeBeginPeriod(UINT ms);
UINT timeEndPeriod(UINT ms);
void Sleep(DWORD ms);
// Sleeps are never interrupted here, so the result is always 0.
DWORD SleepEx(DWORD ms, BOOL alertable);
// Calendar time in seconds, as the runtime's time(NULL).
int64_t clock_calendar_seconds();

// The virtual clock. `read_step` is how many counts each counter read adds.
void clock_virtual_set(bool on, int64_t read_step = 10);
bool clock_virtual();
// Moves the virtual clock on by the given counts (tests only).
void clock_virtual_advance(int64_t counts);
// Total milliseconds slept and number of sleeps since the last reset, for tests.
struct SleepStats {
  int64_t calls;
  int64_t total_ms;
  DWORD last_ms;
};
SleepStats clock_sleep_stats();
void clock_sleep_stats_reset();
// The multimedia timer period requests still held (begin minus end).
int clock_timer_periods();
