/*
 * Handles the window's menu commands, the dialog that picks the display mode, and the switch
 * between window and full screen. menu_command receives the window messages and passes a command's
 * id to menu_do, which opens a dialog or calls menu_disp_switch. The display dialog fills its
 * controls from sys_save in kidou_init and writes them back in kidou_store on OK. The chosen mode
 * is an index into disp_mode and travels through sys_save, which menu_disp_switch reads and
 * updates before it toggles the screen.
 */
#include "base/menu.h"

#include "base/dialogs.h"
#include "base/fade.h"
#include "base/game_main.h"
#include "base/layer.h"
#include "base/log.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "platform/dialog_ctl.h"

void title_return();

// The index is the mode number saved in SYS_SAVE_DISP_MODE and is shared with disp_mode_button.
// Moving a row means moving its button too, and rows from 9 up are treated differently by the code
// below.
const disp_mode_rec disp_mode[kDispModes] = {
    {1280, 720, 0, 0, 1280, 720, 1280, 720},    {1280, 720, 1, 0, 1280, 720, 1280, 720},
    {1280, 720, 1, 1, 1280, 720, 1280, 720},    {1280, 720, 0, 0, 1280, 720, 1280, 720},
    {1280, 800, 1, 0, 1280, 720, 1280, 720},    {1280, 800, 1, 1, 1280, 720, 1280, 720},
    {1280, 1024, 0, 0, 1280, 720, 1280, 720},   {1280, 1024, 1, 0, 1280, 720, 1280, 720},
    {1280, 1024, 1, 1, 1280, 720, 1280, 720},   {1280, 720, 3, 0, 640, 360, 640, 360},
    {1280, 720, 3, 0, 800, 450, 800, 450},      {1280, 720, 3, 0, 1024, 576, 1024, 576},
    {1440, 900, 2, 0, 1440, 810, 1440, 810},    {1600, 900, 2, 0, 1600, 900, 1600, 900},
    {1600, 1200, 2, 0, 1600, 900, 1600, 900},   {1680, 1050, 2, 0, 1680, 1050, 1680, 1050},
    {1920, 1080, 2, 0, 1920, 1080, 1920, 1080}, {1920, 1200, 2, 0, 1920, 1080, 1920, 1080},
    {2560, 1440, 2, 0, 2560, 1440, 2560, 1440}, {2560, 1600, 2, 0, 2560, 1440, 2560, 1440},
};
// 0 means no button: modes 3 and 6 cannot be picked in the dialog, and if one of them is the saved
// mode the dialog selects mode 0.
const int32_t disp_mode_button[kDispModes] = {1039, 1033, 1034, 0,    1040, 1041, 0,    1037, 1038, 1042,
                                              1043, 1044, 1045, 1046, 1048, 1050, 1047, 1049, 1052, 1053};
bool menu_disp_grayed;

