// What the scene machine and the title take from the neighbouring screens
// and services: the save slots, the save and load screen, the exit dialog,
// the message window, the event player, the select mode and the match.
#pragma once
#include "base/act_mes.h"
#include "base/dialogs.h"
#include "base/layer.h"
#include "base/save.h"
#include "match/match_drv.h"
#include <cstdint>

// The save and load screen: mode 0 load, 1 save. saveload_main returns 1
// when a slot was chosen (left in saveload_slot), 2 when cancelled, else 0.
extern int32_t saveload_slot;
void saveload_init(int32_t mode);
int32_t saveload_main();
void saveload_free();

void evt_end();

extern int32_t chrsel_no, chrsel_step, chrsel_ret, chrsel_p4_back;
void chrsel_main();

