// The server's technique road: candidate checks at the decision points,
// the technique requests of the server's round state, the payment of a
// pending technique and the reaction techniques that answer an action
// without a decision. Techniques are a two-seat feature: every check and
// reaction answers 0 or none at a four-seat table.
#pragma once
#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

int waza_act_ctx();
int waza_pay();
int algo_make_16(mjbtlteam* team);
int algo_make_24(mjbtlteam* team);
int waza_list_chk(mjbtlteam* team, int phase);
int aite_waza(seki_rec* hand, int phase);
mjbtlteam* mng_aite_team_hand(seki_rec* hand);
void waza_req_team(mjbtlteam* team);
void waza_req_rec_a(const waza_rec* rec);
void waza_req_list_a();
int grd_waza_chk(mjbtlteam* team);
int grd_waza_chk_cur();
waza_rec* hanno_waza_146();
waza_rec* hanno_waza_140();
waza_rec* hanno_waza_naki();
waza_rec* hanno_waza_ron();
waza_rec* hanno_waza_riti();
