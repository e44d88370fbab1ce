// What the scene machine and the title take from the neighbouring screens
// and services: the save slots, the save and load screen, the exit dialog,
// the message window, the event player, the select mode and the match.
#pragma once
#include "base/act_mes.h"
#include "base/dialogs.h"
#include "base/layer.h"
#include "base/save.h"
#include "frontend/saveload.h"
#include "match/match_drv.h"
#include <cstdint>

// The event player's release (a stand-in until the player is built).
void evt_end();

extern int32_t chrsel_no, chrsel_step, chrsel_ret, chrsel_p4_back;
void chrsel_main();

