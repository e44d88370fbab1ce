// Stand-ins for the screens and services the scene machine and the title
// call before they exist; each does the least its callers rely on.
#include <cstring>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/sys_save.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"

uint8_t* gameflag_ptr = nullptr;
uint8_t* game_rec_ptr = nullptr;
int32_t saveload_slot = -1;
int32_t end_dlg_yes = 0;
int32_t disp_switch = 0;
int32_t chrsel_no = 0, chrsel_step = 0, chrsel_ret = -1, chrsel_p4_back = 0;

namespace {
uint8_t g_no_game[1988484];
}

// stand-in: the save buffer when a slot is current, else a cleared scratch area.
void gameflag_ptr_set() {
  if (save_slot >= 0 && gameflag.buf) {
    gameflag_ptr = game_rec_ptr = gameflag.buf;
    return;
  }
  std::memset(g_no_game, 0, sizeof g_no_game);
  gameflag_ptr = game_rec_ptr = g_no_game;
}

// stand-in: whether the slot's file exists.
int32_t save_chk(int32_t slot) { return slot >= 1 && slot <= 4 && file_chk(save_name_make(slot)) ? 1 : 0; }

// stand-in
int32_t save_chk_last() { return save_chk(sys_save_i32(SYS_SAVE_LAST_SLOT)); }

// stand-in: reads the current slot's file.
void save_load() {
  if (save_slot < 0) return;
  save_load_slot();
  play_time_cnt = 0;
  gameflag_ptr_set();
}

// stand-in: a cleared save with the name and mode word.
void save_new(int32_t mode, const char* name) {
  if (!gameflag.buf) return;
  gameflag_clear();
  gameflag_ptr_set();
  std::strncpy(reinterpret_cast<char*>(gameflag.buf + 12), name ? name : "", 15);
  gameflag_set_i32(GF_DIFFICULTY, mode < 0 ? 1 : mode);
}

// stand-in: the slot and the settings written, the play time not yet carried.
void save_write() {
  if (save_slot < 0 || !gameflag.buf) return;
  file_save(save_name_make(save_slot), gameflag.buf, uint32_t(gameflag.size));
  sys_save_write();
}

// stand-in: the save and load screen chooses slot 1 at once.
void saveload_init(int32_t) { saveload_slot = 1; }
int32_t saveload_main() { return 1; }
void saveload_free() {}

// stand-in: the exit question answered yes.
void end_dlg_open(void*) { end_dlg_yes = 1; }

// stand-in: no event script plays yet.
void evt_end() {}

