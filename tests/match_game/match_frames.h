// Whole matches through the match driver with no screen: the own seat
// presses decide every other frame and every fade ends at once.
#pragma once
#include "base/fade.h"
#include "base/input.h"
#include "frontend/scene.h"
#include "match/match_drv.h"
#include "match/mjbtlteam.h"

// The test line-up at a two-seat table.
inline void two_seat_table() {
  match_set_test();
  mj_rule.seats = 2, mj_rule.mode = 1, mj_rule.bgm = 2, mj_rule.bgm_riti = 4;
  for (int k = 2; k < TEAM_MAX; ++k) team_set[k] = {};
}

// Frame f of the match started by match_init; false once it has handed back
// to the select mode.
inline bool match_frame(int f) {
  if (scene_no == SCENE_FADE_WAIT) {
    fade_ended = 1;
    scene_no = scene_next;
    return true;
  }
  if (scene_no != 36) return false;
  input_trg = f % 2 ? INPUT_DECIDE : 0;
  match_main();
  return true;
}
