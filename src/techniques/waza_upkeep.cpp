/*
 * Carries a team's technique state from hand to hand and from turn to turn. At a new hand
 * team_reset clears the technique blocks and words, lets team_kouka_reset end the statuses that do
 * not outlast a hand, and has act_jk work from the fresh values. Each turn waza_turn_upkeep lowers
 * the counters first and then has kouka_flag_set rebuild the seat's bans from the remaining slots,
 * so the bans are a derived copy and the slots are the source. sute_waza_chk stands apart: it
 * consumes the activation state left by a discard and publishes the technique's ids in the shared
 * match table.
 */
#include "techniques/waza_upkeep.h"

#include <cstring>
#include <initializer_list>

#include "base/log.h"
#include "match/ser_rule.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"
#include "rules/agari.h"
#include "techniques/jk_rate.h"
#include "match/sute_chg.h"
#include "rules/tehai_waza.h"

namespace {

// The stored count is capped at the array size, so loops over the techniques stay inside the list.
int member_waza_num(const btl_member& m) {
  return m.waza_num < uint32_t(MEMBER_WAZA_MAX) ? int(m.waza_num) : MEMBER_WAZA_MAX;
}

// Step 1 of the per-hand reset: the technique blocks and call words.
void reset_blocks(team_waza_blk& w) {
  w.shape_share[SHAPE_K] = 34;
  w.shape_share[SHAPE_J] = 66;
  for (uint32_t& v : w.naki_word) v = 0;
  w.use2_flag = 0;
  std::memset(&w.use, 0, sizeof w.use);
  std::memset(&w.use2, 0, sizeof w.use2);
  std::memset(&w.mes, 0, sizeof w.mes);
}

// Steps 3 and 4: caps, bonuses and every per-hand word.
void reset_words(team_waza_blk& w) {
  for (int32_t& v : w.shape_cap) v = 100;
  for (int32_t& v : w.jk_cap) v = 100;
  for (int32_t& v : w.jk_bonus) v = 0;
  w.sel_mode = 0;
  w.str_riti = w.str_kouka = 0;
  w.dora_open = 0;
  w.free_sel = w.free_sel2 = 0;
  w.tumo_keep = 0;
  for (uint32_t& v : w.tumo_req) v = 0;
  w.tumo_keep_hai = 0;
  w.waza_hai = 0;
  w.trap_on = w.trap_hai = w.rsv_trap = 0;
  w.pick_max = w.sel_num = 0;
  w.bad_tumo_req = 0;
  w.serifu_st[0] = w.serifu_st[1] = 0;
  w.nullified = 0;
  w.syo_waza = 0;
  w.rsv_syo[0] = w.rsv_syo[1] = 0;
  w.cpu_wait_team = 0;
  w.act_state = 0;
  w.turn_use = 0;
  w.str_tumi = 100;
}

// From KOUKA_HAND up a value ends with the hand in whichever slot it sits. Three slots also lose
// smaller values, as long as these are below KOUKA_HOLD; other slots carry theirs into the next
// hand.
bool slot_ends_with_hand(int i, uint32_t v) {
  if (v >= KOUKA_HAND) return true;
  return v < KOUKA_HOLD && (i == KSLOT_HAIPAI_SKIP || i == KSLOT_NAKI_FORCE || i == KSLOT_AITE_SUTE);
}

void member_hand_reset(btl_member& m) {
  if (m.item_flag[ITEM_SP_HAND]) {
    // The gain stops at sp_max: 950 of 1000 becomes 1000, not 1050.
    const uint32_t sp = m.sp + 100;
    m.sp = sp < m.sp_max ? sp : m.sp_max;
  }
  for (int j = 0; j < member_waza_num(m); ++j)
    if (m.waza[j].pending >= KOUKA_HAND) m.waza[j].pending = 0;
}

void down1(uint32_t& v) {
  if (v) --v;
}

// Only values from 1 to KOUKA_TURN_MAX are turn counts. Larger ones are markers and stay untouched
// until something else clears them.
void turn_down(uint32_t& v) {
  if (v >= 1 && v <= KOUKA_TURN_MAX) --v;
}

// The member's share of the per-turn upkeep: dora charge bonus, gauge, CLV
// and the pending counters of its techniques.
void member_turn(btl_member& m, const seki_rec* seat) {
  uint32_t& bonus = m.work[MEMBER_WORK_DORA_BONUS];
  // Cleared every turn, so a bonus from an earlier turn is not counted again. With the item worn,
  // three dora add 30 to the charge.
  bonus = 0;
  if (seat && rk3() && !rk3()->dora_off && m.item_flag[ITEM_DORA_CHARGE]) bonus = 10u * uint32_t(dora_cnt_get(seat, 0));
  // The sums are made in 64 bits so that a large charge meets the cap instead of wrapping round to
  // a small gauge.
  const uint64_t hi = uint64_t(m.clv_max) * CLV_GAUGE;
  const uint64_t g = uint64_t(m.gauge) + m.member_val[PARA_CHARGE] + bonus;
  m.gauge = uint32_t(g < hi ? g : hi);
  const uint32_t clv = m.gauge / CLV_GAUGE;
  m.clv = clv < m.clv_max ? clv : m.clv_max;
  for (int j = 0; j < member_waza_num(m); ++j) turn_down(m.waza[j].pending);
}

}  // namespace

