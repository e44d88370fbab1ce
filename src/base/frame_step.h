#pragma once
#include <cstdint>

// Length of the current frame in 1/960 s, from the measured frame rate:
// 16 at 0 or 55 and above, 80 below 15, else 960 / rate.
int32_t frame_step();
// The same rule for a given rate, shared with the random stir.
int32_t frame_step_for(int32_t fps);
