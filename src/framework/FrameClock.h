// The frame clock the whole game reads. Application::WaitFrame keeps it.
#pragma once
#include <cstdint>

struct FrameClock {
  int64_t counter_frequency = 0;
  int64_t last_frame_time = 0;
  int64_t second_start = 0;
  float frame_delta = 0.0f;
  float total_seconds = 0.0f;
  uint32_t frames_this_second = 0;
  int32_t frames_per_second = 0;  // measured once per second; 0 before the first second
  uint32_t polys2d_this_second = 0;
  uint32_t polys3d_this_second = 0;
  uint32_t polys2d_per_second = 0;
  uint32_t polys2d_per_frame = 0;
  uint32_t polys3d_per_frame = 0;
  int32_t tick_accumulator = 0;
  int32_t ticks_this_frame = 0;
};

extern FrameClock g_frame_clock;
