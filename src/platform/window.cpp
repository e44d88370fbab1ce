#include "platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/cdaudio.h"
#include "platform/codepage.h"
#include "platform/dialog_ui.h"
#include "platform/gfx_system.h"
#include "platform/kernel.h"
#include "platform/media.h"
#include "platform/registry.h"

struct HWND__ {
  std::string class_name;
  WNDPROC proc = nullptr;
  UINT class_style = 0;
  DWORD style = 0;
  std::string caption;  // code page 932
  SDL_Window* sdl = nullptr;
  HMENU menu = nullptr;
  bool shown = false;
  bool destroyed = false;
  int client_w = 0;  // the client area in client pixels, without the menu band
  int client_h = 0;
  bool fullscreen = false;
  int fs_w = 0, fs_h = 0;  // the display a full-screen window stands for
  int menu_key = -1;       // the item the keyboard is on (F10), -1 when the game has the keys
  bool icon_big = false;   // the large icon was set: a small one no longer replaces it
};

namespace {

struct WindowClass {
  WNDPROC proc;
  UINT style;
};

std::map<std::string, WindowClass> g_classes;
std::map<Uint32, HWND> g_by_sdl_id;
// Every record ever made; destroyed ones stay as tombstones so a stale
// handle is refused instead of dangling. Never freed, so always reachable.
std::vector<HWND>* const g_all_windows = new std::vector<HWND>;
std::deque<MSG> g_queue;
bool g_quit_posted = false;
int g_quit_code = 0;
int g_cursor_count = 0;
bool g_video_tried = false;
bool g_video_ok = false;
bool g_screensaver = true;
int g_imc_dummy = 0;

bool alive(HWND h) { return h && !h->destroyed; }

int menu_band(HWND h) { return h && menu_is_alive(h->menu) ? GetSystemMetrics(SM_CYMENU) : 0; }

// Drawable pixels per window point (above 1 on a high-density display).
float px_ratio(SDL_Window* w) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  return ww > 0 && dw > 0 ? float(dw) / float(ww) : 1.0f;
}

// The client area in window points.
ClientArea area_points(HWND h) {
  float band = float(menu_band(h));
  ClientArea a{0.0f, band, 1.0f, h->client_w, h->client_h, 0.0f, band};
  if (h->fullscreen && h->fs_w > 0 && h->fs_h > 0) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(h->sdl, &ww, &wh);
    float s = std::min(float(ww) / float(h->fs_w), float(wh) / float(h->fs_h));
    a.scale = s;
    a.x = (float(ww) - float(h->fs_w) * s) * 0.5f;
    a.menu_y = (float(wh) - float(h->fs_h) * s) * 0.5f;
    a.menu_height = band * s;
    a.y = a.menu_y + a.menu_height;
  }
  return a;
}

// The client height of a window whose outer height stays while its menu changes.
void client_from_outer(HWND h) {
  if (h->fullscreen) {
    h->client_h = h->fs_h - menu_band(h);
    return;
  }
  int w = 0, ht = 0;
  SDL_GetWindowSize(h->sdl, &w, &ht);
  h->client_h = ht - menu_band(h);
}

int frame_w(DWORD style) {
  return style & WS_CAPTION ? GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFIXEDFRAME)
                            : 0;
}

// The caption and frame above and below a framed window's client area
// (the menu band is part of the SDL window).
int frame_h(DWORD style) {
  if (!(style & WS_CAPTION)) return 0;
  return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYFIXEDFRAME) +
         GetSystemMetrics(SM_CYBORDER);
}

void post(HWND h, UINT m, WPARAM w, LPARAM l) { g_queue.push_back(MSG{h, m, w, l, 0, {0, 0}}); }

// Typed text arrives as UTF-8; the window sees its code page 932 bytes one
// WM_CHAR at a time, as an ANSI window does.
void post_text(HWND h, const char* utf8) {
  for (unsigned char c : utf8_to_cp932(utf8)) post(h, WM_CHAR, c, 1);
}

int vk_of(SDL_Keycode k) {
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + int(k - SDLK_F1);
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + int(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return int(k);
  switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    default: return 0;
  }
}

