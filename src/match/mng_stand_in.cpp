// Stand-in: the server's rule wrappers and lookups of its copies that the
// technique effects call; goes when the wrappers land.
#include "match/mng_stand_in.h"

#include "match/seat_lookup.h"
#include "techniques/waza_chk.h"
#include "match/ser_mng.h"

namespace {

// Gives 0 without a state block, so loops bounded by it never reach the null `ser_tbl`. The
// unsigned count is compared before the cast, so a count of 9 gives 4 and stays inside the team
// array.
int team_count() {
  if (!ser_tbl) return 0;
  return ser_tbl->team_num < uint32_t(TEAM_MAX) ? int(ser_tbl->team_num) : TEAM_MAX;
}

mjbtlteam* team_by_id(uint32_t team_id) {
  for (int i = 0; i < team_count(); ++i)
    if (ser_tbl->team[i].team_id == team_id) return &ser_tbl->team[i];
  return nullptr;
}

btl_member* member_by_ids(uint32_t team_id, uint32_t member_id) {
  // An unknown team id gives null here, which `team_member_num` turns into zero passes, so the
  // result is null as well.
  mjbtlteam* t = team_by_id(team_id);
  for (int k = 0; k < team_member_num(t); ++k)
    if (t->member[k].member_id == member_id) return &t->member[k];
  return nullptr;
}

}  // namespace

void mng_ctx_set() {
  // Places past the team count stay null: with two teams, the third and fourth team and seat
  // record are passed as null.
  mjbtlteam* t[TEAM_MAX] = {};
  seki_rec* s[TEAM_MAX] = {};
  for (int i = 0; i < team_count(); ++i) {
    t[i] = &ser_tbl->team[i];
    s[i] = mng_hand_of_team(t[i]);
  }
  waza_team_entry(t[0], t[1], t[2], t[3], s[0], s[1], s[2], s[3]);
}

waza_rec* mng_waza_get(const waza_rec* rec) {
  // Instance id 0 is refused up front, since the search compares ids alone and would match a
  // record whose id is 0.
  if (!rec || !rec->inst_id) return nullptr;
  return member_waza_find(member_by_ids(rec->team_id, rec->member_id), rec->inst_id);
}

btl_member* mng_member_of_waza(const waza_rec* rec) {
  if (!rec || !rec->inst_id) return nullptr;
  btl_member* m = member_by_ids(rec->team_id, rec->member_id);
  return member_waza_find(m, rec->inst_id) ? m : nullptr;
}

mjbtlteam* mng_team_of_member(const btl_member* member) {
  // Both ids must be found among the server's teams. The answer is the server's team even when the
  // member passed in belongs to another copy.
  return member && member_by_ids(member->team_id, member->member_id) ? team_by_id(member->team_id) : nullptr;
}

seki_rec* mng_hand_of_team(const mjbtlteam* team) {
  if (!ser_tbl || !team || team->seat < 0 || team->seat >= SEKI_MAX) return nullptr;
  return &ser_tbl->sys.seki[team->seat];
}

mjbtlteam* mng_aite_team(const mjbtlteam* team) {
  if (!team) return nullptr;
  for (int i = 0; i < team_count(); ++i)
    if (ser_tbl->team[i].team_id != team->team_id) return &ser_tbl->team[i];
  return nullptr;
}

seki_rec* mng_hand_agari() {
  if (!ser_tbl || ser_tbl->sys.winner < 0 || ser_tbl->sys.winner >= SEKI_MAX) return nullptr;
  // The winner number is translated through `seat_map` before it picks a seat record; the mask
  // keeps the mapped index within 0..3.
  return &ser_tbl->sys.seki[ser_tbl->sys.seat_map[ser_tbl->sys.winner] & 3];
}

mjbtlteam* mng_team_agari() {
  const seki_rec* w = mng_hand_agari();
  // Testing the record in the loop condition makes a round without a winner fall through to null.
  for (int i = 0; w && i < team_count(); ++i)
    if (int32_t(ser_tbl->team[i].player_id) == w->player_id) return &ser_tbl->team[i];
  return nullptr;
}

void mng_rule_flag_set() {
  if (ser_tbl) ser_tbl->sys.dora_off = 1;
}
