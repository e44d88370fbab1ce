#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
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

TEST(Dialog, IsAnsweredByItsProcedure) {
  dialog_history_clear();
  EXPECT_EQ(DialogBoxParamA(nullptr, "SV_KIDOU_EX", nullptr, dialog_proc, 0), IDOK + 100);
  EXPECT_EQ(g_dialog_steps, 2);
  dialog_set_answer(IDCANCEL);
  EXPECT_EQ(DialogBoxParamA(nullptr, "SV_KIDOU_EX", nullptr, dialog_proc, 0), IDCANCEL + 100);
  dialog_set_answer(IDOK);
  EXPECT_EQ(dialog_history().size(), 2u);
}
