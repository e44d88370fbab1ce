/*
 * Keeps a table of off-screen pictures and redraws the ones that are due. layer_entry hands out a
 * free record with its own render target, and a draw callback or a text item set on it afterwards
 * supplies the content. layer_render_all draws due records into their targets inside one scene.
 * layer_direct_draw draws the same content at a sprite's place instead, by shifting the letterbox
 * offsets. Both go through draw_content, where a callback takes precedence over the text item.
 */
#include "base/layer.h"

#include <cstdio>
#include <cstring>

#include "base/game_main.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "framework/AppState.h"
#include "framework/CTexture.h"
#include "framework/Game3D.h"

layer_rec layer_tbl[kLayers + 1];
int32_t layer_redraw_all;
uint8_t disp_switch;
uint8_t direct_draw_mode2;

namespace {

// A cell's first byte is its low byte, so C (0x43) and R (0x52) read as 0x5243.
constexpr uint16_t kCellCR = uint16_t('C' | 'R' << 8);

struct glyph_ctx {
  const layer_text* item;
  sprite_rec* q;
};

// A code the font has no glyph for draws nothing, but the walk still advances, so its place stays
// blank.
void draw_glyph(void* ctx, int32_t x, int32_t y, uint16_t code) {
  auto* g = static_cast<glyph_ctx*>(ctx);
  vg_glyph glyph;
  if (!vg_font_get(g->item->font, &glyph, code)) return;
  sprite_rec* q = g->q;
  spr_tex_bind(q, glyph.tex);
  q->src_x = glyph.x, q->src_y = glyph.y, q->src_w = glyph.w, q->src_h = glyph.h;
  q->x = x, q->y = y;
  q->width = glyph.w * g->item->scale_x / 100;
  q->height = glyph.h * g->item->scale_y / 100;
  q->filter = g->item->scale_x != 100 ? 1 : 0;
  spr_draw(q);
}

void target_clear(layer_rec* l) {
  if (l->target && l->target->texture) l->target->texture->Fill(0);
}

void draw_content(layer_rec* l) {
  if (l->draw)
    l->draw(l);
  else if (l->item.set)
    layer_text_draw(l, &l->item, 1);
}

bool due(const layer_rec& l) { return l.used && (l.redraw || layer_redraw_all > 0); }

bool any_due() {
  for (int32_t i = 1; i <= kLayers; ++i)
    if (due(layer_tbl[i])) return true;
  return false;
}

// Draws one layer into its target; false when it has no target to draw into.
bool render_one(layer_rec* l) {
  // Cleared before drawing, so a callback that sets the flag again gets another draw in a later
  // pass.
  l->redraw = 0;
  if (!l->target || !l->target->texture) return false;
  if (Game3D::SetRenderTarget(l->target->texture)) draw_content(l);
  // Counts as drawn even if the target could not be set, so layer_render_all still goes back to
  // the default target.
  return true;
}

// Takes the offsets when constructed and puts them back on scope exit, so it must be declared
// before they are changed.
struct letterbox_save {
  float x = g_app_config.letterbox_x, y = g_app_config.letterbox_y;
  ~letterbox_save() { g_app_config.letterbox_x = x, g_app_config.letterbox_y = y; }
};

}  // namespace

// Forgets the records without releasing their textures, so it is for a table that holds none.
void layer_init() {
  std::memset(layer_tbl, 0, sizeof layer_tbl);
  layer_redraw_all = 0;
}

// Takes the lowest free record, so an id comes back into use after layer_free. The target starts
// cleared and redraw starts at 0: the caller must set it to get the layer drawn, unless
// layer_redraw_all is above 0. Null when every record is taken.
layer_rec* layer_entry(int32_t width, int32_t height, const char* name) {
  for (int32_t i = 1; i <= kLayers; ++i) {
    layer_rec* l = &layer_tbl[i];
    if (l->used) continue;
    std::memset(l, 0, sizeof *l);
    l->id = i;
    l->used = 1;
    l->target = tex_target_make(width, height, name);
    target_clear(l);
    return l;
  }
  return nullptr;
}

void layer_free(layer_rec* l) {
  if (!l || !l->used) return;
  tex_free(l->target);
  for (tex_rec* t : l->extra) tex_free(t);
  std::memset(l, 0, sizeof *l);
}

