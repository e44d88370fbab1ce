#include "base/game_main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/act_mes.h"
#include "base/fade.h"
#include "base/filectrl.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/input_play.h"
#include "base/layer.h"
#include "base/log.h"
#include "base/menu.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "frontend/scene.h"
#include "match/ser_work.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "rules/game_rand.h"

disp_conf_rec disp_conf;

namespace {

int g_prev_active = -1;  // not yet known
int g_pause = 0;         // 0 running, 1 just deactivated, 2 paused while inactive
int g_scene_depth = 0;  // BeginScene/EndScene nesting
bool g_menu_shown = false;  // the full-screen menu bar is attached

constexpr WPARAM kMenuDisp = 32779;

void letterbox(int32_t height) {
  bool scaled = sys_save_i32(SYS_SAVE_SCALED) != 0;
  if (!scaled && height != 720) {
    g_app_config.letterbox_y = float(height - 720) * 0.5f;
    disp_conf.ofs_y = (height - 720) / 2;
  } else if (scaled) {
    disp_conf.ofs_y = (height - sys_save_i32(SYS_SAVE_RENDER_H)) / 2;
  }
}

// Pause handling and the message pump; false when the game must end.
bool pump() {
  bool run_inactive = sys_save_i32(SYS_SAVE_RUN_INACTIVE) != 0;
  int active = g_app_state.active ? 1 : 0;
  int previous = g_prev_active;
  g_prev_active = active;
  bool ok;
  if (!run_inactive && previous != -1 && previous != active) {
    g_pause = active ? 0 : 1;
    ok = Application::PumpMessages(true);
    if (g_pause == 1) g_pause = 2;
  } else if (g_pause == 2) {
    ok = Application::PumpMessages(false);
  } else {
    ok = Application::PumpMessages(true);
    if (g_pause == 1) g_pause = 2;
  }
  return ok;
}

// Pools, menus and channels are cleared before the framework exists; the file sets
// hold the archives the effects and voices come from.
void pools_and_archives_init() {
  spr_init();
  tex_init();
  layer_init();
  bgm_init();
  se_init();
  voice_init();
  std::snprintf(bgm_dir, sizeof bgm_dir, "bgm");
  std::snprintf(se_dir, sizeof se_dir, "se");
  char folder[1024] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  g_app_state.game_folder = folder;
  cls_filectrl_init();
  cls_filectrl_boot();
  hit_init();
}

// The menu bar of the window of display kind 0 and the small window of kind 3.
void window_start() {
  HWND hwnd = g_app_state.main_window;
  log_print("MSTART 4\n");
  if (sys_save_i32(SYS_SAVE_DISP_KIND) == 0) {
    menu_disp_state_set();
    SetMenu(hwnd, g_app_state.menu);
    DrawMenuBar(hwnd);
  }
}

}  // namespace

void disp_small_window() {
  if (sys_save_i32(SYS_SAVE_DISP_KIND) != 3) return;
  HWND hwnd = g_app_state.main_window;
  SetWindowLongA(hwnd, GWL_STYLE, LONG(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
  int w = sys_save_i32(SYS_SAVE_RENDER_W) + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFIXEDFRAME) +
          GetSystemMetrics(SM_CXBORDER);
  int h = sys_save_i32(SYS_SAVE_RENDER_H) + GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYFIXEDFRAME) +
          GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
  int x = GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2;
  h += GetSystemMetrics(SM_CYMENU);
  SetWindowPos(hwnd, HWND_TOP, x, y, w, h, SWP_SHOWWINDOW);
}

namespace {

// In full screen the menu bar shows while the mouse is in the top 14
// pixels and goes again below 20.
void fullscreen_menu_bar() {
  if (g_app_config.windowed) return;
  HWND hwnd = g_app_state.main_window;
  if (mouse_raw_y < 14) {
    g_present_view.menu_bar_shown = true;
    if (!g_menu_shown) {
      SetMenu(hwnd, g_app_state.menu);
      g_menu_shown = true;
    }
  } else if (mouse_raw_y > 20 && g_menu_shown) {
    SetMenu(hwnd, nullptr);
    g_menu_shown = false;
    g_present_view.menu_bar_shown = false;
  }
}

// A mode that starts in full screen switches in the third frame.
void pending_fullscreen() {
  if (disp_conf.full_switch_count == 0) return;
  if (++disp_conf.full_switch_count < 4) return;
  disp_conf.full_switch_count = 0;
  SendMessageA(g_app_state.main_window, WM_COMMAND, kMenuDisp, 0);
}

void input_and_channels_ctrl() {
  if (g_app_state.active) input_ctrl();
  se_ctrl();
  bgm_ctrl();
  voice_ctrl();
}

}  // namespace

