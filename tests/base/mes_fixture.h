// The game's message window over fresh sprite, picture and layer tables,
// and its release with everything it took.
#pragma once
#include "base/act_mes.h"
#include "base/layer.h"
#include "base/sprite.h"
#include "base/tex.h"

inline void mes_window_up() {
  spr_init();
  tex_init();
  layer_init();
  act_mes_make();
}

inline void mes_window_down() {
  act_mes_free();
  for (layer_rec& l : layer_tbl) layer_free(&l);
  spr_free_all();
  tex_free_all();
}
