// Small sprite steps the match screens share: a hidden new sprite, a cell
// of a picture placed (hidden when the picture is missing, so that a
// missing picture never shows as a blank block), and releases.
#pragma once

#include "base/sprite.h"
#include "base/tex.h"

inline sprite_rec* ma_spr_make() {
  sprite_rec* s = spr_entry();
  if (s) s->visible = 0;
  return s;
}

inline void ma_spr_hide(sprite_rec* s) {
  if (s) s->visible = 0;
}

// Source (sx, sy) w x h of t at (x, y), opaque and unscaled.
inline void ma_spr_put(sprite_rec* s, tex_rec* t, int sx, int sy, int w, int h, int x, int y, int pri) {
  if (!s) return;
  if (!t) return ma_spr_hide(s);
  spr_tex_bind(s, t);
  s->src_x = sx, s->src_y = sy, s->src_w = s->width = w, s->src_h = s->height = h;
  s->x = x, s->y = y, s->priority = pri;
  s->color[0] = s->color[1] = s->color[2] = s->color[3] = 255;
  s->scale_x = s->scale_y = 100;
  s->angle = 0;
  s->visible = 1;
}

// A whole picture in its own size at (x, y).
inline void ma_spr_put_whole(sprite_rec* s, tex_rec* t, int x, int y, int pri) {
  ma_spr_put(s, t, 0, 0, t ? t->width : 0, t ? t->height : 0, x, y, pri);
}

inline void ma_spr_drop(sprite_rec*& s) {
  if (s) spr_free(s);
  s = nullptr;
}

inline void ma_tex_drop(tex_rec*& t) {
  if (t) tex_free(t);
  t = nullptr;
}
