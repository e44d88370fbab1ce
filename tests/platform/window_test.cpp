#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/d3dx_image.h"
#include "platform/gfx_pixels.h"
#include "platform/icon.h"
#include "platform/dinput.h"
#include "platform/msgbox.h"

namespace {

std::vector<std::pair<UINT, WPARAM>> g_seen;
LRESULT g_screensaver_answer = 0;

LRESULT CALLBACK_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_seen.push_back({m, w});
  if (m == WM_SYSCOMMAND && w == SC_SCREENSAVE) return g_screensaver_answer;
  return DefWindowProcA(h, m, w, l);
}

struct Window : ::testing::Test {
  HWND hwnd = nullptr;
  void SetUp() override {
    ASSERT_TRUE(platform_video_init());
    WNDCLASSEXA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = CALLBACK_proc;
    wc.lpszClassName = "qm test";
    RegisterClassExA(&wc);
    g_seen.clear();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA("qm test", nullptr);
  }
  HWND make(DWORD style, int w, int h) {
    std::string title = utf8_to_cp932("ソルヴァ麻雀 Version 1.05");
    hwnd = CreateWindowExA(0, "qm test", title.c_str(), style, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
    return hwnd;
  }
  // Dispatches everything queued; returns the messages taken, WM_QUIT included.
  std::vector<UINT> drain() {
    std::vector<UINT> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      out.push_back(m.message);
      if (m.message == WM_QUIT) break;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return out;
  }
};

}  // namespace

TEST_F(Window, RunsHeadlessOnTheOffscreenDriver) { EXPECT_STREQ(platform_video_driver(), "offscreen"); }

TEST_F(Window, CaptionedWindowHasTheClientSizeTheFrameWasAddedTo) {
  int fw = GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFIXEDFRAME);
  int fh = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYFIXEDFRAME) +
           GetSystemMetrics(SM_CYBORDER);
  ASSERT_NE(make(WS_POPUP | WS_CAPTION | WS_SYSMENU, 1280 + fw, 720 + fh), nullptr);
  RECT r;
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
  char title[256];
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_EQ(cp932_to_utf8(title), "ソルヴァ麻雀 Version 1.05");
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].first, WM_CREATE);
  EXPECT_EQ(g_seen[1].first, WM_SYSCOMMAND);
  EXPECT_FALSE(platform_screensaver_enabled());  // the procedure refused it
}

TEST(Menu, TheSystemMenuListsItsItemsInBarOrderAndKeepsTheirState) {
  HMENU m = LoadMenuA(nullptr, "MENU_SYS");
  ASSERT_NE(m, nullptr);
  const MenuItemInfo* items = nullptr;
  ASSERT_EQ(menu_items(m, &items), 8);
  const UINT ids[] = {32781, 32777, 32779, 32789, 32783, 32787, 32792, 32785};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(items[i].id, ids[i]) << i;
  EXPECT_EQ(items[2].label, "画面切り替え");
  EXPECT_EQ(GetMenuState(m, 32779, MF_BYCOMMAND), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m, 32779, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED), DWORD(MF_ENABLED));
  EXPECT_EQ(GetMenuState(m, 32779, MF_BYCOMMAND), MF_GRAYED | MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(m, 1, MF_BYCOMMAND), DWORD(-1));  // no such item
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(DestroyMenu(m));  // a stale handle is refused
  EXPECT_EQ(menu_items(m, nullptr), 0);
  EXPECT_EQ(LoadMenuA(nullptr, "NO_SUCH_MENU"), nullptr);
}

