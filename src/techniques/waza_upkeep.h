// Upkeep of the team technique state: the per-hand reset, the per-turn
// count-down, the copy of the status slots into the seat's ban flags (the
// only road by which a technique ban reaches the mahjong rules), the
// after-discard activation check, the worn-item effects during play and a
// few small queries. Everything runs on the match server's copies, with its
// round state current.
#pragma once
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

// Activation states the discard handler leaves for sute_waza_chk.
inline constexpr uint32_t ACT_SUTE = 5;       // activate with a plain discard
inline constexpr uint32_t ACT_SUTE_RITI = 6;  // activate with a riichi discard

inline constexpr int KOUKA_CODE_SUTE_CHG = 88;  // the discard is changed before it is made
inline constexpr int ITEM_CHARGE_AMOUNT = 500;  // charge of the charging items, in percent of the power

void team_reset(mjbtlteam* team, seki_rec* seat);
// Seat may be null: then the ban flags are left alone.
void team_kouka_reset(mjbtlteam* team, seki_rec* seat);
void waza_turn_upkeep(mjbtlteam* team, seki_rec* seat);
int kouka_cnt_down(mjbtlteam* team);
void kouka_flag_set(mjbtlteam* team, seki_rec* seat);
// 1 activated with a plain discard, 2 with a riichi discard, else 0.
int sute_waza_chk(mjbtlteam* team, seki_rec* seat);

void dora_charge(mjbtlteam* team, pai sute);
void sp_recover(mjbtlteam* team);
void naki_charge(mjbtlteam* team);
void kan_tumi_item(mjbtlteam* team, seki_rec* seat);

// The team's record with that instance id (member lists, then each member's
// two spare records), or null.
waza_rec* waza_rec_get(mjbtlteam* team, uint32_t inst_id);
uint32_t ten_hanbun_chk(const mjbtlteam* team);
int member_bar_chk(const btl_member* member);

// Defensive point statuses of kouka_slot, read when the opponent wins.
enum kouka_def_slot : int {
  KSLOT_DEF_HALF = 31,       // halves a payment below yakuman
  KSLOT_DEF_HALF_YM = 32,    // halves a yakuman payment
  KSLOT_DEF_HALVE = 33,      // halves any payment
  KSLOT_DEF_ZERO = 34,       // cancels a payment below yakuman
  KSLOT_DEF_ZERO_YM = 35,    // cancels a yakuman payment
  KSLOT_DEF_NONE = 36,       // the base amount moves from nobody
  KSLOT_DEF_SINGLE_YM = 37,  // a multiple yakuman pays as a single one
  KSLOT_DEF_ZERO_LOW = 38,   // cancels a payment without a limit or of mangan
};
