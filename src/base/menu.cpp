#include "base/menu.h"

#include "base/log.h"
#include "base/sys_save.h"
#include "framework/AppState.h"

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

namespace {

bool g_started = false;

struct MenuLine {
  int id;
  const char* log;
};
constexpr MenuLine kMenuLines[] = {
    {32772, "main_id_menu_test\n"}, {32777, "main_id_menu_title\n"},  {32779, "main_id_menu_disp\n"},
    {32781, "main_id_menu_exit\n"}, {32783, "main_id_menu_config\n"}, {32785, "main_id_menu_ver\n"},
    {32787, "main_id_menu_cap\n"},  {32789, "main_id_menu_mj\n"},     {32792, "main_id_menu_info\n"},
};

// The display block of the chosen mode, as the dialog's OK stores it.
void store_display_block(int mode) {
  const disp_mode_rec& r = disp_mode[mode];
  sys_save_set_i32(SYS_SAVE_DISP_MODE, mode);
  sys_save_set_i32(SYS_SAVE_DISP_KIND, r.kind);
  sys_save_set_i32(SYS_SAVE_DISP_W, r.width);
  sys_save_set_i32(SYS_SAVE_DISP_H, r.height);
  sys_save_set_i32(SYS_SAVE_START_FULLSCREEN, r.start_full);
  sys_save_set_i32(SYS_SAVE_RENDER_W, r.render_width);
  sys_save_set_i32(SYS_SAVE_RENDER_H, r.render_height);
  sys_save_set_i32(SYS_SAVE_SECOND_W, r.second_width);
  sys_save_set_i32(SYS_SAVE_SECOND_H, r.second_height);
  sys_save_set_i32(SYS_SAVE_SCALED, r.kind >= 3 || mode >= 9 ? 1 : 0);
}

}  // namespace

bool menu_command(HWND, UINT message, WPARAM wparam) {
  if (message == WM_COMMAND) {
    g_app_state.clock_reset_request = 1;
    log_print("wm_command %d\n", int(wparam));
    for (const MenuLine& m : kMenuLines)
      if (m.id == LOWORD(wparam)) log_print("%s", m.log);
    return true;
  }
  if (message != WM_SYSCOMMAND) return false;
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
    g_started = false;
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (LOWORD(wparam) != IDOK) return FALSE;
  EndDialog(dialog, IDOK);
  int mode = sys_save_i32(SYS_SAVE_DISP_MODE);
  store_display_block(mode >= 0 && mode < kDispModes ? mode : 0);
  sys_save_write();
  g_started = true;
  return TRUE;
}

bool kidou_started() { return g_started; }
