// The top-level scene machine the run function steps once a frame: start-up,
// logo, title, the select mode and the match. Screens leave their scene by
// setting scene_next, starting a fade and setting scene 2, which switches
// when the fade has ended; every scene change that leaves a screen runs the
// scene-end list, which releases what the screen registered.
#pragma once
#include <cstdint>

#include "base/save.h"

enum SceneNo : int32_t {
  SCENE_START = 0,
  SCENE_FADE_WAIT = 2,
  SCENE_LOGO_IN = 7,
  SCENE_LOGO = 8,
  SCENE_LOGO_END = 9,
  SCENE_TITLE_RETURN = 10,
  SCENE_TITLE_LEAVE = 11,
  SCENE_TITLE_LOAD = 15,
  SCENE_TITLE_IN = 16,
  SCENE_TITLE = 17,
  SCENE_CHRSEL_ENTER = 25,
  SCENE_CHRSEL = 29,
  SCENE_MATCH_ENTER = 30,
  SCENE_MATCH_INIT = 35,
  SCENE_MATCH = 36,
};

extern int32_t scene_no;
extern int32_t scene_next;
inline constexpr uint32_t kPlayTimeMax = 0x80000000u;

void scene_main();
// One step of the scene table, without the per-frame tail.
void scene_step();
// Adds the last frame's measured time to play_time_cnt.
void play_time_step();
void chrsel_start();
// Back to the title from anywhere: every menu deactivated, scene 10.
void title_return();
// Fade and switch: scene_next = next, the fade started, scene 2.
void scene_fade_to(int32_t next, bool fade_in_not_out);
