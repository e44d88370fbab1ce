// The main window: its class, creation and procedure, the message boxes of
// the framework and the window/full-screen switching.
#include <cstdarg>
#include <cstdio>

#include "base/log.h"
#include "base/menu.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/Game3D.h"
#include "framework/GameInput.h"
#include "framework/GameMusic.h"
#include "framework/MicroThread.h"
#include "framework/Network.h"
#include "platform/msgbox.h"

namespace {

int extra_width() { return GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFIXEDFRAME); }

// Leaves out the menu bar; callers add its height when a menu is loaded.
int extra_height() {
  return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYFIXEDFRAME) +
         GetSystemMetrics(SM_CYBORDER);
}

// Centres with the desktop halves divided with sign and the window halves
// as unsigned shifts, as the window was always placed.
int centre(int desktop, int outer) { return desktop / 2 - int(unsigned(outer) >> 1); }

// Passes on button numbers: 0 left, 1 right, 2 middle.
void mouse_message(UINT message) {
  switch (message) {
    case WM_LBUTTONDBLCLK:
      log_print("wm_lbd\n");
      game_input_double_click(0);
      break;
    case WM_RBUTTONDBLCLK:
      log_print("wm_rbd\n");
      game_input_double_click(1);
      break;
    case WM_MBUTTONDBLCLK:
      log_print("wm_wbd\n");
      game_input_double_click(2);
      break;
    default: break;
  }
}

void on_close(HWND hwnd) {
  log_print("wm_close\n");
  // Balances the ShowCursor(FALSE) of WM_CREATE, since Windows keeps a display count and not a
  // flag.
  if (!g_app_config.show_cursor) ShowCursor(TRUE);
  // The null handle is what makes PumpMessages return false; the WM_DESTROY sent below posts the
  // quit message.
  g_app_state.main_window = nullptr;
  g_app_state.owner_window = nullptr;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
}

// Shows one or two messages, the second only if given, and then ends the game through WM_DESTROY.
void display_change_failed(const char* first, const char* second) {
  MessageBoxA(g_app_state.owner_window, first, "ChangeDisplaySettings", MB_OK);
  if (second) MessageBoxA(g_app_state.owner_window, second, "ChangeDisplaySettings", MB_OK);
  SendMessageA(g_app_state.main_window, WM_DESTROY, 0, 0);
}

}  // namespace

