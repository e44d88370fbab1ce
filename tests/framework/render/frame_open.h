// The real framework opened for headless frames: window, device, texture,
// font and quad managers, and the label archives of the game folder, which
// becomes the working folder until the frame is closed. Shared by the render
// tests and the frame benchmark.
#pragma once
#include <filesystem>

#include "base/filectrl.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/Game3D.h"
#include "framework/GameSimple.h"
#include "framework/Managers.h"
#include "platform/window.h"

// False at the first step that fails; *cwd then holds the folder to return
// to (empty while the working folder is unchanged).
inline bool frame_open(int width, int height, const char* title, const char* game_dir, std::filesystem::path* cwd) {
  g_app_config = AppConfig{};
  g_app_config.title = title;
  g_app_config.windowed = true;
  g_app_config.screen_width = width;
  g_app_config.screen_height = height;
  if (!Application::RegisterWindowClass() || !Application::CreateMainWindow() || !Game3D::Initialize() ||
      !Game3D::Start() || !CreateTextureMgr() || !CreateFontMgr() || !CreatePrimitive2DMgr())
    return false;
  *cwd = std::filesystem::current_path();
  std::filesystem::current_path(game_dir);
  cls_filectrl_init();
  return cls_filectrl_boot() >= 0 && GameSimple::Initialize();
}

inline void frame_close(const std::filesystem::path& cwd) {
  GameSimple::Release();
  DestroyMgr(g_primitive2d_mgr);
  DestroyMgr(g_font_mgr);
  DestroyMgr(g_texture_mgr);
  Game3D::Release();
  if (IsWindow(g_app_state.main_window)) DestroyWindow(g_app_state.main_window);
  g_app_state.main_window = g_app_state.owner_window = nullptr;
  UnregisterClassA(g_app_config.title.c_str(), nullptr);
  cls_filectrl_reset();
  if (!cwd.empty()) std::filesystem::current_path(cwd);
}
