/*
 * Runs the modal dialogs as window procedures over one shared record, sys_save. A settings
 * procedure fills its controls from the record on WM_INITDIALOG, and on OK copies them back and
 * calls sys_save_write. The yes/no procedures share answer_dlg, which leaves the result in a
 * global answer word for the caller to read after the dialog has closed. The environment dialog
 * shows memory figures and folders and can write a report file, while the screenshot dialog saves
 * the back buffer as a PNG under a numbered name.
 */
#include "base/dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/file_io.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/Game3D.h"
#include "framework/SystemReport.h"
#include "platform/d3dx_image.h"
#include "platform/dialog_ctl.h"
#include "platform/host_info.h"

int32_t title_dlg_answer;
int32_t end_dlg_answer;
int32_t yesno_dlg_answer;

namespace {

bool checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
void check(HWND d, int id, bool on) { CheckDlgButton(d, id, on ? BST_CHECKED : BST_UNCHECKED); }

// OK and Cancel end the dialog; 0 for another message, 1 OK, 2 Cancel.
int ok_or_cancel(HWND d, UINT message, WPARAM wparam) {
  if (message != WM_COMMAND) return 0;
  int id = LOWORD(wparam);
  if (id != IDOK && id != IDCANCEL) return 0;
  // Callers read the controls after this returns IDOK, which relies on EndDialog leaving the
  // window alive until the dialog procedure has returned.
  EndDialog(d, id);
  return id;
}

// Pairs a trackbar with the 32-bit record field it edits. config_init and config_store walk the
// same table, so a row added here is both shown and stored.
struct Slider {
  int control;
  int field;
};
constexpr Slider kSliders[] = {{1006, SYS_SAVE_VOICE_VOL}, {1008, SYS_SAVE_BGM_VOL}, {1010, SYS_SAVE_SE_VOL},
                               {1017, SYS_SAVE_MES_SPEED}, {1012, SYS_SAVE_AUTO_SPEED}};
// One row per speech time: the check box and its byte flag, the number field with its up-down
// control, and the 32-bit time.
struct SpeechTime {
  int check, number, updown, flag, time;
};
constexpr SpeechTime kTimes[] = {{1059, 1064, 1066, SYS_SAVE_OWN_TIME_MJ, SYS_SAVE_TIME_MJ},
                                 {1060, 1065, 1067, SYS_SAVE_OWN_TIME_TALK, SYS_SAVE_TIME_TALK},
                                 {1061, 1068, 1069, SYS_SAVE_OWN_TIME_WAZA, SYS_SAVE_TIME_WAZA}};
// The index in this table is the value stored in SYS_SAVE_YAKU_VOICE, so reordering it changes the
// meaning of existing records.
constexpr int kYakuVoice[] = {1011, 1013, 1014, 1015};

void config_init(HWND d) {
  for (const Slider& s : kSliders) {
    SendDlgItemMessageA(d, s.control, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendDlgItemMessageA(d, s.control, TBM_SETPOS, TRUE, sys_save_i32(s.field));
  }
  for (const SpeechTime& t : kTimes) {
    SendDlgItemMessageA(d, t.updown, UDM_SETRANGE, 0, MAKELPARAM(0, 9999));
    SetDlgItemInt(d, t.number, UINT(sys_save_i32(t.time)), FALSE);
    check(d, t.check, sys_save_u8(t.flag));
  }
  // These three boxes mean "off" while the record keeps "on", so the value is inverted here and
  // inverted back on OK.
  check(d, 1005, !sys_save_u8(SYS_SAVE_VOICE_ON));
  check(d, 1007, !sys_save_u8(SYS_SAVE_BGM_ON));
  check(d, 1009, !sys_save_u8(SYS_SAVE_SE_ON));
  check(d, 1016, sys_save_u8(SYS_SAVE_INSTANT_TEXT));
  // A stored value outside 0 to 3 checks none of the four; config_store then leaves the field
  // alone unless the user picks one.
  for (int i = 0; i < 4; ++i) check(d, kYakuVoice[i], sys_save_i32(SYS_SAVE_YAKU_VOICE) == i);
  // 1107 with 1143, and 1126 with 1145, are opposite choices. config_store reads just the first of
  // each pair, so exactly one must start checked.
  check(d, 1107, sys_save_i32(SYS_SAVE_FULLSCREEN_B) == 1);
  check(d, 1143, sys_save_i32(SYS_SAVE_FULLSCREEN_B) != 1);
  check(d, 1126, sys_save_i32(SYS_SAVE_BICUBIC) == 1);
  check(d, 1145, sys_save_i32(SYS_SAVE_BICUBIC) != 1);
  check(d, 1073, sys_save_i32(SYS_SAVE_RUN_INACTIVE) != 0);
}

// Music switched on plays the last asked-for piece again; switched off
// stops it and keeps the name for later.
void config_music(bool off) {
  // Acts on a change of the switch alone, so pressing OK with the box untouched does not restart
  // the music.
  bool was_on = sys_save_u8(SYS_SAVE_BGM_ON) != 0;
  if (!off && !was_on) {
    sys_save[SYS_SAVE_BGM_ON] = 1;
    if (bgm_last[0]) {
      char name[kSoundNameMax];
      // Works on a copy so that the name handed to bgmset does not point into bgm_last itself.
      std::memcpy(name, bgm_last, sizeof name);
      bgmset(name, 0);
    }
  } else if (off && was_on) {
    bgm_stop();
    sys_save[SYS_SAVE_BGM_ON] = 0;
  }
}

// The slider volumes go into the record before config_music can start a piece, and the file is
// written last, once the fields are set.
void config_store(HWND d) {
  for (const Slider& s : kSliders) {
    int pos = int(SendDlgItemMessageA(d, s.control, TBM_GETPOS, 0, 0));
    sys_save_set_i32(s.field, pos < 0 ? 0 : pos > 10 ? 10 : pos);
  }
  sys_save[SYS_SAVE_VOICE_ON] = !checked(d, 1005);
  config_music(checked(d, 1007));
  sys_save[SYS_SAVE_SE_ON] = !checked(d, 1009);
  sys_save[SYS_SAVE_INSTANT_TEXT] = checked(d, 1016);
  for (const SpeechTime& t : kTimes) {
    sys_save[t.flag] = checked(d, t.check);
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(d, t.number, &ok, FALSE);
    // An empty or unreadable number field leaves ok at FALSE, and the old time stays in the
    // record.
    if (ok) sys_save_set_i32(t.time, int32_t(v));
  }
  for (int i = 0; i < 4; ++i)
    if (checked(d, kYakuVoice[i])) sys_save_set_i32(SYS_SAVE_YAKU_VOICE, i);
  sys_save_set_i32(SYS_SAVE_FULLSCREEN_B, checked(d, 1107));
  sys_save_set_i32(SYS_SAVE_BICUBIC, checked(d, 1126));
  sys_save_set_i32(SYS_SAVE_RUN_INACTIVE, checked(d, 1073));
  // The template carries no controls for these; they are stored as fixed.
  sys_save[60] = 0;
  sys_save[61] = 0;
  for (int i = 0; i < 28; ++i) sys_save[SYS_SAVE_ROSTER_SWITCH + i] = 1;
  sys_save_write();
}

// Check boxes in the order of the eight bytes from SYS_SAVE_MJ_AUTO_DISCARD; box i belongs to byte
// i.
constexpr int kMjAuto[8] = {1030, 1287, 1019, 1289, 1290, 1020, 1291, 1292};

// The answer word of a yes/no question: 1 on OK, 0 otherwise.
INT_PTR answer_dlg(int32_t* answer, bool clear_at_init, HWND d, UINT message, WPARAM wparam) {
  if (message == WM_INITDIALOG) {
    // Without this clearing, a 1 from an earlier showing would survive Cancel, because Cancel
    // writes nothing to the answer word.
    if (clear_at_init) *answer = 0;
    return TRUE;
  }
  int r = ok_or_cancel(d, message, wparam);
  if (r == IDOK) *answer = 1;
  return r ? TRUE : FALSE;
}

// Four bytes can end halfway through a double-byte character; the half
// would make a broken file name, so it is dropped.
void cut_lone_lead_byte(char* s) {
  // Has to walk from the start: the second byte of a pair can itself lie in the lead range, so
  // looking at the last byte alone would not tell. "abc" followed by 0x83 becomes "abc", while
  // "ab" followed by a whole pair is kept.
  size_t n = std::strlen(s);
  for (size_t i = 0; i < n; ++i) {
    auto b = uint8_t(s[i]);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (!lead) continue;
    if (i + 1 >= n) {
      s[i] = 0;
      return;
    }
    ++i;
  }
}

}  // namespace

INT_PTR config_dlg_proc(HWND d, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    config_init(d);
    return TRUE;
  }
  int r = ok_or_cancel(d, message, wparam);
  if (r == IDOK) config_store(d);
  return r ? TRUE : FALSE;
}

