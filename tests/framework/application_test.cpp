#include "framework/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/AppState.h"
#include "base/menu.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "frontend/scene_disp_flag.h"
#include "platform/gfx_test.h"
#include "framework/FrameClock.h"
#include "base/filectrl.h"
#include "framework/Game3D.h"
#include "framework/GameInput.h"
#include "framework/Managers.h"
#include "framework/MicroThread.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

// The main window as the boot makes it, on the offscreen driver.
struct MainWindow : ::testing::Test {
  void SetUp() override {
    clock_virtual_set(true, 10);
    g_app_config = AppConfig{};
    g_app_config.title = "ソルヴァ麻雀 Version 1.05";
    g_app_config.windowed = true;
    g_app_config.show_cursor = true;
    g_app_state.active = false;
    ASSERT_TRUE(Application::RegisterWindowClass());
    ASSERT_TRUE(Application::CreateMainWindow());
    drain();
  }
  void TearDown() override {
    if (IsWindow(g_app_state.main_window)) DestroyWindow(g_app_state.main_window);
    drain();
    g_app_state.main_window = g_app_state.owner_window = nullptr;
    UnregisterClassA(g_app_config.title.c_str(), nullptr);
    clock_virtual_set(false);
  }
  static void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message != WM_QUIT) DispatchMessageA(&m);
  }
  LRESULT send(UINT m, WPARAM w, LPARAM l = 0) { return SendMessageA(g_app_state.main_window, m, w, l); }
};

}  // namespace

TEST_F(MainWindow, HasTheConfiguredClientSizeAndIsActiveOnceShown) {
  RECT r;
  ASSERT_TRUE(GetClientRect(g_app_state.main_window, &r));
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
  EXPECT_EQ(g_app_state.owner_window, g_app_state.main_window);
  EXPECT_TRUE(g_app_state.active);
}

