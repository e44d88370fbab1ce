// The system settings record "QM_SYS.SAV": 17,728 raw little-endian bytes,
// read field by field where a setting is used.
#pragma once
#include <cstdint>
#include <cstring>

inline constexpr int kSysSaveSize = 17728;
extern uint8_t sys_save[kSysSaveSize];

// Field offsets used across the program.
enum SysSaveField : int {
  SYS_SAVE_SE_ON = 50,
  SYS_SAVE_RUN_LOG = 548,
  SYS_SAVE_START_MARK = 544,
  SYS_SAVE_RUN_INACTIVE = 564,
  SYS_SAVE_DISP_MODE = 1728,
  SYS_SAVE_DISP_KIND = 1740,
  SYS_SAVE_DISP_WIDTH = 1744,
  SYS_SAVE_DISP_HEIGHT = 1748,
  SYS_SAVE_DRAW16 = 62,              // 16-bit drawing
  SYS_SAVE_DEVICE_CAPS = 10360,      // the adapter's DeviceCaps, 184 bytes
  SYS_SAVE_ADAPTER_MODES = 10544,    // the AdapterModeTable, 7,184 bytes
};

inline int32_t sys_save_i32(int off) {
  int32_t v;
  std::memcpy(&v, sys_save + off, 4);
  return v;
}
inline void sys_save_set_i32(int off, int32_t v) { std::memcpy(sys_save + off, &v, 4); }
inline uint8_t sys_save_u8(int off) { return sys_save[off]; }
