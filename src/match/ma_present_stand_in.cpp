// Stand-in for the match presentation: the technique list passes.
#include "match/ma_present.h"
#include "presentation/ma_scene.h"

#include "match/cpu.h"
#include "match/match_drv.h"


// Stand-in: the technique list is cancelled.
void waza_list_open(mjgamechr*, int) {}
int waza_list_ctrl() { return 1; }
