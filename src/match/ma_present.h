// What the match driver and the decision handlers call of the match
// presentation: display scenes, redraws, speech, the prompt and the
// selection windows. Scenes and window polls return 0 while they run.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

// Display scenes: first is 1 on the first call for a state.
int wat_open(int first);
int wat_kyoku(int first);
int wat_kubari(int first);
int wat_tumo(int first);
int wat_sute(int first, int variant);
int wat_waza(int first);
int wat_kouka_anim(int first);
int wat_kouka_mes(int first);
int wat_serifu(int first, seki_rec* seat, int kind);
int wat_serifu_ron(int first, seki_rec* seat);
int wat_agari(int first);
int wat_agari_ten(int first);
int wat_exit(int first);
int wat_ryu(int first);

// Redraws.
void ba_disp();
void panel_disp_all();
void tehai_disp(mjgamechr* chr);
void dora_disp();
void tehai_disp_all();
void sutehai_disp_all();
void auto_tumo_disp(mjgamechr* chr);
void push_mark_on(mjgamechr* chr);
void push_mark_off(mjgamechr* chr);
void kouka_popup_ctrl();
void kouka_popup_free_all();
void ma_sprite_make();
void ma_sprite_free();
void chr_pic_load(mjgamechr* chr);
void chr_pic_free(mjgamechr* chr);
void rwaku_free();
void agari_d_free();
void waza_cutin_free();
// Clears the presentation's work block of the match.
void ma_work_clear();

// Speech and talks. serifu_init clears the speech slots at the match start
// and keeps balloons up until the speech is freed.
void serifu_init();
void serifu_set_A(int seat, int line);
void serifu_set_B(int seat, int target);
void serifu_set_B_rnd(int seat, int speaker);
int serifu_ctrl(int first);
int serifu_chk();
void serifu_draw_off();
void serifu_draw_ex_off(int slot);
void serifu_free_all();
void talk_reset();
int talk_ctrl();

// Prompt window.
void ma_info_open(const char* text, int mode);
void ma_info_close();
// Moves the open prompt right of the table, so that a tile grid opened under
// it stays in view.
void ma_info_side();

// Selection windows: open, then poll once per frame.
// The hand-tile cursor writes the slot it points at into the seat's chosen
// hand slot (-1 none); the caller reads it on the decide input. The poll
// answers -1 without a cursor, else 0.
void haisel_make(mjgamechr* chr, int purpose);
int haisel_ctrl();
void haisel_free();
void sute_shift(mjgamechr* chr, mjbtlteam* team, seki_rec* seat);
void tumo_waza_open(mjgamechr* chr);
int tumo_waza();
void haipai_waza_open(mjgamechr* chr);
int haipai_waza();
// Picks of the team's tiles into result; the pick count, or -1 when
// cancelled or without a window.
void hai_grid_open(mjgamechr* chr, uint8_t* result, int picks, int kind);
int hai_grid_ctrl();
void ma_info_tumo(int n);
void ma_info_change(int n);
void ma_info_tumikomi(int n);
void ma_info_hai(int n);
void mentu_sel_open(mjgamechr* chr);
int mentu_sel_ctrl();
void waza_list_open(mjgamechr* chr, int phase);
int waza_list_ctrl();
void ronsel(mjgamechr* chr);
int ronsel_ctrl();
void kakan_sel_open(mjgamechr* chr);
int kakan_sel_ctrl();
void ron_grd_open(mjgamechr* chr);
int ron_grd_ctrl();
void tumo_grd_open(mjgamechr* chr);
int tumo_grd_ctrl();
void naki_grd_open(mjgamechr* chr, int answer);
void riti_grd_open(mjgamechr* chr);
void ankan_grd_open(mjgamechr* chr, int answer);
int grd_ctrl();
void hai_waza_open(mjgamechr* chr);
void hai_waza2_open(mjgamechr* chr);
int hai_waza_ctrl();
// The generic technique window: 10000 when a technique was chosen, 1 on cancel.
void waza_open(mjgamechr* chr);
int waza_ctrl();
void selwin_close();
