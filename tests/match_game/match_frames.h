// Whole matches through the match driver with no screen: the own seat
// presses decide every other frame and every fade ends at once.
#pragma once
#include "base/fade.h"
#include "base/input.h"
#include "frontend/scene.h"
#include "match/match_drv.h"
#include "match/mjbtlteam.h"
#include "match/seat_lookup.h"
#include "techniques/btl_member.h"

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

// A member with SP, CLV and gauge full and six techniques: `keep_id` first
// when it is not 0, then ids from `id` on, wrapping at 400 (`id` moves on).
inline void member_armed(btl_member& b, int& id, int keep_id = 0) {
  b.waza_num = 0;
  b.sp = b.sp_max = 200;
  b.clv = b.clv_max = 5;
  b.gauge = 5 * CLV_GAUGE;
  if (keep_id) waza_rec_add(&b, keep_id, 1);
  for (int n = 0; n < 64 && b.waza_num < 6; ++n, id = id % 400 + 1) waza_rec_add(&b, id, 1);
}
