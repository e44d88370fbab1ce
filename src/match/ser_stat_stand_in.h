// Stand-ins for the technique road, the technique upkeep, the starting-hand
// generation and the match driver's answer copies that the round state
// machine calls; each keeps the interface the real one will have and does the
// least: no technique is ever usable, requested, guarded or countered.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

int waza_use_state(const mjbtlteam* team);
int waza_list_chk(mjbtlteam* team, int timing);
int waza_timing_get(int code);
int team_waza_find(const mjbtlteam* team, int waza_id);
void yamamake_loop();
void waza_turn_upkeep(mjbtlteam* team, seki_rec* hand);
void team_reset(mjbtlteam* team, seki_rec* hand);
void dora_charge(mjbtlteam* team, pai x);
int sute_waza_chk(mjbtlteam* team, seki_rec* hand);
void sp_recover(mjbtlteam* team);
void naki_charge(mjbtlteam* team);
void kan_tumi_item(mjbtlteam* team);
void agari_ten_hosei();
void waza_act_ctx();
void waza_pay();
void waza_kouka_set();
void waza_kouka_opp1();
void waza_kouka_opp2();
void waza_kouka_opp3();
void waza_kouka_miss();
void waza_kouka_counter();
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
void riti_bgm_chk();

// The match driver's answer copies, client to server.
void act_sta_end(mjbtlteam* team, uint32_t answer);
void act_sta_draw(uint32_t stat);
void chr_to_mng_copy();
void mng_team_set37(mjbtlteam* team);
void mng_team_set38(mjbtlteam* team);
