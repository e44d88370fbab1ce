#include "base/sys_save.h"

#include "base/file_io.h"
#include "base/save.h"

uint8_t sys_save[kSysSaveSize];

void sys_save_init() {
  if (sys_save_i32(SYS_SAVE_INITIALISED)) return;
  std::memset(sys_save, 0, sizeof sys_save);
  sys_save_set_i32(SYS_SAVE_INITIALISED, 1);
  std::memcpy(sys_save + SYS_SAVE_SHOT_PREFIX, "CG", 3);
  sys_save_set_i32(SYS_SAVE_SHOT_AUTO_INC, 1);
  sys_save_set_i32(SYS_SAVE_SHOT_NO, 0);
  sys_save_set_i32(SYS_SAVE_BGM_VOL, 6);
  sys_save_set_i32(SYS_SAVE_VOICE_VOL, 10);
  sys_save_set_i32(SYS_SAVE_SE_VOL, 8);
  sys_save_set_i32(SYS_SAVE_MES_SPEED, 10);
  sys_save_set_i32(SYS_SAVE_AUTO_SPEED, 7);
  for (int i = SYS_SAVE_VOICE_ON; i <= SYS_SAVE_MJ_AUTO_LAST; ++i) sys_save[i] = 1;
  sys_save_write();
}

int32_t sys_save_write() {
  int32_t r = file_save(kSysSaveFile, sys_save, kSysSaveSize);
  std::memcpy(sys_save_path, file_last_path, sizeof sys_save_path);
  return r;
}

int32_t sys_save_load() {
  if (!file_chk(kSysSaveFile)) {
    sys_save_set_i32(SYS_SAVE_INITIALISED, 0);
    sys_save_init();
  }
  int32_t r = file_load(kSysSaveFile, sys_save, kSysSaveSize);
  if (sys_save[SYS_SAVE_SPEECH_TIMES_SET] == 0) {
    // Files from before the speech-time settings: the int32 write also
    // clears the three own-time flags behind it.
    sys_save_set_i32(SYS_SAVE_SPEECH_TIMES_SET, 1);
    sys_save_set_i32(SYS_SAVE_TIME_MJ, 10);
    sys_save_set_i32(SYS_SAVE_TIME_TALK, 10);
    sys_save_set_i32(SYS_SAVE_TIME_WAZA, 10);
  }
  return r;
}
