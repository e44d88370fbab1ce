/*
 * Answers the Windows timing calls from one counter that follows either the steady clock or a
 * virtual count. Counter reads, tick counts and virtual sleeps share the VirtualClock behind vc()
 * and its mutex, while sleep statistics have their own lock and the period count is atomic. The
 * mode is settled at first use; clock_virtual_set overrides it and restarts the count at zero.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

using steady = std::chrono::steady_clock;

struct VirtualClock {
  std::mutex mutex;
  bool decided = false;
  bool on = false;
  int64_t now = 0;
  int64_t read_step = 10;
};

VirtualClock& vc() {
  static VirtualClock c;
  return c;
}

std::mutex g_stats_mutex;
SleepStats g_stats{};
std::atomic<int> g_periods{0};

// Decided once from the environment unless a test chose first.
bool virtual_on(std::unique_lock<std::mutex>&) {
  // The unnamed lock parameter makes the caller show that it holds vc().mutex, which guards the
  // plain fields read here.
  auto& c = vc();
  if (!c.decided) {
    const char* v = std::getenv("QM_VIRTUAL_CLOCK");
    // Unset, empty or starting with '0' means the real clock.
    c.on = v && *v && *v != '0';
    c.decided = true;
  }
  return c.on;
}

int64_t real_counts() {
  static const auto start = steady::now();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(steady::now() - start).count();
  // One count is 100 ns, so 1 ms (1,000,000 ns) gives 10,000 counts.
  return ns / (1'000'000'000 / kCounterFrequency);
}

// Current counter value; a read of the virtual clock moves it on.
int64_t counter_read(bool advance) {
  std::unique_lock lock(vc().mutex);
  if (!virtual_on(lock)) return real_counts();
  if (advance) vc().now += vc().read_step;
  return vc().now;
}

}  // namespace

void clock_virtual_set(bool on, int64_t read_step) {
  std::lock_guard lock(vc().mutex);
  vc().decided = true;
  vc().on = on;
  vc().now = 0;
  vc().read_step = read_step > 0 ? read_step : 1;
}

bool clock_virtual() {
  std::unique_lock lock(vc().mutex);
  return virtual_on(lock);
}

void clock_virtual_advance(int64_t counts) {
  std::lock_guard lock(vc().mutex);
  vc().now += counts;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = kCounterFrequency;
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter) return FALSE;
  counter->QuadPart = counter_read(true);
  return TRUE;
}

// The cast to DWORD wraps after 2^32 ms, about 49.7 days. Under the virtual clock this read also
// advances time.
DWORD GetTickCount() { return DWORD(counter_read(true) / (kCounterFrequency / 1000)); }
DWORD timeGetTime() { return GetTickCount(); }

UINT timeBeginPeriod(UINT) {
  ++g_periods;
  return 0;
}

UINT timeEndPeriod(UINT) {
  --g_periods;
  return 0;
}

int clock_timer_periods() { return g_periods.load(); }

void Sleep(DWORD ms) { SleepEx(ms, FALSE); }

DWORD SleepEx(DWORD ms, BOOL) {
  {
    // Statistics are taken in both modes, and this lock is released before the clock's is taken,
    // so the two are not nested.
    std::lock_guard lock(g_stats_mutex);
    ++g_stats.calls;
    g_stats.total_ms += ms;
    g_stats.last_ms = ms;
  }
  {
    std::unique_lock lock(vc().mutex);
    if (virtual_on(lock)) {
      vc().now += int64_t(ms) * (kCounterFrequency / 1000);
      return 0;
    }
  }
  if (ms == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return 0;
}

int64_t clock_calendar_seconds() {
  if (clock_virtual()) return 0;
  return int64_t(std::time(nullptr));
}

SleepStats clock_sleep_stats() {
  std::lock_guard lock(g_stats_mutex);
  return g_stats;
}

void clock_sleep_stats_reset() {
  std::lock_guard lock(g_stats_mutex);
  g_stats = SleepStats{};
}
