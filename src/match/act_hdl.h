// The decision handlers of the seats: each is called once per frame with
// its seat object and the first-call flag until it answers nonzero (1 to
// confirm the stat, else the branch stat it chose).
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

// The handler state shared by all handlers: one decision runs at a time.
struct act_work_rec {
  int32_t sub;       // the handler's step; 0 on the first call
  int32_t answer;    // reported when the step reaches -10
  int32_t delay;     // calls left before a stored answer is reported
  int32_t serifu;    // 1 while an idle-time speech plays
};
extern act_work_rec act_work;

inline constexpr int32_t ACT_ANSWER = -10;
inline constexpr int32_t ACT_SHIFT_ANSWER = -2;
inline constexpr int32_t ACT_DONE = -1;
// A technique opened by a technique-offer handler; act_chr answers the
// stat's branch.
inline constexpr int ACT_WAZA_BRANCH = 10000;

// Input masks of the handlers.
inline constexpr uint32_t IN_DECIDE = 0x11200;
inline constexpr uint32_t IN_CANCEL = 0x20c00;
inline constexpr uint32_t IN_ANY = 0x31e00 | 0x0f;
// The idle time after which another seat speaks, 1/960 s.
inline constexpr int32_t IDLE_SPEAK = 28800;

// 1 when the seat is played by the computer rules.
int cpu_played(const mjgamechr* chr);
// The automatic-menu settings: 0 auto discard in riichi, 1 riichi, 2 tsumo,
// 3 concealed kan, 4 ron, 5 chi, 6 pon, 7 open kan.
int auto_menu(int n);

// The technique list opened from the deal-time or a call window: 1 when it
// answered 141 (the technique travels in the team record); back to step 10
// on cancel and on -600, whose technique needs no tiles and stays in use (the
// turn start's step 10 then answers with it, the call window opens again).
// The families whose tiles are picked at the discard (-100, -300, -400, -500,
// -550) are not offered at these phases; should one come, its technique is
// dropped rather than paid for without its tiles.
int waza_list_back(mjgamechr* chr);

int act_sute(mjgamechr* chr, int first);
int act_tw(mjgamechr* chr, int first);
int act_tumo1st(mjgamechr* chr, int first);
int act_tumo(mjgamechr* chr, int first);

int act_haipai_1st(mjgamechr* chr, int first);
int act_haipai_2nd(mjgamechr* chr, int first);
int act_naki_sel(mjgamechr* chr, int first);
int act_kakan_sel(mjgamechr* chr, int first);
int act_ron_grd(mjgamechr* chr, int first);
int act_tumo_grd(mjgamechr* chr, int first);
int act_naki_grd(mjgamechr* chr, int first, int answer);
int act_riti_grd(mjgamechr* chr, int first);
int act_ankan_grd(mjgamechr* chr, int first, int answer);
int act_hai_waza(mjgamechr* chr, int first);
int act_hai_waza2(mjgamechr* chr, int first);

// The handler of a decision stat with the branch its guard reports; 0 for
// a stat without one.
int act_dispatch(mjgamechr* chr, uint32_t pks, int first);

// Tile marking at the hand cursor: open it with a prompt whose "%s" takes the
// pick limit (the technique in use's count), poll it once a frame (-1 while
// marking; the number of marked tiles once cancel ends it), then take the
// marked tiles into the chosen list A (B: their partners, or none) and clear
// the marks; the number taken.
int act_mark_limit(const mjgamechr* c);
void act_mark_open(mjgamechr* c, const char* format, int purpose);
int act_mark_ctrl(mjgamechr* c);
int act_mark_take(mjgamechr* c, const uint8_t* partners);