void team_reset(mjbtlteam* team, seki_rec* seat) {
  if (!team) return;
  dbg_print("team_reset %s", team->name);
  reset_blocks(team->waza);
  ++team->hands_played;
  reset_words(team->waza);
  team_kouka_reset(team, seat);
  // Runs last, when the shares, caps and bonuses are back at their starting values.
  act_jk(team);
}

void team_kouka_reset(mjbtlteam* team, seki_rec* seat) {
  if (!team) return;
  team_waza_blk& w = team->waza;
  for (int i = 0; i < WAZA_ID_NUM; ++i) {
    w.waza_use[i] = w.cpu_wait[i] = 0;
    // Smaller counts survive the hand and go on falling turn by turn.
    if (w.kouka_cnt[i] >= KOUKA_HAND) w.kouka_cnt[i] = 0;
  }
  for (int i = 0; i < KOUKA_SLOT_NUM; ++i)
    if (slot_ends_with_hand(i, w.kouka_slot[i])) w.kouka_slot[i] = 0;
  for (int k = 0; k < team_member_num(team); ++k) member_hand_reset(team->member[k]);
  if (seat) {
    std::memset(seat->bans, 0, sizeof seat->bans);
    // Must follow the clearing of the slots; otherwise a status that ended with the last hand
    // would ban again in the new one.
    kouka_flag_set(team, seat);
  }
}

void waza_turn_upkeep(mjbtlteam* team, seki_rec* seat) {
  if (!team) return;
  team_waza_blk& w = team->waza;
  down1(w.cpu_wait_team);
  for (uint32_t& v : w.cpu_wait) down1(v);
  // Counting down before the flags are rebuilt means that a slot at 1 drops to 0 here and no
  // longer bans anything this turn.
  kouka_cnt_down(team);
  if (seat) std::memset(seat->bans, 0, sizeof seat->bans);
  kouka_flag_set(team, seat);
  for (int k = 0; k < team_member_num(team); ++k) member_turn(team->member[k], seat);
}

int kouka_cnt_down(mjbtlteam* team) {
  if (!team) return 1;
  team_waza_blk& w = team->waza;
  w.turn_use = 0;
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    down1(m.bar[0]);
    down1(m.bar[1]);
    down1(m.poison);
  }
  for (uint32_t& v : w.kouka_cnt) turn_down(v);
  for (int i = 0; i < KOUKA_SLOT_NUM; ++i) {
    uint32_t& v = w.kouka_slot[i];
    // The every-second-draw slot steps up first, so a held value keeps
    // growing and its parity flips every turn.
    if (i == KSLOT_TUMOGIRI2 && v) ++v;
    turn_down(v);
  }
  return 1;
}

