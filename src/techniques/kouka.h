// The team's technique state block: the technique in use, the effect
// message, the luck fields, per-technique counts, the effect counters
// `kouka_cnt`, the status slots `kouka_slot`, draw requests, chosen tiles,
// traps and the effect work area. It ends every team record and is copied
// whole with it between the match server and its clients, so it is plain
// fixed-size data without pointers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "techniques/btl_member.h"

inline constexpr int WAZA_ID_NUM = 512;     // per-id tables, indexed by waza_id
inline constexpr int KOUKA_SLOT_NUM = 64;
inline constexpr int JK_NUM = 6;
inline constexpr int TUMO_REQ_NUM = 14;
inline constexpr int SEL_HAI_MAX = 256;
inline constexpr int TRAP_PARA_NUM = 17;
inline constexpr int PUT_HAI_MAX = 254;
inline constexpr int KOUKA_MES_TEXT = 512;
inline constexpr int KOUKA_WORK_SIZE = 7748;

// One scale for every counter, slot and pending count: 0 inactive, 1..99
// turns of the owner team, 100..199 until an effect clears it, 200 and above
// until the end of the hand.
inline constexpr uint32_t KOUKA_TURN_MAX = 99;
inline constexpr uint32_t KOUKA_HOLD = 100;
inline constexpr uint32_t KOUKA_HAND = 200;

// btl_member::work entry holding the dora charge bonus.
inline constexpr int MEMBER_WORK_DORA_BONUS = 6;

// Technique ids whose counters the rules read by number.
inline constexpr int WAZA_DEAL_GUARD_A = 33;   // deal guard, with WAZA_DEAL_GUARD_B and slot 15
inline constexpr int WAZA_DEAL_GUARD_B = 111;
inline constexpr int WAZA_TEN_HALVE = 184;     // points halving, read by ten_hanbun_chk

// Status slots of kouka_slot. Slots not listed are not used.
enum kouka_slot_no : int {
  KSLOT_CHI = 1,         // chi banned
  KSLOT_PON = 2,         // pon banned
  KSLOT_KAN = 3,         // every kan banned
  KSLOT_RON = 4,         // ron banned
  KSLOT_TUMO = 5,        // tsumo win banned
  KSLOT_TENHO = 6,       // tenhou banned for the hand
  KSLOT_DORA = 7,        // dora do not count for this seat
  KSLOT_NAKI = 9,        // every call banned
  KSLOT_YAKUMAN = 10,    // yakuman banned
  KSLOT_RITI = 11,       // riichi banned
  KSLOT_AGARI = 12,      // every win banned
  KSLOT_AGARI2 = 13,     // every win banned (second source)
  KSLOT_SEAL = 14,       // a class of skills sealed
  KSLOT_DEAL_GUARD = 15, // deal guard, with counters 33 and 111
  KSLOT_HAIPAI_SKIP = 17,// starting-hand time skipped
  KSLOT_DORA_HIDE = 18,  // this team hid the dora wall
  KSLOT_MISS = 20,       // one wrong discard pending
  KSLOT_NAKI_FORCE = 21, // must call with the technique's tile
  KSLOT_TUMOGIRI = 22,   // forced tsumogiri draws left
  KSLOT_TUMOGIRI2 = 23,  // every second draw is tsumogiri; a parity counter
  KSLOT_AITE_SUTE = 24,  // the opponent decides the next discard
  KSLOT_BLIND = 25,      // cannot see rivers and the dora wall
  KSLOT_TUMO_BRK = 26,   // the next draw is thrown away at once
  KSLOT_DOUBLE = 27,     // double points active
  KSLOT_VIEW = 29,       // tile view
  KSLOT_DEF_FIRST = 30,  // 30..38: defensive point statuses read at a win
  KSLOT_DEF_LAST = 38,
};

// Indexes of jk_rate, jk_bonus and jk_cap.
enum jk_no : int { JK_HAIPAI, JK_TENPAI, JK_RITI1, JK_TUMO, JK_URA, JK_SIXTH };

