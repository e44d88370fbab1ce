#include "base/fade.h"
#include "base/frame_step.h"
#include "base/gameflag.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "frontend/logo_title.h"
#include "frontend/scene.h"

logo_work logo;

void logo_init() {
  logo.tex = tex_load("CID_LOGO");
  logo.sprite = spr_entry();
  if (logo.sprite) {
    spr_tex_bind(logo.sprite, logo.tex);
    spr_size_set(logo.sprite);
    logo.sprite->x = logo.sprite->y = 0;
    logo.sprite->priority = 0;
    logo.sprite->visible = 1;
  }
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
