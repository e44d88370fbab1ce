// The window menu's handler and the start-up dialog. Until the dialogs are
// drawn, the start-up dialog is answered from the stored settings: its OK
// stores the display block of the stored display mode.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "platform/msgbox.h"

struct disp_mode_rec {
  int32_t width, height, kind, start_full, render_width, render_height, second_width, second_height;
};
extern const disp_mode_rec disp_mode[kDispModes];

bool menu_command(HWND hwnd, UINT message, WPARAM wparam);
INT_PTR kidou_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Whether the start-up dialog ended with OK.
bool kidou_started();
