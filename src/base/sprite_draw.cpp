// One sprite through the 2D quads: placement, scale and clip, fog, and the
// draw by kind.
#include "base/layer.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "framework/Game3D.h"
#include "framework/GameSimple.h"
#include "platform/window.h"

namespace {

uint32_t argb(const uint8_t c[4]) {
  // Bytes 255, 128, 0, 255 become 0xFFFF8000.
  return uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
}

void place_scaled(const sprite_rec* s, int32_t px, int32_t py, float dst[4]) {
  if (s->scale_x == 100 && s->scale_y == 100) {
    dst[0] = float(px), dst[1] = float(py), dst[2] = float(s->width), dst[3] = float(s->height);
    return;
  }
  // Half of the lost size is added to the position, which keeps the centre in place: x 10, width
  // 100 at 50 percent gives x 35, width 50. The offset uses the scaled size cut to whole pixels
  // while the size keeps its fraction, so width 101 gives offset 25.5 and width 50.5.
  dst[0] = float(px) + float(s->width - s->width * s->scale_x / 100) * 0.5f;
  dst[1] = float(py) + float(s->height - s->height * s->scale_y / 100) * 0.5f;
  dst[2] = float(double(s->width) * s->scale_x / 100.0);
  dst[3] = float(double(s->height) * s->scale_y / 100.0);
}

// One axis of the clip: position, size and source span cut to [lo, hi].
bool clip_axis(int32_t* p, int32_t* size, int32_t* src_p, int32_t* src_size, int32_t lo, int32_t hi) {
  // A span that merely touches a limit passes here, but is cut to size 0 and refused below.
  if (*p + *size < lo || *p > hi) return false;
  if (*p + *size > hi) {
    // The far end loses source in proportion: position 90, size 20, source 40 and hi 100 give size
    // 10, source 20.
    int32_t o = *p + *size - hi;
    *src_size -= *src_size * o / *size;
    *size -= o;
  }
  // An inverted or degenerate clip leaves nothing (and nothing to divide by).
  if (*size <= 0) return false;
  if (*p < lo) {
    int32_t d = lo - *p;
    // Cutting the near end also moves the source start: position -5, size 20, source 40 and lo 0
    // skip 10 source units, leaving size 15, source 30.
    int32_t c = *src_size * d / *size;
    *src_p += c;
    *src_size -= c;
    *p += d;
    *size -= d;
  }
  return *size > 0;
}

// The scale percentages are not applied to a clipped sprite. When nothing is left, dst and src
// stay unwritten.
bool place_clipped(const sprite_rec* s, int32_t px, int32_t py, float dst[4], float src[4]) {
  const int32_t* c = s->clip;
  int32_t w = s->width, h = s->height, sx = s->src_x, sy = s->src_y, sw = s->src_w, sh = s->src_h;
  // clip_axis divides by the size, so empty sprites must be refused first.
  if (w <= 0 || h <= 0) return false;
  if (!clip_axis(&px, &w, &sx, &sw, c[0], c[2]) || !clip_axis(&py, &h, &sy, &sh, c[1], c[3])) return false;
  dst[0] = float(px), dst[1] = float(py), dst[2] = float(w), dst[3] = float(h);
  src[0] = float(sx), src[1] = float(sy), src[2] = float(sw), src[3] = float(sh);
  return true;
}

CTexture** holder(const sprite_rec* s) { return s->tex ? &s->tex->texture : nullptr; }

// A true result obliges the caller to turn fog off after its quad, or it would carry over to later
// draws.
bool fog_on(const sprite_rec* f) {
  if (!f->fog) return false;
  Game3D::SetFog(argb(f->fog_color), 0.0f, 1.0f);
  Game3D::SetRenderState(D3DRS_FOGENABLE, TRUE);
  return true;
}

// Placement and texture come from s, the look from a. The kind of s is ignored: the result is a
// rotated quad even for a free or effect quad.
void draw_with_attr(sprite_rec* s, const sprite_rec* a, const float dst[4], const float src[4]) {
  bool fog = fog_on(a);
  GameSimple::DrawRotatedQuad(dst, a->angle, src, argb(a->color), holder(s), a->flip, a->x_angle, a->y_angle);
  if (fog) Game3D::SetRenderState(D3DRS_FOGENABLE, FALSE);
}

void draw_by_kind(sprite_rec* s, const float dst[4], const float src[4]) {
  bool fog = fog_on(s);
  uint32_t colour = argb(s->color);
  // Without a texture each kind falls back to the plain quad, as do kinds above 4.
  if (!s->tex || s->kind == SPR_RECT || s->kind > SPR_EFFECT_QUAD) {
    GameSimple::DrawRotatedQuad(dst, s->angle, src, colour, holder(s), s->flip, s->x_angle, s->y_angle);
  } else if (s->kind == SPR_FREE_QUAD) {
    POINT corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = POINT{s->corner[i][0], s->corner[i][1]};
    // The corners alone set the shape, so position, scale and angle have no effect on this kind.
    GameSimple::DrawFreeQuad(src, colour, holder(s), s->flip, corners);
  } else if (s->kind == SPR_EFFECT_QUAD) {
    GameSimple::DrawEffectQuad(dst, s->angle, src, colour, holder(s), s->flip, s->src_w, s->src_h);
  }
  if (fog) Game3D::SetRenderState(D3DRS_FOGENABLE, FALSE);
}

}  // namespace

bool spr_display_scaled() {
  return sys_save_i32(SYS_SAVE_DISP_KIND) >= 3 && sys_save_i32(SYS_SAVE_LOWRES_QUALITY) == 0;
}

bool spr_place(const sprite_rec* s, float dst[4], float src[4]) {
  int32_t px = s->x, py = s->y;
  if (s->tex_ofs && s->tex) px += s->tex->x_ofs, py += s->tex->y_ofs;
  if (s->clip) return place_clipped(s, px, py, dst, src);
  place_scaled(s, px, py, dst);
  src[0] = float(s->src_x), src[1] = float(s->src_y), src[2] = float(s->src_w), src[3] = float(s->src_h);
  return true;
}

void spr_draw(sprite_rec* s) {
  Game3D::SetBlendMode(uint32_t(s->blend));
  // In the scaled display modes point-filtered sprites are drawn with linear filtering too.
  Game3D::SetTextureFilter(spr_display_scaled() && s->filter == 0 ? true : s->filter != 0);
  // draw_bucket tests for a released texture only before an owner's draw function, so the test is
  // needed here as well.
  if (s->tex && !s->tex->used) return;
  // Comes before the missing-picture test, so a target record without a texture still reaches
  // layer_direct_draw.
  if (direct_draw_on() && s->tex && s->tex->target) {
    layer_direct_draw(s->tex, s);
    return;
  }
  // A record whose picture could not be made shows nothing, not a blank quad.
  if (s->tex && !s->tex->texture) return;
  bool keep = s->no_scale || (s->attr && s->attr->no_scale);
  // Set for both outcomes, so that one sprite's no_scale does not carry over to the next.
  GameSimple::SetDisplayScaling(spr_display_scaled() && !keep);
  float dst[4], src[4];
  if (!spr_place(s, dst, src)) return;
  if (s->attr)
    draw_with_attr(s, s->attr, dst, src);
  else
    draw_by_kind(s, dst, src);
}
