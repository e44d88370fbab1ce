// Technique usability: the quick state test and the full test of a technique
// record against its team and the round, the owner, SP, gauge and bar-counter
// operations the effects use, and the lookups of techniques and members by
// id over a team or over every registered team.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

// Answers of waza_use_state.
enum waza_use_st : int {
  WAZA_SHORT = 0,   // SP, CLV or gauge below its requirement copy
  WAZA_USABLE = 1,
  WAZA_BARRED = 2,  // the owner cannot use it
  WAZA_NOT_NOW = 3,
};

// Indexes of waza_rec::req, written by every waza_use_chk.
enum waza_req_no : int { REQ_CLV, REQ_SP, REQ_RSV, REQ_GAUGE };

// Technique, item and counter numbers the usability rules read.
inline constexpr int ITEM_VIEW = 34;
inline constexpr int WAZA_VIEW_A = 2;
inline constexpr int WAZA_VIEW_B = 69;
inline constexpr int WAZA_GRD_A = 174;      // guard opened by counter 172
inline constexpr int WAZA_GRD_A_CNT = 172;
inline constexpr int WAZA_GRD_B = 179;      // guard opened by counter 176
inline constexpr int WAZA_GRD_B_CNT = 176;
inline constexpr int KSLOT_TURN_SKIP = 17;  // technique use skipped this turn
inline constexpr int KSLOT_SEAL2 = 39;
inline constexpr int KSLOT_VIEW_MODE = 30;

int waza_use_state(waza_rec* rec, mjbtlteam* team);
// hand is the user's seat record; the opponent's team and seat record may be
// null (four seats, or not looked up).
int waza_use_chk(waza_rec* rec, mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand);
int last_tumo_chk(seki_rec* hand);
// For the selection windows: 0 not offered, 1 usable, 2 offered but not now.
int selwin_waza_chk(int phase, waza_rec* rec);
int selwin_waza_use_chk(waza_rec* rec);
int team_stop_chk(const mjbtlteam* team);

// Member and team resources; a positive pct takes that share away, a
// negative one adds it.
void member_sp_pct(btl_member* member, int pct);
void member_gauge_pct(btl_member* member, int pct);
void team_sp_add(mjbtlteam* team, int n);
void team_sp_pct(mjbtlteam* team, int pct);
void team_gauge_pct(mjbtlteam* team, int pct);
void team_stop_set(mjbtlteam* team, uint32_t n);

// Lookups; null when nothing matches.
btl_member* waza_mem_get(const waza_rec* rec, mjbtlteam* team);
btl_member* waza_mem_get_t(mjbtlteam* team, const waza_rec* rec);
btl_member* waza_mem_get_all(const waza_rec* rec);
btl_member* mem_id_find(uint32_t member_id);
waza_rec* team_waza_find(mjbtlteam* team, int id);
waza_rec* team_waza_have(mjbtlteam* team, int id);
waza_rec* last_tumo_waza_find(mjbtlteam* team, seki_rec* hand, mjbtlteam* aite, seki_rec* aite_hand);
waza_rec* waza_143_find(mjbtlteam* team);
btl_member* team_item_find(mjbtlteam* team, int item);
waza_rec* cnt_waza_pick(mjbtlteam* team);
// Registers the teams (and their seat records) the lookups search.
void waza_team_entry(mjbtlteam* t0, mjbtlteam* t1, mjbtlteam* t2, mjbtlteam* t3, seki_rec* s0, seki_rec* s1,
                     seki_rec* s2, seki_rec* s3);

// 100 or 200 while the team may see the other hands, else status slot 30.
uint32_t team_view_mode(const mjbtlteam* team);
int32_t team_kouka_max(const mjbtlteam* team);
int waza_rate_halve(int mode, int a, int b);