// The menu band sits above the client area inside the SDL window; the
// window keeps its outer size when the menu comes or goes, and a
// full-screen window shows the display it stands for scaled and centred.
TEST_F(Window, MenuBandAndFullScreenPlaceTheClientArea) {
  int fw = GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFIXEDFRAME);
  int fh = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYFIXEDFRAME) +
           GetSystemMetrics(SM_CYBORDER);
  int band = GetSystemMetrics(SM_CYMENU);
  HMENU menu = LoadMenuA(nullptr, "MENU_SYS");
  std::string title = utf8_to_cp932("ソルヴァ麻雀 Version 1.05");
  hwnd = CreateWindowExA(0, "qm test", title.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 640 + fw, 360 + fh + band, nullptr,
                         menu, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  RECT r;
  ClientArea a{};
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 360);
  ASSERT_TRUE(window_client_area(window_sdl(hwnd), &a));
  EXPECT_EQ(a.y, float(band));
  EXPECT_EQ(a.menu_height, float(band));
  int x = 100, y = 5;  // on the menu bar
  window_point_to_client(hwnd, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 5 - band);

  SetMenu(hwnd, nullptr);
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.bottom, 360 + band);

  // Full screen: the 1280x720 display on the offscreen desktop.
  SetMenu(hwnd, menu);
  SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_VISIBLE));
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 1280, 720, 0));
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720 - band);
  ASSERT_TRUE(window_client_area(window_sdl(hwnd), &a));
  DesktopInfo desk = desktop_info();
  float s = std::min(float(desk.width) / 1280.0f, float(desk.height) / 720.0f);
  EXPECT_FLOAT_EQ(a.scale, s);
  EXPECT_FLOAT_EQ(a.x, (float(desk.width) - 1280.0f * s) / 2);
  EXPECT_FLOAT_EQ(a.menu_y, (float(desk.height) - 720.0f * s) / 2);
  EXPECT_FLOAT_EQ(a.y, a.menu_y + float(band) * s);
  x = int(a.x + 640.0f * s);
  y = int(a.y + 100.0f * s);
  window_point_to_client(hwnd, &x, &y);
  EXPECT_NEAR(x, 640, 1);
  EXPECT_NEAR(y, 100, 1);

  // Back to a framed window of the given outer size.
  SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_VISIBLE | WS_CAPTION));
  ASSERT_TRUE(SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 1280 + fw, 720 + fh + band, 0));
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
  ASSERT_TRUE(window_client_area(window_sdl(hwnd), &a));
  EXPECT_EQ(a.scale, 1.0f);
  EXPECT_EQ(a.x, 0.0f);
}

// F10 gives the keys to the menu bar: they move along the items and Return
// posts the item's command; the game reads no key meanwhile. A click on the
// band is the menu's, not the game's.
TEST_F(Window, TheMenuBarTakesF10ArrowsReturnAndClicksOnItsBand) {
  HMENU menu = LoadMenuA(nullptr, "MENU_SYS");
  std::string title = utf8_to_cp932("ソルヴァ麻雀 Version 1.05");
  hwnd = CreateWindowExA(0, "qm test", title.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 700, 500, nullptr, menu, nullptr,
                         nullptr);
  ASSERT_NE(hwnd, nullptr);
  drain();
  g_seen.clear();
  auto key = [&](int vk) {
    window_inject_key(hwnd, vk);
    drain();
  };
  auto commands = [&] {
    std::vector<WPARAM> out;
    for (auto [m, w] : g_seen)
      if (m == WM_COMMAND) out.push_back(w);
    return out;
  };
  key(VK_F1 + 9);
  EXPECT_TRUE(window_menu_has_keys());
  key(VK_RIGHT);
  key(VK_RIGHT);
  key(VK_RETURN);  // the third item
  drain();
  EXPECT_EQ(commands(), std::vector<WPARAM>{32779});
  EXPECT_FALSE(window_menu_has_keys());
  key(VK_F1 + 9);
  key(VK_LEFT);  // round to the last item, which is grayed: Return does nothing
  EnableMenuItem(menu, 32785, MF_GRAYED);
  key(VK_RETURN);
  key(VK_ESCAPE);
  drain();
  EXPECT_EQ(commands().size(), 1u);
  EXPECT_FALSE(window_menu_has_keys());
  for (auto [m, w] : g_seen) EXPECT_NE(m, WM_KEYDOWN) << "a key reached the game";

  g_seen.clear();
  window_inject_click(hwnd, 1, 30, 5);   // on the band
  window_inject_click(hwnd, 1, 30, 40);  // in the client area
  drain();
  EXPECT_EQ(std::count_if(g_seen.begin(), g_seen.end(), [](auto p) { return p.first == WM_LBUTTONDOWN; }), 1);
}

