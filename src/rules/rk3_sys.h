// The round state of one table (`rk3_sys`), its seat records (`seki_rec`)
// and the context stack through which every rule function reaches the
// current round state. The records have fixed layouts: they are copied whole
// between the match server and its clients and carried in match messages.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rules/agari_kekka.h"
#include "rules/naki_opt.h"
#include "rules/pai.h"

inline constexpr int SEKI_MAX = 4;
inline constexpr int HAND_SLOTS = 16;
inline constexpr int SEKI_OPT_MAX = 9;  // a seat's own option list
inline constexpr int YAMA_CELLS = 136;
inline constexpr int KAWA_MAX = 136;
inline constexpr int DESTROYED_MAX = 160;
inline constexpr int SYS_CTX_DEPTH = 32;
inline constexpr int NONE_POS = 100;   // no caller, winner or option cursor
inline constexpr int NONE_SEAT = 5;    // no seat in an option-list entry
inline constexpr int NONE_OWNER = 15;  // no owner of a wall cell

// Technique bans of a seat, indexes into seki_rec::bans.
enum seki_ban : int {
  BAN_CHI, BAN_PON, BAN_ANKAN, BAN_MINKAN, BAN_RON, BAN_TUMO, BAN_DORA,
  BAN_TENHO, BAN_YAKUMAN, BAN_AGARI, BAN_NAKI, BAN_RITI, BAN_COUNT
};

struct seki_rec {
  int32_t player_id;
  char name[64];
  uint8_t seat;         // own record index 0..3
  uint8_t oya_flag;     // 0 dealer, 1 other seats
  uint8_t position;     // place at the table 0..3
  uint8_t kaze;         // seat wind 0 east .. 3 north
  pai tehai[HAND_SLOTS];
  pai tehai_cp1[HAND_SLOTS];  // before a technique changed the hand
  pai tehai_cp2[HAND_SLOTS];  // after the change
  pai tehai_cp3[HAND_SLOTS];  // intermediate hand of some effects
  pai tehai_naki[HAND_SLOTS]; // before the last call, for naki_cancel
  uint8_t riti_hai[HAND_SLOTS];  // discarding this slot leaves a ready hand
  uint8_t brk_mark[HAND_SLOTS];  // broken-tile marks of a technique
  int32_t mark_num;
  pai mark_hai[16];
  int32_t list1_num;
  pai list1_hai[4];
  int32_t list2_num;
  int32_t list2_turn;
  pai list2_hai[16];
  int32_t naki_num;
  naki_opt naki[4];
  int32_t opt_num;
  naki_opt opt[SEKI_OPT_MAX];
  naki_opt opt_sel;
  int32_t ten_start;
  int32_t ten;
  int32_t ten_before;
  int32_t agari_ten;   // points of the win, shown at two seats
  int32_t bonus;       // sticks and honba part, shown at two seats
  int32_t ten_after;
  int32_t ten_after_ryu;
  int32_t own_sticks;
  uint8_t riti;
  uint8_t riti_req;
  int8_t riti_sute_num;  // discards before the riichi discard
  uint8_t sute_num;      // discards this hand
  int32_t riti_kawa_idx;
  pai sel_pai;           // tile chosen to discard
  uint8_t ryu_tenpai;    // ready at an exhaustive draw
  uint8_t first_turn;
  uint8_t writi_ok;      // double riichi still possible
  uint8_t tumo;          // self-draw
  uint8_t rinsyan;       // replacement draw
  uint8_t ron;
  uint8_t ippatsu;
  uint8_t chankan;       // robbing kan
  agari_kekka kekka;
  int32_t rank_lo[HAND_SLOTS];
  int32_t rank_hi[HAND_SLOTS];
  int32_t machi_sum[3];  // ready flag, lowest and highest class
  int32_t sute_total;    // discards over the match
  int32_t ron_pass;      // 0 normal, 1 passed in riichi, 2 barred, 10 barred by a technique
  int32_t waza_stop;
  int32_t tumo_ban;
  uint8_t bans[BAN_COUNT];
  uint8_t double_ten;
  uint8_t hand_changed;  // hand exchanged by a technique
};
static_assert(offsetof(seki_rec, tehai) == 72);
static_assert(offsetof(seki_rec, naki) == 240);
static_assert(offsetof(seki_rec, kekka) == 408);
static_assert(sizeof(seki_rec) == 956);

struct yama_cell {
  pai hai;
  uint8_t state;  // 0 empty, 1 hidden, 2 taken or shown
  uint8_t owner;  // seat index, or 15
  uint8_t pad;
};

struct kawa_rec {
  pai hai;
  uint8_t status;
  uint8_t seat;       // discarding seat index
  uint8_t naki_seat;  // calling seat index
};

struct rk3_sys {
  seki_rec seki[SEKI_MAX];
  uint8_t mode;       // 0 none, 1 two seats, 2 four seats
  int8_t seats;       // 0, 2 or 4
  uint8_t seats_reg;  // seat records filled at match start
  uint8_t seats_cp;
  uint8_t seat_map[4];  // record index of the seat at each position
  uint8_t naki_made;
  uint8_t turn;
  uint8_t bakaze;     // round wind: 0 east, 1 south; 2 ends the match
  uint8_t oya;        // dealer position
  uint8_t riti_sticks;
  uint8_t honba;
  int32_t drawable;
  int32_t drawn;
  int32_t dora_num;   // indicators shown 0..5
  uint8_t dora_off;
  uint8_t ura_flag[5];
  uint8_t dora_destroyed;
  uint8_t kakan_mark;
  pai kakan_pai;
  int32_t yama_start;
  int32_t yama_ptr;
  int32_t dora_pos;
  yama_cell yama[YAMA_CELLS];
  int32_t kawa_num;
  kawa_rec kawa[KAWA_MAX];
  int32_t destroyed_num;
  pai destroyed[DESTROYED_MAX];
  int32_t opt_cursor;
  int32_t opt_num;
  int32_t opt_seat[4];
  int32_t opt_pos[4];
  int32_t opt_flag[4];  // 1 ron, 2 chi, 4 pon, 8 open kan, 16 robbing kan
  int32_t caller;
  int32_t winner;
  int32_t ryu_result;
  int32_t waza_req_a[4];  // flag, team id, member id, technique instance id
  int32_t waza_req_b[4];
  int32_t waza_ref2[4];
  int32_t hands_played;
};
static_assert(offsetof(rk3_sys, mode) == 3824);
static_assert(offsetof(rk3_sys, yama) == 3876);
static_assert(offsetof(rk3_sys, kawa) == 4424);
static_assert(sizeof(rk3_sys) == 5252);

struct sys_ctx_rec {
  rk3_sys* current;
  rk3_sys* stack[SYS_CTX_DEPTH];
  int32_t depth;
};
extern sys_ctx_rec sys_ctx;

// The current round state; every rule function works on it.
inline rk3_sys* rk3() { return sys_ctx.current; }

void rk3_sys_alloc();
void rk3_sys_free();
// Refuses (returns false, nothing changed) when the stack is full.
bool rk3_sys_push(rk3_sys* sys);
void rk3_sys_pop();
void rk3_sys_init(int mode);
void seki_set(int a, int b);
void kyoku_init();

seki_rec* turn_hand();
seki_rec* naki_hand();
seki_rec* agari_hand();
seki_rec* sute_hand();
