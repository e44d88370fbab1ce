/*
 * Shows one picture for a countdown, then fades to the next scene. logo_init loads it and hands
 * logo_free to entryfree_add. logo_main takes frame_step() / 16 off the count per call and asks
 * for the fade below 1.
 */
#include "base/fade.h"
#include "base/frame_step.h"
#include "base/gameflag.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "frontend/logo_title.h"
#include "frontend/scene.h"

logo_work logo;

sprite_rec* picture_sprite_make(tex_rec* t) {
  sprite_rec* s = spr_entry();
  if (!s) return nullptr;
  spr_tex_bind(s, t);
  spr_size_set(s);
  s->x = s->y = 0;
  s->priority = 0;
  s->visible = 1;
  return s;
}

void logo_init() {
  logo.tex = tex_load("CID_LOGO");
  logo.sprite = picture_sprite_make(logo.tex);
  logo.count = kLogoCount;
  entryfree_add(logo_free);
}

void logo_main() {
  logo.count -= frame_step() / 16;
  if (logo.count < 1) scene_fade_to(SCENE_LOGO_END, false);
}

void logo_free() {
  spr_free(logo.sprite);
  tex_free(logo.tex);
  logo.sprite = nullptr;
  logo.tex = nullptr;
}