// Resets the colour to opaque white and the scale to 100 percent, so changes to either belong
// after this call. Text past 511 bytes is cut, null counts as empty, and redraw is left to the
// caller.
void layer_text_set(layer_rec* l, const vg_font* font, int32_t x, int32_t y, int32_t step, int32_t pitch,
                    int32_t columns, const char* text) {
  if (!l) return;
  layer_text& t = l->item;
  t.set = 1;
  t.font = font;
  t.x = x, t.y = y, t.step = step, t.pitch = pitch, t.columns = columns;
  std::memset(t.color, 255, sizeof t.color);
  t.scale_x = t.scale_y = 100;
  std::snprintf(t.text, sizeof t.text, "%s", text ? text : "");
}

// A line takes columns * 2 bytes at most and ends sooner at a CR cell. With 10 columns, 30 bytes
// without CR give lines of 20 and 10 bytes, so the result is 2.
int32_t layer_text_walk(const layer_text* item, layer_cell_fn cell, void* ctx) {
  const char* text = item->text;
  size_t len = strnlen(text, kLayerTextMax), pos = 0;
  int32_t lines = 0, y = item->y;
  while (pos < len) {
    size_t cut = item->columns > 0 ? size_t(item->columns) * 2 : 0;
    if (cut > len - pos) cut = len - pos;
    // With zero columns pos would never advance, and the loop would not end.
    if (cut == 0) break;
    size_t i = 0;
    for (int32_t x = item->x; i < cut; i += 2, x += item->step) {
      uint8_t lo = uint8_t(text[pos + i]), hi = i + 1 < cut ? uint8_t(text[pos + i + 1]) : 0;
      uint16_t code = uint16_t(lo | hi << 8);
      if (code == kCellCR) {
        i += 2;
        break;
      }
      cell(ctx, x, y, code);
    }
    ++lines;
    // After an odd last byte i stands one past cut, so the smaller of the two keeps pos within
    // len.
    pos += i < cut ? i : cut;
    y += item->pitch;
  }
  return lines;
}

int32_t layer_text_draw(layer_rec* l, const layer_text* item, int32_t mode) {
  sprite_rec q;
  spr_local(&q);
  std::memcpy(q.color, item->color, sizeof q.color);
  q.attr = l->showing;
  // Glyphs drawn into a target at logical size are not scaled; glyphs drawn
  // onto the screen are.
  q.no_scale = spr_display_scaled() && !direct_draw_on() ? 1 : 0;
  if (mode == 1) target_clear(l);
  glyph_ctx g{item, &q};
  return layer_text_walk(item, draw_glyph, &g);
}

void layer_render_all() {
  if (!any_due()) {
    if (layer_redraw_all > 0) --layer_redraw_all;
    return;
  }
  // Layers draw inside a scene of their own: the device draws nothing outside one.
  if (!scene_begin()) return;
  letterbox_save saved;
  g_app_config.letterbox_x = g_app_config.letterbox_y = 0.0f;
  bool drawn = false;
  for (int32_t i = 1; i <= kLayers; ++i)
    if (due(layer_tbl[i])) drawn = render_one(&layer_tbl[i]) || drawn;
  if (drawn) Game3D::SetRenderTarget(nullptr);
  scene_end();
  if (layer_redraw_all > 0) --layer_redraw_all;
}

void layer_direct_draw(tex_rec* target, sprite_rec* s) {
  float ox = float(s->x), oy = float(s->y);
  if (spr_display_scaled()) {
    // A sprite at x 640 with a render width of 1920 gives an offset of 960.
    ox = float(sys_save_i32(SYS_SAVE_RENDER_W)) * float(s->x) / 1280.0f;
    oy = float(sys_save_i32(SYS_SAVE_RENDER_H)) * float(s->y) / 720.0f;
  }
  letterbox_save saved;
  g_app_config.letterbox_x += ox;
  g_app_config.letterbox_y += oy;
  for (int32_t i = 1; i <= kLayers; ++i) {
    layer_rec* l = &layer_tbl[i];
    if (!l->used || l->target != target) continue;
    l->showing = s;
    l->redraw = 0;
    draw_content(l);
    l->showing = nullptr;
  }
  if (layer_redraw_all > 0) --layer_redraw_all;
}
