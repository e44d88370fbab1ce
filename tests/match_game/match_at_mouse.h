// The match scene driven by the player at the mouse with the input state set
// directly (no input source): one frame at a time, or frames until the own
// seat waits to discard. Shared by the render tests and the frame benchmark.
#pragma once
#include <cstdlib>
#include <cstring>

#include "base/fade.h"
#include "base/hit.h"
#include "base/input.h"
#include "frontend/scene.h"
#include "match/match_drv.h"
#include "match/ser_mng.h"
#include "match_game/match_player.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"
#include "rules/yamamake.h"

// The fixed state every in-process match of these tests deals from, as at
// the start of a run: the generator and its pools, the runtime's rand(),
// and the starting-hand generation's memory of the last accepted hands,
// which lives for the whole program so that a match dealt after another
// compares its first hand with the other's last one.
inline void match_seed_fixed() {
  game_rand_state g{};
  g.w0 = 101, g.w1 = 202, g.w2 = 303, g.w3 = 404;
  game_rand_state_set(g);
  rand_pool_make(game_rand());
  rand100_make(game_rand());
  std::srand(1);
  std::memset(yamamake_work.prev_hand, 0, sizeof yamamake_work.prev_hand);
  yamamake_work.sim_chk = 1;
}

// One frame of the match scene: the player's mouse and buttons, the match,
// then the hit menus.
inline void match_frame_at_mouse(match_player& player) {
  const match_player::hand_state h = player.step();
  key_mode = 0;
  mouse_x = h.x, mouse_y = h.y;
  input_trg = (h.left ? INPUT_LBUTTON : 0) | (h.right ? INPUT_RBUTTON : 0);
  match_main();
  hit_ctrl();
}

// Frames in the run function's order, from a started match, until the own
// seat has discarded `discards` tiles and holds a drawn tile with the match
// waiting on it and the fade in ended; false when the match leaves its scene
// (scene_no tells which) or never gets there.
inline bool match_play_until_discard(match_player& player, int discards) {
  for (int f = 0; f < 20000; ++f) {
    if (scene_no == SCENE_FADE_WAIT) {
      if (fade_ended) scene_no = scene_next;
    } else if (scene_no == SCENE_MATCH) {
      match_frame_at_mouse(player);
    } else {
      return false;
    }
    fade_ctrl();
    mjgamechr* own = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
    if (own && own->hand && rk3() && own->hand->sute_num >= discards && own->hand->tehai[tehai_cnt(own)] &&
        fade_state == FADE_IN && fade_ended && kari_mas_rec && kari_mas_rec->mode == KARI_ACT)
      return true;
  }
  return false;
}
