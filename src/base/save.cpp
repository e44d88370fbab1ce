#include "base/save.h"

#include <cstring>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/sys_save.h"

uint32_t play_time_cnt;
uint8_t* cur_game;
char sys_save_path[1024];
char game_save_path[1024];

namespace {

uint8_t g_scratch[kCurGameScratch];

int32_t rd(int off) {
  int32_t v;
  std::memcpy(&v, cur_game + off, 4);
  return v;
}
void wr(int off, int32_t v) { std::memcpy(cur_game + off, &v, 4); }

// Adds the pending play time; hours are not bounded.
void play_time_add() {
  int32_t s = rd(SAVE_SECONDS) + int32_t(play_time_cnt / 960);
  int32_t m = rd(SAVE_MINUTES) + s / 60;
  wr(SAVE_HOURS, rd(SAVE_HOURS) + m / 60);
  wr(SAVE_MINUTES, m % 60);
  wr(SAVE_SECONDS, s % 60);
  play_time_cnt %= 960;
}

}  // namespace

int32_t save_chk(int32_t slot) {
  if (!gameflag.initialised) return 0;
  return file_chk(save_name_make(slot)) ? 1 : 0;
}

int32_t save_chk_last() { return save_chk(sys_save_i32(SYS_SAVE_LAST_SLOT)); }

void gameflag_ptr_set() {
  if (gameflag.buf && save_slot >= 0) {
    cur_game = gameflag.buf;
    return;
  }
  std::memset(g_scratch, 0, sizeof g_scratch);
  cur_game = g_scratch;
}

void save_load() {
  if (save_slot < 0) return;
  play_time_cnt = 0;
  save_load_slot();
  gameflag_ptr_set();
}

void save_new(const char* name, int32_t mode) {
  if (gameflag.buf) std::memset(gameflag.buf, 0, size_t(kGameflagSize));
  gameflag_ptr_set();
  // The name field runs up to the mode word.
  std::strncpy(reinterpret_cast<char*>(cur_game + SAVE_NAME), name ? name : "", SAVE_MODE - SAVE_NAME - 1);
  wr(SAVE_MODE, mode >= 0 ? mode : 1);
}

void save_write() {
  if (save_slot < 0) return;
  sys_save_set_i32(SYS_SAVE_LAST_SLOT, save_slot);
  if (cur_game) {
    if (rd(SAVE_NO_SAVE)) return;
    if (!rd(SAVE_NO_UPDATE)) play_time_add();
    if (gameflag.initialised && gameflag.buf) {
      int32_t ok = file_save(save_name_make(save_slot), gameflag.buf, uint32_t(kGameflagSize));
      std::memcpy(game_save_path, file_last_path, sizeof game_save_path);
      if (!ok) return;
    }
  }
  sys_save_write();
}

void save_write_cg() { save_write(); }
