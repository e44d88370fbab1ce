// What a match leaves in the game save: results into the character records,
// opponents and heroes opened, the item award, points, affinity, and the
// announcement slots that the select mode shows afterwards.
#pragma once
#include <cstdint>

// teki_state values, per hero (chr_rec::teki_state) and save-wide.
enum teki_state : int32_t { TEKI_HIDDEN = 0, TEKI_NEW = 1, TEKI_INFO = 2, TEKI_FOUGHT = 10 };

inline constexpr int HERO_STATE_NEW = 1;
inline constexpr int HERO_STATE_KNOWN = 10;
inline constexpr int AFFINITY_MAX = 100;
inline constexpr int KAKUSEI_CHR = 5;

// One row of the item award table: item, minimum difficulty, chance in
// percent at each difficulty, and the opponent that always gives it.
struct item_award_row {
  int32_t item;
  int32_t min_diff;
  int32_t chance[4];
  int32_t teki;
};
inline constexpr int ITEM_AWARD_ROWS = 42;
extern const item_award_row item_award_tbl[ITEM_AWARD_ROWS + 1];  // ended by item -1

// Runs after every match and whenever the announcements reopen; harmless
// when there is no result to process.
void progress_check();
void result_record(int hero, int teki);

void teki_new_set(int hero, int teki);
void teki_new_info(int hero, int teki);
void teki_fought(int hero, int teki);
// Save-wide state of opponent o; 0 outside 0..127.
int32_t teki_state_get(int teki);
void hero_add_new(int chr);
void hero_add_known(int chr);
void teki_open_all();
// Opens opponents by the chapter rules of the save's starting hero.
void teki_new_entry(int hero);

int item_get_chk(int teki, int difficulty);

int bonus_chk_2();
int bonus_chk_3();
int bonus_chk_4();
int bonus_chk_5();
int bonus_chk_20();
int bonus_chk_21();
int bonus_chk_22();
int bonus_chk_23();
int bonus_chk_30();
int bonus_chk_31();
int bonus_chk_32();
int bonus_chk_33();

int hero_progress_chk(int chr);
int hero_all_beaten(int chr, int difficulty);
int32_t win_total(int chr);
// A character's own wins or losses against opponents 1..127, all slots.
int32_t teki_win_sum(int chr);
int32_t teki_lose_sum(int chr);

int kakusei_waza_chk();
void kakusei_waza_add();

void exp_add(int32_t n);
void affinity_add();
void bonus_pt_all(int32_t n);

// Adds n to a counter, keeping it within 0..999,999,999.
void count_add(int32_t& v, int64_t n);
void count_add(uint32_t& v, int64_t n);