// Indexes of the three hand-shape arrays: pairs, triplets, runs.
enum shape_no : int { SHAPE_T, SHAPE_K, SHAPE_J };

// Indexes of tumo_req. The draw steering takes them in this order; the
// words at TREQ_FREE, TREQ_X1 and TREQ_X2 are set by no effect.
enum tumo_req_no : int {
  TREQ_34, TREQ_35, TREQ_41, TREQ_40, TREQ_FREE,
  TREQ_56, TREQ_57, TREQ_58, TREQ_59, TREQ_60, TREQ_61, TREQ_62,
  TREQ_X1, TREQ_X2,
};

// The request word of a draw-changing effect code, or -1 for other codes.
constexpr int tumo_req_index(int code) {
  switch (code) {
    case 34: return TREQ_34;
    case 35: return TREQ_35;
    case 41: return TREQ_41;
    case 40: return TREQ_40;
    default: return code >= 56 && code <= 62 ? TREQ_56 + (code - 56) : -1;
  }
}

// Effect message outcome kinds (3 never occurs).
enum kouka_mes_kind : uint32_t { KMES_APPLIED = 1, KMES_UNUSABLE = 2, KMES_NO_EFFECT = 4, KMES_GUARDED = 5 };

// The technique about to be applied.
struct waza_use_blk {
  uint32_t in_use;
  uint32_t req_b;          // the word given to cc_set_waza; 0 in play
  waza_rec rec;
  uint32_t target_team;    // team id
  uint32_t target_member;  // member id, 0 none
  uint32_t rsv;
};
static_assert(offsetof(waza_use_blk, rec) == 8);
static_assert(offsetof(waza_use_blk, target_team) == 376);
static_assert(sizeof(waza_use_blk) == 388);

// The effect message shown by the presentation.
struct kouka_mes {
  uint32_t present;
  uint32_t kind;                 // kouka_mes_kind
  char text[KOUKA_MES_TEXT];     // Shift-JIS, NUL-terminated
  uint32_t disp_val;             // copied from the work area by the effect application
  uint8_t rsv[372];
};
static_assert(offsetof(kouka_mes, text) == 8);
static_assert(offsetof(kouka_mes, disp_val) == 520);
static_assert(sizeof(kouka_mes) == 896);

// The effect work area, cleared whenever a technique is stored.
struct kouka_work {
  uint32_t str[4];     // effect strengths in percent, 100 once stored
  uint32_t disp_val;   // presentation value
  uint32_t disp_word;  // presentation word cleared at the after-discard activation
  uint8_t disp[KOUKA_WORK_SIZE - 24];  // the effect presentation's own data
};
static_assert(sizeof(kouka_work) == KOUKA_WORK_SIZE);

