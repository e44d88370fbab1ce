// The game's pools (sprites, textures, layers, menus, windows) and fonts on a
// 1280x720 display, cleared before a screen is drawn and released after;
// the screen tests' frame fixture and the frame benchmark share them.
#pragma once
#include <cstring>

#include "base/fade.h"
#include "base/game_main.h"
#include "base/hit.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "base/waku.h"
#include "framework/Game3D.h"
#include "framework/VexaShaderFx.h"

// The fade of an earlier frame: its quad went with that frame's managers,
// and a fade left running by a match would draw through it.
inline void fade_forget() {
  fade_quad = nullptr;
  g_fade_primitive = nullptr;
  fade_state = FADE_IDLE;
  fade_ended = fade_active = 0;
}

inline void screen_pools_init() {
  fade_forget();
  std::memset(sys_save, 0, sizeof sys_save);
  disp_conf = disp_conf_rec{1280, 720, 1280, 720, 0, 0, 0};
  g_present_view = PresentView{};
  spr_init();
  tex_init();
  layer_init();
  hit_init();
  std::memset(vg_font_tbl, 0, sizeof vg_font_tbl);
  vg_font_set();
}

inline void screen_pools_free() {
  for (waku_win& w : waku_tbl) waku_free(&w);
  for (layer_rec& l : layer_tbl) layer_free(&l);
  vg_font_free_all();
  spr_free_all();
  tex_free_all();
}
