// The display scenes' shared step, timer and voice, and the few calls of
// the presentation that the scenes add to the match driver's list.
#pragma once
#include <cstdint>

#include "match/ma_present.h"

struct waza_rec;

// One scene runs at a time; a scene's first call starts it at step 0 and
// step -1 means the next call reports it done.
struct wat_work_rec {
  int32_t step;
  int32_t time;      // 1/960 s left
  int32_t voice;     // handle of the voice the scene started, 0 none
  int32_t seat_cnt;  // the seat a walking scene is at
  int32_t hai_cnt;   // the hand slot a walking scene is at
  waza_rec* waza;    // the technique the scene shows, taken at its first call
  int32_t waza_step; // the announcement's own step
  waza_rec* waza_a;  // and its own technique
};
extern wat_work_rec wat_work;

// Lowers the scene timer by the frame's length, never below 0.
void wat_tick();
// A scene that starts a balloon: the seat says the line.
void wat_say(const mjgamechr* c, int line);
// Done on its second call.
int wat_wait(int first);
// The picture-set number of a member's character.
int chr_pic_no(const btl_member* member);
// System voice line n of the chosen call-voice set; the voice handle.
int32_t mj_voice(int line);
// Per-hand reset of the presentation: the dora and tiles-left switches off,
// the own seat's danger display cleared.
void ma_kyoku_reset();
// The announcement balloon of the technique the announcing scene holds.
void serifu_set_waza();
