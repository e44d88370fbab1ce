// The game-save container of the current slot and the scene-end callback
// list that the scene machine runs at every scene change.
#pragma once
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
