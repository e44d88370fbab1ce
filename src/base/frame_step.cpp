/*
 * Converts the measured frame rate into a time step: 30 fps gives 32.
 */
#include "base/frame_step.h"

#include "framework/FrameClock.h"

int32_t frame_step_for(int32_t fps) {
  if (fps == 0 || fps >= 55) fps = 60;
  else if (fps < 15) fps = 12;
  return 960 / fps;
}

int32_t frame_step() { return frame_step_for(g_frame_clock.frames_per_second); }
