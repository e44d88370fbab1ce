// Starting-hand generation. After the shuffle every team's 13 starting tiles
// are built from its luck gauge, its shape rates and its deal-time stacking
// technique, checked as a set, and stacked into the wall so that the
// ordinary deal hands each seat exactly its generated tiles.
//
// yamamake_loop     drives the retries (yamamake_set by mode)
// haipai_make       one seat's hand: put-away tiles, a stacked yaku, shapes
// tumikomi_*        stacking patterns and the yaku stack of a technique
// hai_rnd_*, hosei  the corrected random picks that fill the rest
#pragma once
#include <cstdint>

#include "rules/pai.h"
#include "rules/rk3_sys.h"

struct mjbtlteam;
struct waza_rec;

inline constexpr int GEN_HAND_SLOT = 32;
inline constexpr int TUMI_BUF_MAX = 64;
inline constexpr int SUIT_HIST_MAX = 6;
inline constexpr int MASK_KINDS = 35;

// Generation modes of yamamake_set, each retry less lucky than the one
// before; 10 is the purely random last resort.
enum yamamake_mode : int { YM_LUCK = 0, YM_OWN1 = 1, YM_OWN2 = 2, YM_PLAIN = 3, YM_FLAT = 4, YM_RANDOM = 10 };

// Pattern ids of the stacking techniques.
enum tumi_pat : int {
  TUMI_OFF = 0,
  TUMI_RND_1 = 1,      // 1..5 random yaku
  TUMI_SAIKYO_1 = 6,   // 6..10 strongest yaku
  TUMI_ONAJI_1 = 11,   // 11..15 one random suit
  TUMI_MANZU_1 = 16,   // 16..20 characters
  TUMI_PINZU_1 = 21,   // 21..25 circles
  TUMI_SOUZU_1 = 26,   // 26..30 bamboo
  TUMI_JIHAI_1 = 31,   // 31..35 honours
  TUMI_JIHAI_5 = 35,
  TUMI_YAKUMAN = 37,   // a full yakuman hand of honours or terminals
};

// Yaku stack shot ids.
inline constexpr int TUMI_SHOT_FIRST = 20;
inline constexpr int TUMI_SHOT_LAST = 45;
// Trace labels of the shot ids 0..71 (Shift-JIS).
inline constexpr int TUMI_NAME_NUM = 72;
extern const char* const tumi_name_tbl[TUMI_NAME_NUM];

// Draw request words of the stacking (team_waza_blk::tumi_req).
inline constexpr uint32_t TUMI_REQ_FULL = 100;
inline constexpr uint32_t TUMI_REQ_CNT = 102;

// The effect family of the stacking techniques and the one effect code of
// that family that shapes the hand as four runs instead.
inline constexpr int WAZA_KIND_TUMI = 7;
inline constexpr int WAZA_CODE_RUNS = 55;
inline constexpr int WAZA_PARA_TUMI_TYPE = 13;

struct yamamake_work_rec {
  uint8_t hai_used[256];             // by tile byte: taken by a hand or the stack buffer
  uint8_t taken[64];                 // tiles taken by kind
  uint8_t yamamake_mask[MASK_KINDS]; // 1: kind closed to the hand shapes
  uint8_t mask_save[MASK_KINDS];
  uint8_t hosei_excl[MASK_KINDS];    // 1: kind excluded from the next corrected pick
  int32_t luck_thr;                  // lucky pick when a pool value is below it
  uint8_t kind_perm[MASK_KINDS];
  int32_t suit_num;
  int32_t suit_hist[SUIT_HIST_MAX];
  pai gen_hand[SEKI_MAX][GEN_HAND_SLOT];
  pai prev_hand[SEKI_MAX][13];       // the last accepted generation, slot by slot
  uint8_t sim_chk;                   // 1: the repetition check is on
  uint8_t tumi_num;
  pai tumi_buf[TUMI_BUF_MAX];        // yaku stack, in the order collected
  uint8_t tumi_allow[MASK_KINDS];    // kinds the yaku stack may use
};
extern yamamake_work_rec yamamake_work;