void translate_window_event(HWND h, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: post(h, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_MOVED: post(h, WM_MOVE, 0, MAKELPARAM(e.data1, e.data2)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: post(h, WM_ACTIVATEAPP, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: post(h, WM_ACTIVATEAPP, 0, 0); break;
    default: break;
  }
}

// F10 gives the keyboard to the menu bar, as on the system the game was made
// for: left and right move along the items, Return does the item, Escape or
// F10 gives the keys back. True when the menu took the key.
bool menu_keys(HWND h, const SDL_KeyboardEvent& e) {
  if (!menu_band(h)) {
    h->menu_key = -1;
    return false;
  }
  SDL_Keycode k = e.keysym.sym;
  if (e.type == SDL_KEYUP) return h->menu_key >= 0 || k == SDLK_F10;
  if (k == SDLK_F10) {
    h->menu_key = h->menu_key < 0 ? 0 : -1;
    return true;
  }
  if (h->menu_key < 0) return false;
  const MenuItemInfo* items = nullptr;
  int n = menu_items(h->menu, &items);
  if (n == 0) {
    h->menu_key = -1;
    return true;
  }
  if (k == SDLK_LEFT) h->menu_key = (h->menu_key + n - 1) % n;
  if (k == SDLK_RIGHT) h->menu_key = (h->menu_key + 1) % n;
  if (k == SDLK_ESCAPE) h->menu_key = -1;
  if (k == SDLK_RETURN && (items[h->menu_key].state & (MF_GRAYED | MF_DISABLED)) == 0) {
    post(h, WM_COMMAND, WPARAM(items[h->menu_key].id), 0);
    h->menu_key = -1;
  }
  return true;
}

void translate_button(HWND h, const SDL_MouseButtonEvent& e) {
  static const UINT down[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
  static const UINT dbl[] = {WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
  static const UINT up[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
  if (e.button < 1 || e.button > 3) return;
  int i = e.button - 1;
  int x = e.x, y = e.y;
  window_point_to_client(h, &x, &y);
  if (y < 0 && e.type == SDL_MOUSEBUTTONDOWN && menu_band(h)) return;  // a click on the menu bar
  LPARAM pos = MAKELPARAM(x, y);
  if (e.type == SDL_MOUSEBUTTONDOWN) window_button_latch(i == 1 ? 2 : i == 2 ? 1 : 0);
  if (e.type == SDL_MOUSEBUTTONUP) post(h, up[i], 0, pos);
  else if (e.clicks == 2 && (h->class_style & CS_DBLCLKS)) post(h, dbl[i], 0, pos);
  else post(h, down[i], 0, pos);
}

HWND window_of(Uint32 id) {
  auto it = g_by_sdl_id.find(id);
  return it == g_by_sdl_id.end() ? nullptr : it->second;
}

void translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (HWND h = window_of(e.window.windowID)) translate_window_event(h, e.window);
      break;
    case SDL_QUIT:  // a signal or the desktop ending the session: close like the close box
      for (auto& [id, h] : g_by_sdl_id) post(h, WM_CLOSE, 0, 0);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (HWND h = window_of(e.key.windowID)) {
        if (menu_keys(h, e.key)) break;
        if (int vk = vk_of(e.key.keysym.sym)) post(h, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, WPARAM(vk), 1);
      }
      break;
    case SDL_TEXTINPUT:
      if (HWND h = window_of(e.text.windowID)) post_text(h, e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (HWND h = window_of(e.motion.windowID)) {
        int x = e.motion.x, y = e.motion.y;
        window_point_to_client(h, &x, &y);
        post(h, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (HWND h = window_of(e.button.windowID)) translate_button(h, e.button);
      break;
    case SDL_MOUSEWHEEL:
      if (HWND h = window_of(e.wheel.windowID)) post(h, WM_MOUSEWHEEL, WPARAM(uint16_t(int16_t(e.wheel.y * 120))) << 16, 0);
      break;
    default: break;
  }
}

// Presses held for the game's reading: set by a press, marked when read,
// dropped by the first pump after the reading.
struct ButtonLatch {
  bool held = false, seen = false;
};
ButtonLatch g_latch[3];

// A new window starts with no button or key down: nothing pressed in a
// window before it (the start-up dialog, a test's window) carries into it.
void reset_input() {
  for (ButtonLatch& l : g_latch) l = ButtonLatch{};
  SDL_ResetKeyboard();
}

void pump_sdl() {
  for (ButtonLatch& l : g_latch)
    if (l.seen) l = ButtonLatch{};
  media_notify_pending();
  cd_notify_pending();
  if (!g_video_ok) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    dialog_ui_event(&e);  // the menu bars see the mouse too
    translate(e);
  }
}

bool in_range(const MSG& m, HWND hwnd, UINT min, UINT max) {
  if (hwnd && m.hwnd != hwnd) return false;
  return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

}  // namespace

bool platform_headless() {
  const char* v = std::getenv("QM_HEADLESS");
  return v && *v && *v != '0';
}

bool platform_video_init() {
  if (g_video_tried) return g_video_ok;
  g_video_tried = true;
  if (platform_headless()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  // The game decides about the screen saver through WM_SYSCOMMAND.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  g_video_ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // Without a display SDL falls back to its offscreen driver on its own;
  // only a headless run asks for that.
  if (g_video_ok && !platform_headless()) {
    const char* d = SDL_GetCurrentVideoDriver();
    if (d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      g_video_ok = false;
    }
  }
  return g_video_ok;
}

const char* platform_video_driver() {
  const char* d = g_video_ok ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

DesktopInfo desktop_info() {
  DesktopInfo info{32, false, 1280, 720};
  SDL_DisplayMode mode;
  if (platform_video_init() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    info.bits_per_pixel = int(SDL_BITSPERPIXEL(mode.format));
    if (info.bits_per_pixel == 24) info.bits_per_pixel = 32;  // packed 24-bit desktops report as 32 on Windows
    info.palette = SDL_ISPIXELFORMAT_INDEXED(mode.format);
    if (mode.w > 0 && mode.h > 0) {
      info.width = mode.w;
      info.height = mode.h;
    }
  }
  return info;
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (g_classes.count(wc->lpszClassName)) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  g_classes[wc->lpszClassName] = WindowClass{wc->lpfnWndProc, wc->style};
  return ATOM(g_classes.size());
}

BOOL UnregisterClassA(const char* class_name, HINSTANCE) {
  return class_name && g_classes.erase(class_name) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, const char* class_name, const char* caption, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU menu, HINSTANCE, void*) {
  auto cls = g_classes.find(class_name ? class_name : "");
  if (cls == g_classes.end() || !platform_video_init()) return nullptr;
  HWND h = new HWND__;
  g_all_windows->push_back(h);
  h->class_name = class_name;
  h->proc = cls->second.proc;
  h->class_style = cls->second.style;
  h->style = style;
  h->caption = caption ? caption : "";
  h->menu = menu;
  h->client_w = width - frame_w(style);
  int inner_h = height - frame_h(style);  // client and menu band
  h->client_h = inner_h - menu_band(h);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (style & WS_CAPTION ? 0 : SDL_WINDOW_BORDERLESS);
  h->sdl = SDL_CreateWindow(cp932_to_utf8(h->caption).c_str(), x + frame_w(style), y + frame_h(style),
                            h->client_w > 0 ? h->client_w : 1, inner_h > 0 ? inner_h : 1, flags);
  if (!h->sdl) {
    h->destroyed = true;
    return nullptr;
  }
  g_by_sdl_id[SDL_GetWindowID(h->sdl)] = h;
  reset_input();
  if (h->proc(h, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // Ask the window once whether the screen saver may run, as Windows does
  // when it is about to start one.
  g_screensaver = h->proc(h, WM_SYSCOMMAND, SC_SCREENSAVE, 0) != 0;
  if (g_screensaver) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
  return h;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!alive(hwnd)) return FALSE;
  hwnd->proc(hwnd, WM_DESTROY, 0, 0);
  if (hwnd->destroyed) return TRUE;  // destroyed again from inside WM_DESTROY
  hwnd->destroyed = true;
  if (hwnd->sdl) {
    g_by_sdl_id.erase(SDL_GetWindowID(hwnd->sdl));
    // A device may outlive its window (the game releases it after the
    // close): its context is closed while the window is still there.
    gfx_window_closing(hwnd->sdl);
    SDL_DestroyWindow(hwnd->sdl);
    hwnd->sdl = nullptr;
  }
  // The record stays so stale handles fail cleanly instead of dangling.
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return alive(hwnd); }

BOOL ShowWindow(HWND hwnd, int cmd) {
  if (!alive(hwnd)) return FALSE;
  bool was = hwnd->shown;
  if (cmd == SW_HIDE) {
    SDL_HideWindow(hwnd->sdl);
    hwnd->shown = false;
    return was;
  }
  SDL_ShowWindow(hwnd->sdl);
  hwnd->shown = true;
  // A newly shown top-level window becomes the active one.
  if (!was) post(hwnd, WM_ACTIVATEAPP, 1, 0);
  return was;
}

BOOL UpdateWindow(HWND hwnd) { return alive(hwnd); }

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  if (!alive(hwnd)) return FALSE;
  hwnd->caption = text ? text : "";
  SDL_SetWindowTitle(hwnd->sdl, cp932_to_utf8(hwnd->caption).c_str());
  return TRUE;
}

int GetWindowTextA(HWND hwnd, char* out, int size) {
  if (!alive(hwnd) || !out || size <= 0) return 0;
  std::string text = utf8_to_cp932(SDL_GetWindowTitle(hwnd->sdl));
  int n = int(text.size()) < size ? int(text.size()) : size - 1;
  std::memcpy(out, text.data(), size_t(n));
  out[n] = '\0';
  return n;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!alive(hwnd) || !rect) return FALSE;
  *rect = RECT{0, 0, hwnd->client_w, hwnd->client_h};
  return TRUE;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (!alive(hwnd) || index != GWL_STYLE) return 0;
  LONG old = LONG(hwnd->style);
  hwnd->style = DWORD(value);
  SDL_SetWindowBordered(hwnd->sdl, hwnd->style & WS_CAPTION ? SDL_TRUE : SDL_FALSE);
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return alive(hwnd) && index == GWL_STYLE ? LONG(hwnd->style) : 0; }

// A captionless window placed topmost at the origin is the full-screen
// popup: it covers the desktop and shows the cx x cy display it stands for
// scaled onto it. Anything else is a framed window of the given outer size.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!alive(hwnd)) return FALSE;
  if (!(hwnd->style & WS_CAPTION) && after == HWND_TOPMOST) {
    hwnd->fullscreen = true;
    hwnd->fs_w = cx > 0 ? cx : 1;
    hwnd->fs_h = cy > 0 ? cy : 1;
    hwnd->client_w = hwnd->fs_w;
    client_from_outer(hwnd);
    // Without a window manager the full-screen state alone does nothing:
    // the window covers the desktop by its own size and place as well.
    SDL_Rect desk{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(hwnd->sdl), &desk) == 0 && desk.w > 0 && desk.h > 0) {
      SDL_SetWindowPosition(hwnd->sdl, desk.x, desk.y);
      SDL_SetWindowSize(hwnd->sdl, desk.w, desk.h);
    }
    SDL_SetWindowFullscreen(hwnd->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    hwnd->fullscreen = false;
    SDL_SetWindowFullscreen(hwnd->sdl, 0);
    hwnd->client_w = cx - frame_w(hwnd->style);
    int inner_h = cy - frame_h(hwnd->style);
    hwnd->client_h = inner_h - menu_band(hwnd);
    SDL_SetWindowSize(hwnd->sdl, hwnd->client_w > 0 ? hwnd->client_w : 1, inner_h > 0 ? inner_h : 1);
    SDL_SetWindowPosition(hwnd->sdl, x + frame_w(hwnd->style), y + frame_h(hwnd->style));
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
  return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (!msg) return FALSE;
  pump_sdl();
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (!in_range(*it, hwnd, min, max)) continue;
    *msg = *it;
    if (remove & PM_REMOVE) g_queue.erase(it);
    return TRUE;
  }
  // WM_QUIT comes once the queue holds nothing else.
  if (g_quit_posted && !hwnd) {
    *msg = MSG{nullptr, WM_QUIT, WPARAM(g_quit_code), 0, 0, {0, 0}};
    if (remove & PM_REMOVE) g_quit_posted = false;
    return TRUE;
  }
  return FALSE;
}

// Keys that Windows also turns into characters.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE: post(msg->hwnd, WM_CHAR, msg->wParam, 1); return TRUE;
    default: return FALSE;
  }
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !alive(msg->hwnd)) return 0;
  return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!alive(hwnd)) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return FALSE;
  }
  post(hwnd, message, wparam, lparam);
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!alive(hwnd)) return 0;
  return hwnd->proc(hwnd, message, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
  g_quit_posted = true;
  g_quit_code = exit_code;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETICON:
      // One icon for the window: the large one when both are set.
      if (lparam && (wparam == ICON_BIG || !hwnd->icon_big) && hwnd->sdl)
        SDL_SetWindowIcon(hwnd->sdl, reinterpret_cast<SDL_Surface*>(lparam));
      if (lparam && wparam == ICON_BIG) hwnd->icon_big = true;
      return 0;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_CLOSE) post(hwnd, WM_CLOSE, 0, 0);
      // A window that does not refuse the screen saver lets it run.
      return (wparam & 0xFFF0) == SC_SCREENSAVE || (wparam & 0xFFF0) == SC_MONITORPOWER ? 1 : 0;
    default: return 0;
  }
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return desktop_info().width;
    case SM_CYSCREEN: return desktop_info().height;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CYMENU: return 20;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
  }
}

