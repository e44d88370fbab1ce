// Stand-ins for the match presentation: every scene is done at once; the
// technique windows (guards, tile-pick techniques, the technique list)
// pass, since no technique row is offered to the human yet.
#include "match/ma_present.h"

#include "match/cpu.h"
#include "match/match_drv.h"

// Stand-in: the round-start scene resets the seats once per hand.
int wat_open(int first) {
  if (first) {
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (mj_client.chr[i]) cpu_reset(mj_client.chr[i]);
    kyoku_chr_reset();
  }
  return 1;
}
// Stand-ins: the other scenes are done at once.
int wat_kyoku(int) { return 1; }
int wat_kubari(int) { return 1; }
int wat_tumo(int) { return 1; }
int wat_sute(int, int) { return 1; }
int wat_waza(int) { return 1; }
int wat_kouka_anim(int) { return 1; }
int wat_kouka_mes(int) { return 1; }
int wat_serifu(int, seki_rec*, int) { return 1; }
int wat_serifu_ron(int, seki_rec*) { return 1; }
int wat_agari(int) { return 1; }
int wat_agari_ten(int) { return 1; }
int wat_exit(int) { return 1; }
int wat_ryu(int) { return 1; }

// Stand-ins: nothing is drawn.






void auto_tumo_disp(mjgamechr*) {}
void push_mark_on(mjgamechr*) {}
void push_mark_off(mjgamechr*) {}
void kouka_popup_ctrl() {}
void kouka_popup_free_all() {}




void rwaku_free() {}
void agari_d_free() {}
void waza_cutin_free() {}
void ma_work_clear() {}

// Stand-ins: no balloon or talk ever waits.
void serifu_set_A(int, int) {}
void serifu_set_B(int, int) {}
void serifu_set_B_rnd(int, int) {}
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
