// The save functions of the current slot and the current-game pointer.
#pragma once
#include <cstdint>

// Play time not yet added to the save, in 1/960 s.
extern uint32_t play_time_cnt;
// The game save of the current slot, or a cleared scratch area without one.
extern uint8_t* cur_game;
// Full paths last written, for the environment dialog and report.
extern char sys_save_path[1024];
extern char game_save_path[1024];

inline constexpr int32_t kCurGameScratch = 1988484;
enum SaveField : int {
  SAVE_NAME = 12,
  SAVE_MODE = 48,
  SAVE_HOURS = 316,
  SAVE_MINUTES = 320,
  SAVE_SECONDS = 324,
  SAVE_NO_UPDATE = 372,
  SAVE_NO_SAVE = 396,
};

int32_t save_chk(int32_t slot);
int32_t save_chk_last();
void gameflag_ptr_set();
void save_load();
void save_new(const char* name, int32_t mode);
void save_write();
// The check of a slot file ("<name>.sum", the digest of its whole
// contents), against the contents given: 1 when it lists them, 0 when it
// does not, -1 when the slot has none (a save written before slots had
// checks). A check that cannot be read or is not a slot's check says
// nothing of the slot: it is kept aside as "<name>.sum.bad" (the run log
// says so) and the slot has none from then on.
int32_t save_sum_chk(const char* name, const uint8_t* data);
// Writes a whole slot file and its check. The check lists the old contents
// and the new while the file is replaced, so a stop at any moment leaves a
// file that its check takes. A failure is named in a box.
enum SlotWrite : int32_t {
  kSlotNotWritten = 0,
  kSlotWritten = 1,
  // The slot is written, but the check could not be rewritten to list the
  // new contents alone; it still lists the old and the new.
  kSlotWrittenCheckBehind = 2,
};
int32_t save_slot_file_write(const char* name, const uint8_t* data);
void save_write_cg();
