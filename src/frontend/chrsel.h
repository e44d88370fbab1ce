// The select mode between matches: one frame that owns the shared pictures,
// the main menu strip and the sub-screen switch, and runs one sub-screen at
// a time (versus, hero and partner lists, status, difficulty and the rest).
#pragma once
#include <cstdint>

#include "base/hit.h"
#include "base/sprite.h"
#include "base/tex.h"

inline constexpr int kChrselMenuMax = 16;
inline constexpr int kChrselFaces = 128;

struct chrsel_work {
  sprite_rec* sel_spr;
  tex_rec* sel_tex;
  sprite_rec* bg_spr;
  tex_rec* bg_tex;
  sprite_rec* win_spr;
  tex_rec* win_tex;
  sprite_rec* menu_spr[kChrselMenuMax];
  tex_rec* menu_tex;
  sprite_rec* face_spr[kChrselFaces];   // shared face pools of the lists
  sprite_rec* frame_spr[kChrselFaces];
  sprite_rec* mark_spr[kChrselFaces];
  tex_rec* face_tex[21];  // by character 1..20
  tex_rec* face_bg_tex;
  tex_rec* mark_tex;
  tex_rec* sp_icon_tex;
  int32_t menu_count;
  int32_t menu_item[kChrselMenuMax];
  int32_t menu_lit;
  int32_t menu_hover;
  hit_mas* menu;
};

extern chrsel_work chrsel_ctx;
extern chrsel_work* chrsel_ptr;  // null while the select mode is not set up
extern int32_t chrsel_first, chrsel_back;

void chrsel_enter();
void chrsel_init();
void chrsel_free();
void chrsel_change(int32_t n);
void chrsel_menu_set();
void chrsel_menu_lit(int32_t n);
void chrsel_face_set(sprite_rec* s, int32_t c, int32_t x, int32_t y);

// The modal return-to-title question; 1 when answered yes.
int32_t title_dlg_open();

// Sub-screens: set-up, release (harmless when not set up) and frame.
// The face list screen's work record; null while it is not set up.
struct vssel_rec {
  int32_t count;
  int32_t list[128];
  int32_t hovered;
  hit_mas* grid;
  sprite_rec* cursor;
  sprite_rec* rank_name;
  sprite_rec* rank_plate;
  sprite_rec* hero_mark;
  sprite_rec* pato_mark;
  tex_rec* rank_name_tex;
  tex_rec* rank_bg_tex;
};

extern vssel_rec* vssel_work;
extern int32_t vssel_step;
void vssel_init(int32_t kind);
void vssel_free();
void vssel_main();
void stat_init();
void stat_free();
void stat_main();
void rank_init();
void rank_free();
void rank_main();
void p4sel_init();
void p4sel_free();
void p4sel_main();
void setu_init();
void setu_free();
void setu_main();
void newchr_init();
void newchr_free();
void newchr_main();
void info_init();
void info_free();
void info_main();
int32_t info_chk();
void event_main();
void event_end();
void keka_init();
void keka_free();
void keka_main();
