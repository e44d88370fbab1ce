// The server's rule wrappers. The rules and the technique operations work on
// the current round state of the context stack and on the teams registered
// with the technique lookups; the server keeps copies of its own, so every
// call of the round state machine goes through a wrapper that makes the
// server's copies current, does the work and restores what was current.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

// Registers the server's teams and their seat records with the technique lookups.
void mng_ctx_set();

// Rule operations on the server's round state.
void mng_jk_all();
void mng_kubari();
void mng_tumo();
void mng_turn_upkeep();
int mng_sute();  // 0, or 1 / 2 when a technique answered a plain / riichi discard
void mng_turn_next();
int mng_hai_left();
void mng_kyoku_init();
int mng_turn_end_chk();
int mng_ten_end_chk();
void mng_ryu();
void mng_ryu_end();
int mng_naki_chk();
int mng_chankan_chk();
void mng_naki_next_set(uint32_t stat);
int mng_naki_next();
void mng_naki_set();
void mng_rinshan();
void mng_ron_set();
void mng_chankan_set();
void mng_tumo_set();
void mng_kyoku_next();
void mng_tehai_sort_all();
void mng_riti_clear();
void mng_rule_flag_set();
void mng_dora_next();
void mng_turn_cnt_clear();
int mng_ctx_touch();
void mng_ctx_touch2();
void mng_ctx_nop();
void mng_ura_luck(int pos);

// Team states: every team idle, then the stat for one team.
void mng_pks_all(uint32_t pks);
void mng_sta_single(uint32_t stat);
void mng_sta_agari(uint32_t stat);
void mng_waza(uint32_t stat);
void mng_rev_waza(uint32_t stat);

// Lookups of the server's copies; null or 0 when none.
mjbtlteam* mng_team_of_id(uint32_t team_id);
mjbtlteam* mng_team_of_player(int32_t player_id);
mjbtlteam* mng_waza_team();
mjbtlteam* mng_rev_team();
mjbtlteam* mng_sute_team();
btl_member* mng_member_of_waza(const waza_rec* rec);
waza_rec* mng_waza_get(const waza_rec* rec);
mjbtlteam* mng_team_of_member(const btl_member* member);
int mng_turn_waza_code();
seki_rec* mng_hand_of_team(const mjbtlteam* team);
mjbtlteam* mng_aite_team(const mjbtlteam* team);
seki_rec* mng_hand_turn();
seki_rec* mng_hand_naki();
seki_rec* mng_hand_agari();
mjbtlteam* mng_team_turn();
mjbtlteam* mng_team_naki();
mjbtlteam* mng_team_agari();
int mng_kind_phase_chk(int s, int f);
uint32_t mng_waza_exist_chk(int s);

void abi_sys_set(mjbtlteam* team);
void ser_kyoku_first(int a, int b);
// The deal-time technique list of situation s (3, 4, 5 or 18); at 4 and 18
// a team without a technique in use is listed when it has a candidate at
// the situation's decision point (16 or 24), as mng_waza_exist_chk finds it.
int haipai_team(int s);