namespace Application {

// Must run before CreateMainWindow, which needs both the class and the menu loaded here. The title
// serves as class name, so it must not change between the two calls.
bool RegisterWindowClass() {
  g_app_state.menu = LoadMenuA(g_app_state.instance, g_app_state.menu_name.c_str());
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // Without this style Windows sends no double-click messages, and mouse_message would get
  // nothing.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = g_app_state.instance;
  wc.hCursor = LoadCursorArrow();
  wc.hbrBackground = GetStockBlackBrush();
  wc.lpszClassName = g_app_config.title.c_str();
  return RegisterClassExA(&wc) != 0;
}

bool CreateMainWindow() {
  DWORD style = WS_POPUP;
  int x = 0, y = 0, w = g_app_config.screen_width, h = g_app_config.screen_height;
  if (g_app_config.windowed) {
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The configured size is that of the picture, so the frame, caption and menu are added around
    // it.
    w += extra_width();
    h += extra_height() + (g_app_state.menu ? GetSystemMetrics(SM_CYMENU) : 0);
    x = centre(GetSystemMetrics(SM_CXSCREEN), w);
    y = centre(GetSystemMetrics(SM_CYSCREEN), h);
  }
  HWND hwnd = CreateWindowExA(0, g_app_config.title.c_str(), g_app_config.title.c_str(), style, x, y, w, h, nullptr,
                              g_app_state.menu, g_app_state.instance, nullptr);
  if (!hwnd) {
    log_print("WINDOW CREATE ERR!!\n");
    return false;
  }
  // Set only after creation returns, so both handles are still unset while WM_CREATE is handled.
  g_app_state.main_window = hwnd;
  g_app_state.owner_window = hwnd;
  if (HANDLE small = LoadImageA(g_app_state.instance, "ICON_QM", 1, GetSystemMetrics(SM_CXSMICON),
                                GetSystemMetrics(SM_CYSMICON), 0))
    SendMessageA(hwnd, WM_SETICON, ICON_SMALL, LPARAM(small));
  if (HANDLE big = LoadImageA(g_app_state.instance, "ICON_QM", 1, GetSystemMetrics(SM_CXICON),
                              GetSystemMetrics(SM_CYICON), 0))
    SendMessageA(hwnd, WM_SETICON, ICON_BIG, LPARAM(big));
  UpdateWindow(hwnd);
  ShowWindow(hwnd, SW_SHOW);
  return true;
}

// menu_command sees each message first. Cases that break still reach DefWindowProcA; only the
// blocked system commands and a refused close return early.
LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  menu_command(hwnd, message, wparam);
  switch (message) {
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of this wparam itself, so they are masked off before
      // comparing. Returning 0 keeps the screen saver and monitor power-down from starting during
      // play.
      if ((wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    case WM_CREATE:
      log_print("wm_create\n");
      if (!g_app_config.show_cursor) ShowCursor(FALSE);
      break;
    case WM_DESTROY:
      log_print("wm_destroy\n");
      PostQuitMessage(0);
      break;
    case WM_MOVE:
      // Restarts the frame-rate window, so that time spent dragging does not lower the measured
      // rate.
      g_app_state.clock_reset_request = 1;
      log_print("wm_move\n");
      break;
    case WM_CLOSE:
      if (!MicroThread::IsFinished()) return 0;  // a background micro-thread still runs
      on_close(hwnd);
      break;
    case WM_ACTIVATEAPP:
      log_print("wm_active_app\n");
      g_app_state.active = wparam != 0;
      // Both values restart the frame-rate window once; WaitFrame treats only 10 differently.
      g_app_state.clock_reset_request = wparam ? 1 : 2;
      break;
    case WM_CHAR:
      log_print("wm_char\n");
      Fep::OnChar(uint8_t(wparam));
      break;
    case WM_MOUSEWHEEL:
      log_print("wm_mouse_wheel\n");
      // The high word is signed: 0xFF88 must arrive as -120, not 65416.
      game_input_wheel(int16_t(HIWORD(wparam)));
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: mouse_message(message); break;
    case MM_MCINOTIFY:
      log_print("wm_mci\n");
      // Restarts looped music, but only if the notice comes from the device that is open now.
      if (Mci::IsOpen() && uint32_t(lparam) == Mci::DeviceId() && wparam == 1 && Mci::Looping()) Mci::Play();
      break;
    case WM_USER + 1:
      log_print("wm_socket\n");
      Network::OnSocketEvent(hwnd, wparam, lparam);
      break;
    case WM_USER + 2:
      log_print("wm_grp\n");
      GameMedia::OnGraphEvent();
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Text beyond 1023 bytes is cut off, as in ErrorBox.
void InfoBox(const char* fmt, ...) {
  char text[1024] = {};
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  MessageBoxA(g_app_state.main_window, text, "INFO", MB_OK);
}

int ErrorBox(UINT type, const char* title, const char* fmt, ...) {
  char text[1024] = {};
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  IDirect3DDevice9* device = Game3D::Device();
  // Lets the message box appear over a full-screen device. The boot also reports errors before a
  // device exists, hence the null check.
  if (device) device->SetDialogBoxMode(TRUE);
  int answer = MessageBoxA(g_app_state.main_window, text, title, type);
  if (device) device->SetDialogBoxMode(FALSE);
  if (HWND ime = ImmGetDefaultIMEWnd(g_app_state.main_window)) SendMessageA(ime, WM_CLOSE, 0, 0);
  return answer;
}

// Changes the configuration only, taking the size from the saved settings; window, display mode
// and device are left as they are.
void SetScreenMode(bool windowed) {
  g_app_config.screen_width = sys_save_i32(SYS_SAVE_DISP_W);
  g_app_config.screen_height = sys_save_i32(SYS_SAVE_DISP_H);
  g_app_config.windowed = windowed;
  g_app_config.scale2d_x = g_app_config.scale2d_y = 1.0f;
  g_app_config.scale2d_x2 = g_app_config.scale2d_y2 = 1.0f;
}

void ToggleFullScreen() {
  // The old menu is destroyed before its handle is overwritten.
  DestroyMenu(g_app_state.menu);
  g_app_state.menu = LoadMenuA(g_app_state.instance, "MENU_SYS");
  SetMenu(g_app_state.owner_window, g_app_state.menu);
  if (g_app_config.windowed) {
    ChangeDisplayMode();
    // AdjustWindow reads this flag, so it has to change first; in both directions the device is
    // reset only after the flag is set.
    g_app_config.windowed = false;
    AdjustWindow();
    Game3D::ResetDevice(true);
    spr_skip_draw = 1;
  } else {
    spr_skip_draw = 0;
    // A null mode returns the desktop to the settings stored in the registry.
    ChangeDisplaySettingsA(nullptr, 0);
    g_app_config.windowed = true;
    Game3D::ResetDevice(true);
    AdjustWindow();
  }
}

// Fits the existing window to the windowed flag: borderless, topmost and without a menu at the
// screen origin, or framed and centred.
void AdjustWindow() {
  HWND hwnd = g_app_state.main_window;
  if (!g_app_config.windowed) {
    SetMenu(hwnd, nullptr);
    SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_VISIBLE));
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, g_app_config.screen_width, g_app_config.screen_height, 0);
    return;
  }
  SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
  int w = g_app_config.screen_width + extra_width();
  int h = g_app_config.screen_height + extra_height();
  int x = GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2;
  // Added after the position is worked out, so a menu makes the window reach further down without
  // moving it up.
  if (g_app_state.menu) h += GetSystemMetrics(SM_CYMENU);
  SetWindowPos(hwnd, HWND_NOTOPMOST, x, y, w, h, 0);
}

void ChangeDisplayMode() {
  DWORD want_w = DWORD(sys_save_i32(SYS_SAVE_DISP_W)), want_h = DWORD(sys_save_i32(SYS_SAVE_DISP_H));
  DEVMODEA mode{}, found{};
  bool any = false;
  // The loop runs through the whole list, so of several 32-bit modes with the wanted size,
  // differing in refresh rate for instance, the last one wins.
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i)
    if (mode.dmPelsWidth == want_w && mode.dmPelsHeight == want_h && mode.dmBitsPerPel == 32) {
      found = mode;
      any = true;
    }
  // With no match the current mode is used instead; if that cannot be read either, nothing
  // changes.
  if (!any && !EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &found)) return;
  found.dmSize = sizeof found;
  // Only members named in these flags are applied by the mode change.
  found.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
  // Refusals listed here tell the user and end the game; any other result, success included,
  // simply returns.
  switch (ChangeDisplaySettingsA(&found, 0)) {
    case DISP_CHANGE_RESTART:
      display_change_failed("再起動する必要があるため、選択できません　他の色数のフルスクリーン起動を試してみます。",
                            "どの色数でも、再起動する必要があるため、フルスクリーンでは遊べません。ゲームを終了します");
      break;
    case DISP_CHANGE_BADFLAGS:
    case DISP_CHANGE_BADMODE:
    case DISP_CHANGE_FAILED: display_change_failed("不正なディスプレイモードです", nullptr); break;
    default: break;
  }
}

}  // namespace Application