namespace {

bool g_started = false;
constexpr UINT kMenuDisp = 32779;

struct MenuLine {
  int id;
  const char* log;
};
constexpr MenuLine kMenuLines[] = {
    {32772, "main_id_menu_test\n"}, {32777, "main_id_menu_title\n"},  {32779, "main_id_menu_disp\n"},
    {32781, "main_id_menu_exit\n"}, {32783, "main_id_menu_config\n"}, {32785, "main_id_menu_ver\n"},
    {32787, "main_id_menu_cap\n"},  {32789, "main_id_menu_mj\n"},     {32792, "main_id_menu_info\n"},
};

constexpr WPARAM kImnCloseStatusWindow = 1;
void ime_close(HWND owner) { SendMessageA(owner, WM_IME_NOTIFY, kImnCloseStatusWindow, 0); }

INT_PTR modal(const char* name, HWND owner, DLGPROC proc) {
  return DialogBoxParamA(g_app_state.instance, name, owner, proc, 0);
}

void menu_do(HWND hwnd, int id) {
  switch (id) {
    case 32777:
      title_dlg_open(hwnd);
      ime_close(hwnd);
      if (title_dlg_answer) title_return();
      break;
    case 32779: menu_disp_switch(); break;
    case 32781:
      // Cleared first, so an answer left from an earlier opening cannot destroy the window.
      end_dlg_answer = 0;
      end_dlg_open(hwnd);
      ime_close(hwnd);
      if (end_dlg_answer) DestroyWindow(hwnd);
      break;
    case 32783:
      modal("SV_CONFIG_EX", hwnd, config_dlg_proc);
      // The gray state depends on saved settings, which may have changed while the dialog was
      // open.
      menu_disp_state_set();
      if (g_app_config.windowed && g_app_state.menu) {
        SetMenu(hwnd, g_app_state.menu);
        DrawMenuBar(hwnd);
      }
      bgm_kind.vol_chg = se_kind.vol_chg = voice_kind.vol_chg = 1;
      break;
    case 32785:
      modal("SV_GAMEVERSION", hwnd, version_dlg_proc);
      ime_close(hwnd);
      break;
    case 32787:
      modal("BMPGETBOX", hwnd, bmpget_dlg_proc);
      ime_close(hwnd);
      break;
    case 32789: modal("MJAUTO", hwnd, mjauto_dlg_proc); break;
    case 32792: modal("KANKYO", hwnd, kankyo_dlg_proc); break;
    default: break;
  }
}

// Mode 0 needs no count, so the dialog has a choice to fall back on.
bool mode_offered(int mode) { return mode == 0 || disp_mode_cnt32[mode] > 0; }

void kidou_init(HWND d) {
  disp_mode_chk();
  // Cleared at each opening, so that leaving by Cancel reads as not started.
  g_started = false;
  CheckDlgButton(d, 1051, sys_save_i32(SYS_SAVE_FORCE_FULLSCREEN) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(d, 1077, sys_save_u8(SYS_SAVE_DRAW16));
  CheckDlgButton(d, 1078, sys_save_u8(SYS_SAVE_DRAW_MODE2));
  CheckDlgButton(d, 1079, sys_save_i32(SYS_SAVE_RUN_LOG) != 0);
  CheckDlgButton(d, 1080, sys_save_i32(SYS_SAVE_LOWRES_QUALITY) != 0);
  // Each of these two settings is a pair of opposite buttons; kidou_store reads back just the
  // first of each pair, 1107 and 1126.
  bool b = sys_save_i32(SYS_SAVE_FULLSCREEN_B) == 1, bicubic = sys_save_i32(SYS_SAVE_BICUBIC) == 1;
  CheckDlgButton(d, 1107, b);
  CheckDlgButton(d, 1143, !b);
  CheckDlgButton(d, 1126, bicubic);
  CheckDlgButton(d, 1145, !bicubic);
  for (int i = 0; i < kDispModes; ++i)
    if (disp_mode_button[i]) {
      CheckDlgButton(d, disp_mode_button[i], BST_UNCHECKED);
      // Modes from 9 up stay selectable without a count; for them kidou_store consults the count
      // only when full screen is forced.
      EnableDlgItem(d, disp_mode_button[i], i >= 9 || mode_offered(i));
    }
  int mode = sys_save_i32(SYS_SAVE_DISP_MODE);
  // The range test must come first, as it guards the table lookups. A saved mode that is out of
  // range, has no button or is not offered selects mode 0.
  bool usable = mode >= 0 && mode < kDispModes && disp_mode_button[mode] && (mode >= 9 || mode_offered(mode));
  CheckDlgButton(d, disp_mode_button[usable ? mode : 0], BST_CHECKED);
}

// Stores the checked mode together with the sizes from its disp_mode row, so later readers need
// not look them up. With no mode button checked, mode 0 is stored.
void kidou_store(HWND d) {
  int mode = 0;
  for (int i = 0; i < kDispModes; ++i)
    if (disp_mode_button[i] && IsDlgButtonChecked(d, disp_mode_button[i]) == BST_CHECKED) mode = i;
  bool force = IsDlgButtonChecked(d, 1051) == BST_CHECKED;
  sys_save_set_i32(SYS_SAVE_DISP_MODE, mode);
  sys_save_set_i32(SYS_SAVE_FORCE_FULLSCREEN, force);
  sys_save[SYS_SAVE_DRAW16] = IsDlgButtonChecked(d, 1077) == BST_CHECKED;
  sys_save[SYS_SAVE_DRAW_MODE2] = IsDlgButtonChecked(d, 1078) == BST_CHECKED;
  sys_save_set_i32(SYS_SAVE_RUN_LOG, IsDlgButtonChecked(d, 1079) == BST_CHECKED);
  sys_save_set_i32(SYS_SAVE_LOWRES_QUALITY, IsDlgButtonChecked(d, 1080) == BST_CHECKED);
  sys_save_set_i32(SYS_SAVE_FULLSCREEN_B, IsDlgButtonChecked(d, 1107) == BST_CHECKED);
  sys_save_set_i32(SYS_SAVE_BICUBIC, IsDlgButtonChecked(d, 1126) == BST_CHECKED);
  const disp_mode_rec& r = disp_mode[mode];
  sys_save_set_i32(SYS_SAVE_DISP_W, r.width);
  sys_save_set_i32(SYS_SAVE_DISP_H, r.height);
  sys_save_set_i32(SYS_SAVE_DISP_KIND, r.kind);
  int start_full = r.start_full;
  // The force box is saved for every mode but acts only from 9 up, where it replaces the row's own
  // value. Mode 16 with the box checked and a count of 0 does not start in full screen.
  if (mode >= 9 && force) start_full = disp_mode_cnt32[mode] > 0;
  sys_save_set_i32(SYS_SAVE_START_FULLSCREEN, start_full);
  sys_save_set_i32(SYS_SAVE_RENDER_W, r.render_width);
  sys_save_set_i32(SYS_SAVE_RENDER_H, r.render_height);
  sys_save_set_i32(SYS_SAVE_SECOND_W, r.second_width);
  sys_save_set_i32(SYS_SAVE_SECOND_H, r.second_height);
  sys_save_set_i32(SYS_SAVE_SCALED, r.kind >= 3 || mode >= 9 ? 1 : 0);
  sys_save_write();
  g_started = true;
}

}  // namespace

// Grays the display item only when all three hold: saved kind 0, running in a window, and
// SYS_SAVE_FULLSCREEN_B off.
void menu_disp_state_set() {
  menu_disp_grayed = sys_save_i32(SYS_SAVE_DISP_KIND) == 0 && g_app_config.windowed &&
                     sys_save_i32(SYS_SAVE_FULLSCREEN_B) == 0;
  EnableMenuItem(g_app_state.menu, kMenuDisp, MF_BYCOMMAND | (menu_disp_grayed ? MF_GRAYED | MF_DISABLED : MF_ENABLED));
}

void menu_disp_switch() {
  bool method_b = sys_save_i32(SYS_SAVE_FULLSCREEN_B) == 1;
  // Taken before ToggleFullScreen, so the size choices below all rest on the state being left.
  bool entering = g_app_config.windowed;
  int w = sys_save_i32(SYS_SAVE_WINDOW_W), h = sys_save_i32(SYS_SAVE_WINDOW_H);
  if (method_b && entering) {
    w = g_app_state.desktop_width;
    h = g_app_state.desktop_height;
  }
  const bool small = sys_save_i32(SYS_SAVE_DISP_KIND) == 3;
  int mode = sys_save_i32(SYS_SAVE_DISP_MODE);
  if (mode < 0 || mode >= kDispModes) mode = 0;
  const disp_mode_rec& own = disp_mode[mode];
  // The division comes first and drops the remainder: 1920 gives 120 * 9 = 1080, and 1680 gives
  // 105 * 9 = 945, which the test below replaces with 1050 for mode 15 on its own display.
  int rw = w, rh = w / 16 * 9;
  // The mode's own display keeps the mode's render size (1680x1050 is not
  // 16:9), and the small window comes back at its own size rather than at
  // the 1280x720 display it stands for; in full screen it fills the display.
  if (small ? !entering : w == own.width && h == own.height) rw = own.render_width, rh = own.render_height;
  bool scaled = w > 1280 || small;
  sys_save_set_i32(SYS_SAVE_DISP_W, w);
  sys_save_set_i32(SYS_SAVE_DISP_H, h);
  sys_save_set_i32(SYS_SAVE_RENDER_W, rw);
  sys_save_set_i32(SYS_SAVE_RENDER_H, rh);
  // The sprites are scaled to the second size: it follows the render size,
  // so that the picture fills what is shown.
  sys_save_set_i32(SYS_SAVE_SECOND_W, rw);
  sys_save_set_i32(SYS_SAVE_SECOND_H, rh);
  sys_save_set_i32(SYS_SAVE_SCALED, scaled);
  disp_conf.width = w;
  disp_conf.height = h;
  Application::SetScreenMode(g_app_config.windowed);
  g_app_config.letterbox_x = 0.0f;
  disp_conf.ofs_x = 0;
  if (scaled) {
    // The picture is centred by this offset alone: a 1200 high display with a 1080 high picture
    // gets 60.
    disp_conf.ofs_y = (h - rh) / 2;
    g_app_config.letterbox_y = 0.0f;
  } else if (h == 720) {
    g_app_config.letterbox_y = 0.0f;
    disp_conf.ofs_y = (720 - rh) / 2;
  } else {
    // Unscaled content is 720 high, so both offsets centre it: a height of 1024 gives 152 for
    // each.
    g_app_config.letterbox_y = float(int((h - 720) * 0.5f));
    disp_conf.ofs_y = (h - 720) / 2;
  }
  Application::ToggleFullScreen();
  if (g_app_config.windowed) disp_small_window();
  // Draws every used layer again, whatever its own redraw flag, until layer.cpp has counted this
  // down twice.
  layer_redraw_all = 2;
  menu_disp_state_set();
  fade_w = disp_conf.width;
  fade_h = disp_conf.height;
  disp_switch = 1;
}

// True means the message is dealt with, which holds for any WM_COMMAND, even one whose id menu_do
// does not know. System commands are only logged and return false, so the caller can still pass
// them on.
bool menu_command(HWND hwnd, UINT message, WPARAM wparam) {
  if (message == WM_COMMAND) {
    g_app_state.clock_reset_request = 1;
    log_print("wm_command %d\n", int(wparam));
    for (const MenuLine& m : kMenuLines)
      if (m.id == LOWORD(wparam)) log_print("%s", m.log);
    // May not return for a long time, since a modal dialog runs inside it; the clock request and
    // the log lines therefore come before it.
    menu_do(hwnd, LOWORD(wparam));
    return true;
  }
  if (message != WM_SYSCOMMAND) return false;
  // Windows uses the low four bits of this wparam internally, so they are masked off: 0xF032 must
  // still match SC_MAXIMIZE, 0xF030.
  switch (wparam & 0xFFF0) {
    case SC_MINIMIZE: log_print("window 最小化\n"); break;
    case SC_MAXIMIZE: log_print("window 最大化\n"); break;
    case SC_CLOSE: log_print("window close\n"); break;
    default: break;
  }
  return false;
}

INT_PTR kidou_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    kidou_init(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (LOWORD(wparam) != IDOK) return FALSE;
  // EndDialog only marks the dialog for closing; it is destroyed after this procedure returns, so
  // kidou_store can still read the controls.
  EndDialog(dialog, IDOK);
  kidou_store(dialog);
  return TRUE;
}

// True only after the latest opening ended with OK and its settings were stored.
bool kidou_started() { return g_started; }
