// The window layer in Win32's shape over SDL2: window classes and windows,
// the message queue the window procedure is fed from, system metrics, the
// cursor, menus, the IME stand-in and display settings. Texts passed in and
// out are code page 932; the layer converts at the SDL edge.
//
// QM_HEADLESS=1 selects SDL's offscreen video driver and the null audio sink.
#pragma once
#include <string>

#include "platform/win32_types.h"

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_IME_NOTIFY = 0x0282;
inline constexpr UINT MM_MCINOTIFY = 0x03B9;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;

inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
inline constexpr UINT CS_DBLCLKS = 0x0008;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;
inline constexpr int GWL_STYLE = -16;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x, y;
};
struct RECT {
  LONG left, top, right, bottom;
};
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HANDLE hCursor;
  HANDLE hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  HICON hIconSm;
};

inline LPARAM MAKELPARAM(int lo, int hi) { return LPARAM((uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16))); }

ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(const char* class_name, HINSTANCE instance);
// The outer size of a captioned window includes the frame metrics below, so
// the client area is the size the caller added them to.
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* caption, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, const char* text);
int GetWindowTextA(HWND hwnd, char* out, int size);
BOOL GetClientRect(HWND hwnd, RECT* rect);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG GetWindowLongA(HWND hwnd, int index);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

int GetSystemMetrics(int index);
int ShowCursor(BOOL show);
BOOL MessageBeep(UINT type);

// Menus: a bar of command items read from the program's menu resources.
// A window with a menu shows the bar in a band of SM_CYMENU pixels above
// its client area; clicking an enabled item posts WM_COMMAND with its id.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
struct MenuItemInfo {
  UINT id;
  std::string label;  // UTF-8
  UINT state;         // MF_GRAYED | MF_DISABLED when not available
};
HMENU LoadMenuA(HINSTANCE instance, const char* name);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DestroyMenu(HMENU menu);
BOOL DrawMenuBar(HWND hwnd);
// The previous state, or -1 when the menu has no such item.
DWORD EnableMenuItem(HMENU menu, UINT id, UINT flags);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
// The items of a menu in bar order (0 for a destroyed or null menu).
int menu_items(HMENU menu, const MenuItemInfo** items);
bool menu_is_alive(HMENU menu);
HANDLE LoadImageA(HINSTANCE instance, const char* name, UINT type, int cx, int cy, UINT flags);
HANDLE LoadCursorArrow();
HANDLE GetStockBlackBrush();

// The input method: no separate IME window exists here.
HWND ImmGetDefaultIMEWnd(HWND hwnd);
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC himc);

// Keys by Windows virtual-key code (high bit set while held).
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_F1 = 0x70;
int16_t GetAsyncKeyState(int vk);

// Display settings of the primary display.
inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_RESTART = 1;
inline constexpr LONG DISP_CHANGE_FAILED = -1;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;
inline constexpr LONG DISP_CHANGE_BADFLAGS = -4;
inline constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
struct DEVMODEA {
  WORD dmSize;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};
BOOL EnumDisplaySettingsA(const char* device, DWORD index, DEVMODEA* mode);
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// The desktop as the program entry measures it.
struct DesktopInfo {
  int bits_per_pixel;
  bool palette;
  int width;
  int height;
};
DesktopInfo desktop_info();

// Whether QM_HEADLESS asks for the offscreen driver, null audio and
// answered message boxes.
bool platform_headless();
// Starts SDL's video (once); false when no display can be opened.
bool platform_video_init();
const char* platform_video_driver();
// Ends SDL at the program's end (the drivers it loaded are unloaded).
void platform_quit();
// The SDL window behind a handle (an SDL_Window*), for the graphics layer.
void* window_sdl(HWND hwnd);
// Where a window's client area lies in its SDL window, in pixels of the
// drawable (y down): origin, the size of one client pixel, and the client
// size in client pixels. A framed window shows its client 1:1 below the
// menu band; a full-screen window shows the display it stands for scaled
// onto the whole desktop, centred. False for a window not made here.
struct ClientArea {
  float x, y, scale;
  int width, height;
  float menu_y, menu_height;  // the menu band, 0 high without a menu
};
bool window_client_area(void* sdl_window, ClientArea* area);
// A point of the SDL window (its own coordinates) in client pixels.
void window_point_to_client(HWND hwnd, int* x, int* y);
// The menu bar of a window as it is drawn: its items in bar order, the item
// the keyboard is on (-1 none) and the band, in window points.
struct MenuBand {
  const MenuItemInfo* items;
  int count;
  int keyed;
  float x, y, width, height;
};
// False for a window without a menu (or not made here), and headless.
bool window_menu_band(void* sdl_window, MenuBand* band);
// Draws the menu bar of the window over its band, after the picture and
// before the buffers are swapped; a clicked item is posted as WM_COMMAND.
void window_draw_menu_bar(void* sdl_window);
// Whether a menu bar has the keyboard (F10 gave it; the game reads no keys then).
bool window_menu_has_keys();
// A press of the client area held for the game's next reading of the
// buttons (0 left, 1 right, 2 middle), so that a press and release that
// both arrive between two frames (a quick tap) still count as one press.
// The reading marks the hold seen; the next pump of events drops it.
void window_button_latch(int button);
bool window_button_latched(int button);
// Queues a close request as the desktop would send it (tests).
void window_request_close(HWND hwnd);
// Whether the desktop's screen saver is allowed (tests and diagnostics).
bool platform_screensaver_enabled();
// Desktop input as SDL would deliver it, for tests: typed UTF-8 text, a
// wheel step, a double click (button 1 left, 2 middle, 3 right).
void window_inject_text(HWND hwnd, const char* utf8);
void window_inject_wheel(HWND hwnd, int steps);
void window_inject_double_click(HWND hwnd, int button);
// A key pressed and released (VK_F1.., VK_LEFT, VK_RIGHT, VK_RETURN,
// VK_ESCAPE), a single click at a point of the SDL window.
void window_inject_key(HWND hwnd, int vk);
void window_inject_click(HWND hwnd, int button, int x, int y);
