// Stand-ins for the technique road that the round state machine calls; each
// keeps the interface the real one will have and does the least: no
// technique is ever requested, guarded or countered.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"
#include "rules/yamamake.h"
#include "techniques/btl_member.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_upkeep.h"

int waza_list_chk(mjbtlteam* team, int timing);
void waza_act_ctx();
void waza_pay();
mjbtlteam* aite_waza(mjbtlteam* team, int s);
void waza_req_list_a(mjbtlteam* team);
void waza_req_team(mjbtlteam* team);
void waza_req_rec_a(mjbtlteam* team);
int grd_waza_chk_cur();
int hanno_waza_146(mjbtlteam* team);
int hanno_waza_140(mjbtlteam* team);
int hanno_waza_naki(mjbtlteam* team);
int hanno_waza_ron(mjbtlteam* team);
int hanno_waza_riti(mjbtlteam* team);
mjbtlteam* algo_make_16();
mjbtlteam* algo_make_24();

// The match driver's answer copies and riichi music check.
#include "match/match_drv.h"
