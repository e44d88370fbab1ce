// Message boxes and modal dialogs. A message box is drawn by the dialog layer
// with its font and its type's icon in a window of its own, modal for the
// owner's window, with GL or, where no GL 3.3 context can be made, through
// SDL's software renderer; where neither can draw, its text goes to stderr
// and SDL's own box asks. In headless runs (QM_HEADLESS=1) and where no box
// can be shown at all it is written to stderr, recorded and answered at
// once. Texts are code page 932.
#pragma once
#include <string>
#include <vector>

#include "platform/win32_types.h"
#include "platform/window.h"

inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

struct MessageBoxRecord {
  std::string caption;  // code page 932
  std::string text;
  UINT type;
  int answer;
};
// Every box shown since the last clear, oldest first.
const std::vector<MessageBoxRecord>& msgbox_history();
void msgbox_history_clear();
// The answer given to the next boxes that are answered automatically
// (0: the first button, IDOK or IDYES).
void msgbox_set_answer(int answer);
// Forces automatic answers in this process (tests), whatever QM_HEADLESS says.
void msgbox_set_automatic(bool on);

// Modal dialogs. With a real owner window and a template the dialog is drawn
// in that window and runs its own loop until a button ends it. Headless,
// without an owner or a template, it is answered automatically: WM_INITDIALOG,
// the scripted edits (platform/dialog_ctl.h), then the press of the automatic
// answer's button (IDOK unless dialog_set_answer chose another).
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
void dialog_set_answer(int button);
// A dialog without an owner window is shown in a window of its own (not
// headless, a template known) instead of being answered; set by the caller
// that wants the user asked, cleared again after the dialog.
void dialog_own_window(bool on);
// The templates opened since the last clear.
const std::vector<std::string>& dialog_history();
void dialog_history_clear();
