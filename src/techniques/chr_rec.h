// Character records of the game save, the seven character parameters, what
// levels cost and the new-game set-up of the roster.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/gameflag.h"

inline constexpr int CHR_REC_NUM = 128;
inline constexpr int CHR_WAZA_MAX = 20;
inline constexpr int CHR_PARA_NUM = 7;    // chr_para
inline constexpr int CHR_VAL_NUM = 16;    // value blocks; entries 0..11 are used
inline constexpr int CHR_ITEM_FLAGS = 256;
inline constexpr int CHR_WEAR_MAX = 3;
inline constexpr int DIFF_SLOTS = 5;
inline constexpr int ROSTER_NUM = 20;
inline constexpr int POINT_CAP = 999999999;

// The seven parameters, indexes of every value block.
enum chr_para : int {
  PARA_TEN, PARA_HAIPAI, PARA_TENPAI, PARA_RITI1, PARA_TUMO, PARA_SPMAX, PARA_CHARGE,
  VAL_UNUSED7, VAL_UNUSED8, VAL_COST_RATE, VAL_CLV_BONUS, VAL_UNUSED11
};

// Items whose effect one rule looks for by id (ids 1..5 and 8..21 raise
// charge power and luck, see chr_para_calc).
enum item_id : int {
  ITEM_NONE = 0,
  ITEM_SP_X12 = 6,          // SP maximum x 1.2
  ITEM_SP_X15 = 7,          // SP maximum x 1.5
  ITEM_KAN_TUMI = 22,       // stacking after a kan
  ITEM_TEN_20000 = 23,      // points +20,000
  ITEM_NAKI_CHARGE = 24,    // +500 charge after a call
  ITEM_SP_50 = 25,          // SP maximum +50
  ITEM_DORA_CHARGE = 26,    // charge per dora held
  ITEM_CHARGE_X11 = 27,     // charge power x 1.1
  ITEM_OIKAKE = 28,         // luck bonuses when riichi answers riichi
  ITEM_URA_SWAP = 29,       // ura-dora swap chance at a win
  ITEM_SP_RECOVER = 30,     // a tenth of the SP maximum after a call
  ITEM_TEN_X2 = 31,         // points x 2
  ITEM_EXP_X2 = 32,         // double points award after a match
  ITEM_DORA_DISCARD = 33,   // +500 charge on a dora discard
  ITEM_TILE_VIEW = 34,      // view of the opponent's tiles
  ITEM_CLV_1 = 35,          // starting CLV +1
  ITEM_SP_500 = 36,         // SP maximum +500
  ITEM_SP_HAND = 37,        // SP recovery each hand
  ITEM_SP_COST = 38,        // SP costs x 0.8
  ITEM_CLV_3 = 39,          // starting CLV +3
  ITEM_CLV_10 = 40,         // starting CLV +10
};

// Progress marks (bytes at +13,960) set by the announcements.
enum chr_mark : int {
  MARK_PARA_CAP = 1, MARK_CLV_A = 6, MARK_CLV_B = 7, MARK_CLV_C = 9,
  MARK_ALL_EASY = 10, MARK_ALL_NORMAL, MARK_ALL_HARD, MARK_ALL_EXPERT
};