// A display count as Windows keeps it: the cursor shows while it is >= 0.
int ShowCursor(BOOL show) {
  g_cursor_count += show ? 1 : -1;
  if (g_video_ok) SDL_ShowCursor(g_cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_cursor_count;
}

BOOL MessageBeep(UINT) { return TRUE; }

// The window keeps its outer size: a menu takes its band from the client.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!alive(hwnd)) return FALSE;
  hwnd->menu = menu;
  client_from_outer(hwnd);
  return TRUE;
}
HMENU GetMenu(HWND hwnd) { return alive(hwnd) ? hwnd->menu : nullptr; }
BOOL DrawMenuBar(HWND hwnd) { return alive(hwnd); }
HANDLE LoadCursorArrow() { return nullptr; }
HANDLE GetStockBlackBrush() { return nullptr; }

HWND ImmGetDefaultIMEWnd(HWND) { return nullptr; }
HIMC ImmGetContext(HWND hwnd) { return alive(hwnd) ? reinterpret_cast<HIMC>(&g_imc_dummy) : nullptr; }
BOOL ImmReleaseContext(HWND, HIMC himc) { return himc ? TRUE : FALSE; }

int16_t GetAsyncKeyState(int vk) {
  if (!g_video_ok) return 0;
  SDL_Keycode key = SDLK_UNKNOWN;
  if (vk >= VK_F1 && vk < VK_F1 + 12) key = SDLK_F1 + (vk - VK_F1);
  else if (vk >= 'A' && vk <= 'Z') key = SDLK_a + (vk - 'A');
  else if (vk == VK_ESCAPE) key = SDLK_ESCAPE;
  else if (vk == VK_RETURN) key = SDLK_RETURN;
  else if (vk == VK_SPACE) key = SDLK_SPACE;
  if (key == SDLK_UNKNOWN) return 0;
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  return state[SDL_GetScancodeFromKey(key)] ? int16_t(0x8000) : 0;
}

