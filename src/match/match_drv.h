// The match driver: the match start, the match frame and the match end of
// the scene machine, the dispatchers that turn the server's requests into
// display scenes and decision handlers, the answer copies back to the
// server and the final standings.
#pragma once
#include "frontend/scene.h"
#include <cstdint>

#include "match/mjbtlteam.h"
#include "match/mjgamechr.h"

struct mj_drv_rec {
  mj_rule_rec rule;        // the driver's copy; bgm_now is the music playing
  mjbtlteam* setup[TEAM_MAX];
  int32_t disp_seen;       // the stat draw_wat shows
  int32_t disp_done;       // the stat it last reported done
  int32_t result_show;     // 1 while the win or exhaustive-draw display runs
  int32_t end_seq;         // 0, 100 fade out requested, 101 fading out
  int32_t end_flag;        // 0 running, 1 end now, 2 ended
  int32_t present;         // 1 from match start to match end
};
extern mj_drv_rec mj_drv;

inline constexpr int32_t DRV_END_FADE = 100;
inline constexpr int32_t DRV_END_FADING = 101;

void match_init();
void match_main();
void match_free();
void kari_mas();
void draw_wat();
void act_chr();
// Display seen and done back to their reset values.
void drv_disp_reset();

// The client's answers, client to server.
void act_sta_end(mjbtlteam* team, uint32_t answer);
void act_sta_draw(uint32_t stat);
void chr_to_mng_copy();
void mng_team_set37(mjbtlteam* team);
void mng_team_set38(mjbtlteam* team);

void kyoku_chr_reset();
void kyoku_chr_init();
void ma_scr_init();
void ma_scr_free();
void riti_bgm_chk();
void keka_set();
// The places of the first n seats by points, competition ranks with ties
// sharing a place; the places of the other seats are left as they are.
void keka_rank(const int32_t ten[4], int32_t place[4], int n);

// Of the front end: the four-player results flag (the scene words are the
// scene machine's).
extern int32_t chrsel_p4_back;
