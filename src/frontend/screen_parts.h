// Small helpers the select screens share for their own sprites and
// textures: take one hidden, release one and forget it.
#pragma once
#include "base/sprite.h"
#include "base/tex.h"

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
