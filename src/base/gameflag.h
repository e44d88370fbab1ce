// The game-save container of the current slot and the scene-end callback
// list that the scene machine runs at every scene change.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kEntryFreeMax = 80;

struct entryfree_rec {
  void (*func)();
  int32_t word_a;  // written 0 by every scene, never read
  int32_t word_b;
};

extern entryfree_rec* entryfree;
extern int32_t entryfree_max;
extern int32_t entryfree_cnt;

void entryfree_init();
// Appends a release function; a full list drops it.
void entryfree_add(void (*func)());
void entryfree_call();
void entry_work_reset();

inline constexpr int32_t kGameflagSize = 1988996;

struct gameflag_state {
  uint8_t* buf;
  uint8_t* work;
  int32_t size;
  bool buf_owned;
  bool load_to_work;
  int32_t initialised;
  char folder[256];
  char prefix[32];
  char ext[16];
  int32_t single_file;
  char file_name[512];
};
extern gameflag_state gameflag;
// The current slot 1..4 chosen by the load screen, -1 for none.
extern int32_t save_slot;

void gameflag_reset();
void gameflag_init();
void gameflag_set_buf(uint8_t* block);
// Builds the slot file name into gameflag.file_name and returns it.
const char* save_name_make(int32_t slot);
void save_load_slot();
void cg_list_add(const char* label);

// Field offsets of the game save shared by several parts of the game.
enum GameflagField : int {
  GF_DIFFICULTY = 48,        // i32 0..4
  GF_HERO_START = 388,       // i32 starting hero
  GF_HERO_CUR = 412,         // i32 current hero
  GF_STORY_STAGE = 676,      // u8
  GF_SP_OPEN = 677,          // u8 special matches open
  GF_EXPERT_OPEN = 678,      // u8
  GF_CAP_RAISE_A = 680,      // u8 parameter-cap raises won by bonuses
  GF_CAP_RAISE_B = 681,
  GF_CAP_RAISE_C = 682,
  GF_ITEM_SLOTS = 5280,      // 41 x 12 bytes
  GF_PARTY_SEL = 11748,      // i32, nonzero selects the second party set
  GF_PARTY_SET0 = 11752,     // 2 x 44 bytes
  GF_CHR_REC = 13188,        // 128 x 15,428 bytes
  GF_VS_MATCH = 356,         // i32 1 after a two-seat versus match
  GF_WIN_FLAG = 360,         // i32 set by the match driver, consumed by progress_check
  GF_LOSE_FLAG = 364,
  GF_NEWS_MARK = 368,        // i32 1 once a result has been processed
  GF_VS_BONUS_PAID = 690,    // u8 x 4 by difficulty
  GF_SP_BONUS_PAID = 694,    // u8 x 4 by difficulty
  GF_TEKI_STATE = 11040,     // 128 x i32 save-wide teki_state
  // The last match and the announcement slots (flag, then values), up to GF_INFO_END.
  GF_VS_TEKI = 11560,        // opponent of the last two-seat match
  GF_VS4_CHR = 11564,        // 4 x i32 characters of the last four-seat match
  GF_VS4_POINT = 11580,      // 4 x i32 final points by seat
  GF_VS4_RANK = 11596,       // 4 x i32 final places, -1 until the match ends
  GF_INFO_EVENT = 11612,     // flag, opponent, event number
  GF_INFO_NEW_TEKI = 11624,  // flag, opponent
  GF_INFO_ITEM = 11632,      // flag, item
  GF_INFO_PATO = 11640,      // flag, character
  GF_INFO_HERO = 11648,      // flag, character
  GF_INFO_KAKUSEI = 11656,   // flag, character 5
  GF_INFO_HERO_ADD = 11664,  // flag, character
  GF_INFO_STAFF = 11672,     // flag
  GF_INFO_BONUS = 11676,     // flag, bonus kind
  GF_INFO_CLEAR = 11688,     // flag, value
  GF_INFO_PROGRESS = 11696,  // flag, character, mark 6, 7 or 9
  GF_INFO_WIN50 = 11708,     // flag, character, mark 1
  GF_INFO_ALL_BEATEN = 11724,  // flag, character, mark 10..13
  GF_INFO_END = 11736,
};

// Field access over the current save buffer (gameflag_init must have run).
inline int32_t gameflag_i32(int off) {
  int32_t v;
  __builtin_memcpy(&v, gameflag.buf + off, 4);
  return v;
}
inline void gameflag_set_i32(int off, int32_t v) { __builtin_memcpy(gameflag.buf + off, &v, 4); }
inline uint8_t gameflag_u8(int off) { return gameflag.buf[off]; }
inline void gameflag_set_u8(int off, uint8_t v) { gameflag.buf[off] = v; }
// The game's difficulty 0..4; a damaged slot's value reads as the first
// level, since screens index tables and picture rows with it.
inline int32_t gameflag_difficulty() {
  const int32_t d = gameflag_i32(GF_DIFFICULTY);
  return d >= 0 && d <= 4 ? d : 0;
}
// Empties the whole save, as a new game does.
inline void gameflag_clear() { __builtin_memset(gameflag.buf, 0, size_t(gameflag.size)); }