BOOL EnumDisplaySettingsA(const char*, DWORD index, DEVMODEA* mode) {
  if (!mode || !platform_video_init()) return FALSE;
  SDL_DisplayMode m;
  int ok = index == ENUM_CURRENT_SETTINGS ? SDL_GetDesktopDisplayMode(0, &m)
           : int(index) < SDL_GetNumDisplayModes(0) ? SDL_GetDisplayMode(0, int(index), &m)
                                                    : -1;
  if (ok != 0) return FALSE;
  // A display without a mode list (the offscreen one) offers its desktop.
  if ((m.w <= 0 || m.h <= 0) && SDL_GetDesktopDisplayMode(0, &m) != 0) return FALSE;
  if (m.w <= 0 || m.h <= 0) {
    DesktopInfo d = desktop_info();
    m.w = d.width;
    m.h = d.height;
    m.format = SDL_PIXELFORMAT_RGB888;
  }
  if (SDL_BITSPERPIXEL(m.format) == 0) m.format = SDL_PIXELFORMAT_RGB888;
  mode->dmBitsPerPel = SDL_BITSPERPIXEL(m.format) == 24 ? 32 : SDL_BITSPERPIXEL(m.format);
  mode->dmPelsWidth = DWORD(m.w);
  mode->dmPelsHeight = DWORD(m.h);
  mode->dmDisplayFrequency = DWORD(m.refresh_rate);
  mode->dmDisplayFlags = 0;
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  return TRUE;
}