// Driver: generates and stacks the hands of the current round state's seats
// for the match server's teams (team i belongs to seat record i).
void yamamake_loop();
// The same for a team array of the caller's, one per seat record; for
// headless runs without a match server.
void yamamake_loop_teams(mjbtlteam* teams);
// 0 when the hands were accepted and stacked, 1 when they must be retried.
int yamamake_set(mjbtlteam* teams, int mode);
// What a boost changes for one generation: the run, triplet and pair rates
// and the luck added to the gauge.
struct yamamake_boost_rec {
  bool on;
  int j, k, t, add;
};
// The first steps of one team's generation: opens every kind, sets the
// lucky-pick threshold, rolls the boosts (which close and open kinds) and
// applies the mode's gate. Writes the pair rate 0, and in mode 10 the gauge 0.
yamamake_boost_rec yamamake_boost(mjbtlteam* team, int mode);

// One seat's hand into hand[0..12] (a shape may leave a 14th in hand[13]).
void haipai_make(mjbtlteam* team, pai* hand, int mode);
void kind_perm_make();

// Stacking patterns and the yaku stack of the starting technique.
int tumikomi_sel(int type, int level);
// The pattern list tumikomi_sel draws from, ended by -1.
const int* tumikomi_list(int type, int level);
// One entry of a weighted yaku list: a shot id 20..45 and its weight.
struct tumi_weight {
  int shot, weight;
};
// The weighted yaku list of pattern p for the own team or another, with the
// percentage roll u; ended by shot -1; null for a pattern without a yaku.
const tumi_weight* tumi_yaku_list(int p, bool own, int u);
void magame_syo_waza_set(mjbtlteam* team);
void ext_set(mjbtlteam* team);
// The team's stacking technique when it is of the stacking family, else null.
const waza_rec* syo_waza_rec(mjbtlteam* team);
// Writes the yaku stack into hand[slot..12]; returns the tiles written.
int tumikomi_rand(mjbtlteam* team, pai* hand, int slot);
// Shape operations of the stack: tiles added to tumi_buf, 0 when none fit.
// A filter of 35 kind flags replaces the yaku's kinds for the kind choice.
int tumi_toitu(const uint8_t* filter);
int tumi_kotu(const uint8_t* filter);
int tumi_jyun(const uint8_t* filter);
int tumi_toitu_list(const uint8_t* list);
int tumi_kotu_list(const uint8_t* list, int len);
int tumi_jyun_list(const uint8_t* list);
int tumi_toitu_cnt();
int tumi_free_cnt(int kind);
pai tumi_free_pai(int kind);

// Generation state and the corrected random picks. None of the picks marks
// its tile; yamamake_take does.
void yamamake_reset();
void yamamake_take(pai t);
void yamamake_mask_off(int first, int last);
void yamamake_mask_off_ptr(const uint8_t* flags);
void yamamake_mask_all(uint8_t v);
pai hai_rnd_luck();
pai hai_rnd();
pai hai_rnd_copy(int kind);
pai hosei(const pai* hand, int n, int cap);
pai hai_rnd_suit(const pai* hand, int n, int cap);
// Progress score of the first n tiles of a hand.
int hand_score(const pai* hand, int n);

// Kind groups 0 characters, 1 bamboo, 2 circles, 3 winds, 4 dragons.
struct kind_group { uint8_t lo, hi; };
inline constexpr kind_group kind_group_tbl[5] = {{1, 9}, {10, 18}, {19, 27}, {28, 31}, {32, 34}};
void yamamake_mask_close(int group);
extern const uint8_t pai_green_tbl[36];

// The team's technique record with that instance id, null when none
// (kept with the technique upkeep).
waza_rec* waza_rec_get(mjbtlteam* team, uint32_t inst_id);
