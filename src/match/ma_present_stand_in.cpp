// Stand-ins for the match presentation: the technique windows (guards,
// tile-pick techniques, the technique list) pass, since no technique row is
// offered to the human yet.
#include "match/ma_present.h"
#include "presentation/ma_scene.h"

#include "match/cpu.h"
#include "match/match_drv.h"


// Stand-in: the technique list is cancelled.
void waza_list_open(mjgamechr*, int) {}
int waza_list_ctrl() { return 1; }
// Stand-ins: the guard and tile-pick technique windows pass.
void ron_grd_open(mjgamechr*) {}
int ron_grd_ctrl() { return 1; }
void tumo_grd_open(mjgamechr*) {}
int tumo_grd_ctrl() { return 1; }
void naki_grd_open(mjgamechr*, int) {}
void riti_grd_open(mjgamechr*) {}
void ankan_grd_open(mjgamechr*, int) {}
int grd_ctrl() { return 1; }
void hai_waza_open(mjgamechr*) {}
void hai_waza2_open(mjgamechr*) {}
int hai_waza_ctrl() { return 1; }
