// What the scene machine and the title take from the neighbouring screens
// and services: the save slots, the save and load screen, the exit dialog,
// the message window, the event player, the select mode and the match.
#pragma once
#include "base/act_mes.h"
#include "match/match_drv.h"
#include <cstdint>

// Current-game pointers: the game-save base and the current-game record,
// null for none.
extern uint8_t* gameflag_ptr;
extern uint8_t* game_rec_ptr;
void gameflag_ptr_set();
int32_t save_chk(int32_t slot);
int32_t save_chk_last();
void save_load();
void save_new(int32_t mode, const char* name);
void save_write();

// The save and load screen: mode 0 load, 1 save. saveload_main returns 1
// when a slot was chosen (left in saveload_slot), 2 when cancelled, else 0.
extern int32_t saveload_slot;
void saveload_init(int32_t mode);
int32_t saveload_main();
void saveload_free();

// The modal exit question; a yes answer sets end_dlg_yes.
extern int32_t end_dlg_yes;
void end_dlg_open(void* window);

void evt_end();

extern int32_t disp_switch;
extern int32_t chrsel_no, chrsel_step, chrsel_ret, chrsel_p4_back;
void chrsel_main();

