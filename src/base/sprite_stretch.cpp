/*
 * Fits the finished picture to the display once the sprites are drawn. spr_stretch either copies
 * the screen into a texture and draws it back enlarged, or just blackens the bands above and
 * below. Its quads are local records passed straight to spr_draw, outside the pool. The screen
 * copy is kept until the next stretch replaces it.
 */
#include "base/sprite_stretch.h"

#include "base/game_main.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "framework/Game3D.h"

namespace {

tex_rec* g_copy;

void black_quad(int32_t x, int32_t y, int32_t w, int32_t h) {
  sprite_rec q;
  spr_local(&q);
  q.x = x, q.y = y, q.width = w, q.height = h;
  q.color[0] = q.color[1] = q.color[2] = 0;
  spr_draw(&q);
}

bool stretch_needed(int32_t dw, int32_t dh) {
  // With quality 0 these modes scale each sprite as it is drawn, so stretching the picture would
  // scale it twice.
  if (sys_save_i32(SYS_SAVE_DISP_KIND) >= 3) return sys_save_i32(SYS_SAVE_LOWRES_QUALITY) != 0;
  return dw != 1280 || dh != 720;
}

int32_t pow_side(int32_t n) { return n <= 1024 ? 1024 : n <= 2048 ? 2048 : 4096; }

// The copy's top-left 1280x720 texels fill the display width and the render
// height, since texel-to-u maps the source size onto the whole texture.
void draw_copy(int32_t dw, int32_t dh, int32_t band) {
  int32_t rw = sys_save_i32(SYS_SAVE_RENDER_W), rh = sys_save_i32(SYS_SAVE_RENDER_H);
  bool bicubic = sys_save_i32(SYS_SAVE_BICUBIC) != 0;
  sprite_rec q;
  spr_local(&q);
  q.y = band;
  // A failed copy is drawn untextured.
  spr_tex_bind(&q, g_copy && g_copy->texture ? g_copy : nullptr);
  spr_size_set(&q);
  // For a display width of 1920 the texture side is 2048 and the quad 1920 * 2048 / 1280 = 3072
  // wide, so its first 1280 texels cover exactly 1920 pixels.
  q.width = dw * pow_side(dw) / 1280;
  q.height = rh * pow_side(dh) / 720;
  q.src_x = q.src_y = 0, q.src_w = dw, q.src_h = dh;
  if (sys_save_i32(SYS_SAVE_DISP_KIND) == 3) {
    q.width = rw * pow_side(dw) / 1280;
    q.y = 0;
    if (bicubic) q.src_w = rw, q.src_h = rh;
  }
  q.filter = bicubic ? 0 : 1;
  q.kind = bicubic ? SPR_EFFECT_QUAD : SPR_RECT;
  spr_draw(&q);
}

void scaled(int32_t dw, int32_t dh, int32_t band) {
  tex_free(g_copy);
  g_copy = tex_screen_copy();
  draw_copy(dw, dh, band);
  if (dw == 1680 && dh == 1050) black_quad(0, 1049, 1680, 1);
  if (dw == 1920 && dh == 1080) {
    black_quad(0, 1079, 1920, 1);
    band = 0;
  }
  if (sys_save_i32(SYS_SAVE_DISP_KIND) != 3 && band != 0) {
    // The extra row covers an odd remainder: height 1050 with a render height of 945 gives band
    // 52, and the lower quad fills rows 997 to 1049.
    int32_t t = dh >= 1024 || dw >= 1920 ? 1 : 0;
    black_quad(0, 0, dw, band);
    black_quad(0, dh - band - t, dw, band + t);
  }
  spr_draw_size_set(1280, 720);
}

}  // namespace

tex_rec* spr_screen_copy() { return g_copy; }

// Drops the pointer without freeing the record, so that scaled does not later free a stale one.
void spr_screen_copy_forget() { g_copy = nullptr; }

void spr_stretch() {
  int32_t dw = disp_conf.width, dh = disp_conf.height;
  spr_draw_size_set(dw, dh);
  if (!stretch_needed(dw, dh)) return;
  int32_t band = (dh - sys_save_i32(SYS_SAVE_RENDER_H)) / 2;
  if (sys_save_i32(SYS_SAVE_SCALED) != 0) {
    scaled(dw, dh, band);
    return;
  }
  // Drawn 1:1; the letterbox offset moves both quads into the bands.
  if (band != 0) {
    black_quad(0, -band, dw, band);
    black_quad(0, 720, dw, band);
  }
  spr_draw_size_set(dw, dh);
}
