// Stand-ins for the match presentation: the prompt window shows nothing and
// every window answers as the computer player would for the seat it was
// opened for, so that a whole match runs without a player.
#include "match/ma_present.h"
#include "presentation/ma_scene.h"

#include "match/cpu.h"
#include "match/match_drv.h"
#include "rules/naki.h"

namespace {

mjgamechr* win_chr = nullptr;  // the seat the open window serves
int win_mode = 0;
int riti_slot = -1;            // the slot the commands window's riichi chose

}  // namespace

// Stand-ins: the prompt window shows nothing.
void ma_info_open(const char*, int) {}
void ma_info_close() {}

// Stand-in: the cursor confirms the computer's discard, or in riichi mode
// the slot the commands window's riichi chose.
void haisel(mjgamechr* chr, int mode) { win_chr = chr, win_mode = mode; }
int haisel_ctrl() {
  if (!win_chr) return 0;
  win_chr->sel_slot = win_mode == 1 && riti_slot >= 0 ? riti_slot : cpu_sute(win_chr);
  return win_chr->sel_slot >= 0 ? 1 : 0;
}
void haisel_free() { win_chr = nullptr; }

// Stand-in: records the chosen tile in the seat record.
void sute_shift(mjgamechr* chr, mjbtlteam*, seki_rec* seat) {
  if (!chr || !seat || chr->sel_slot < 0 || chr->sel_slot >= HAND_SLOTS) return;
  seat->sel_pai = seat->tehai[chr->sel_slot];
}

// Stand-in: the commands window answers tsumo, a kan or riichi as the
// computer would, else a plain discard.
void tumo_waza_open(mjgamechr* chr) { win_chr = chr; }
int tumo_waza() {
  mjgamechr* c = win_chr;
  riti_slot = -1;
  if (!c) return 1;
  if (cpu_tumo_chk(c)) return 356;
  if (const int k = cpu_kan_chk(c)) return k;
  const int r = cpu_riti_chk(c);
  c->sel_slot = -1;
  if (r > 0) {
    riti_slot = r - 1;
    return -100;
  }
  return 1;
}
// Stand-in: the deal-time window starts the hand.
void haipai_waza_open(mjgamechr* chr) { win_chr = chr; }
int haipai_waza() { return 1; }
// Stand-in: no tile grid opens, so the pick answers as without a window.
void hai_grid_open(mjgamechr* chr, uint8_t*, int, int) { win_chr = chr; }
int hai_grid_ctrl() { return -1; }
void ma_info_tumo(int) {}
// Stand-in: the meld tiles the call chose stand.
void mentu_sel_open(mjgamechr* chr) { win_chr = chr; }
int mentu_sel_ctrl() { return 1; }
// Stand-in: the technique list is cancelled.
void waza_list_open(mjgamechr* chr, int) { win_chr = chr; }
int waza_list_ctrl() { return 1; }
// Stand-in: the call window answers the computer's call.
void ronsel(mjgamechr* chr) { win_chr = chr; }
int ronsel_ctrl() {
  const int r = win_chr ? cpu_naki_chk(win_chr) : 0;
  return r == CPU_RON || r == CPU_PON || r == CPU_CHI ? r : 1;
}
// Stand-in: the added-kan window robs it when it may.
void kakan_sel_open(mjgamechr* chr) { win_chr = chr; }
int kakan_sel_ctrl() { return win_chr && win_chr->hand && chankan_chk(win_chr->hand) ? 244 : 1; }
// Stand-ins: no guard, no tile-pick technique.
void ron_grd_open(mjgamechr* chr) { win_chr = chr; }
int ron_grd_ctrl() { return 1; }
void tumo_grd_open(mjgamechr* chr) { win_chr = chr; }
int tumo_grd_ctrl() { return 1; }
void naki_grd_open(mjgamechr* chr, int) { win_chr = chr; }
void riti_grd_open(mjgamechr* chr) { win_chr = chr; }
void ankan_grd_open(mjgamechr* chr, int) { win_chr = chr; }
int grd_ctrl() { return 1; }
void hai_waza_open(mjgamechr* chr) { win_chr = chr; }
void hai_waza2_open(mjgamechr* chr) { win_chr = chr; }
int hai_waza_ctrl() { return 1; }
void selwin_close() { win_chr = nullptr; }
