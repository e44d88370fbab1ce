// Small helpers the select screens share for their own sprites and
// textures: take one hidden, release one and forget it.
#pragma once
#include "base/sprite.h"
#include "base/tex.h"

#include <cstdint>
#include <utility>

inline void spr_take(sprite_rec** s) {
  *s = spr_entry();
  if (*s) (*s)->visible = 0;
}
inline void spr_drop(sprite_rec** s) {
  if (*s) spr_free(*s);
  *s = nullptr;
}
inline void tex_drop(tex_rec** t) {
  if (*t) tex_free(*t);
  *t = nullptr;
}
// Places a picture on a sprite and shows it; a missing picture (not built
// into the archives yet) keeps the sprite hidden instead of a blank quad.
inline void spr_show(sprite_rec* s, tex_rec* t, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     int32_t priority) {
  if (!s) return;
  spr_tex_set(s, t, x, y, sx, sy, w, h, priority);
  s->visible = t ? 1 : 0;
}
// One part of a picture drawn at once into the target being painted (a
// layer's draw callback), shaded grey below 255; `attr`, when given, lends
// its colour and alpha (the sprite that shows the layer in direct drawing).
inline void spr_draw_cell(tex_rec* t, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                          int32_t priority, uint8_t shade = 255, sprite_rec* attr = nullptr) {
  if (!t) return;
  sprite_rec q;
  spr_local(&q);
  spr_tex_set(&q, t, x, y, sx, sy, w, h, priority);
  q.color[0] = q.color[1] = q.color[2] = shade;
  q.attr = attr;
  spr_draw(&q);
}
// Sprites of one group and priority draw in pool order, and the pool hands
// records out round its end: swaps the two handles when needed so that
// `under` draws before `over`.
inline void spr_order(sprite_rec*& under, sprite_rec*& over) {
  if (under && over && under->index > over->index) std::swap(under, over);
}
inline void spr_hide(sprite_rec* s) {
  if (s) s->visible = 0;
}
// Releases a picture and loads another in its place.
inline void tex_reload(tex_rec** t, const char* label) {
  tex_drop(t);
  *t = tex_load(label);
}
