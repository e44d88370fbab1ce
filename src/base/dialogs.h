// The modal dialogs of the window menu, the start-up dialog and the
// give-up question. Each settings dialog writes the whole settings record
// on OK; Cancel stores nothing.
#pragma once
#include <cstdint>

#include "platform/msgbox.h"

// Answer words: 1 for yes, 0 otherwise.
extern int32_t title_dlg_answer;
extern int32_t end_dlg_answer;
extern int32_t yesno_dlg_answer;

INT_PTR config_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR mjauto_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR kankyo_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR bmpget_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR title_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR end_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR version_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR yesno_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR title_dlg_open(HWND owner);
INT_PTR end_dlg_open(HWND owner);

// "%s%04d.png" of the screenshot dialog: the name the next capture takes.
void bmpget_file_name(char* out, int size, const char* prefix, uint32_t number);
// "%5d.%02d MB\n" of a byte count, as the environment dialog shows it.
void kankyo_mb_text(char* out, int size, uint64_t bytes);