// The desktop mode is never changed here: full screen covers the desktop at
// its own mode and the picture is scaled, so any mode the display offers
// is accepted and nothing needs restoring.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
  if (!mode) return DISP_CHANGE_SUCCESSFUL;
  DEVMODEA m;
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &m); ++i)
    if (m.dmPelsWidth == mode->dmPelsWidth && m.dmPelsHeight == mode->dmPelsHeight) return DISP_CHANGE_SUCCESSFUL;
  return DISP_CHANGE_BADMODE;
}

void* window_sdl(HWND hwnd) { return alive(hwnd) ? hwnd->sdl : nullptr; }

bool window_menu_has_keys() {
  for (const auto& [id, h] : g_by_sdl_id)
    if (alive(h) && h->menu_key >= 0) return true;
  return false;
}

bool window_client_area(void* sdl_window, ClientArea* area) {
  HWND h = sdl_window ? window_of(SDL_GetWindowID(static_cast<SDL_Window*>(sdl_window))) : nullptr;
  if (!alive(h) || !area) return false;
  ClientArea a = area_points(h);
  float r = px_ratio(h->sdl);
  a.x *= r;
  a.y *= r;
  a.scale *= r;
  a.menu_y *= r;
  a.menu_height *= r;
  *area = a;
  return true;
}

