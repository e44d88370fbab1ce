/*
 * Holds the one shared frame clock, every field starting at zero.
 */
#include "framework/FrameClock.h"

FrameClock g_frame_clock;
