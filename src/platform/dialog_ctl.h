// The controls of the open modal dialog: check boxes, radio buttons,
// trackbars, up-down ranges, texts and numbers, by control identifier.
// Each dialog starts with no controls; a control exists once touched.
// Tests script the user's edits: they are applied after WM_INITDIALOG,
// before the answer's button is pressed, and then forgotten.
#pragma once
#include <string>

#include "platform/win32_types.h"
#include "platform/window.h"

inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// Unsigned or signed reading of the control's text; *ok is FALSE when it
// does not read as a number (the result is then 0).
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL is_signed);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* out, int size);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
// Enables or disables a control of the open dialog.
BOOL EnableDlgItem(HWND dialog, int id, BOOL enable);

struct DialogControl {
  UINT checked = BST_UNCHECKED;
  int pos = 0, lo = 0, hi = 0;
  std::string text;  // code page 932
  bool enabled = true;
};

// Tests: the user's edits for the next dialog.
void dialog_script_check(int id, bool on);
void dialog_script_pos(int id, int pos);
void dialog_script_text(int id, const char* text);
void dialog_script_clear();
// The control as the last dialog left it (null when never touched).
const DialogControl* dialog_last_control(int id);

// For DialogBoxParamA: open a fresh control set, apply the script, close.
void dialog_controls_push();
void dialog_script_apply();
void dialog_controls_pop();

// The open dialog's control (made when missing); null with no dialog open.
DialogControl* dialog_open_control(int id);
