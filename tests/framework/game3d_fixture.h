// A headless Game3D on a small hidden window, with the engine log captured
// and the graphics layer's call log at hand.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/AppState.h"
#include "framework/Game3D.h"
#include "framework/GameLog.h"
#include "framework/Managers.h"
#include "platform/gfx_test.h"
#include "platform/msgbox.h"

// SetUp prepares only the window, settings and log; a test that needs a device calls StartDevice
// itself. TearDown stops it in either case.
class Game3DFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QM_HEADLESS", "1", 1);
    gfx_faults_clear();
    gfx_call_log().clear();
    msgbox_history_clear();
    // Saved before the lines below change them, since both are globals shared with other tests.
    saved_config_ = g_app_config;
    saved_view_ = g_present_view;
    g_app_config.screen_width = 320;
    g_app_config.screen_height = 240;
    g_app_config.windowed = true;
    g_present_view = PresentView{};
    window_ = gfx_test_window_create(320, 240);
    // A failure here leaves SetUp early, yet TearDown still runs, then with a null window_.
    ASSERT_NE(window_, nullptr);
    g_app_state.main_window = window_;
    // The process id keeps test processes running side by side from sharing a log file.
    log_file_ = (std::filesystem::temp_directory_path() / ("qm_g3d_" + std::to_string(getpid()) + ".html")).string();
    GameLog::SetFileName(log_file_.c_str());
    GameLog::SetConsoleEcho(true);
    GameLog::SetConsoleSink(&log_);
    GameLog::Open();
  }
  void TearDown() override {
    // The device goes first, while its window and the log still exist.
    StopDevice();
    GameLog::Close();
    GameLog::SetFileName(nullptr);
    GameLog::SetConsoleEcho(false);
    // The sink points at log_, which dies with the fixture.
    GameLog::SetConsoleSink(nullptr);
    std::filesystem::remove(log_file_);
    gfx_test_window_destroy(window_);
    g_app_state.main_window = nullptr;
    gfx_faults_clear();
    gfx_call_log_enable(false);
    gfx_call_log().clear();
    // What this fixture changed, back for the tests that run after it.
    g_app_config = saved_config_;
    g_present_view = saved_view_;
  }
  // Initialize and Start, with the texture and surface managers.
  void StartDevice() {
    // A failed assertion returns only from this helper; the calling test carries on unless it
    // checks for fatal failures.
    ASSERT_TRUE(Game3D::Initialize());
    ASSERT_TRUE(Game3D::Start());
    ASSERT_TRUE(CreateSurfaceMgr());
    ASSERT_TRUE(CreateTextureMgr());
  }
  void StopDevice() {
    // Managers go before Game3D is released. Deleting null does nothing, so those a test never
    // created may stay in the list, and nulling each pointer allows a second call. The cast
    // adjusts no address: a manager added here needs CBaseMgr at its start.
    for (CBaseMgr** m : {reinterpret_cast<CBaseMgr**>(&g_texture_mgr), reinterpret_cast<CBaseMgr**>(&g_surface_mgr),
                         reinterpret_cast<CBaseMgr**>(&g_sprite2d_mgr), reinterpret_cast<CBaseMgr**>(&g_sprite3d_mgr),
                         reinterpret_cast<CBaseMgr**>(&g_primitive2d_mgr),
                         reinterpret_cast<CBaseMgr**>(&g_primitive3d_mgr), reinterpret_cast<CBaseMgr**>(&g_line2d_mgr),
                         reinterpret_cast<CBaseMgr**>(&g_line3d_mgr), reinterpret_cast<CBaseMgr**>(&g_point2d_mgr),
                         reinterpret_cast<CBaseMgr**>(&g_point3d_mgr), reinterpret_cast<CBaseMgr**>(&g_model_mgr)}) {
      delete *m;
      *m = nullptr;
    }
    Game3D::Release();
  }
  bool Logged(const std::string& text) const { return log_.find(text) != std::string::npos; }
  void Record(bool on) {
    // Switching off empties the log too, so read the calls before Record(false).
    gfx_call_log().clear();
    gfx_call_log_enable(on);
  }

  HWND window_ = nullptr;
  AppConfig saved_config_;
  PresentView saved_view_;
  std::string log_file_;
  std::string log_;
};