void window_point_to_client(HWND hwnd, int* x, int* y) {
  if (!alive(hwnd) || !x || !y) return;
  ClientArea a = area_points(hwnd);
  *x = int(std::floor((float(*x) - a.x) / a.scale));
  *y = int(std::floor((float(*y) - a.y) / a.scale));
}

bool window_menu_band(void* sdl_window, MenuBand* band) {
  HWND h = sdl_window ? window_of(SDL_GetWindowID(static_cast<SDL_Window*>(sdl_window))) : nullptr;
  if (!alive(h) || !menu_band(h) || platform_headless() || !band) return false;
  const ClientArea a = area_points(h);
  band->count = menu_items(h->menu, &band->items);
  band->keyed = h->menu_key;
  band->x = a.x, band->y = a.menu_y, band->width = float(h->client_w) * a.scale, band->height = a.menu_height;
  return true;
}

void window_draw_menu_bar(void* sdl_window) {
  MenuBand band{};
  if (!window_menu_band(sdl_window, &band)) return;
  if (int id = dialog_ui_menu_bar(sdl_window, band))
    post(window_of(SDL_GetWindowID(static_cast<SDL_Window*>(sdl_window))), WM_COMMAND, WPARAM(id), 0);
}

void window_request_close(HWND hwnd) {
  if (!alive(hwnd)) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = SDL_GetWindowID(hwnd->sdl);
  SDL_PushEvent(&e);
}

bool platform_screensaver_enabled() { return g_screensaver; }

void window_inject_text(HWND hwnd, const char* utf8) {
  if (!alive(hwnd)) return;
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(hwnd->sdl);
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}

void window_inject_wheel(HWND hwnd, int steps) {
  if (!alive(hwnd)) return;
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(hwnd->sdl);
  e.wheel.y = steps;
  SDL_PushEvent(&e);
}

namespace {

void inject_button(HWND hwnd, int button, int clicks, int x, int y) {
  if (!alive(hwnd)) return;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(hwnd->sdl);
  e.button.button = Uint8(button);
  e.button.clicks = Uint8(clicks);
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

}  // namespace

void window_inject_double_click(HWND hwnd, int button) { inject_button(hwnd, button, 2, 0, 0); }

void window_button_latch(int button) {
  if (button >= 0 && button < 3) g_latch[button] = ButtonLatch{true, false};
}

bool window_button_latched(int button) {
  if (button < 0 || button >= 3 || !g_latch[button].held) return false;
  g_latch[button].seen = true;
  return true;
}

void window_inject_key(HWND hwnd, int vk) {
  if (!alive(hwnd)) return;
  SDL_Keycode k = vk >= VK_F1 && vk < VK_F1 + 12 ? SDL_Keycode(SDLK_F1 + (vk - VK_F1))
                  : vk == VK_LEFT                ? SDLK_LEFT
                  : vk == VK_RIGHT               ? SDLK_RIGHT
                  : vk == VK_RETURN              ? SDLK_RETURN
                  : vk == VK_ESCAPE              ? SDLK_ESCAPE
                                                 : SDLK_UNKNOWN;
  for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(hwnd->sdl);
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
}

void window_inject_click(HWND hwnd, int button, int x, int y) { inject_button(hwnd, button, 1, x, y); }

void platform_quit() {
  // SDL's shutdown destroys the windows that are left and closes the
  // display; no context may still be open by then.
  gfx_close_all_contexts();
  if (g_video_ok) SDL_Quit();
  g_video_ok = false;
  g_video_tried = false;
}
