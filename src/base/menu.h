// The window menu's handler, the window/full-screen switch and the
// start-up dialog.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "platform/msgbox.h"

struct disp_mode_rec {
  int32_t width, height, kind, start_full, render_width, render_height, second_width, second_height;
};
extern const disp_mode_rec disp_mode[kDispModes];
// The start-up dialog's button of each mode, 0 for a mode without one.
extern const int32_t disp_mode_button[kDispModes];

bool menu_command(HWND hwnd, UINT message, WPARAM wparam);
INT_PTR kidou_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Whether the start-up dialog ended with OK.
bool kidou_started();

// The "画面切り替え" item: grayed in display kind 0, windowed, method A.
extern bool menu_disp_grayed;
void menu_disp_state_set();
// The window/full-screen switch of the "画面切り替え" item; it sets disp_switch.
void menu_disp_switch();