// A press whose release came in the same batch of events (a quick tap)
// still reads as down once, in the reading after the pump that brought it;
// the next pump drops it. A press on the menu band is not the game's.
TEST_F(Window, AQuickTapReadsAsOnePress) {
  HMENU menu = LoadMenuA(nullptr, "MENU_SYS");
  hwnd = CreateWindowExA(0, "qm test", "tap", WS_POPUP | WS_CAPTION, 0, 0, 700, 500, nullptr, menu, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  drain();
  auto left = [] { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; };
  auto right = [] { return (GetKeyState(VK_RBUTTON) & 0x8000) != 0; };
  EXPECT_FALSE(left());
  window_inject_click(hwnd, 1, 30, 40);  // the offscreen desktop keeps the button up
  drain();
  EXPECT_TRUE(left());
  EXPECT_TRUE(left()) << "every reading of the same frame sees it";
  EXPECT_FALSE(right());
  drain();
  EXPECT_FALSE(left()) << "the next pump drops the press";
  window_inject_click(hwnd, 3, 30, 40);
  drain();
  drain();  // pumps before the reading keep it
  EXPECT_TRUE(right());
  EXPECT_FALSE(left());
  drain();
  window_inject_click(hwnd, 1, 30, 5);  // on the band
  drain();
  EXPECT_FALSE(left());
}

// A press held for the reading of one window does not carry into the next
// window made (the start-up dialog, then the game).
TEST_F(Window, ANewWindowStartsWithNoButtonDown) {
  ASSERT_NE(make(WS_POPUP | WS_CAPTION, 320, 240), nullptr);
  window_inject_click(hwnd, 1, 30, 40);
  window_inject_click(hwnd, 3, 30, 40);
  drain();  // the presses are held, and nothing reads them in this window
  DestroyWindow(hwnd);
  ASSERT_NE(make(WS_POPUP | WS_CAPTION, 320, 240), nullptr);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_RBUTTON) & 0x8000);
}

// The offscreen display lists one mode of no size; it offers its desktop.
TEST_F(Window, TheOffscreenDisplayOffersItsDesktopMode) {
  DEVMODEA m{};
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 0, &m));
  DesktopInfo desk = desktop_info();
  EXPECT_EQ(int(m.dmPelsWidth), desk.width);
  EXPECT_EQ(int(m.dmPelsHeight), desk.height);
  EXPECT_EQ(m.dmBitsPerPel, 32u);
  EXPECT_EQ(ChangeDisplaySettingsA(&m, 0), DISP_CHANGE_SUCCESSFUL);
}

TEST_F(Window, PostedMessagesComeInOrderAndQuitComesLast) {
  ASSERT_NE(make(WS_POPUP, 64, 64), nullptr);
  ShowWindow(hwnd, SW_SHOW);  // activates: WM_ACTIVATEAPP is queued
  PostQuitMessage(3);
  PostMessageA(hwnd, WM_USER + 1, 7, 0);
  std::vector<UINT> got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], WM_ACTIVATEAPP);
  EXPECT_EQ(got[1], WM_USER + 1);
  EXPECT_EQ(got[2], WM_QUIT);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // taken once
}

TEST_F(Window, CloseRequestEndsInDestroy) {
  ASSERT_NE(make(WS_POPUP, 64, 64), nullptr);
  g_seen.clear();
  window_request_close(hwnd);
  drain();
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].first, WM_CLOSE);
  EXPECT_EQ(g_seen[1].first, WM_DESTROY);  // DefWindowProcA destroyed it
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
}

TEST_F(Window, TypedTextArrivesAsShiftJisBytes) {
  ASSERT_NE(make(WS_POPUP, 64, 64), nullptr);
  window_inject_text(hwnd, "a東");
  drain();
  std::string chars;
  for (auto& [m, w] : g_seen)
    if (m == WM_CHAR) chars.push_back(char(w));
  EXPECT_EQ(chars, "a\x93\x8C");
}

