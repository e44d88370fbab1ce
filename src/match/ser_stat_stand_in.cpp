// Stand-ins: see ser_stat_stand_in.h.
#include "match/ser_stat_stand_in.h"


// Stand-in: no technique is listed, and the technique road pays and applies
// nothing and finds no reaction, guard or counter.
int waza_list_chk(mjbtlteam*, int) { return 0; }
void waza_act_ctx() {}
void waza_pay() {}
mjbtlteam* aite_waza(mjbtlteam*, int) { return nullptr; }
void waza_req_list_a(mjbtlteam*) {}
void waza_req_team(mjbtlteam*) {}
void waza_req_rec_a(mjbtlteam*) {}
int grd_waza_chk_cur() { return 0; }
int hanno_waza_146(mjbtlteam*) { return 0; }
int hanno_waza_140(mjbtlteam*) { return 0; }
int hanno_waza_naki(mjbtlteam*) { return 0; }
int hanno_waza_ron(mjbtlteam*) { return 0; }
int hanno_waza_riti(mjbtlteam*) { return 0; }
mjbtlteam* algo_make_16() { return nullptr; }
mjbtlteam* algo_make_24() { return nullptr; }
