// Application of a technique's effect on the match server's copies: the
// frame that looks the technique and both teams up, writes the effect
// message, runs the part of the technique's effect family and the part of
// its effect code, applies the opponent penalties and the luck bonuses and
// clears the technique; the other outcomes (could not be used, the opponent
// marks); the shared message pieces; and the seal and point-status helpers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

inline constexpr size_t KOUKA_TEXT_WORK = 1024;  // texts are built here, then cut to the message

// Entries of the work area's effect strengths.
enum kouka_str_no : int { KSTR_TUMI, KSTR_RITI, KSTR_KOUKA, KSTR_SPARE };

// Effect parameters by role.
enum kouka_para_no : int {
  KP_TUMO = 0,      // ready-hand winning-draw bonus per level
  KP_RITI1 = 1,     // riichi first-draw bonus per level
  KP_URA = 2,       // ura-dora bonus per level
  KP_DORA = 3,      // indicators to open per level
  KP_TENPAI = 4,    // improving-draw bonus per level
  KP_AMOUNT = 5,
  KP_TURNS = 6,
  KP_CHANCE = 7,
  KP_GAUGE_PCT = 8,
  KP_SP_PCT = 9,
  KP_SP = 11,
  KP_STOP = 12,
  KP_RITI_ARG = 13,
  KP_ONE = 14,      // nonzero: penalties hit the opponent's first member only
  KP_POISON = 18,
};

// The bomb techniques end one another's counters; the disarm spares one.
enum : int { WAZA_BOMB_FIRST = 139, WAZA_BOMB_DISARM = 141, WAZA_BOMB_SPARED = 145, WAZA_BOMB_LAST = 146 };

// One application: the technique W, its owner M, the user team T and its
// seat H, the opponent O with its seat and first member, the effect level,
// the two flags and the text being built.
struct kouka_app {
  waza_rec* w;
  btl_member* m;
  mjbtlteam* t;
  seki_rec* h;
  mjbtlteam* o;
  seki_rec* oh;
  btl_member* om;
  int32_t lv;
  int bonus;    // add the luck bonuses in the tail
  int penalty;  // apply the opponent penalties in the tail
  uint32_t free_sel0;
  char text[KOUKA_TEXT_WORK];
};
extern kouka_app kouka_now;

// Effect parameter i of W as the effects read it: inside the parameter's
// range (the data builder refuses a value outside it), so a turn count
// never reaches the counters negative or past one hand.
int32_t kouka_para(const waza_rec* w, int i);
inline int32_t kouka_para(const kouka_app& a, int i) { return kouka_para(a.w, i); }

// The parts of the effect family and of the effect code; both work on the
// application and may replace its text.
void kouka_kind_part(kouka_app& a);
void kouka_code_part(kouka_app& a);

// 1 applied, 0 nothing pending.
int waza_kouka_set();
int waza_kouka_miss();
int waza_kouka_opp1();
int waza_kouka_opp2();
int waza_kouka_opp3();
void kouka_cnt_clear(mjbtlteam* team, const waza_rec* rec);
int kouka_slot_clear(mjbtlteam* team);

// Shared message pieces. `out` holds KOUKA_TEXT_WORK bytes. The bonus list
// answers the number of bonuses it named; kouka_mes_para answers bit 0 for
// the bonus part and bit 1 for the penalty part.
int kouka_bonus_list(const waza_rec* w, char* out);
int kouka_mes_para(const waza_rec* w, const btl_member* x, char* out);

// Text of the application: replace, append a piece, a name (as a width-1
// full-width string) or a number in full-width digits. Bounded by the work
// buffer.
void kouka_text_set(kouka_app& a, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void kouka_text_cat(char* out, const char* s);
void kouka_name_cat(char* out, const char* name);
void kouka_num_cat(char* out, int32_t v);
// The action being answered, by the server's phase word.
const char* kouka_phase_name(uint32_t phase);
// The "had no effect" text.
void kouka_text_none(kouka_app& a);

// The luck bonuses p4, p1, p0 and p2 times the level, then the luck again.
void kouka_bonus_add(mjbtlteam* t, const waza_rec* w, int32_t lv);
// Gauge and SP cuts and the stop of the technique's parameters 8, 9, 11
// and 12 on x: its first member with parameter 14 set, else every member.
void kouka_penalty_apply(const waza_rec* w, mjbtlteam* x);
// Clears the server's technique block and the team's technique in use.
void kouka_use_clear(mjbtlteam* t);
// Clears the team's message and opens it with an outcome kind.
void kouka_mes_open(mjbtlteam* t, uint32_t kind);
// Copies the application's text into T's message, cut at a character.
void kouka_mes_put(kouka_app& a);

// Counter effects: answers an opponent's riichi, call or win with the record
// (null: the server's pending technique), hitting the reacting team when the
// server recorded one.
void waza_kouka_counter(const waza_rec* rec);
// The halving counter and the defensive point statuses of the losing team,
// applied to a settled win at a two-seat table.
void agari_ten_hosei();
