/*
 * Moves the match on by one step per call of ser_stat_main, driven by a stat number held in
 * ser_tbl. A step first runs the work for the stat's range, which may write a new stat. It then
 * uses the stat read at entry to find a decision or display row, and polls the slots for the
 * answer that lets that row move on. Stats without a row move by their work alone. Teams and slots
 * are linked through pks, phase, act_res and draw_done, so the clearing calls between stats matter
 * as much as the stat written.
 */
#include "match/ser_stat.h"

#include <cstring>

#include "base/log.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "match/match_drv.h"
#include "match/ser_waza.h"
#include "rules/yamamake.h"
#include "techniques/kouka_set.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_upkeep.h"
#include "match/ser_waza.h"
#include "rules/game_rand.h"
#include "rules/hai_query.h"
#include "rules/naki.h"
#include "rules/yama.h"

namespace {

// A stat s and the stat n entered when the answer for s arrives. With n 0 the answer moves nothing
// in decision_done; at 35, for example, stat_start waits on the teams' pks instead.
struct dec_row {
  uint32_t s, n;
};
// Decision stats with the stat each moves to when confirmed (0: its work moves on).
constexpr dec_row dec_tbl[] = {{35, 0},    {37, 0},    {67, 68},   {99, 100},  {115, 116}, {118, 119},
                               {129, 130}, {140, 151}, {165, 175}, {191, 201}, {221, 231}, {240, 241},
                               {255, 257}, {262, 272}, {286, 296}, {310, 320}, {337, 347}, {359, 369}};
// Stats a slot may answer with in place of confirming the one asked. No decision stat is listed
// here, so one act_res cannot be both a confirmation and a branch. At 140, an answer of 140
// discards (151) and an answer of 187 goes to the closed kan.
constexpr uint32_t branch_tbl[] = {69,  85,  101, 141, 145, 162, 166, 187, 192, 217, 222,
                                   244, 259, 263, 283, 287, 307, 311, 334, 338, 356, 360};

// A stat s on display and the stat n entered once a slot reports s as drawn. With n 0 the stat
// stays where it is, which is how 401 and 402 come to rest.
struct disp_row {
  uint32_t s, n;
};
// Keep s unique here and absent from dec_tbl: the search returns the first match and decisions are
// looked up first. Several rows may share a next stat, as 116 and 131 both lead to 139.
constexpr disp_row disp_tbl[] = {
    {26, 35},   {44, 46},   {50, 51},   {120, 121}, {142, 143}, {52, 53},   {72, 73},   {88, 89},
    {104, 105}, {122, 123}, {144, 145}, {155, 156}, {160, 161}, {178, 179}, {204, 205}, {234, 235},
    {275, 276}, {70, 71},   {86, 87},   {102, 103}, {158, 159}, {167, 168}, {193, 194}, {223, 224},
    {264, 265}, {288, 289}, {312, 313}, {339, 340}, {361, 362}, {62, 63},   {116, 139}, {131, 139},
    {151, 250}, {153, 154}, {163, 164}, {185, 186}, {176, 177}, {202, 203}, {232, 233}, {273, 274},
    {297, 298}, {321, 322}, {348, 349}, {370, 371}, {299, 300}, {323, 324}, {350, 351}, {372, 373},
    {188, 189}, {218, 219}, {189, 190}, {215, 216}, {248, 249}, {330, 331}, {219, 220}, {281, 282},
    {305, 306}, {329, 330}, {245, 246}, {335, 336}, {260, 261}, {284, 285}, {308, 309}, {279, 280},
    {303, 304}, {327, 328}, {354, 355}, {357, 358}, {376, 377}, {380, 381}, {383, 384}, {386, 387},
    {399, 400}, {389, 394}, {401, 0},   {402, 0}};

// Next stats whose after-display work is the common end alone.
constexpr uint32_t common_end_tbl[] = {51,  53,  71,  73,  87,  89,  103, 105, 121, 123, 143, 145, 168, 175, 179,
                                       190, 194, 201, 220, 224, 231, 246, 252, 261, 265, 272, 276, 285, 289, 296,
                                       300, 309, 313, 320, 324, 336, 340, 347, 351, 358, 362, 369, 381, 384, 387,
                                       216, 249, 282, 306, 331};

// Trace text for a stat. Different stats may share a text, so the number printed after it is what
// tells 44 from 46.
struct label_row {
  uint32_t s;
  const char* label;
};
// The words the server's trace line of a stat begins with.
constexpr label_row label_tbl[] = {{35, "haipai_sel"},
                                   {37, "haipai_wait"},
                                   {44, "koyku_st"},
                                   {46, "koyku_st"},
                                   {49, "hai st_waza_st"},
                                   {62, "kubari_st"},
                                   {63, "kubari_st"},
                                   {114, "tumo_1st_init"},
                                   {115, "tumo_1st_act"},
                                   {116, "tumo_1st_draw"},
                                   {117, "tw_in"},
                                   {118, "tw_act"},
                                   {130, "tumo_init"},
                                   {131, "tumo_draw"},
                                   {139, "selinit"},
                                   {140, "selloop"},
                                   {151, "sute_draw"},
                                   {162, "riti_set"},
                                   {163, "riti_draw"},
                                   {164, "riti_chk"},
                                   {165, "riti_waza_s"},
                                   {180, "riti_retry"},
                                   {181, "riti_ok_end"},
                                   {185, "riti_draw2"},
                                   {186, "riti_end"},
                                   {187, "ankan_init"},
                                   {188, "ankan_call_draaw"},
                                   {189, "ankan_pai_draw"},
                                   {190, "ankan_chk"},
                                   {191, "ankan_waza_s"},
                                   {193, "ankan_waza_d"},
                                   {205, "ankan_waza_ed"},
                                   {206, "ankan_retry"},
                                   {207, "ankan_ok_end"},
                                   {215, "ankan_yama"},
                                   {216, "ankan_end"},
                                   {217, "kakan_init"},
                                   {218, "kakan_call_draaw"},
                                   {219, "kakan_pai_draw"},
                                   {248, "kakan_yama"},
                                   {249, "kakan_end"},
                                   {250, "end_dead_init"},
                                   {252, "end_deda_end"},
                                   {253, "naki_init"},
                                   {254, "naki_chk"},
                                   {255, "naki_sel"},
                                   {256, "naki_next"},
                                   {257, "naki_next"},
                                   {258, "naki_all_end"},
                                   {259, "tii_init"},
                                   {260, "tii_draw_c"},
                                   {261, "tii_chk"},
                                   {262, "tii_waza_s"},
                                   {277, "tii_retry"},
                                   {278, "tii_ok_end"},
                                   {281, "tii_dp"},
                                   {282, "tii_end"},
                                   {283, "pon_init"},
                                   {284, "pon_draw_c"},
                                   {285, "pon_chk"},
                                   {286, "pon_waza_s"},
                                   {301, "pon_retry"},
                                   {302, "pon_ok_end"},
                                   {305, "pon_dp"},
                                   {306, "pon_end"},
                                   {307, "minkan_init"},
                                   {308, "minkan_draw_c"},
                                   {309, "minkan_chk"},
                                   {310, "minkan_waza_s"},
                                   {325, "minkan_retry"},
                                   {326, "minkan_ok_end"},
                                   {329, "minkan_dp"},
                                   {330, "minkan_dyama"},
                                   {331, "minkan_end"},
                                   {334, "ron_init"},
                                   {335, "ron_draw_c"},
                                   {336, "ron_chk"},
                                   {337, "ron_waza_s"},
                                   {352, "ron_retry"},
                                   {353, "ron_ok_end"},
                                   {356, "tumo_init"},
                                   {357, "tumo_draw_c"},
                                   {358, "tumo_chk"},
                                   {359, "tumo_waza_s"},
                                   {361, "tumo_waza_d"},
                                   {373, "tumo_waza_ed"},
                                   {374, "tumo_retry"},
                                   {375, "tumo_ok_end"},
                                   {378, "agari_init"},
                                   {379, "agari_chk"},
                                   {383, "agari_ten_"},
                                   {385, "agari_next"},
                                   {386, "agari_exit"},
                                   {387, "agari_end"},
                                   {388, "ryu_init"},
                                   {389, "ryu_draw"},
                                   {394, "ryu_end"},
                                   {401, "ten_end"},
                                   {402, "turn_end"}};

// Linear search that returns the first match, or null when s has no row. The array is taken by
// reference so its length N comes from the type, and the result points into the table itself.
template <class T, size_t N>
const T* row_of(const T (&tbl)[N], uint32_t s) {
  for (const T& r : tbl)
    if (r.s == s) return &r;
  return nullptr;
}

template <size_t N>
bool listed(const uint32_t (&tbl)[N], uint32_t s) {
  for (uint32_t v : tbl)
    if (v == s) return true;
  return false;
}

// Returns a reference, so it serves for both reading and writing. ser_tbl must not be null, which
// ser_stat_main checks before any work runs.
uint32_t& stat() { return ser_tbl->stat; }
// Clamped to TEAM_MAX so that a larger team_num cannot carry the loops past the team array.
uint32_t team_cnt() { return ser_tbl->team_num < TEAM_MAX ? ser_tbl->team_num : TEAM_MAX; }

// False when there are no teams: otherwise an empty table would pass the waits at 35, 44 and 62 at
// once.
bool all_pks(uint32_t pks) {
  if (team_cnt() == 0) return false;
  for (uint32_t k = 0; k < team_cnt(); ++k)
    if (ser_tbl->team[k].pks != pks) return false;
  return true;
}

// The asked slot: the first registered one, the own seat's client.
ser_slot* asked_slot() {
  for (ser_slot& s : ser->slot)
    if (s.in_use && s.entry) return &s;
  return nullptr;
}

// The slot of the one team that is not idle.
ser_slot* acting_slot() {
  // Null when all teams are idle and also when two or more are busy, because then no single team's
  // answer can stand for the stat.
  const mjbtlteam* one = nullptr;
  for (uint32_t k = 0; k < team_cnt(); ++k) {
    if (ser_tbl->team[k].pks == PKS_IDLE) continue;
    if (one) return nullptr;
    one = &ser_tbl->team[k];
  }
  return one ? slot_find(one->player_id) : nullptr;
}

void clear() {
  slot_phase_clr();
  slot_res_clr();
}

// decision passes draw 0 and display passes act 0, so the record names one awaited stat at a time.
// Without a record nothing is written.
void kari_set(uint32_t mode, uint32_t draw, uint32_t act) {
  if (!kari_mas_rec) return;
  kari_mas_rec->mode = mode;
  kari_mas_rec->draw_stat = draw;
  kari_mas_rec->act_stat = act;
}

// Writes the number and nothing else. The work of n runs on the next step, since stat_work has
// already picked its case for this one.
void go(uint32_t n) { stat() = n; }
// A nonzero jump_stat wins over n and is not used up here. It stays in force until it is zeroed,
// as 26 and 396 do.
void jump(uint32_t n) { stat() = ser_tbl->jump_stat ? ser_tbl->jump_stat : n; }

// The two calls after abi_sys_set take no team, so the team has to be set before them.
void pay(mjbtlteam* t) {
  abi_sys_set(t);
  waza_act_ctx();
  waza_pay();
}

// A reaction technique of the other team of the seat's team: Y when offered, else X.
void offer(int s, mjbtlteam* team, uint32_t y, uint32_t x) {
  // The stat for "nothing offered" is written first, so the early return below already leaves the
  // right one. For offer(23, t, 165, 175) that is 175, and 165 replaces it only when the other
  // team has a technique to offer.
  go(x);
  mjbtlteam* other = team ? mng_aite_team(team) : nullptr;
  if (!other || !aite_waza(mng_hand_of_team(team), s)) return;
  waza_req_list_a();
  go(y);
  mng_waza(y);
}

using hanno_fn = waza_rec* (*)();
using pks_fn = void (*)(uint32_t);
// A reaction technique answering the team's action: X when there is none,
// else Y with the reacting record named in request A and applied at once.
// Nobody decides here, so nothing is pending: the counter is given the
// record the reaction road found.
void counter(hanno_fn h, mjbtlteam* team, pks_fn give, uint32_t x, uint32_t y) {
  // Mind the argument order: here the stat for no reaction comes before the one for a reaction,
  // the reverse of offer.
  clear();
  waza_req_team(team);
  // Runs before the stat changes, so it receives the asking stat: 175 on the riichi road, not 176
  // or 181.
  give(stat());
  waza_rec* r = h();
  if (!r) {
    go(x);
    return;
  }
  waza_req_rec_a(r);
  go(y);
  waza_kouka_counter(r);
  mng_rev_waza(y);
}

void guard_then(uint32_t n) {
  clear();
  grd_waza_chk_cur();
  go(n);
}

// The stat is already n when the variant and waza_kouka_set run. The variant comes first, and its
// return value is ignored.
void effect(uint32_t n, int (*variant)() = nullptr) {
  guard_then(n);
  if (variant) variant();
  waza_kouka_set();
}

// The team at the current place in the deal-time list. The place is checked against both the list
// length and the array size, and the stored team number against the team count; failing any check
// gives null, which callers treat as no technique.
mjbtlteam* list_team() {
  int i = ser_tbl->hai_waza_idx;
  if (i < 0 || i >= ser_tbl->hai_waza_num || i >= TEAM_MAX) return nullptr;
  int t = ser_tbl->hai_waza_team[i];
  return t >= 0 && uint32_t(t) < team_cnt() ? &ser_tbl->team[t] : nullptr;
}

// A deal-time technique of the list team: shown on `shown`, missed on `missed`.
void hai_pay(uint32_t shown, uint32_t missed) {
  mjbtlteam* t = list_team();
  abi_sys_set(t);
  go(shown);
  // The null test comes first, so a missing team takes the miss road without its waza being read.
  if (t && waza_use_state(&t->waza.use.rec, t) == 1) {
    waza_act_ctx();
    waza_pay();
  } else {
    // Overwrites the shown stat set above, so a technique that cannot be used skips its display
    // and effect. At 49 that means 53 instead of 50.
    waza_kouka_miss();
    go(missed);
  }
}

// Advances first and compares after. With two entries, index 0 becomes 1 and loops, then becomes 2
// and is done; an empty list is done at once.
void hai_next(uint32_t loop, uint32_t done) {
  clear();
  ++ser_tbl->hai_waza_idx;
  go(ser_tbl->hai_waza_idx >= ser_tbl->hai_waza_num ? done : loop);
}

void hai_request(int (*algo)(mjbtlteam*), uint32_t ask, uint32_t none) {
  mjbtlteam* t = list_team();
  if (!t || !algo(t)) {
    go(none);
    return;
  }
  waza_req_list_a();
  go(ask);
  // Order matters: all teams go idle first, then the asked one is marked. That leaves one busy
  // team, which is what acting_slot needs to find whose answer counts.
  mng_pks_all(PKS_IDLE);
  t->pks = ask;
}

// Moves a random kind, never the next draw's own and never one with every
// copy out, to the draw position.
void tumo_choice() {
  // The push makes the server's own state the one the wall and tile queries work on. A failed push
  // returns without a pop; past this point the pop at the end must be reached.
  if (!rk3_sys_push(&ser_tbl->sys)) return;
  rk3_sys& s = ser_tbl->sys;
  // The result is dropped, but the call still advances the generator. Removing it would shift the
  // numbers that later draws get.
  game_rand();
  const pai next = s.yama[s.yama_ptr % YAMA_CELLS].hai;
  pai chosen = 0;
  // Runs all 35 rounds even after a tile is chosen, drawing a number in each. A call therefore
  // uses 36 numbers whatever the outcome.
  for (int i = 0; i < 35; ++i) {
    int k = int((game_rand() & 0xFFFF) % 35);
    // The remainder is 0 to 34 and kinds start at 1, so 0 is folded onto 1. Kind 1 thus comes up
    // for two remainders, the others for one.
    if (k == 0) k = 1;
    if (chosen || k == pai_kind(next) || hai_out_cnt(k) >= 4) continue;
    // There is no break, so the lowest copy not yet out wins: with copies 0 and 2 free, 2 is taken
    // first and then replaced by 0.
    for (int c = 3; c >= 0; --c)
      if (!yama_hai_out(pai_make(k, c))) chosen = pai_make(k, c);
  }
  // If no round found a usable kind, chosen is still 0 and the wall stays as it was.
  if (chosen) yama_swap(chosen, next);
  rk3_sys_pop();
}

// True only if each team has a slot with exactly this con and ack. No teams, too few entries or an
// empty slot pointer make it false, so the callers keep waiting.
bool every_team_slot(uint32_t con, uint32_t ack) {
  const uint32_t n = team_cnt();
  if (n == 0 || ser_tbl->entry_num < n) return false;
  for (uint32_t k = 0; k < n; ++k) {
    const ser_slot* s = ser_tbl->team_slot[k];
    if (!s || s->con != con || s->ack != ack) return false;
  }
  return true;
}

// Teams without a slot are passed over. A free_type of 0 skips the freeing and changes the
// connection state alone.
void team_slots_set(uint32_t con, uint32_t free_type) {
  for (uint32_t k = 0; k < team_cnt(); ++k) {
    ser_slot* s = ser_tbl->team_slot[k];
    if (!s) continue;
    if (free_type) ser_free_type(&s->addr, free_type);
    slot_sta_set(&s->addr, con);
  }
}

// Entry takes two rounds. When all slots stand at CON_ENTRY with the entry ack they are moved to
// CON_ENTRY_DONE; when all of them then show PKT_ENTRY_END the stat goes to 15. One slow client
// holds back the whole table.
void stat10() {
  ser_tbl->phase = 0;
  if (every_team_slot(CON_ENTRY, PKT_ENTRY_ACK)) team_slots_set(CON_ENTRY_DONE, PKT_ENTRY_ACK);
  if (every_team_slot(CON_ENTRY_DONE, PKT_ENTRY_END)) go(15);
}

// Waits until the full state is acknowledged by all teams, then opens play and enters the first
// hand at 26.
void stat15() {
  if (!every_team_slot(CON_FULL, PKT_FULL)) return;
  team_slots_set(CON_PLAY, 0);
  go(26);
}

void stat_start() {
  switch (stat()) {
    case 10: stat10(); break;
    case 15: stat15(); break;
    // The stat stays at 26 until display sees its answer, so this case, backup included, runs
    // again on each step of that wait.
    case 26:
      ser_tbl->jump_stat = 0;
      ser_hand_backup();
      ser_tbl->tumo_choice = 0;
      ser_tbl->turn_start = 0;
      ser_tbl->phase = 2;
      break;
    case 35:
      ser_tbl->turn_start = 0;
      // SEL2 is tested first, so teams that are already past the first selection go straight to 38
      // without stopping at 37.
      if (all_pks(PKS_SEL2)) {
        go(38);
      } else if (all_pks(PKS_SEL1)) {
        go(37);
        clear();
        mng_to_chr_copy();
      }
      break;
    case 37:
      if (all_pks(PKS_SEL2)) go(38);
      break;
    case 38: go(44); break;
    case 44:
    case 46:
      // The teams reach pks 46 through after_display, when the display of 44 ends. Until then
      // neither stat moves from here.
      if (all_pks(46)) {
        // Searched before mng_jk_all runs, and the result is held until after it. A hit leads
        // through the techniques of list 3 (47 to 60); otherwise 61 deals at once.
        const uint32_t found = mng_waza_exist_chk(3);
        mng_jk_all();
        go(found ? 47 : 61);
      }
      break;
    default: break;
  }
}

// Runs the deal-time techniques around mng_kubari at 61: list 3 before it, lists 4, 5 and 18 after
// it. haipai_team builds a list, a group of stats handles one entry, and hai_next loops back or
// leaves. Lists 4 and 18 ask the player first, while 3 and 5 go straight to payment.
void stat_deal() {
  switch (stat()) {
    case 47: go(48); break;
    case 48: haipai_team(3); go(49); clear(); break;
    case 49: hai_pay(50, 53); break;
    case 51: effect(52); break;
    case 53: go(59); break;
    case 59: hai_next(49, 60); break;
    case 60: go(61); break;
    case 61: clear(); mng_kubari(); go(62); break;
    case 62:
    case 63:
      if (all_pks(63)) {
        mng_tehai_sort_all();
        go(64);
      }
      break;
    // List 4 has priority. When it is taken, 80 tests list 5 again, so both passes run if both
    // have entries.
    case 64: go(mng_waza_exist_chk(4) ? 65 : mng_waza_exist_chk(5) ? 81 : 113); break;
    case 65: haipai_team(4); go(66); break;
    // 67 is a decision: confirming it leads to 68, which passes the technique up, and a branch to
    // 69 pays for it. 98 to 101 work the same way.
    case 66: hai_request(algo_make_16, 67, 79); break;
    case 68: go(79); break;
    case 69: hai_pay(70, 73); break;
    case 71: effect(72); break;
    case 73: go(79); break;
    case 79: hai_next(66, 80); break;
    case 80: go(mng_waza_exist_chk(5) ? 81 : 113); break;
    case 81: haipai_team(5); go(82); clear(); break;
    case 82: clear(); go(85); break;
    case 85: clear(); hai_pay(86, 89); break;
    case 87: effect(88); break;
    case 89: go(95); break;
    case 95: hai_next(82, 96); break;
    case 96: go(mng_waza_exist_chk(18) ? 97 : 113); break;
    // The list admits the teams by the test that found one at 96.
    case 97: haipai_team(18); go(98); break;
    case 98: hai_request(algo_make_24, 99, 111); break;
    case 100: go(111); break;
    case 101: hai_pay(102, 105); break;
    case 103: effect(104); break;
    case 105: go(111); break;
    case 111: hai_next(98, 112); break;
    case 112: go(113); break;
    default: break;
  }
}

// Covers a turn up to the drawn tile. The road through 115 draws in decision_done on entering 116,
// while the road through 117 draws at 130; both displays then lead to 139.
void stat_turn() {
  mjbtlteam* t = mng_team_turn();
  switch (stat()) {
    case 113: go(114); break;
    case 114: ser_tbl->phase = 3; go(115); mng_sta_single(115); break;
    case 115:
    case 116: ser_tbl->phase = 3; break;
    case 117:
      go(118);
      mng_sta_single(118);
      ser_tbl->phase = 3;
      ser_tbl->turn_start = 1;
      break;
    case 119:
      // Default for a turn without a technique. With one, the stat becomes 120 to show it or 122
      // when it cannot be used, and both come back to 123.
      go(123);
      if (mng_turn_waza_code()) {
        // Tested before the payment: the payment counts this turn's use.
        abi_sys_set(t);
        if (waza_use_state(&t->waza.use.rec, t) == WAZA_USABLE) {
          waza_act_ctx();
          waza_pay();
          go(120);
        } else {
          waza_kouka_miss();
          go(122);
        }
      }
      break;
    case 121: effect(122); break;
    case 123: {
      uint32_t n = 130;
      // free_sel stays set and puts the decision 129 before the draw. free_sel2 is good for one
      // such stop and is cleared on use; while free_sel is set it is not touched.
      if (t && t->waza.free_sel) {
        n = 129;
      } else if (t && t->waza.free_sel2) {
        t->waza.free_sel2 = 0;
        n = 129;
      }
      go(n);
      clear();
      mng_sta_single(n);
      break;
    }
    case 130:
      ser_tbl->turn_start = 0;
      // Has to come before mng_tumo, because it swaps the tile that the draw is about to take.
      if (ser_tbl->tumo_choice) tumo_choice();
      mng_tumo();
      mng_turn_upkeep();
      go(131);
      break;
    default: break;
  }
}

// 139 and 140 are the hub of the turn: techniques, refused kans and finished calls return to 139,
// so the player is asked again. A plain discard leaves through 151 to 250.
void stat_discard() {
  mjbtlteam* t = mng_team_turn();
  switch (stat()) {
    case 139:
      if (ser_tbl->jump_stat) {
        go(ser_tbl->jump_stat);
        break;
      }
      ser_tbl->phase = 4;
      ser_tbl->turn_start = 0;
      clear();
      go(140);
      mng_sta_single(140);
      break;
    case 141: pay(t); clear(); go(142); break;
    case 143: effect(144); break;
    case 145: go(139); break;
    case 152: pay(mng_sute_team()); go(153); break;
    // Does the clearing and the effect by hand instead of through effect, so grd_waza_chk_cur is
    // not run on this road. 159 does the same.
    case 154: clear(); go(155); waza_kouka_set(); break;
    case 156: go(250); break;
    case 157:
      // Entered when mng_sute returned 2. With no team to pay, the display and effect are skipped;
      // both ways meet at 163.
      if (mjbtlteam* a = mng_sute_team()) {
        pay(a);
        go(158);
      } else {
        clear();
        go(163);
      }
      break;
    case 159: clear(); go(160); waza_kouka_set(); break;
    case 161: clear(); go(163); break;
    default: break;
  }
}

// After the display of 163, the other team may be offered a technique (165); if it is not used,
// 175 looks for a counter. With a counter the road is 176, 177, 179, without one 181, 185, and
// both end at 186.
void stat_riti() {
  mjbtlteam* t = mng_team_turn();
  switch (stat()) {
    case 162: ser_tbl->phase = 6; break;
    case 163: ser_tbl->phase = 6; riti_bgm_chk(); break;
    case 164: slot_phase_clr(); offer(23, t, 165, 175); break;
    case 166: pay(mng_waza_team()); clear(); go(167); break;
    case 168: effect(178); break;
    case 175: counter(hanno_waza_146, t, mng_sta_single, 181, 176); break;
    case 177: jump(179); break;
    case 179: go(180); break;
    case 180: go(186); break;
    case 181: go(185); break;
    case 186: jump(250); break;
    // A riichi discard answered by the discarding team's technique: paid and
    // applied as after a plain discard (152-156), without its displays.
    case 182: pay(mng_sute_team()); go(183); break;
    case 183: clear(); waza_kouka_set(); go(184); break;
    case 184: go(250); break;
    default: break;
  }
}

// 187 to 216 is the closed kan and 217 to 249 the added one. A technique that takes effect leads
// back to 139 without the replacement draw; otherwise mng_rinshan draws first. The tiles
// themselves are set in after_display on entering 189 or 219.
void stat_kan() {
  mjbtlteam* t = mng_team_turn();
  switch (stat()) {
    case 187: ser_tbl->phase = 10; slot_phase_clr(); go(188); break;
    case 190: slot_phase_clr(); offer(15, t, 191, 201); break;
    case 192: pay(mng_waza_team()); clear(); go(193); break;
    case 194: effect(204, waza_kouka_opp2); break;
    case 201: counter(hanno_waza_140, t, mng_sta_single, 207, 202); break;
    case 203: go(205); break;
    case 205: go(206); break;
    case 206: go(139); break;
    case 207: go(208); break;
    case 208: slot_phase_clr(); mng_rinshan(); go(215); break;
    case 216: go(139); break;
    case 217: go(218); break;
    case 220: slot_phase_clr(); offer(15, t, 221, 231); break;
    case 222: pay(mng_waza_team()); clear(); go(223); break;
    case 224: effect(234, waza_kouka_opp2); break;
    case 231: counter(hanno_waza_140, t, mng_sta_single, 237, 232); break;
    case 233: go(235); break;
    case 235: go(236); break;
    case 236: go(139); break;
    case 237: go(238); break;
    case 238:
      slot_phase_clr();
      ser_tbl->phase = 12;
      // An added kan can be robbed, so the replacement draw waits while mng_chankan_chk finds
      // candidates. They are asked at 240, and 243 draws once none is left.
      if (mng_chankan_chk() > 0) {
        go(239);
      } else {
        mng_rinshan();
        go(248);
      }
      break;
    case 239: mng_naki_next_set(240); go(240); break;
    case 241:
    case 242:
      if (ser_tbl->jump_stat) {
        go(ser_tbl->jump_stat);
      } else {
        // Nonzero means nobody is left to ask. Zero goes back to 239 for the next candidate.
        go(mng_naki_next() ? 243 : 239);
        slot_phase_clr();
      }
      break;
    case 243: mng_rinshan(); go(248); break;
    case 244: slot_phase_clr(); go(245); break;
    case 246: slot_phase_clr(); go(247); break;
    case 247: go(378); mng_chankan_set(); mng_sta_agari(378); break;
    case 249: go(139); break;
    default: break;
  }
}

void stat_after_discard() {
  switch (stat()) {
    case 250: mng_ctx_touch(); go(252); break;
    case 252: go(253); riti_bgm_chk(); break;
    case 253:
      if (ser_tbl->jump_stat) {
        go(ser_tbl->jump_stat);
        break;
      }
      ser_tbl->phase = 7;
      // Written as the default: with no possible call the turn passes at 258, and the check below
      // changes it to 254 if somebody can call.
      go(258);
      if (mng_naki_chk() > 0) {
        slot_phase_clr();
        go(254);
      }
      break;
    case 254: mng_naki_next_set(255); go(255); break;
    case 256:
    case 257:
      // A pending jump comes before turn_start, and both come before the next caller is asked.
      // With turn_start set, the remaining callers are skipped and the stat goes to 117.
      if (ser_tbl->jump_stat) {
        go(ser_tbl->jump_stat);
      } else if (ser_tbl->turn_start) {
        ser_tbl->turn_start = 2;
        go(117);
      } else {
        go(mng_naki_next() ? 258 : 254);
        slot_phase_clr();
      }
      break;
    case 258:
      go(117);
      mng_turn_next();
      // Counted after the turn has moved on. With no tile left, 388 replaces the 117 written above
      // and the hand ends in a draw.
      if (mng_hai_left() < 1) go(388);
      break;
    default: break;
  }
}

// Chi, pon and open kan share one shape: o is 0, 24 or 48 from the chi numbers.
void stat_call() {
  const uint32_t s = stat();
  // Must leave before the offset is taken: 330 less 48 is 282, the case that ends a call, and
  // would go to 139 early. 331 less 48 is 283, which has no case, so it is handled by hand below.
  if (s == 330) return;  // the replacement draw ran on entering it
  if (s == 331) {
    slot_phase_clr();
    jump(139);
    return;
  }
  // Maps the stat onto the chi numbers. At 309 the offset is 48, so case 261 runs and offers 310
  // or 320.
  const uint32_t o = s >= 307 ? 48 : s >= 283 ? 24 : 0;
  mjbtlteam* t = mng_team_naki();
  switch (s - o) {
    case 259: ser_tbl->phase = o == 0 ? 8 : o == 24 ? 9 : 11; slot_phase_clr(); go(260 + o); break;
    case 261:
      slot_phase_clr();
      if (o == 0 && t) {
        mjbtlteam* other = mng_aite_team(t);
        // For chi alone: if the other team holds technique 146 with a count left, the offer is
        // skipped and 272 looks for the counter directly.
        if (other && team_waza_find(other, 146) && other->waza.kouka_cnt[146] > 0) {
          go(272);
          break;
        }
      }
      offer(14, t, 262 + o, 272 + o);
      break;
    case 263: pay(mng_waza_team()); clear(); go(264 + o); break;
    case 265: effect(275 + o, waza_kouka_opp2); break;
    case 272: counter(hanno_waza_naki, t, mng_naki_next_set, 278 + o, 273 + o); break;
    case 274: go(276 + o); break;
    case 276: go(277 + o); break;
    // No offset here: a stopped call of any of the three kinds returns to the same loop at 257,
    // where the next caller may be asked.
    case 277: go(257); break;
    case 278: go(279 + o); break;
    case 280: go(281 + o); mng_naki_set(); slot_phase_clr(); break;
    case 282: slot_phase_clr(); jump(139); break;
    default: break;
  }
}

// 334 to 355 is the win on a discard and 356 to 377 the win on the own draw. If a technique stops
// it, the first returns to 257 for the other callers and the second to 139 for another choice.
void stat_win() {
  mjbtlteam* w = mng_team_agari();
  switch (stat()) {
    case 334: ser_tbl->phase = 13; slot_phase_clr(); go(335); break;
    case 336: slot_phase_clr(); offer(13, w, 337, 347); break;
    case 338: pay(mng_waza_team()); clear(); go(339); break;
    case 340: effect(350, waza_kouka_opp1); break;
    case 347: counter(hanno_waza_ron, w, mng_sta_agari, 353, 348); break;
    case 349: go(351); break;
    case 351: go(352); break;
    case 352: go(257); break;
    case 353: go(354); break;
    // jump comes last so that a pending jump_stat replaces 378 after the win has been recorded.
    case 355: slot_phase_clr(); go(378); mng_ron_set(); mng_sta_agari(378); jump(378); break;
    case 356: slot_phase_clr(); go(357); ser_tbl->phase = 14; break;
    case 358: slot_phase_clr(); offer(22, w, 359, 369); break;
    case 360: pay(mng_waza_team()); clear(); go(361); break;
    case 362: effect(372, waza_kouka_opp3); break;
    // Unlike the other counters of a win, this one is given the team whose turn it is, not the
    // team from mng_team_agari.
    case 369: counter(hanno_waza_riti, mng_team_turn(), mng_sta_single, 375, 370); break;
    case 371: go(373); break;
    case 373: go(374); break;
    case 374: go(139); break;
    case 375: go(376); break;
    case 377: go(378); slot_phase_clr(); break;
    default: break;
  }
}

// Starts again at 26, not 10, so the clients do not go through the entry handshake a second time.
void next_hand() {
  clear();
  mng_pks_all(PKS_IDLE);
  mng_kyoku_init();
  go(26);
}

// A win runs from 378 to 387 and an exhausted wall from 388 to 394. Both meet at 395, which picks
// the end of the match or the next hand.
void stat_end() {
  switch (stat()) {
    case 378: go(379); slot_phase_clr(); ser_tbl->phase = 15; break;
    case 379: go(380); break;
    case 381: slot_phase_clr(); agari_ten_hosei(); go(383); break;
    case 384: go(385); break;
    case 385: slot_phase_clr(); go(386); break;
    case 387: mng_kyoku_next(); mng_riti_clear(); go(395); break;
    case 388: slot_phase_clr(); go(389); mng_sta_single(389); mng_ryu(); break;
    case 394: mng_ryu_end(); go(395); break;
    case 395:
      clear();
      mng_pks_all(PKS_IDLE);
      // Tested before the turn limit, so when both hold the match ends at 401, not 402.
      if (mng_ten_end_chk()) {
        go(401);
      } else if (mng_turn_end_chk()) {
        go(402);
      } else {
        next_hand();
      }
      break;
    case 396:
      if (ser) ser->restore_req = 1;
      // Cleared so that 139, 253 and the other jump points do not follow the same jump again after
      // the hand is restored.
      ser_tbl->jump_stat = 0;
      go(399);
      clear();
      break;
    case 400: next_hand(); break;
    default: break;
  }
}

// The limits must stay in rising order, since each test relies on the ones before it: 186 is
// riichi work, 187 kan work. A stat without a case in its range does nothing here and waits for
// its decision or display.
void stat_work() {
  const uint32_t s = stat();
  if (s < 47) stat_start();
  else if (s < 113) stat_deal();
  else if (s < 139) stat_turn();
  else if (s < 162) stat_discard();
  else if (s < 187) stat_riti();
  else if (s < 250) stat_kan();
  else if (s < 259) stat_after_discard();
  else if (s < 334) stat_call();
  else if (s < 378) stat_win();
  else stat_end();
}

bool answered(const ser_slot* s, uint32_t want) { return s && s->act_res == want; }

// Returns 0 for no slot, no answer or an answer not in branch_tbl, so callers can use the result
// as a flag.
uint32_t branch_of(const ser_slot* s) {
  return s && s->act_res && listed(branch_tbl, s->act_res) ? s->act_res : 0;
}

void branch_take(uint32_t b) {
  go(b);
  if (b == 162) {
    go(163);
    // The riichi tile is discarded here. A result of 0 keeps the 163 written above, 1 goes to the
    // reply of the discarding team at 182, and 2 to 157.
    const int r = mng_sute();
    if (r == 1) go(182);
    if (r == 2) go(157);
  } else if (b == 334) {
    ser_tbl->sys.winner = ser_tbl->sys.caller;
  } else if (b == 356) {
    mng_tumo_set();
  }
}

// The work that belongs to entering a stat runs here, once, because the stat's own case would
// repeat it on each step of the wait. Hence the draw for 116 and the discard for 151.
void decision_done(uint32_t n) {
  if (!n) return;
  go(n);
  if (n == 116) {
    mng_tumo();
    mng_turn_upkeep();
  } else if (n == 151) {
    const int r = mng_sute();
    if (r == 1) go(152);
    if (r == 2) go(157);
  }
}

// The first step asks and later steps poll. If the asked slot has given neither a confirmation nor
// a branch, the slot of the single busy team is tried instead.
void decision(uint32_t s, uint32_t n) {
  ser_slot* a = asked_slot();
  bool done = false;
  uint32_t b = 0;
  if (a && a->phase != PHASE_ACT) {
    a->phase = PHASE_ACT;
    // Wipes any earlier answer, so that one given to a previous stat cannot be taken for this one.
    a->act_res = 0;
    kari_set(KARI_ACT, 0, s);
    mng_to_chr_copy();
  } else if (a) {
    done = answered(a, s);
    b = branch_of(a);
  }
  if (!done && !b) {
    ser_slot* act = acting_slot();
    done = answered(act, s);
    b = branch_of(act);
  }
  if (b) {
    branch_take(b);
  } else if (done) {
    decision_done(n);
  }
}

// Purges the given message types from both queues of each registered slot. A zero phase or con
// leaves that part of the slot as it is.
void slots_free_types(const uint32_t* types, int n, int32_t phase, uint32_t con) {
  for (ser_slot& sl : ser->slot) {
    if (!sl.in_use || !sl.entry) continue;
    for (int i = 0; i < n; ++i) {
      tpkt_purge(&sl.addr, types[i]);
      tpkt2_purge(&sl.addr, types[i]);
    }
    if (phase) sl.phase = phase;
    if (con) slot_sta_set(&sl.addr, con);
  }
}

void common_end() {
  static const uint32_t types[] = {28, 29, 2, 1};
  slots_free_types(types, 4, 0, CON_READY);
}

// Work done once on entering n from a display. The pks written here are what other stats wait for:
// 63, for example, takes the last branch, and stat_deal moves on when all teams show 63.
void after_display(uint32_t n) {
  static const uint32_t hand_types[] = {36, 37, 38, 35, 28, 29, 2, 1};
  static const uint32_t kyoku_types[] = {28, 29, 2, 1};
  if (n == 35) {
    mng_pks_all(35);
    slots_free_types(hand_types, 8, PHASE_NONE, 0);
    if (ser_slot* a = asked_slot()) pkt_full_send(a, PKT_KYOKU, 1);
  } else if (n == 46) {
    mng_pks_all(46);
    slots_free_types(kyoku_types, 4, PHASE_NONE, CON_READY);
  } else if (n == 189 || n == 219) {
    slot_phase_clr();
    if (n == 189) slot_res_clr();
    if (seki_rec* h = mng_hand_turn(); h && rk3_sys_push(&ser_tbl->sys)) {
      // Copied to a local, so changes naki_set makes to the hand cannot alter the option it was
      // handed.
      naki_opt o = h->opt_sel;
      naki_set(h, &o);
      rk3_sys_pop();
    }
    common_end();
  } else if (n == 330) {
    // The replacement draw of an open kan happens here, which is why stat_call does nothing at
    // 330.
    mng_rinshan();
    slot_phase_clr();
    mng_pks_all(n);
    common_end();
  } else if (listed(common_end_tbl, n)) {
    if (n == 216 || n == 249 || n == 282 || n == 306 || n == 331) slot_phase_clr();
    common_end();
  } else {
    mng_pks_all(n);
    common_end();
  }
}

// Works like decision, but the answer is draw_done equal to s. The phase keeps the request from
// being issued again while the client is still drawing.
void display(uint32_t s, uint32_t n) {
  ser_slot* a = asked_slot();
  bool shown = false;
  if (a && a->phase != PHASE_DRAW) {
    a->phase = PHASE_DRAW;
    a->draw_done = 0;
    kari_set(KARI_DRAW, s, 0);
    // At 44 the client is asked to draw without getting a fresh copy of the server's state.
    if (s != 44) mng_to_chr_copy();
  } else if (a) {
    shown = a->draw_done == s;
  }
  if (!shown) {
    ser_slot* act = acting_slot();
    shown = act && act->draw_done == s;
  }
  if (!shown || !n) return;
  go(n);
  after_display(n);
}

}  // namespace