bool disp_init() {
  g_app_config.title = "ソルヴァ麻雀 Version 1.05";
  int32_t w = sys_save_i32(SYS_SAVE_DISP_W), h = sys_save_i32(SYS_SAVE_DISP_H);
  sys_save_set_i32(SYS_SAVE_WINDOW_W, w);
  sys_save_set_i32(SYS_SAVE_WINDOW_H, h);
  disp_conf = disp_conf_rec{w, h, 1280, 720, 0, 0, sys_save_i32(SYS_SAVE_START_FULLSCREEN) ? 1 : 0};
  sys_save_set_i32(SYS_SAVE_START_FULLSCREEN, 0);
  g_app_config.screen_width = w;
  g_app_config.screen_height = h;
  g_app_config.windowed = true;
  g_app_config.scale2d_x = g_app_config.scale2d_y = g_app_config.scale2d_x2 = g_app_config.scale2d_y2 = 1.0f;
  letterbox(h);
  g_app_config.target_fps = 60;
  g_app_config.show_cursor = true;
  g_app_config.subsystem_mask = SUBSYS_INPUT | SUBSYS_SOUND;
  GameFile::OpenPack("");
  GameFile::SetRootFolder("");
  return true;
}

bool scene_begin() {
  IDirect3DDevice9* device = Game3D::Device();
  if (!device) return false;
  if (g_scene_depth == 0 && device->BeginScene() != D3D_OK) return false;
  ++g_scene_depth;
  return true;
}

void scene_end() {
  if (g_scene_depth > 0 && --g_scene_depth == 0 && Game3D::Device()) Game3D::Device()->EndScene();
}

void game_present() {
  uint32_t resets = Game3D::ResetCount();
  Game3D::Present();
  // A reset empties every render target: draw all layers again.
  if (Game3D::ResetCount() != resets) layer_redraw_all = 2;
}

void game_draw_frame() {
  fade_ctrl();
  IDirect3DDevice9* device = Game3D::Device();
  if (!device) return;
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  if (!direct_draw_on()) layer_render_all();
  if (!scene_begin()) return;
  spr_draw_all();
  fade_draw();
  scene_end();
}

void game_main() {
  input_play_start();
  pools_and_archives_init();
  log_print("GAME START\n");
  if (!Application::Start()) {
    g_app_state.exit_code = 1;  // a start that cannot run ends with a non-zero status
  } else {
    // An archive of the boot list that is missing or damaged is passed over
    // and its pictures and sounds are missing; the player is told which and why.
    cls_filectrl_faults_show();
    log_print("MSTART 1\n");
    fade_init();
    log_print("MSTART 2\n");
    input_init();
    log_print("MSTART 3\n");
    sys_se_load();
    window_start();
    log_print("MSTART 5\n");
    log_print("MSTART 6\n");
    scene_no = 0;
    log_print("MSTART 7\n");
    log_print("MSTART 8\n");
    ser_work_init();
    log_print("MSTART 9\n");
    sys_font_make();
    log_print("MSTART 10\n");
    log_print("MSTART 11\n");
    std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
    log_print("MSTART 12\n");
    vg_font_set();
    log_print("MSTART 14\n");
    direct_draw_mode2 = sys_save_u8(SYS_SAVE_DRAW_MODE2);
    log_print("MSTART 15\n");
    log_print("MSTART 16\n");
    tex_mosaic_sw = 0;
    log_print("MSTART OK!\n");
    disp_small_window();
    for (;;) {
      input_play_frame();
      if (!pump()) break;
      if (fkey_trg & FKEY_F1) {
        log_print("F1 ATK\n");
        break;
      }
      fullscreen_menu_bar();
      game_present();
      game_rand_stir();
      input_and_channels_ctrl();
      scene_main();
      hit_ctrl();
      game_draw_frame();
      pending_fullscreen();
      if (fkey_trg & (FKEY_F1 << 1)) log_print("F2 ATK\n");
    }
  }
  log_print("GAME END\n");
  act_mes_free();
  if (!g_app_config.windowed) ChangeDisplaySettingsA(nullptr, 0);
  se_free_all();
  bgm_free_all();
  voice_free_all();
  spr_free_all();
  tex_free_all();
  sys_font_free();
  vg_font_free_all();
}