INT_PTR mjauto_dlg_proc(HWND d, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (int i = 0; i < 8; ++i) check(d, kMjAuto[i], sys_save[SYS_SAVE_MJ_AUTO_DISCARD + i] != 0);
    return TRUE;
  }
  int r = ok_or_cancel(d, message, wparam);
  if (r == IDOK) {
    for (int i = 0; i < 8; ++i) sys_save[SYS_SAVE_MJ_AUTO_DISCARD + i] = checked(d, kMjAuto[i]);
    sys_save_write();
  }
  return r ? TRUE : FALSE;
}

// The low 20 bits are the part of a megabyte left over, scaled to hundredths and rounded down.
// 268959744 bytes give 256 and 524288 * 100 >> 20 = 50, so "256.50 MB".
void kankyo_mb_text(char* out, int size, uint64_t bytes) {
  std::snprintf(out, size_t(size), "%5d.%02d MB\n", int(bytes >> 20), int((bytes & 0xFFFFF) * 100 >> 20));
}

INT_PTR kankyo_dlg_proc(HWND d, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    char text[64];
    kankyo_mb_text(text, sizeof text, Game3D::TextureMemoryAtStart());
    SetDlgItemTextA(d, 1078, text);
    IDirect3DDevice9* dev = Game3D::Device();
    kankyo_mb_text(text, sizeof text, dev ? dev->GetAvailableTextureMem() : 0);
    SetDlgItemTextA(d, 1079, text);
    MEMORYSTATUSEX mem{};
    // GlobalMemoryStatusEx requires the structure's size to be filled in before the call.
    mem.dwLength = sizeof mem;
    uint64_t kb = GlobalMemoryStatusEx(&mem) ? mem.ullAvailPhys / 1024 : 0;
    std::snprintf(text, sizeof text, "%5d.%02d MB\n", int(kb / 1024), int(kb % 1024 * 100 / 1024));
    SetDlgItemTextA(d, 1080, text);
    SetDlgItemTextA(d, 1081, g_app_state.game_folder.c_str());
    SetDlgItemTextA(d, 1082, sys_save_path);
    SetDlgItemTextA(d, 1083, game_save_path);
    return TRUE;
  }
  // Command 3 is neither IDOK nor IDCANCEL, so ok_or_cancel would ignore it; it writes the report
  // and closes the dialog whether or not the writing worked.
  if (message == WM_COMMAND && LOWORD(wparam) == 3) {
    // Into the user's folder, which a read-only install leaves writable.
    std::string path = file_user_path("環境.TXT");
    if (WriteSystemReport(path.c_str()))
      Application::InfoBox("%sを出力しました。", path.c_str());
    else
      Application::InfoBox("%sが出力できませんでした！！", path.c_str());
    EndDialog(d, 3);
    return TRUE;
  }
  return ok_or_cancel(d, message, wparam) ? TRUE : FALSE;
}

