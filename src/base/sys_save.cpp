#include "base/sys_save.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "base/file_io.h"
#include "base/log.h"
#include "base/save.h"
#include "framework/Application.h"
#include "platform/codepage.h"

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
  if (S_ISDIR(st.st_mode)) return "ファイルではなく、フォルダです";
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

// The range of every field the program reads. A value outside is brought to
// the field's default: a record written by another program, or damaged
// inside a sound size, would otherwise reach the code that reads it (a
// message speed of 1000 stops every page). Key codes (144..159) are bytes
// of any value and the adapter copies at the tail are never read.
struct field_range {
  int16_t offset;
  uint8_t width;  // 1 or 4 bytes
  int16_t count;  // fields of this kind in a row
  int32_t lo, hi, def;
  const char* name;
};

constexpr field_range kFieldRanges[] = {
    {SYS_SAVE_LAST_SLOT, 4, 1, -1, 4, 0, "last save slot"},
    {SYS_SAVE_BGM_VOL, 4, 1, 0, 10, 6, "music volume"},
    {SYS_SAVE_VOICE_VOL, 4, 1, 0, 10, 10, "voice volume"},
    {SYS_SAVE_SE_VOL, 4, 1, 0, 10, 8, "sound-effect volume"},
    {SYS_SAVE_SHOT_AUTO_INC, 4, 1, 0, 1, 1, "screenshot auto-increment"},
    {SYS_SAVE_SHOT_NO, 4, 1, 0, 9999, 0, "screenshot number"},
    {SYS_SAVE_MES_SPEED, 4, 1, 0, 10, 10, "message speed"},
    {SYS_SAVE_AUTO_SPEED, 4, 1, 0, 10, 7, "automatic-advance speed"},
    {SYS_SAVE_YAKU_VOICE, 4, 1, 0, 3, 0, "yaku-call voice"},
    {SYS_SAVE_VOICE_ON, 1, 12, 0, 1, 1, "sound and automatic-action switches"},
    {60, 1, 1, 0, 1, 0, "two-way choice"},
    {SYS_SAVE_STORY_REPLAY, 1, 1, 0, 2, 0, "story-event replay choice"},
    {SYS_SAVE_DRAW16, 1, 2, 0, 1, 0, "drawing switches"},
    {SYS_SAVE_PAD_CUSTOM, 1, 2, 0, 1, 0, "custom input flags"},
    {SYS_SAVE_PAD_BITS, 1, 8, 0, 27, 0, "pad bit of a game button (0 none, else 4..27)"},
    {SYS_SAVE_SPEECH_TIMES_SET, 1, 1, 0, 1, 1, "speech-time defaults applied"},
    {SYS_SAVE_OWN_TIME_MJ, 1, 3, 0, 1, 0, "own speech-time switches"},
    {SYS_SAVE_TIME_MJ, 4, 3, 0, 9999, 10, "speech display time"},
    {SYS_SAVE_ROSTER_MET + 1, 1, 28, 0, 1, 0, "roster entry met"},
    {SYS_SAVE_ROSTER_SWITCH + 1, 1, 28, 0, 1, 0, "roster switch"},
    {SYS_SAVE_FULLSCREEN_B, 4, 2, 0, 1, 0, "full-screen method and scaling switches"},
    {SYS_SAVE_WINDOW_W, 4, 2, 0, 16384, 0, "window size"},
    {SYS_SAVE_PAD_OFF, 4, 4, 0, 1, 0, "start, log, trace and repeat switches"},
    {SYS_SAVE_STEPS_PER_FRAME, 4, 1, 0, 100, 0, "display steps per frame"},
    {SYS_SAVE_RUN_INACTIVE, 4, 3, 0, 1, 0, "run-while-inactive, skip and quality switches"},
    {SYS_SAVE_SECOND_W, 4, 2, 0, 16384, 0, "second display size"},
    {SYS_SAVE_DISP_CHOSEN, 4, 1, 0, 1, 0, "display mode chosen"},
    {SYS_SAVE_DISP_MODE, 4, 1, 0, kDispModes - 1, 0, "display mode"},
    {SYS_SAVE_MONITOR_CLASS, 4, 1, 0, 6, 0, "monitor class"},
    {SYS_SAVE_FORCE_FULLSCREEN, 4, 1, 0, 1, 0, "force full screen"},
    {SYS_SAVE_DISP_KIND, 4, 1, 0, 3, 0, "display kind"},
    {SYS_SAVE_DISP_W, 4, 2, 0, 16384, 0, "display size"},
    {SYS_SAVE_START_FULLSCREEN, 4, 1, 0, 1, 0, "start in full screen"},
    {SYS_SAVE_RENDER_W, 4, 2, 0, 16384, 0, "render size"},
    {SYS_SAVE_SCALED, 4, 1, 0, 1, 0, "scaled drawing"},
    {SYS_SAVE_EVENT_SEEN, 1, 1024, 0, 1, 0, "story event seen"},
};
static_assert(SYS_SAVE_PAD_OFF + 4 * 4 == SYS_SAVE_STEPS_PER_FRAME &&
              SYS_SAVE_RUN_INACTIVE + 4 * 3 == SYS_SAVE_SECOND_W);

// A screenshot prefix is a file name's start: at most 4 characters, each a
// printable single byte other than a path or wildcard sign, or a two-byte
// character.
bool shot_prefix_sound(const uint8_t* p) {
  int chars = 0;
  for (int i = 0; i < 7 && p[i]; ++i, ++chars) {
    if (chars == 4) return false;
    uint8_t c = p[i];
    if (sjis_lead(c)) {
      if (i + 1 >= 7 || p[i + 1] < 0x40) return false;
      ++i;
    } else if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c)) {
      return false;
    }
  }
  return std::memchr(p, 0, 7) != nullptr;
}

}  // namespace

int32_t sys_save_check() {
  int32_t fixed = 0;
  for (const field_range& r : kFieldRanges)
    for (int k = 0; k < r.count; ++k) {
      int off = r.offset + k * r.width;
      int32_t v = r.width == 4 ? sys_save_i32(off) : sys_save[off];
      if (v >= r.lo && v <= r.hi) continue;
      if (r.width == 4) sys_save_set_i32(off, r.def);
      else sys_save[off] = uint8_t(r.def);
      log_print("sys save: %s at %d was %d, outside %d..%d: set to %d\n", r.name, off, v, r.lo, r.hi, r.def);
      ++fixed;
    }
  if (!shot_prefix_sound(sys_save + SYS_SAVE_SHOT_PREFIX)) {
    std::memset(sys_save + SYS_SAVE_SHOT_PREFIX, 0, 7);
    std::memcpy(sys_save + SYS_SAVE_SHOT_PREFIX, "CG", 3);
    log_print("sys save: screenshot prefix at %d is not a file name: set to CG\n", int(SYS_SAVE_SHOT_PREFIX));
    ++fixed;
  }
  if (!std::memchr(sys_save + SYS_SAVE_NAME, 0, 128)) {
    std::memset(sys_save + SYS_SAVE_NAME, 0, 128);
    log_print("sys save: name text at %d has no end: emptied\n", int(SYS_SAVE_NAME));
    ++fixed;
  }
  return fixed;
}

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
  if (r) sys_save_check();
  return r;
}
