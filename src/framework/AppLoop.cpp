// The per-frame message pump and the frame clock.
#include "base/log.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/FrameClock.h"
#include "framework/GameInput.h"
#include "platform/clock.h"

namespace {

int64_t g_frames = 0;
// 0 or less means no limit.
int64_t g_frame_limit = 0;

int64_t now() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

void restart_window(int64_t at) {
  FrameClock& fc = g_frame_clock;
  fc.frames_this_second = 0;
  fc.polys2d_this_second = 0;
  fc.polys3d_this_second = 0;
  fc.second_start = at;
}

// Waits out the rest of the frame; elapsed is the time since the last frame ended, in counter
// units.
void pace(int64_t elapsed) {
  FrameClock& fc = g_frame_clock;
  if (g_app_config.target_fps == 0) {
    SleepEx(0, TRUE);
    return;
  }
  int64_t frame = fc.counter_frequency / g_app_config.target_fps;
  if (elapsed < frame) {
    // At a frequency of 10,000,000 and 60 fps a frame is 166,666 counts. With 50,000 elapsed, 11
    // ms remain: the code sleeps 10 and spins for the rest, because a sleep is too coarse to hit
    // the exact end.
    int64_t remaining_ms = (frame - elapsed) * 1000 / fc.counter_frequency;
    if (remaining_ms > 2) SleepEx(DWORD(remaining_ms - 1), TRUE);
    while (now() - fc.last_frame_time < frame) {
    }
  }
}

void measure_second(int64_t at) {
  FrameClock& fc = g_frame_clock;
  int64_t length = at - fc.second_start;
  if (length < fc.counter_frequency) return;
  // Scales by the real window length, then rounds: 63 frames in 1.05 s give 60.
  fc.frames_per_second =
      int32_t(float(double(fc.frames_this_second) * double(fc.counter_frequency) / double(length)) + 0.5f);
  fc.polys2d_per_second = fc.polys2d_this_second;
  // Avoids a division by zero when no frame was counted.
  uint32_t frames = fc.frames_this_second ? fc.frames_this_second : 1;
  fc.polys2d_per_frame = fc.polys2d_this_second / frames;
  fc.polys3d_per_frame = fc.polys3d_this_second / frames;
  restart_window(at);
}

// Whole 1/60 s ticks from 1/960 s units at the measured rate.
void count_ticks() {
  FrameClock& fc = g_frame_clock;
  int32_t f = fc.frames_per_second;
  // The rate is 0 until the first second is measured and then counts as 60. Slow rates are held at
  // 12, which caps a frame at about 5 ticks.
  if (f == 0 || f >= 55) f = 60;
  else if (f < 15) f = 12;
  // At 30 fps each frame adds 32 units, which is 2 ticks. At 45 it adds 21: one tick, with 5 units
  // carried over, so the fourth frame gets 2.
  fc.tick_accumulator += 960 / f;
  fc.ticks_this_frame = fc.tick_accumulator / 16;
  fc.tick_accumulator -= fc.ticks_this_frame * 16;
}

// The test switch asks for a clean end: the window closes as if the user
// had closed it.
void check_frame_limit() {
  // The test for equality posts the message once, not on every later frame.
  if (g_frame_limit > 0 && g_frames == g_frame_limit && g_app_state.main_window)
    PostMessageA(g_app_state.main_window, WM_CLOSE, 0, 0);
}

}  // namespace

namespace Application {

int64_t GetTime() { return now(); }
int64_t FrameCount() { return g_frames; }
void SetFrameLimit(int64_t frames) { g_frame_limit = frames; }

void WaitFrame() {
  FrameClock& fc = g_frame_clock;
  if (g_app_state.clock_reset_request) {
    // A request of 10 becomes 1 and so restarts the window on the next frame as well; other values
    // are used up now.
    g_app_state.clock_reset_request = g_app_state.clock_reset_request == 10 ? 1 : 0;
    restart_window(now());
  }
  int64_t start = now();
  pace(start - fc.last_frame_time);
  int64_t end = now();
  fc.frame_delta = float(double(end - fc.last_frame_time) / double(fc.counter_frequency));
  fc.last_frame_time = end;
  ++fc.frames_this_second;
  fc.total_seconds += fc.frame_delta;
  measure_second(start);
  count_ticks();
}

// Handles at most one message per pass, then runs one frame. While the application is inactive and
// run_inactive is false, it stays in the loop and no frame runs. False means that the main loop
// should end.
bool PumpMessages(bool run_inactive) {
  for (;;) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        g_app_state.active = true;
        log_print("WM_QUIT!!\n");
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (run_inactive || g_app_state.active) break;
    SleepEx(50, TRUE);
  }
  // on_close clears the handle during dispatch, so a closed window ends the loop here before
  // WM_QUIT is read.
  if (!g_app_state.main_window) {
    log_print("COLSE WINDOW !!\n");
    return false;
  }
  WaitFrame();
  GameInput::Update();
  GameInput::UpdatePadHistory();
  ++g_frames;
  check_frame_limit();
  return true;
}

}  // namespace Application