TEST_F(MainWindow, ProcedureFollowsItsMessageTable) {
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
  EXPECT_EQ(send(WM_SYSCOMMAND, SC_MONITORPOWER), 0);

  send(WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(g_app_state.active);
  EXPECT_EQ(g_app_state.clock_reset_request, 2);
  send(WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(g_app_state.active);
  EXPECT_EQ(g_app_state.clock_reset_request, 1);
  g_app_state.clock_reset_request = 0;
  send(WM_MOVE, 0);
  EXPECT_EQ(g_app_state.clock_reset_request, 1);

  int32_t wheel = GameInput::mouse_state.wheel_total;
  send(WM_MOUSEWHEEL, WPARAM(120) << 16);
  send(WM_MOUSEWHEEL, WPARAM(uint16_t(-360)) << 16);
  send(WM_RBUTTONDBLCLK, 0);
  GameInput::Update();
  EXPECT_EQ(GameInput::mouse_state.wheel_total - wheel, -240);
  EXPECT_EQ(GameInput::mouse_state.right_dbl, 1);
  EXPECT_EQ(GameInput::mouse_state.left_dbl, 0);
  GameInput::Update();  // the flag lasts one update; the wheel total stays
  EXPECT_EQ(GameInput::mouse_state.right_dbl, 0);
  EXPECT_EQ(GameInput::mouse_state.wheel_total - wheel, -240);
}

TEST_F(MainWindow, CloseClearsTheHandlesAndEndsThePump) {
  HWND hwnd = g_app_state.main_window;
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(Application::PumpMessages(true));  // the window is closing
  EXPECT_EQ(g_app_state.main_window, nullptr);
  EXPECT_EQ(g_app_state.owner_window, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(Application::PumpMessages(true));  // then WM_QUIT
  EXPECT_TRUE(g_app_state.active);
}

TEST_F(MainWindow, InactivePumpWakesEvery50msForOneMessage) {
  g_frame_clock.counter_frequency = kCounterFrequency;
  g_app_config.target_fps = 0;
  send(WM_ACTIVATEAPP, 0);
  HWND hwnd = g_app_state.main_window;
  PostMessageA(hwnd, WM_USER + 100, 0, 0);
  PostMessageA(hwnd, WM_USER + 100, 0, 0);
  PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
  clock_sleep_stats_reset();
  ASSERT_TRUE(Application::PumpMessages(false));
  SleepStats s = clock_sleep_stats();
  EXPECT_EQ(s.calls, 3);  // two 50 ms waits, then the frame's yield
  EXPECT_EQ(s.total_ms, 100);
  EXPECT_TRUE(g_app_state.active);

  send(WM_ACTIVATEAPP, 0);  // running while inactive skips the waits
  PostMessageA(hwnd, WM_USER + 100, 0, 0);
  clock_sleep_stats_reset();
  ASSERT_TRUE(Application::PumpMessages(true));
  EXPECT_EQ(clock_sleep_stats().total_ms, 0);
}

TEST_F(MainWindow, FrameLimitClosesTheWindow) {
  g_frame_clock.counter_frequency = kCounterFrequency;
  int64_t start = Application::FrameCount();
  Application::SetFrameLimit(start + 2);
  EXPECT_TRUE(Application::PumpMessages(true));
  EXPECT_TRUE(Application::PumpMessages(true));  // the limit posts WM_CLOSE
  EXPECT_FALSE(Application::PumpMessages(true));
  Application::SetFrameLimit(0);
}

TEST_F(MainWindow, StartCreatesTheManagersAndShutdownReleasesThemOnce) {
  g_app_config.subsystem_mask = SUBSYS_INPUT | SUBSYS_SOUND;
  g_frame_clock.counter_frequency = kCounterFrequency;
  int periods = clock_timer_periods();
  timeBeginPeriod(1);  // as Application::Initialize holds it
  ASSERT_TRUE(Game3D::Initialize());  // as the boot does before the window
  // The start loads the 2D quads' effect by label from the game data.
  fs::path cwd = fs::current_path();
  fs::current_path(QM_GAME_DIR);
  cls_filectrl_init();
  ASSERT_GE(cls_filectrl_boot(), 0);
  ASSERT_TRUE(Application::Start());
  EXPECT_TRUE(g_app_state.started);
  EXPECT_NE(Game3D::Device(), nullptr);
  for (CBaseMgr* m : std::initializer_list<CBaseMgr*>{g_surface_mgr, g_texture_mgr, g_sheet_mgr, g_font_mgr,
                                                       g_sprite2d_mgr, g_font_sprite3d_mgr, g_model_mgr})
    EXPECT_NE(m, nullptr);
  EXPECT_EQ(g_texture_mgr->half_texel, 0.0f);
  EXPECT_EQ(g_texture_mgr->FocusWindow(), g_app_state.main_window);
  EXPECT_EQ(MicroThread::Slots(), nullptr);  // Initialize did not run here

  Application::Shutdown();
  EXPECT_FALSE(g_app_state.started);
  EXPECT_EQ(g_surface_mgr, nullptr);
  EXPECT_EQ(g_model_mgr, nullptr);
  EXPECT_EQ(clock_timer_periods(), periods);
  Application::Shutdown();  // a second call releases nothing more
  EXPECT_EQ(clock_timer_periods(), periods);
  Game3D::Release();
  cls_filectrl_reset();
  fs::current_path(cwd);
}

// The window menu's switch to full screen and back, on the offscreen
// display: the window stays, no box ends the game, frames still present.
TEST_F(MainWindow, FullScreenSwitchKeepsTheGameRunningBothWays) {
  g_app_config.subsystem_mask = SUBSYS_INPUT | SUBSYS_SOUND;
  g_frame_clock.counter_frequency = kCounterFrequency;
  ASSERT_TRUE(Game3D::Initialize());
  fs::path cwd = fs::current_path();
  fs::current_path(QM_GAME_DIR);
  cls_filectrl_init();
  ASSERT_GE(cls_filectrl_boot(), 0);
  ASSERT_TRUE(Application::Start());
  for (auto [field, value] : {std::pair{SYS_SAVE_DISP_W, 1280}, {SYS_SAVE_DISP_H, 720}, {SYS_SAVE_WINDOW_W, 1280},
                              {SYS_SAVE_WINDOW_H, 720}, {SYS_SAVE_DISP_KIND, 1}, {SYS_SAVE_FULLSCREEN_B, 0}})
    sys_save_set_i32(field, value);
  msgbox_history_clear();
  gfx_call_log_enable(true);
  gfx_call_log().clear();
  HWND hwnd = g_app_state.main_window;
  auto frame_presents = [] {
    IDirect3DDevice9* d = Game3D::Device();
    return d && d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0) == D3D_OK &&
           d->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
  };

  disp_switch();
  drain();
  EXPECT_FALSE(g_app_config.windowed);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(msgbox_history().empty()) << msgbox_history()[0].text;
  EXPECT_EQ(spr_skip_draw, 1);
  EXPECT_EQ(gfx_call_log_matching("Reset").size(), 1u);
  EXPECT_TRUE(frame_presents());

  disp_switch();
  drain();
  EXPECT_TRUE(g_app_config.windowed);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(spr_skip_draw, 0);
  RECT r;
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
  EXPECT_TRUE(frame_presents());

  gfx_call_log_enable(false);
  Application::Shutdown();
  Game3D::Release();
  cls_filectrl_reset();
  fs::current_path(cwd);
  spr_skip_draw = 0;
  scene_disp_switch_set(0);
}

// An error box over a running device turns the device's dialog-box mode on
// for the box and off again.
TEST_F(MainWindow, ErrorBoxSwitchesTheDialogBoxModeAroundTheBox) {
  ASSERT_TRUE(Game3D::Initialize());
  ASSERT_TRUE(Game3D::Start());
  gfx_call_log_enable(true);
  gfx_call_log().clear();
  Application::ErrorBox(MB_ICONHAND, "ERROR", "%s", "デバイスの復帰に失敗");
  EXPECT_EQ(gfx_call_log_matching("SetDialogBoxMode"),
            (std::vector<std::string>{"SetDialogBoxMode 1", "SetDialogBoxMode 0"}));
  gfx_call_log_enable(false);
  Game3D::Release();
}

TEST_F(MainWindow, ErrorBoxIsTitledAndTyped) {
  msgbox_history_clear();
  Application::ErrorBox(MB_ICONHAND, "ERROR", "%s", "２重起動になります！！");
  ASSERT_EQ(msgbox_history().size(), 1u);
  EXPECT_EQ(msgbox_history()[0].caption, "ERROR");
  EXPECT_EQ(msgbox_history()[0].text, "２重起動になります！！");
  EXPECT_EQ(msgbox_history()[0].type, MB_ICONHAND);
}

TEST(RegistryPatch, SwitchQueriesOfFourBytesReadOneOthersAreForwarded) {
  fs::path dir = fs::temp_directory_path() / ("qm_patch_" + std::to_string(getpid()));
  setenv("QM_CONFIG_DIR", dir.c_str(), 1);
  EXPECT_TRUE(PatchRegistryQuery());
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD zero = 0;
  RegSetValueExA(key, "DisablePSGP", 0, REG_DWORD, reinterpret_cast<BYTE*>(&zero), 4);

  DWORD value = 7, type = 0, size = 4;
  EXPECT_EQ(HookedRegQueryValueEx(key, "disablepsgp", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(type, REG_DWORD);
  size = 4;
  EXPECT_EQ(HookedRegQueryValueEx(key, "DisableD3DXPSGP", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);

  uint16_t small = 0;
  size = 2;  // reaches the store: the stored four bytes do not fit
  EXPECT_EQ(HookedRegQueryValueEx(key, "DisablePSGP", nullptr, &type, reinterpret_cast<BYTE*>(&small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  RegCloseKey(key);
  unsetenv("QM_CONFIG_DIR");
  fs::remove_all(dir);
}
