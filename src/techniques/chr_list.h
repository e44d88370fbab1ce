// Fixed character lists, win counts over them, and the rules that keep one
// person from standing on both sides of a match or twice in a party.
#pragma once
#include <cstdint>

inline constexpr int SP_ENTRY_FIRST = 40;
inline constexpr int SP_ENTRY_LAST = 51;
inline constexpr int CHR_LIST_MAX = 32;  // longest list plus its end mark

extern const int32_t vs_list[20];
extern const int32_t sp_list[13];
extern const int32_t story_list[21];
extern const int32_t sp_member_tbl[SP_ENTRY_LAST - SP_ENTRY_FIRST + 1][4];

// List functions write into caller arrays of CHR_LIST_MAX ids.
int chr_list_all(int32_t* out);
int vs_list_get(int32_t* out);
int hero_list_get(int32_t* out);
int pato_list_get(int hero, int32_t* out);
int stat_chr_list(int32_t* out);
int hero_list_story(int32_t* out);

int32_t win_count(int hero, int opponent, int difficulty);
int teki_count(int hero);
int vs_all_beaten(int difficulty);
int sp_all_beaten(int difficulty);

int same_chr_chk(int a, int b);
int pair_chk_vs(int a, int b);
int party_add_chk(int hero, int c);
int pair_chk_sel(int hero, int c);
int game_mode_get();

// The select screen in use (0 versus, 1 special matches, 2 hero, 3 partner),
// set by the front end when a select screen opens.
extern int vssel_kind;