struct chr_rec {
  uint8_t head[68];
  int32_t id;                          // 68
  int32_t rsv72[2];
  uint32_t point;                      // 80 points to spend on levels
  int32_t hero_ok;                     // 84
  int32_t hero_state;                  // 88 1 new, 10 known
  int32_t rsv92;
  int32_t beaten;                      // 96
  int32_t waza_num;                    // 100
  int32_t waza_id[CHR_WAZA_MAX];       // 104
  int32_t waza_have[CHR_WAZA_MAX];     // 184
  int32_t waza_lv[CHR_WAZA_MAX];       // 264
  int32_t para_lv[CHR_PARA_NUM];       // 344
  int32_t rsv372[13];
  int32_t base[CHR_VAL_NUM];           // 424 para_value of each level
  int32_t bonus[CHR_VAL_NUM];          // 488 item bonuses
  int32_t cleared[CHR_VAL_NUM];        // 552
  int32_t value[CHR_VAL_NUM];          // 616 base + bonus, after item multipliers
  int32_t factor[CHR_VAL_NUM];         // 680 formation factors in percent
  int32_t formed[CHR_VAL_NUM];         // 744 value x factor / 100
  int32_t member_val[CHR_VAL_NUM];     // 808 handed to a match member
  int32_t party_sum[CHR_VAL_NUM];      // 872 in the hero's record
  int32_t party_mark;                  // 936
  int32_t item_flag[CHR_ITEM_FLAGS];   // 940
  int32_t win_total;                   // 1964
  int32_t win_diff[DIFF_SLOTS];        // 1968
  int32_t teki_beaten[CHR_REC_NUM * DIFF_SLOTS];  // 1988
  int32_t teki_win[CHR_REC_NUM * DIFF_SLOTS];     // 4548
  int32_t teki_lose[CHR_REC_NUM * DIFF_SLOTS];    // 7108
  int32_t teki_play[CHR_REC_NUM * DIFF_SLOTS];    // 9668
  int32_t teki_state[CHR_REC_NUM];     // 12228
  int32_t teki_fought[CHR_REC_NUM];    // 12740
  int32_t pato_state[CHR_REC_NUM];     // 13252
  int32_t rsv13764[32];
  int32_t item_num;                    // 13892
  int32_t item_id[CHR_WEAR_MAX];       // 13896
  int32_t rsv13908[13];
  uint8_t mark[64];                    // 13960
  int32_t pato_win;                    // 14024
  int32_t clv_max;                     // 14028
  int32_t para_lv_cap;                 // 14032
  int32_t cpu_mark;                    // 14036
  uint8_t affinity[CHR_REC_NUM * 2];   // 14040
  uint8_t form_cnt[7];                 // 14296
  uint8_t rsv14303[85];
  int32_t form_def[4];                 // 14388 default rows for 1..4 members
  uint8_t tail[1024];
};
static_assert(offsetof(chr_rec, id) == 68);
static_assert(offsetof(chr_rec, point) == 80);
static_assert(offsetof(chr_rec, beaten) == 96);
static_assert(offsetof(chr_rec, waza_id) == 104);
static_assert(offsetof(chr_rec, waza_lv) == 264);
static_assert(offsetof(chr_rec, para_lv) == 344);
static_assert(offsetof(chr_rec, base) == 424);
static_assert(offsetof(chr_rec, value) == 616);
static_assert(offsetof(chr_rec, factor) == 680);
static_assert(offsetof(chr_rec, member_val) == 808);
static_assert(offsetof(chr_rec, party_sum) == 872);
static_assert(offsetof(chr_rec, item_flag) == 940);
static_assert(offsetof(chr_rec, win_total) == 1964);
static_assert(offsetof(chr_rec, teki_beaten) == 1988);
static_assert(offsetof(chr_rec, teki_win) == 4548);
static_assert(offsetof(chr_rec, teki_lose) == 7108);
static_assert(offsetof(chr_rec, teki_play) == 9668);
static_assert(offsetof(chr_rec, teki_state) == 12228);
static_assert(offsetof(chr_rec, teki_fought) == 12740);
static_assert(offsetof(chr_rec, pato_state) == 13252);
static_assert(offsetof(chr_rec, item_num) == 13892);
static_assert(offsetof(chr_rec, item_id) == 13896);
static_assert(offsetof(chr_rec, mark) == 13960);
static_assert(offsetof(chr_rec, pato_win) == 14024);
static_assert(offsetof(chr_rec, clv_max) == 14028);
static_assert(offsetof(chr_rec, para_lv_cap) == 14032);
static_assert(offsetof(chr_rec, cpu_mark) == 14036);
static_assert(offsetof(chr_rec, affinity) == 14040);
static_assert(offsetof(chr_rec, form_cnt) == 14296);
static_assert(offsetof(chr_rec, form_def) == 14388);
static_assert(sizeof(chr_rec) == 15428);
static_assert(GF_CHR_REC + CHR_REC_NUM * sizeof(chr_rec) <= size_t(kGameflagSize));

// One item slot of the save (item ids 0..40).
struct item_slot {
  int32_t owned;
  int32_t acquired;
  int32_t wearer;  // character id, 0 nobody
};
static_assert(sizeof(item_slot) == 12);

// A party of the save: the hero, up to three partners and the formation row
// chosen for each party size.
struct party_set {
  int32_t num;
  int32_t init;
  int32_t hero;
  int32_t pato[3];
  int32_t rsv;
  int32_t form[4];
};
static_assert(sizeof(party_set) == 44);

// Record of a character id; null outside 0..127.
chr_rec* chr_rec_get(int id);
// The same over another save image (the save screen's slots).
const chr_rec* chr_rec_of(const uint8_t* save, int id);
item_slot* item_slot_get(int item);
const item_slot* item_slot_of(const uint8_t* save, int item);

// Tables of the program.
extern const int8_t luck_value_tbl[11][11];
extern const int16_t para_cost_tbl[7][11];
extern const int16_t waza_cost_tbl[6][11];
extern const int16_t waza_init_tbl[ROSTER_NUM + 1][16];
extern const int16_t waza_def_tbl[CHR_REC_NUM][16];
extern const int8_t comp_item_tbl[8][5];

int32_t para_value(int kind, int base, int level);
void chr_para_calc(chr_rec* rec);
void chr_para_set(int id);
int para_lv_max(int id);
int clv_max_get(int id);
int32_t para_lv_cost(const chr_rec* rec);
int32_t waza_lv_cost(const chr_rec* rec);
// The technique list of a computer opponent up to the mark of the difficulty;
// `out` holds at least 16 ids (one row). Returns the count.
int chr_waza_def(int id, int32_t* out, int difficulty);
void chr_rec_init_all();
void chr_rec_newgame(int id);
void item_owner_set();
party_set* party_get(int id);
int comp_rate(const uint8_t* save);