ser_stat_kind ser_stat_kind_of(uint32_t s) {
  if (row_of(dec_tbl, s)) return STAT_DECISION;
  if (row_of(disp_tbl, s)) return STAT_DISPLAY;
  return STAT_INTERNAL;
}

// 0 has two meanings: s has no row, or its row leaves the move to other work.
uint32_t ser_stat_next(uint32_t s) {
  if (const dec_row* r = row_of(dec_tbl, s)) return r->n;
  if (const disp_row* r = row_of(disp_tbl, s)) return r->n;
  return 0;
}

int ser_stat_is_branch(uint32_t s) { return listed(branch_tbl, s) ? 1 : 0; }

const char* ser_stat_label(uint32_t s) {
  const label_row* r = row_of(label_tbl, s);
  return r ? r->label : nullptr;
}

void ser_stat_main() {
  if (!ser || !ser_tbl) return;
  // Kept from before the work runs. The row looked up below belongs to this stat even if the work
  // has already moved on, so a late answer to s can still overwrite the new stat.
  const uint32_t s = stat();
  if (const char* l = ser_stat_label(s)) dbg_print("%s %u", l, s);
  stat_work();
  if (const dec_row* r = row_of(dec_tbl, s)) {
    decision(s, r->n);
  } else if (const disp_row* r = row_of(disp_tbl, s)) {
    display(s, r->n);
  }
}

// Copies one way, from the server's table to the client's state and seat objects. The bytes are
// copied raw, so rk3_sys and mjbtlteam have to stay plain data.
void mng_to_chr_copy() {
  if (!ser_tbl) return;
  // When the current state is the server's own there is nothing to copy, and memcpy must not be
  // given overlapping memory.
  if (rk3() && rk3() != &ser_tbl->sys) std::memcpy(rk3(), &ser_tbl->sys, sizeof(rk3_sys));
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i) {
    mjgamechr* c = mj_client.chr[i];
    if (!c || !c->team) continue;
    // Matched by player_id, not by index, so seats and server teams may stand in a different
    // order.
    for (uint32_t k = 0; k < team_cnt(); ++k)
      if (ser_tbl->team[k].player_id == c->team->player_id) std::memcpy(c->team, &ser_tbl->team[k], sizeof(mjbtlteam));
  }
}