// Takes at most four bytes of the prefix and wraps the number to four digits: "SHOT" with 10007
// gives "SHOT0007.png".
void bmpget_file_name(char* out, int size, const char* prefix, uint32_t number) {
  std::snprintf(out, size_t(size), "%.4s%04u.png", prefix, number % 10000);
}

INT_PTR bmpget_dlg_proc(HWND d, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    char prefix[8] = {};
    // Seven bytes into a zeroed array of eight keep the text terminated even when the stored field
    // is full.
    std::memcpy(prefix, sys_save + SYS_SAVE_SHOT_PREFIX, 7);
    SetDlgItemTextA(d, 1027, prefix);
    SetDlgItemInt(d, 1028, UINT(sys_save_i32(SYS_SAVE_SHOT_NO)), FALSE);
    check(d, 1029, sys_save_i32(SYS_SAVE_SHOT_AUTO_INC) != 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(d, IDCANCEL);
    return TRUE;
  }
  if (LOWORD(wparam) != IDOK) return FALSE;
  uint32_t number = GetDlgItemInt(d, 1028, nullptr, FALSE) % 10000;
  char prefix[8] = {};
  // The size 5 is four bytes of text and the terminator, matching the four bytes bmpget_file_name
  // uses.
  GetDlgItemTextA(d, 1027, prefix, 5);
  cut_lone_lead_byte(prefix);
  bool auto_inc = checked(d, 1029);
  EndDialog(d, IDOK);
  char name[32];
  bmpget_file_name(name, sizeof name, prefix, number);
  std::string path = file_picture_path(name);
  IDirect3DDevice9* dev = Game3D::Device();
  IDirect3DSurface9* back = nullptr;
  // Starts as a failure, so a missing device or back buffer reaches the same message as a failed
  // write.
  HRESULT saved = D3DERR_INVALIDCALL;
  if (dev && dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK && back) {
    saved = D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, back, nullptr, nullptr);
    // GetBackBuffer adds a reference to the surface; keeping it would make a later device reset
    // fail.
    back->Release();
  }
  // A shot that was not written is said, not lost without a word.
  if (FAILED(saved)) Application::InfoBox("%sが保存できませんでした！！", path.c_str());
  // The number runs from 0 to 9999, and 9999 is followed by 0.
  if (auto_inc) number = (number + 1) % 10000;
  // Cleared first, so a shorter new prefix leaves no tail of the old one behind it.
  std::memset(sys_save + SYS_SAVE_SHOT_PREFIX, 0, 7);
  std::memcpy(sys_save + SYS_SAVE_SHOT_PREFIX, prefix, std::strlen(prefix));
  sys_save_set_i32(SYS_SAVE_SHOT_AUTO_INC, auto_inc);
  sys_save_set_i32(SYS_SAVE_SHOT_NO, int32_t(number));
  sys_save_write();
  return TRUE;
}

INT_PTR title_dlg_proc(HWND d, UINT m, WPARAM w, LPARAM) { return answer_dlg(&title_dlg_answer, true, d, m, w); }
// The end-game answer is cleared by the caller.
INT_PTR end_dlg_proc(HWND d, UINT m, WPARAM w, LPARAM) { return answer_dlg(&end_dlg_answer, false, d, m, w); }
INT_PTR yesno_dlg_proc(HWND d, UINT m, WPARAM w, LPARAM) { return answer_dlg(&yesno_dlg_answer, true, d, m, w); }

INT_PTR version_dlg_proc(HWND d, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  return ok_or_cancel(d, message, wparam) ? TRUE : FALSE;
}

// Blocks until the dialog ends. A normal close returns IDOK or IDCANCEL; title_dlg_answer holds
// the same choice as 1 or 0.
INT_PTR title_dlg_open(HWND owner) {
  return DialogBoxParamA(g_app_state.instance, "TITLE", owner, title_dlg_proc, 0);
}
INT_PTR end_dlg_open(HWND owner) {
  return DialogBoxParamA(g_app_state.instance, "SV_GAMEEND", owner, end_dlg_proc, 0);
}