void kouka_flag_set(mjbtlteam* team, seki_rec* seat) {
  if (!team || !seat) return;
  const uint32_t* slot = team->waza.kouka_slot;
  uint8_t* ban = seat->bans;
  std::memset(ban, 0, sizeof seat->bans);
  struct map_ent {
    int slot, ban1, ban2;
  };
  // Two slots feed BAN_AGARI. Empty slots are skipped, so an empty second one does not wipe the
  // ban of the first; when both are set, the later entry's value stands.
  static constexpr map_ent kMap[] = {
      {KSLOT_CHI, BAN_CHI, -1},        {KSLOT_PON, BAN_PON, -1},     {KSLOT_KAN, BAN_ANKAN, BAN_MINKAN},
      {KSLOT_RON, BAN_RON, -1},        {KSLOT_TUMO, BAN_TUMO, -1},   {KSLOT_TENHO, BAN_TENHO, -1},
      {KSLOT_DORA, BAN_DORA, -1},      {KSLOT_NAKI, BAN_NAKI, -1},   {KSLOT_YAKUMAN, BAN_YAKUMAN, -1},
      {KSLOT_RITI, BAN_RITI, -1},      {KSLOT_AGARI, BAN_AGARI, -1}, {KSLOT_AGARI2, BAN_AGARI, -1},
  };
  for (const map_ent& e : kMap) {
    if (!slot[e.slot]) continue;
    ban[e.ban1] = uint8_t(slot[e.slot]);
    if (e.ban2 >= 0) ban[e.ban2] = uint8_t(slot[e.slot]);
  }
  // Fills only the bans still at zero: with the chi slot at 2 and this one at 5, chi keeps 2 and a
  // pon without its own ban gets 5.
  if (const uint32_t v = slot[KSLOT_BLIND])
    for (int b : {BAN_CHI, BAN_PON, BAN_ANKAN, BAN_MINKAN, BAN_RON, BAN_DORA})
      if (!ban[b]) ban[b] = uint8_t(v);
}

// Expects the technique in use to be stored in the team's block already, since the ids are read
// from there. waza_ref2 is cleared on every call that has a table and a team, so a result of 0
// leaves no old ids behind.
int sute_waza_chk(mjbtlteam* team, seki_rec* seat) {
  if (!ser_tbl || !team) return 0;
  int32_t* ref = ser_tbl->sys.waza_ref2;
  std::memset(ref, 0, sizeof ser_tbl->sys.waza_ref2);
  mng_ctx_set();
  team_waza_blk& w = team->waza;
  const uint32_t st = w.act_state;
  // Reset before the test, so one activation is reported once even if this is called again.
  w.act_state = 0;
  if (st != ACT_SUTE && st != ACT_SUTE_RITI) return 0;
  // Riichi discards are left out of this change.
  if (st == ACT_SUTE && w.use.rec.code == KOUKA_CODE_SUTE_CHG && seat) sute_chg(seat, team);
  ref[0] = 2;
  ref[1] = int32_t(w.use.rec.team_id);
  ref[2] = int32_t(w.use.rec.member_id);
  ref[3] = int32_t(w.use.rec.inst_id);
  w.work.disp_word = 0;
  std::memset(&ser_tbl->waza_pend, 0, sizeof ser_tbl->waza_pend);
  return st == ACT_SUTE ? 1 : 2;
}

waza_rec* waza_rec_get(mjbtlteam* team, uint32_t inst_id) {
  for (int k = 0; k < team_member_num(team); ++k)
    if (waza_rec* r = member_waza_find(&team->member[k], inst_id)) return r;
  return nullptr;
}

// Any non-zero answer means halved: the counter gives exactly 1, the slot its raw remaining value.
uint32_t ten_hanbun_chk(const mjbtlteam* team) {
  if (!team) return 0;
  return team->waza.kouka_cnt[WAZA_TEN_HALVE] > 0 ? 1 : team->waza.kouka_slot[KSLOT_DEF_HALVE];
}

int member_bar_chk(const btl_member* member) { return member && (member->bar[0] || member->bar[1]) ? 1 : 0; }
