#include "base/sys_save.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "base/file_io.h"
#include "base/log.h"
#include "base/save.h"
#include "framework/Application.h"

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

namespace {

// What is wrong with the record file at file_last_path, or "" when it is one
// the game wrote: exactly the record's size, with the initialised word set.
std::string record_fault() {
  struct stat st;
  if (stat(file_last_path, &st) != 0) return "";
  char why[128];
  if (st.st_size != kSysSaveSize) {
    std::snprintf(why, sizeof why, "%lld バイト（正しくは %d バイト）", static_cast<long long>(st.st_size),
                  kSysSaveSize);
    return why;
  }
  FILE* f = std::fopen(file_last_path, "rb");
  uint8_t head[4] = {};
  bool read = f && std::fread(head, 1, sizeof head, f) == sizeof head;
  if (f) std::fclose(f);
  if (!read) return "読み込めません";
  if (head[0] != 1 || head[1] != 0 || head[2] != 0 || head[3] != 0) return "初期化の印がありません";
  return "";
}

}  // namespace

int32_t sys_save_load() {
  // A record of the wrong size or never initialised is not taken: it is
  // kept beside under another name and the game starts from the defaults.
  // When it cannot be kept the start stops rather than write over it.
  if (file_chk(kSysSaveFile)) {
    std::string fault = record_fault();
    if (!fault.empty()) {
      std::string path = file_last_path, kept = file_set_aside(path.c_str(), true);
      log_print("sys save refused: %s %s\n", path.c_str(), kept.c_str());
      if (kept.empty()) {
        Application::InfoBox("設定ファイル %s が壊れています：%s。\n別の名前で残せないため、起動を中止します。",
                             path.c_str(), fault.c_str());
        return -1;
      }
      Application::InfoBox("設定ファイル %s が壊れています：%s。\n%s として残し、初期設定で始めます。", path.c_str(),
                           fault.c_str(), kept.c_str());
    }
  }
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