struct team_waza_blk {
  waza_use_blk use;
  uint32_t use2_flag;          // always 0 in play
  waza_use_blk use2;           // never filled in play
  kouka_mes mes;
  uint8_t rsv_mes[128];
  // Luck: member sums, work words, curve values, bonuses, rates and caps.
  int32_t jk_sum[JK_NUM];
  int32_t jk_work[12];
  int32_t jk_curve_val[JK_NUM];
  int32_t jk_bonus[JK_NUM];    // percentage points granted by effects
  int32_t jk_rsv[JK_NUM];
  int32_t jk_rate[JK_NUM];     // JK_HAIPAI is act_haipai
  int32_t jk_cap[JK_NUM];
  // Starting-hand shapes and draw steering.
  int32_t shape_rate[3];       // t, k, j
  int32_t shape_base[3];
  int32_t shape_cap[3];
  int32_t shape_share[3];      // the hand analysis' shares in percent
  int32_t haipai_bonus;        // scales the improving-draw rate
  uint32_t turn_use;           // technique uses this turn
  uint32_t waza_use[WAZA_ID_NUM];  // uses of each technique id this hand
  uint32_t cpu_wait[WAZA_ID_NUM];  // turns before the computer may pick the id again
  uint32_t kouka_cnt[WAZA_ID_NUM]; // effect counter per technique id
  uint32_t kouka_slot[KOUKA_SLOT_NUM];
  uint32_t tumo_req[TUMO_REQ_NUM]; // one-shot draw requests, tumo_req_no
  uint32_t tumo_keep_hai;      // the tile the last steered draw produced
  uint32_t serifu_st[2];       // speech chances: one-off flag, roll flag
  // Stacking of the starting hand.
  int32_t tumi_id;             // yaku stack shot id, 0 none
  uint32_t tumi_req;           // 100 full hand, 102 with a tile count; the next draw is not steered
  int32_t tumi_cnt;
  uint32_t tumi_rsv[8];
  uint32_t syo_waza;           // instance id of the starting technique, 0 none
  uint32_t rsv_syo[2];
  // Tiles chosen by the technique's user.
  uint32_t pick_max;
  uint32_t sel_num;
  uint8_t sel_a[SEL_HAI_MAX];  // own tiles to give away or change
  uint8_t sel_b[SEL_HAI_MAX];  // the partner of each entry of sel_a
  uint32_t waza_hai;           // tile chosen for the technique in use
  uint32_t trap_on;            // SP-damage trap armed on this team
  uint32_t trap_hai;
  uint32_t rsv_trap;
  uint32_t tumo_keep;          // set by the draw handler around the steering
  uint32_t free_sel;           // draws on which the tile may be picked freely
  uint32_t free_sel2;          // second draw-pick word of the draw stat
  uint32_t dora_open;          // indicators opened by this team's techniques
  int32_t trap_para[TRAP_PARA_NUM];
  uint32_t ext_a[64];          // room for the fields of other rules
  uint32_t cpu_wait_team;      // turns before the computer may use any technique
  uint32_t bad_tumo_req;       // always 0 in play
  uint32_t nullified;          // the current call or win was nullified
  uint32_t drv_word[2];        // the match driver's
  uint32_t rsv_drv;
  uint32_t act_state;          // 5 or 6: activate at the next discard
  uint32_t rsv_act;
  // Words of the decision handlers, the computer player and the presentation.
  uint32_t sel_mode;           // tile-choice state, cleared each hand
  uint32_t naki_word[3];       // call-decision words, cleared each hand
  uint32_t tumo_hai_flag;      // drawn-tile flag
  uint32_t giveup_cnt;
  uint32_t ext_b[3973];
  uint32_t str_tumi;           // stacking strength, percent
  uint32_t str_riti;           // riichi-technique strength
  uint32_t str_kouka;          // effect strength
  uint8_t put_num;             // river tiles chosen to put away
  uint8_t put_max;
  uint8_t put_hai[PUT_HAI_MAX];
  kouka_work work;
};
static_assert(offsetof(team_waza_blk, use2) == 392);
static_assert(offsetof(team_waza_blk, mes) == 780);
static_assert(offsetof(team_waza_blk, jk_sum) == 1804);
static_assert(offsetof(team_waza_blk, jk_bonus) == 1900);
static_assert(offsetof(team_waza_blk, jk_rate) == 1948);
static_assert(offsetof(team_waza_blk, jk_cap) == 1972);
static_assert(offsetof(team_waza_blk, turn_use) == 2048);
static_assert(offsetof(team_waza_blk, kouka_cnt) == 6148);
static_assert(offsetof(team_waza_blk, kouka_slot) == 8196);
static_assert(offsetof(team_waza_blk, tumo_req) == 8452);
static_assert(offsetof(team_waza_blk, tumi_cnt) + 4 + sizeof(uint32_t[8]) == offsetof(team_waza_blk, syo_waza));
static_assert(offsetof(team_waza_blk, sel_a) == 8584);
static_assert(offsetof(team_waza_blk, trap_para) == 9128);
static_assert(offsetof(team_waza_blk, cpu_wait_team) == 9452);
static_assert(offsetof(team_waza_blk, str_tumi) == 25400);
static_assert(offsetof(team_waza_blk, work) == 25668);
static_assert(sizeof(team_waza_blk) == 33416);
