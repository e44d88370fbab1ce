// Run-time globals of the framework that the game reads.
#pragma once
#include <string>

struct AppState {
  std::string module_folder;  // folder of the executable
  std::string game_folder;    // folder of every game file
  bool active = false;
  bool started = false;
  int clock_reset_request = 0;
};

extern AppState g_app_state;
