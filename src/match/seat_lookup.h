// Lookups of seat objects, team copies, members and technique records by
// their registration ids over the client's seat list, the compact seat list
// of the technique engine, and the two gauge operations of a member.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"

// The teams the technique engine works on, with their seat records: the
// client's copies (chr_list_make) or the server's (the rule wrappers).
struct team_list_rec {
  int32_t num;
  mjbtlteam* team[CHR_MAX];
  seki_rec* hand[CHR_MAX];
};
extern team_list_rec team_list;

mjgamechr* chr_of_hand(const seki_rec* hand);
seki_rec* hand_of_team(const mjbtlteam* team);
mjgamechr* chr_of_team(const mjbtlteam* team);
mjbtlteam* team_of_member(const btl_member* member);
mjgamechr* chr_of_member(const btl_member* member);
btl_member* member_of_waza(const waza_rec* rec);
// The records named by technique request A and by the after-discard
// reference of the current round state; null when the flag is clear.
waza_rec* waza_ref_get();
waza_rec* waza_ref2_get();
// The other team of a two-seat match; null at four seats.
mjbtlteam* aite_team(const mjbtlteam* team);
mjgamechr* aite_chr(const mjbtlteam* team);
int aite_team_chk(const mjbtlteam* team);
mjgamechr* chr_rnd_other(const mjbtlteam* team);
// Index 0..3 in the member's team copy; -1 not found; 0 for null.
int member_no(const btl_member* member);
btl_member* member_get(uint32_t team_id, uint32_t member_id);
btl_member* member_find(uint32_t member_id);
// The member's technique with that instance id: its list, then its two
// spare records; null when it has none.
waza_rec* member_waza_find(btl_member* member, uint32_t inst_id);
int win_stop_chk(const mjgamechr* chr);
void chr_list_make();

// 500 gauge points make one CLV.
inline constexpr uint32_t CLV_GAUGE = 500;
void clv_fix(btl_member* member);
void clv_charge(btl_member* member, int n);
