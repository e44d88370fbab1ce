// The computer player: its work area and waits, danger tiles, the discard
// choice with its aim and general rules, and the call, riichi, kan and win
// choices. It decides on the client's copies: the seat object, its team copy
// and the client round state, which holds every seat's concealed hand.
#pragma once
#include <cstdint>

#include "match/mjgamechr.h"
#include "techniques/bunseki.h"

// Aims of the computer work area.
enum cpu_aim : uint32_t {
  AIM_NORMAL = 0,
  AIM_4ANKO = 1,
  AIM_7TOITU = 4,
  AIM_KOKUSI = 7,
  AIM_NAKI_TOITOI = 21,
  AIM_NAKI_YAKUHAI = 25,
};
inline constexpr int CPU_AIM_NAMES = 28;
extern const char* const cpu_aim_name_tbl[CPU_AIM_NAMES];

// Answers of the decisions, the server's state numbers.
enum cpu_answer : int {
  CPU_RITI = 162, CPU_ANKAN = 187, CPU_KAKAN = 217, CPU_CHI = 259, CPU_PON = 283,
  CPU_RON = 334, CPU_TUMO = 356,
};

// Keep-ready table: [0] any wait, [1 + s] a wait after replacing slot s,
// [CPU_KEEP_KINDS + 35 s + k] kind k completes the hand in slot s.
inline constexpr int CPU_KEEP_SIZE = 577;
inline constexpr int CPU_KEEP_KINDS = 17;

// Hand tiles without the drawn tile: 13 - 3 x melds; 13 without a hand.
int tehai_cnt(const mjgamechr* chr);

// Work area and waits.
void cpu_reset(mjgamechr* chr);
int cpu_machi_slot(seki_rec* seat, int s, uint8_t* out);
void cpu_machi_all(seki_rec* seat, uint8_t* table);
void cpu_machi(mjgamechr* chr);
void atarihai(mjgamechr* chr);
int kiken_hai_chk(const mjgamechr* chr, pai x);
int kiken_slot_chk(const mjgamechr* chr, int s);

// Discard choice.
int cpu_sute(mjgamechr* chr);
void cpu_sute_sel(mjgamechr* chr);
int cpu_tenpai_keep(mjgamechr* chr);
void cpu_ext_4anko(mjgamechr* chr, const bunseki_kekka* a);
void cpu_ext_7toitu(mjgamechr* chr);
void cpu_ext_kokusi(mjgamechr* chr);
void cpu_hand_dump(const mjgamechr* chr, const char* label);

// General discard rules.
void cpu_type_yc(mjgamechr* chr, const bunseki_kekka* a);
void cpu_jihai_sel(mjgamechr* chr, const bunseki_kekka* a);
void cpu_type_ss(mjgamechr* chr);
void cpu_type_b(mjgamechr* chr);
void cpu_rand_sute(mjgamechr* chr);

// Suit and honour records of the general rules. Record order: characters,
// circles, bamboo, then east .. red.
inline constexpr int CPU_EVAL_NUM = 10;
inline constexpr int CPU_STRATEGIES = 5;
struct cpu_eval_s {
  uint8_t left;       // leftover count
  uint8_t left_kind;  // first leftover kind, 0 none
};
struct cpu_eval_l {
  uint8_t best_left;
  uint8_t total;
  uint8_t best;       // first strategy with the smallest leftover
  uint8_t first;      // first kind of the suit, or the honour
  uint8_t span;       // 9 for a suit, 1 for an honour
  uint8_t cnt[9];
  uint8_t left_cnt[CPU_STRATEGIES][9];
  uint8_t left_list[CPU_STRATEGIES][14];
  uint8_t left_num[CPU_STRATEGIES];
};
// The first kind of record i.
int cpu_eval_kind(int i);
void cpu_suit_eval(const uint8_t* cnt, int b, cpu_eval_s* out);
void cpu_jihai_eval(const uint8_t* cnt, int k, cpu_eval_s* out);
void cpu_suit_eval5(const uint8_t* cnt, int b, cpu_eval_l* out);
void cpu_jihai_eval2(const uint8_t* cnt, int k, cpu_eval_l* out);

// Calls, riichi, kans and wins.
int cpu_naki_wish(mjgamechr* chr);
int cpu_naki_chk(mjgamechr* chr);
int cpu_riti_chk(mjgamechr* chr);
int cpu_kan_chk(mjgamechr* chr);   // 187, 217 or 0
int cpu_tumo_chk(mjgamechr* chr);  // 356 or 0

// Shared by the rules: counts of the 14 hand slots, the copies the seat
// cannot see, and the discard of a kind (first safe slot holding it).
void cpu_hai_hist(const mjgamechr* chr, uint8_t cnt[35]);
void cpu_unseen(const mjgamechr* chr, uint8_t out[256]);
int cpu_view_chk(const mjbtlteam* team);
int cpu_kind_sute(mjgamechr* chr, int kind);
inline bool cpu_safe(const mjgamechr* chr, int kind) { return !kiken_hai_chk(chr, pai(kind)); }
