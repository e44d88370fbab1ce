// The system settings record "QM_SYS.SAV": 17,728 raw little-endian bytes,
// read field by field where a setting is used.
#pragma once
#include <cstdint>
#include <cstring>

inline constexpr int kSysSaveSize = 17728;
extern uint8_t sys_save[kSysSaveSize];
inline constexpr const char* kSysSaveFile = "QM_SYS.SAV";

// Field offsets used across the program.
enum SysSaveField : int {
  SYS_SAVE_INITIALISED = 0,
  SYS_SAVE_LAST_SLOT = 4,
  SYS_SAVE_BGM_VOL = 8,
  SYS_SAVE_VOICE_VOL = 12,
  SYS_SAVE_SE_VOL = 16,
  SYS_SAVE_SHOT_PREFIX = 20,  // 7 bytes, zero-terminated
  SYS_SAVE_SHOT_AUTO_INC = 28,
  SYS_SAVE_SHOT_NO = 32,
  SYS_SAVE_MES_SPEED = 36,
  SYS_SAVE_AUTO_SPEED = 40,
  SYS_SAVE_YAKU_VOICE = 44,
  SYS_SAVE_VOICE_ON = 48,
  SYS_SAVE_BGM_ON = 49,
  SYS_SAVE_SE_ON = 50,
  SYS_SAVE_INSTANT_TEXT = 51,
  SYS_SAVE_MJ_AUTO_DISCARD = 52,  // 52..59: automatic mahjong actions
  SYS_SAVE_MJ_AUTO_LAST = 59,
  SYS_SAVE_STORY_REPLAY = 61,
  SYS_SAVE_DRAW16 = 62,
  SYS_SAVE_DRAW_MODE2 = 63,
  SYS_SAVE_PAD_CUSTOM = 126,
  SYS_SAVE_KEY_CUSTOM = 127,
  SYS_SAVE_PAD_BITS = 128,
  SYS_SAVE_KEYS = 144,
  SYS_SAVE_SPEECH_TIMES_SET = 381,
  SYS_SAVE_OWN_TIME_MJ = 382,
  SYS_SAVE_OWN_TIME_TALK = 383,
  SYS_SAVE_OWN_TIME_WAZA = 384,
  SYS_SAVE_TIME_MJ = 388,
  SYS_SAVE_TIME_TALK = 392,
  SYS_SAVE_TIME_WAZA = 396,
  SYS_SAVE_ROSTER_MET = 400,    // + roster entry 1..28
  SYS_SAVE_ROSTER_SWITCH = 464,  // + roster entry 1..28
  SYS_SAVE_FULLSCREEN_B = 528,
  SYS_SAVE_BICUBIC = 532,
  SYS_SAVE_WINDOW_W = 536,
  SYS_SAVE_WINDOW_H = 540,
  SYS_SAVE_PAD_OFF = 544,
  SYS_SAVE_RUN_LOG = 548,
  SYS_SAVE_PAD_TRACE = 552,
  SYS_SAVE_REPEAT_STEPS = 556,
  SYS_SAVE_STEPS_PER_FRAME = 560,
  SYS_SAVE_RUN_INACTIVE = 564,
  SYS_SAVE_SKIP_WAITS = 568,
  SYS_SAVE_LOWRES_QUALITY = 572,
  SYS_SAVE_SECOND_W = 576,
  SYS_SAVE_SECOND_H = 580,
  SYS_SAVE_NAME = 1596,  // 128 bytes, zero-terminated
  SYS_SAVE_DISP_CHOSEN = 1724,
  SYS_SAVE_DISP_MODE = 1728,
  SYS_SAVE_MONITOR_CLASS = 1732,
  SYS_SAVE_FORCE_FULLSCREEN = 1736,
  SYS_SAVE_DISP_KIND = 1740,
  SYS_SAVE_DISP_W = 1744,
  SYS_SAVE_DISP_H = 1748,
  SYS_SAVE_START_FULLSCREEN = 1752,
  SYS_SAVE_RENDER_W = 1756,
  SYS_SAVE_RENDER_H = 1760,
  SYS_SAVE_SCALED = 1764,
  SYS_SAVE_EVENT_SEEN = 8044,  // + event number
  SYS_SAVE_DEVICE_CAPS = 10360,  // 184 bytes
  SYS_SAVE_ADAPTER_MODES = 10544,  // 7,184 bytes
};
static_assert(SYS_SAVE_ADAPTER_MODES + 7184 == kSysSaveSize);

inline int32_t sys_save_i32(int off) {
  int32_t v;
  std::memcpy(&v, sys_save + off, 4);
  return v;
}
inline void sys_save_set_i32(int off, int32_t v) { std::memcpy(sys_save + off, &v, 4); }
inline uint8_t sys_save_u8(int off) { return sys_save[off]; }

// Reads "QM_SYS.SAV" from the game folder, creating it with the defaults
// first when it is missing, and brings an old record up to date. A file of
// the wrong size or never initialised is refused with a message, kept
// beside as "QM_SYS.SAV.bad" (or .bad2, ...) and replaced by the defaults;
// a field outside its range gets its default (sys_save_check).
// Returns what file_load returned, or -1 when a refused file could not be
// kept (nothing is written then).
int32_t sys_save_load();
// Brings every field outside its range to its default, each with a line in
// the run log; sys_save_load calls it on every record it reads. The number
// of fields brought back.
int32_t sys_save_check();
// Writes the defaults when the record is not initialised.
void sys_save_init();
// Writes the whole record; 1 when written.
int32_t sys_save_write();
