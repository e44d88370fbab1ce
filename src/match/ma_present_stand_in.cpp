// Stand-ins for the match presentation: the speech and win scenes are done
// at once; the technique list passes.
#include "match/ma_present.h"
#include "presentation/ma_scene.h"

#include "match/cpu.h"
#include "match/match_drv.h"

// Stand-ins: the speech and win scenes are done at once.
int wat_serifu(int, seki_rec*, int) { return 1; }
int wat_serifu_ron(int, seki_rec*) { return 1; }
int wat_agari(int) { return 1; }
int wat_agari_ten(int) { return 1; }

// Stand-ins: nothing is drawn.






void kouka_popup_ctrl() {}
void kouka_popup_free_all() {}




void agari_d_free() {}

// Stand-ins: no balloon or talk ever waits.
void serifu_set_A(int, int) {}
void serifu_set_B(int, int) {}
void serifu_set_B_rnd(int, int) {}
void serifu_set_waza() {}
int serifu_ctrl(int) { return 1; }
int serifu_chk() { return 0; }
void serifu_draw_off() {}
void serifu_draw_ex_off(int) {}
void serifu_free_all() {}
void talk_reset() {}
int talk_ctrl() { return 0; }

// Stand-in: the technique list is cancelled.
void waza_list_open(mjgamechr*, int) {}
int waza_list_ctrl() { return 1; }