TEST_F(Window, WheelAndDoubleClicksBecomeTheirMessages) {
  ASSERT_NE(make(WS_POPUP, 64, 64), nullptr);
  g_seen.clear();
  window_inject_wheel(hwnd, -1);
  window_inject_double_click(hwnd, 1);
  window_inject_double_click(hwnd, 3);
  drain();
  std::vector<std::pair<UINT, WPARAM>> want = {
      {WM_MOUSEWHEEL, WPARAM(uint16_t(-120)) << 16}, {WM_LBUTTONDBLCLK, 0}, {WM_RBUTTONDBLCLK, 0}};
  EXPECT_EQ(g_seen, want);
}

TEST(MessageBox, HeadlessBoxesAreRecordedAndAnswered) {
  msgbox_history_clear();
  std::string text = utf8_to_cp932("２重起動になります！！");
  EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "ERROR", MB_ICONHAND), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "q", "Q", MB_YESNO), IDYES);
  msgbox_set_answer(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "q", "Q", MB_YESNO), IDNO);
  msgbox_set_answer(0);
  ASSERT_EQ(msgbox_history().size(), 3u);
  EXPECT_EQ(msgbox_history()[0].text, text);
  EXPECT_EQ(msgbox_history()[0].type, MB_ICONHAND);
}

