// Stand-ins for the match driver's riichi music check and answer copies that
// the round state machine calls; each keeps the interface the real one will
// have and does the least.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"
#include "rules/yamamake.h"
#include "techniques/btl_member.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_upkeep.h"

void riti_bgm_chk();

// The match driver's answer copies, client to server.
void act_sta_end(mjbtlteam* team, uint32_t answer);
void act_sta_draw(uint32_t stat);
void chr_to_mng_copy();
void mng_team_set37(mjbtlteam* team);
void mng_team_set38(mjbtlteam* team);
