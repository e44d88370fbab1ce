// The framework's configuration and run-time globals. The boot defaults
// the configuration and the game's user initialisation fills it; the
// device layer and the game read both.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win32_types.h"

// Optional framework parts chosen by the subsystem mask.
enum SubsystemBit : uint32_t {
  SUBSYS_INPUT = 1,
  SUBSYS_SOUND = 2,
  SUBSYS_MUSIC = 4,
  SUBSYS_MEDIA = 8,
  SUBSYS_CDAUDIO = 16,
  SUBSYS_FIBER = 32,
};

struct AppConfig {
  std::string title;  // also names the window class and the single-instance mutex
  int32_t screen_width = 1280;
  int32_t screen_height = 720;
  bool windowed = false;
  int32_t target_fps = 0;  // 0: no pacing
  uint32_t subsystem_mask = 0;
  bool show_cursor = false;
  float letterbox_x = 0.0f;
  float letterbox_y = 0.0f;
  float scale2d_x = 1.0f, scale2d_y = 1.0f;
  float scale2d_x2 = 1.0f, scale2d_y2 = 1.0f;
};

struct AppState {
  HINSTANCE instance = nullptr;
  HWND main_window = nullptr;
  HWND owner_window = nullptr;
  HMENU menu = nullptr;
  std::string menu_name;
  std::string module_folder;    // folder of the executable
  std::string game_folder;      // folder of every game file
  std::string registry_folder;  // "GAMEPATH" as last read
  int32_t desktop_width = 0;    // measured at program entry
  int32_t desktop_height = 0;
  bool active = false;
  bool started = false;
  // 0 none; else the frame-rate window restarts at the next frame; 10 keeps
  // the request for one more frame.
  int clock_reset_request = 0;
  HANDLE mutex = nullptr;
  int32_t exit_code = 0;
};

extern AppConfig g_app_config;
extern AppState g_app_state;