namespace {
// Starts a program with the words after its name; its process id.
pid_t run_helper(const char* helper, std::vector<std::string> words) {
  words.insert(words.begin(), helper);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, helper, nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

int exit_status(pid_t pid) {
  int status = -1;
  if (pid) waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The X helper of a run under a display (QM_X11_HELPER), null elsewhere.
const char* x_helper() {
  const char* helper = std::getenv("QM_X11_HELPER");
  return platform_headless() || !helper || !platform_video_init() ? nullptr : helper;
}

// Has the helper take a picture of the window of that title once it shows,
// then press Enter in it.
pid_t grab_then_enter(const char* helper, const std::string& title, const std::string& png) {
  return run_helper("/bin/sh", {"-c", "\"$0\" --grab \"$1\" \"$2\" && exec \"$0\" --enter \"$1\"", helper, title, png});
}

// Whether the picture shows the line of text as the game's font draws it.
bool text_shown(const char* helper, const std::string& png, const char* utf8) {
  return exit_status(run_helper(helper, {"--text-shown", png, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", utf8})) == 0;
}

GfxPixels read_picture(const std::string& png) {
  std::ifstream in(png, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GfxPixels px;
  if (!bytes.empty()) d3dx_decode(bytes.data(), UINT(bytes.size()), &px, nullptr);
  return px;
}

// The pixels of rows [top, bottom) whose colour passes the test.
int count_pixels(const GfxPixels& px, std::function<bool(int r, int g, int b)> test, uint32_t top = 0,
                 uint32_t bottom = ~0u) {
  int n = 0;
  for (uint32_t y = top; y < std::min(bottom, px.height); ++y)
    for (uint32_t x = 0; x < px.width; ++x) {
      const uint32_t c = px.get(x, y);
      n += test(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
    }
  return n;
}

std::string picture_path(const std::string& name) { return ::testing::TempDir() + "qm_" + name + ".png"; }
}  // namespace

// A real box under a display (the Xvfb run of this test sets QM_X11_HELPER):
// each button, key and the close give the box's answer, and the GL context
// current before the box is current after it.
TEST(MessageBox, ShownBoxesGiveTheAnswerOfWhatEndsThem) {
  const char* helper = x_helper();
  if (!helper) GTEST_SKIP() << "needs a display and the X helper";
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* game = SDL_CreateWindow("game", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(game, nullptr);
  // None where GL 3.3 cannot start; the boxes are drawn without GL then.
  SDL_GLContext context = SDL_GL_CreateContext(game);
  struct Case {
    UINT type;
    const char* action;
    const char* arg;
    int answer;
  } cases[] = {{MB_OK, "--enter", "", IDOK},          {MB_OK | MB_ICONHAND, "", "", IDOK},
               {MB_OKCANCEL, "--key", "Escape", IDCANCEL}, {MB_OKCANCEL, "--click", "2", IDCANCEL},
               {MB_OKCANCEL, "--click", "1", IDOK},    {MB_OKCANCEL, "", "", IDCANCEL},
               {MB_YESNO, "--key", "Return", IDYES},   {MB_YESNO, "--click", "2", IDNO},
               {MB_YESNO, "--key", "Escape", IDNO}};
  msgbox_history_clear();
  for (const Case& c : cases) {
    const std::string title = std::string("box ") + std::to_string(&c - cases);
    // Without an action the helper sends the close request of a window manager.
    pid_t pid = *c.action ? run_helper(helper, {c.action, title, c.arg}) : run_helper(helper, {title});
    ASSERT_NE(pid, 0);
    EXPECT_EQ(MessageBoxA(nullptr, utf8_to_cp932("よろしいですか？").c_str(), title.c_str(), c.type), c.answer)
        << title << " of type " << c.type;
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0) << title;
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context) << title;
  }
  EXPECT_EQ(msgbox_history().size(), std::size(cases));
  if (context) SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(game);
}

// Each box shows its text in the game's font (with GL and without it) and
// the icon of its type beside it, told apart here by its colours.
TEST(MessageBox, ShownBoxesDrawTheirTextBesideTheirTypesIcon) {
  const char* helper = x_helper();
  if (!helper) GTEST_SKIP() << "needs a display and the X helper";
  auto red = [](int r, int g, int b) { return r > 170 && g < 80 && b < 80; };
  auto yellow = [](int r, int g, int b) { return r > 200 && g > 160 && b < 90; };
  auto blue = [](int r, int g, int b) { return b > 150 && r < 80 && g < 130; };
  struct Case {
    UINT type;
    int red, yellow, blue;  // whether the icon has much of the colour
  } cases[] = {{MB_OK | MB_ICONHAND, 1, 0, 0},
               {MB_OK | MB_ICONEXCLAMATION, 0, 1, 0},
               {MB_OK | MB_ICONASTERISK, 0, 0, 1},
               {MB_YESNO | MB_ICONQUESTION, 0, 0, 1},
               {MB_OK, 0, 0, 0}};
  for (const Case& c : cases) {
    const std::string title = "icon " + std::to_string(&c - cases), png = picture_path(title);
    pid_t pid = grab_then_enter(helper, title, png);
    ASSERT_NE(pid, 0);
    MessageBoxA(nullptr, utf8_to_cp932("データファイルが壊れています。").c_str(), title.c_str(), c.type);
    ASSERT_EQ(exit_status(pid), 0) << title;
    EXPECT_TRUE(text_shown(helper, png, "データファイルが壊れています。")) << title;
    const GfxPixels px = read_picture(png);
    ASSERT_GT(px.width, 0u) << title;
    const int many = 200, few = 20;  // the icon's disc or triangle is some 400 to 700 pixels
    const int counts[] = {count_pixels(px, red), count_pixels(px, yellow), count_pixels(px, blue)};
    const int wanted[] = {c.red, c.yellow, c.blue};
    for (int i = 0; i < 3; ++i)
      if (wanted[i]) EXPECT_GT(counts[i], many) << title << " colour " << i;
      else EXPECT_LT(counts[i], few) << title << " colour " << i;
  }
}

namespace {
std::vector<MSG> g_game_messages;
// Records what the window is sent; a close only is recorded, so the window
// stays to hear what comes after it.
LRESULT game_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_game_messages.push_back(MSG{h, m, w, l, 0, {0, 0}});
  return m == WM_CLOSE ? 0 : DefWindowProcA(h, m, w, l);
}

// A shown game window of the platform's own under the display.
HWND game_window(const char* caption, HMENU menu) {
  WNDCLASSEXA wc{};
  wc.lpfnWndProc = game_proc;
  wc.lpszClassName = "qm shown";
  RegisterClassExA(&wc);
  HWND h = CreateWindowExA(0, "qm shown", caption, WS_POPUP | WS_CAPTION, 0, 0, 1000, 600, nullptr, menu, nullptr,
                           nullptr);
  if (h) ShowWindow(h, SW_SHOW);
  return h;
}

std::vector<UINT> dispatch_all() {
  std::vector<UINT> out;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    out.push_back(m.message);
    DispatchMessageA(&m);
  }
  return out;
}
}  // namespace

// What the game window was sent while a box was up stays queued for it: a
// key and a button released, the close (a press on it is not taken, as a
// modal box's owner takes none). The focus going to the box and back is no
// deactivation of the game.
TEST(MessageBox, ShownBoxesLeaveOtherWindowsEventsQueued) {
  const char* helper = x_helper();
  if (!helper) GTEST_SKIP() << "needs a display and the X helper";
  HWND game = game_window("queued", nullptr);
  ASSERT_NE(game, nullptr);
  SDL_SetWindowInputFocus(static_cast<SDL_Window*>(window_sdl(game)));
  SDL_Delay(200);
  dispatch_all();
  const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window_sdl(game)));
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.windowID = id;
  e.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&e);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    e = SDL_Event{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40, e.button.y = 40;
    SDL_PushEvent(&e);
  }
  window_request_close(game);
  // The helper gives the box the focus, and a while later presses Enter.
  pid_t pid = run_helper("/bin/sh", {"-c", "\"$0\" --key \"$1\" Shift_L && sleep 0.5 && exec \"$0\" --enter \"$1\"",
                                     helper, "box over the game"});
  ASSERT_NE(pid, 0);
  EXPECT_EQ(MessageBoxA(game, "ok", "box over the game", MB_OK), IDOK);
  EXPECT_EQ(exit_status(pid), 0);
  g_game_messages.clear();
  std::vector<UINT> got = dispatch_all();
  SDL_Delay(400);  // a focus change reaches the program a while after it happened
  for (UINT m : dispatch_all()) got.push_back(m);
  std::vector<UINT> input;
  for (UINT m : got)
    if (m == WM_KEYUP || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_CLOSE) input.push_back(m);
  EXPECT_EQ(input, (std::vector<UINT>{WM_KEYUP, WM_LBUTTONUP, WM_CLOSE}));
  int active = -1;  // the last activation the game window heard of
  for (const MSG& m : g_game_messages)
    if (m.message == WM_ACTIVATEAPP) active = int(m.wParam);
  EXPECT_NE(active, 0) << "the game was left inactive";
  DestroyWindow(game);
  UnregisterClassA("qm shown", nullptr);
}

namespace {
int g_dialog_steps = 0;
INT_PTR dialog_proc(HWND d, UINT m, WPARAM w, LPARAM) {
  if (m == WM_INITDIALOG) g_dialog_steps = 1;
  if (m == WM_COMMAND) {
    g_dialog_steps = 2;
    EndDialog(d, INT_PTR(w) + 100);
  }
  return TRUE;
}
}  // namespace

// A dialog in the game window leaves the window's menu bar drawn above it,
// its labels readable, instead of a black band.
TEST(Dialog, ShownOverAWindowKeepsItsMenuBarDrawn) {
  const char* helper = x_helper();
  if (!helper) GTEST_SKIP() << "needs a display and the X helper";
  HWND game = game_window("menu behind", LoadMenuA(nullptr, "MENU_SYS"));
  ASSERT_NE(game, nullptr);
  auto* w = static_cast<SDL_Window*>(window_sdl(game));
  SDL_GLContext context = SDL_GL_CreateContext(w);
  ASSERT_NE(context, nullptr);
  SDL_GL_MakeCurrent(w, context);
  // The window shows its menu bar before the dialog opens, as the game's
  // does (and the interface is ready before the picture is taken).
  window_draw_menu_bar(w);
  SDL_GL_SwapWindow(w);
  const std::string png = picture_path("menu behind");
  pid_t pid = grab_then_enter(helper, "menu behind", png);
  ASSERT_NE(pid, 0);
  EXPECT_EQ(DialogBoxParamA(nullptr, "SV_GAMEVERSION", game, dialog_proc, 0), IDOK + 100);
  EXPECT_EQ(exit_status(pid), 0);
  GfxPixels px = read_picture(png);
  ASSERT_GT(px.width, 0u);
  const uint32_t band = uint32_t(GetSystemMetrics(SM_CYMENU));
  const int dark = count_pixels(px, [](int r, int g, int b) { return r + g + b < 90; }, 0, band);
  EXPECT_LT(dark, int(px.width * band) / 10) << "the band is black";
  // A label reads: the band alone, on its own colour below (the descenders'
  // rows of the font's line reach under the band).
  const uint32_t ground = px.get(px.width - 2, band / 2);
  for (uint32_t y = band; y < px.height; ++y)
    for (uint32_t x = 0; x < px.width; ++x) px.set(x, y, ground);
  ASSERT_TRUE(gfx_save_png(px, png.c_str()));
  EXPECT_TRUE(text_shown(helper, png, "画面切り替え"));
  dispatch_all();
  SDL_GL_MakeCurrent(w, nullptr);
  SDL_GL_DeleteContext(context);
  DestroyWindow(game);
  UnregisterClassA("qm shown", nullptr);
}

TEST(Dialog, IsAnsweredByItsProcedure) {
  dialog_history_clear();
  EXPECT_EQ(DialogBoxParamA(nullptr, "SV_KIDOU_EX", nullptr, dialog_proc, 0), IDOK + 100);
  EXPECT_EQ(g_dialog_steps, 2);
  dialog_set_answer(IDCANCEL);
  EXPECT_EQ(DialogBoxParamA(nullptr, "SV_KIDOU_EX", nullptr, dialog_proc, 0), IDCANCEL + 100);
  dialog_set_answer(IDOK);
  EXPECT_EQ(dialog_history().size(), 2u);
}

namespace {

// The window's icon comes from the resources: the tile picture, its
// corners clear and its face opaque, at the sizes the window asks for.
TEST_F(Window, TheIconLoadsFromTheResourcesAtTheAskedSize) {
  for (int size : {16, 32, 48}) {
    auto* s = static_cast<SDL_Surface*>(LoadImageA(nullptr, "ICON_QM", 1, size, size, 0));
    ASSERT_NE(s, nullptr) << size;
    EXPECT_EQ(s->w, size);
    EXPECT_EQ(s->h, size);
    auto px = [&](int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x]; };
    EXPECT_EQ(px(0, 0) >> 24, 0u) << "a clear corner";
    EXPECT_EQ(px(size / 2, size / 2) >> 24, 0xFFu) << "an opaque face";
  }
  EXPECT_EQ(LoadImageA(nullptr, "ICON_NONE", 1, 16, 16, 0), nullptr);
  ASSERT_NE(make(WS_POPUP | WS_CAPTION, 320, 240), nullptr);
  HANDLE big = LoadImageA(nullptr, "ICON_QM", 1, 32, 32, 0);
  EXPECT_EQ(SendMessageA(hwnd, WM_SETICON, ICON_BIG, LPARAM(big)), 0);
}

TEST(Icon, AMalformedPictureIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"icon A 2 1\n= x ff0000ff\nxx\nend\n", ""},
      {"icon B 2 1\n= x ff0000ff\nxx\nend\n", "no icon named A"},
      {"icon A 0 1\nend\n", "line 1: the size must be 1 to 256"},
      {"icon A 2 1\n= x ff0000\nxx\nend\n", "line 2: a colour is \"= C RRGGBBAA\""},
      {"icon A 2 1\n= x ff0000ff\nxxx\nend\n", "line 3: a row must hold 2 pixels"},
      {"icon A 2 1\n= x ff0000ff\nxy\nend\n", "line 3: no colour for 'y'"},
      {"icon A 2 2\n= x ff0000ff\nxx\nend\n", "line 4: fewer rows than the height"},
      {"icon A 2 1\n= x ff0000ff\nxx\nxx\nend\n", "line 4: more rows than the height"},
  };
  for (const Case& c : cases) {
    icon_picture pic;
    std::string why;
    const bool ok = icon_parse(c.text, "A", &pic, &why);
    EXPECT_EQ(ok, *c.why == '\0') << c.text;
    EXPECT_EQ(why, c.why) << c.text;
    if (ok) {
      EXPECT_EQ(pic.argb, (std::vector<uint32_t>{0xFFFF0000u, 0xFFFF0000u}));
    }
  }
}

}  // namespace
