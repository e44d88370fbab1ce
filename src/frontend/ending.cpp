// The staff roll: pictures, pairs of stand pictures with name cards and
// credit lines, timed by a step table over the title music and drawn into
// one render layer that a single sprite shows.
#include <cstdio>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "chr_tbl.h"
#include "frontend/chrsel.h"
#include "frontend/evt.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"
#include "framework/CTexture.h"
#include "framework/FrameClock.h"

namespace {

// start, fade-in, hold, fade-out, mode, -, fade-out mode, picture,
// character 1, character 2, card 1 x, y, card 2 x, y.
struct ending_row {
  int32_t start, fade_in, hold, fade_out, mode, unused, out_mode;
  const char* pic;
  int32_t chr1, chr2, x1, y1, x2, y2;
};

constexpr ending_row kEndingTbl[16] = {
    {0, 30, 600, 30, 3, 4, 2, "CID_TITLE_ED", -1, -1, 0, 0, 0, 0},
    {660, 30, 240, 30, 3, 4, 2, "", 2, 4, 312, 64, 464, 300},
    {960, 30, 240, 30, 3, 4, 2, "", 5, 19, 312, 300, 488, 64},
    {1260, 30, 240, 30, 3, 4, 2, "", 6, 7, 288, 64, 488, 300},
    {1560, 30, 240, 30, 3, 4, 2, "", 8, 1, 360, 300, 440, 64},
    {1860, 30, 240, 30, 3, 4, 2, "", 10, 12, 360, 300, 368, 64},
    {2160, 30, 240, 30, 3, 4, 2, "", 11, 13, 264, 112, 464, 300},
    {2460, 30, 240, 30, 3, 4, 2, "", 15, 16, 312, 300, 512, 64},
    {2760, 30, 240, 30, 3, 4, 2, "", 3, 14, 312, 64, 488, 300},
    {3060, 30, 240, 30, 3, 4, 2, "", 17, 17, 336, 64, 368, 300},
    {3360, 30, 240, 30, 3, 4, 2, "", 20, 9, 312, 64, 464, 300},
    {3660, 30, 240, 30, 3, 4, 2, "", 107, -1, 0, 0, 0, 0},
    {3960, 30, 240, 30, 3, 4, 2, "", 108, -1, 0, 0, 0, 0},
    {4260, 30, 340, 90, 3, 4, 2, "CID_LOGO", -1, -1, 0, 0, 0, 0},
    {6000, 0, 0, 0, 1, 0, 0, "", -1, -1, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0, "", -1, -1, 0, 0, 0, 0},
};

// Credit lines of the credit sheet: the four groups of the first row.
constexpr int32_t kCreditGroups[4][2] = {{0, 2}, {2, 11}, {15, 17}, {17, 23}};

enum Slot { kPic = 0, kStand1 = 1, kStand2 = 2 };
constexpr int32_t kRollW = 1024, kRollH = 576, kScreenW = 1280, kScreenH = 720;

struct ending_work {
  layer_rec* layer;
  sprite_rec* roll;
  sprite_rec* credit;
  tex_rec* name_tex;
  tex_rec* name2_tex;
  int32_t row, step, timer;
  int32_t sub, group, credit_timer, credit_alpha;
  int32_t last;
  bool open;
};
ending_work g;

void set_alpha(sprite_rec* s, int32_t a) {
  if (s) s->color[3] = uint8_t(a < 0 ? 0 : a > 255 ? 255 : a);
}

void slots_free(layer_rec* l) {
  for (tex_rec*& t : l->extra) tex_drop(&t);
}

// A part of a picture drawn straight into the layer being painted.
void part(const layer_rec* l, tex_rec* t, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y) {
  spr_draw_cell(t, x, y, sx, sy, w, h, 7, 255, l->showing);
}

// Lines first..end of the credit sheet at (x, y).
void credit_lines(const layer_rec* l, int32_t first, int32_t end, int32_t x, int32_t y) {
  part(l, g.name2_tex, 0, 32 * first, 330, 32 * (end - first), x, y);
}

// A picture of the row, released once drawn unless a redraw must follow.
void slot_draw(layer_rec* l, int slot, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y) {
  part(l, l->extra[slot], sx, sy, w, h, x, y);
  if (!direct_draw_on()) tex_drop(&l->extra[slot]);
}

// The row's picture, a whole screen picture, over the roll's 1024 x 576.
void picture_draw(layer_rec* l) {
  tex_rec* t = l->extra[kPic];
  if (!t) return;
  sprite_rec q;
  spr_local(&q);
  spr_tex_set(&q, t, 0, 0, 0, 0, kScreenW, kScreenH, 7);
  q.width = kRollW, q.height = kRollH;
  q.filter = 1;
  q.attr = l->showing;
  spr_draw(&q);
  if (!direct_draw_on()) tex_drop(&l->extra[kPic]);
}

// The roll is drawn at 1024 x 576 and shown over the whole 1280 x 720 screen.
int32_t on_screen(int32_t v) { return v * kScreenW / kRollW; }
void screen_size(sprite_rec* s) {
  if (!s) return;
  s->width = on_screen(s->src_w);
  s->height = on_screen(s->src_h);
  s->filter = 1;
}

// The name card of character c: name, then the technique and the epithet
// under their labels.
void card(const layer_rec* l, int32_t c, int32_t x, int32_t y) {
  if (!g.name_tex || c < 0 || c > 99) return;
  const int32_t k = 32 * c;
  part(l, g.name_tex, 0, k, 384, 32, x, y);
  part(l, g.name_tex, 600, 0, 80, 32, x + 32, y + 32);
  part(l, g.name_tex, 600, k, 300, 32, x + 112, y + 32);
  part(l, g.name_tex, 400, 0, 80, 32, x + 32, y + 56);
  part(l, g.name_tex, 400, k, 184, 32, x + 112, y + 56);
}

void ending_draw(layer_rec* l) {
  if (!direct_draw_on() && l->target && l->target->texture) l->target->texture->Fill(0);
  const int32_t r = l->owner_words[0];
  if (r < 0 || r >= 16) return;
  const ending_row& row = kEndingTbl[r];
  if (row.chr1 == 107) return credit_lines(l, 13, 15, 315, 160);
  if (row.chr1 == 108) return credit_lines(l, 11, 13, 315, 60);
  picture_draw(l);
  // The stand pictures hold their figure about x 640. Read from x 320 the
  // first one stands left of the middle; the second one, read from x 128,
  // stands at the right with its widest figure still inside the roll.
  slot_draw(l, kStand2, 128, 0, 704, 576, 320, 0);
  slot_draw(l, kStand1, 320, 0, 704, 576, 0, 0);
  card(l, row.chr1, row.x1, row.y1);
  card(l, row.chr2, row.x2, row.y2);
}

void stand_load(tex_rec*& slot, int32_t c) {
  if (slot || c < 0 || c > 99 || c >= CHR_CODE_NUM) return;
  char label[64];
  std::snprintf(label, sizeof label, "CID_CHR_STAND_%s", chr_code_tbl[c]);
  slot = tex_load(label);
}

void credits() {
  if (g.group >= 4 || !g.credit) return;
  switch (g.sub) {
    case 0: {
      const int32_t first = kCreditGroups[g.group][0], end = kCreditGroups[g.group][1];
      const int32_t h = 32 * (end - first);
      spr_show(g.credit, g.name2_tex, on_screen(96), on_screen(424 - h / 2), 0, 32 * first, 330, h, 11);
      screen_size(g.credit);
      set_alpha(g.credit, 0);
      g.sub = 1;
      g.credit_timer = g.credit_alpha = 0;
      break;
    }
    case 1: {
      int32_t a = g.credit_timer * 255 / 15;
      if (a > 255) a = 255;
      set_alpha(g.credit, a);
      g.credit_alpha = a;
      if (a >= 255) g.sub = 2, g.credit_timer = 0;
      break;
    }
    case 2:
      if (g.credit_timer >= 120) g.sub = 3, g.credit_timer = 0;
      break;
    default: {
      int32_t f = g.credit_timer * 255 / 15;
      if (f > 255) f = 255;
      set_alpha(g.credit, 255 - f);
      g.credit_alpha = 255 - f;
      if (f >= 255) ++g.group, g.sub = 0, g.credit_timer = 0;
      break;
    }
  }
}

}  // namespace

void ending_init() {
  ending_free();
  g = ending_work{};
  g.open = true;
  g.name_tex = tex_load("CID_ENDING_NAME");
  g.name2_tex = tex_load("CID_ENDING_NAME2");
  g.layer = layer_entry(1024, 1024, "r_end_a");
  if (g.layer) {
    g.layer->draw = ending_draw;
    g.layer->owner_words[0] = -1;
    g.layer->redraw = 1;
  }
  spr_take(&g.roll);
  spr_take(&g.credit);
  if (g.roll && g.layer) {
    spr_tex_set(g.roll, g.layer->target, 0, 0, 0, 0, kRollW, kRollH, 10);
    screen_size(g.roll);
    g.roll->visible = 1;
  }
  bgm_stop();
  bgmset("qm_title.ogg", 1);
  g.last = 0;
  g_frame_clock.total_seconds = 0.0f;
}

int32_t ending_main() {
  if (input_trg & INPUT_DECIDE) return 1;
  const int32_t t = ending_ticks(int64_t(double(g_frame_clock.total_seconds) * 1000.0));
  const int32_t d = t - g.last;
  g.timer += d;
  g.credit_timer += d;
  g.last = t;
  const ending_row& r = kEndingTbl[g.row < 15 ? g.row : 15];
  switch (g.step) {
    case 0:
      fade_end();
      g.step = 1;
      break;
    case 1:
      if (r.start < 0 || t < r.start) break;
      if (r.mode == 1) {
        bgm_stop();
        g.step = 1000;
        break;
      }
      g.timer = 0;
      set_alpha(g.roll, 255);
      if (g.layer) {
        g.layer->owner_words[0] = g.row;
        g.layer->redraw = 1;
        if (r.pic[0] && !g.layer->extra[kPic]) g.layer->extra[kPic] = tex_load(r.pic);
        stand_load(g.layer->extra[kStand1], r.chr1);
        stand_load(g.layer->extra[kStand2], r.chr2);
      }
      if (r.mode == 3) {
        set_alpha(g.roll, 0);
        g.step = 100;
      } else if (r.mode == 4) {
        g.step = 200;
      }
      break;
    case 100:
      spr_hide(g.credit);
      g.timer = 0;
      g.step = 101;
      [[fallthrough]];
    case 101:
      if (r.mode == 3) {
        int32_t a = r.fade_in > 0 ? g.timer * 255 / r.fade_in : 255;
        set_alpha(g.roll, a > 255 ? 255 : a);
      }
      if (g.timer >= r.fade_in) g.step = 200, g.timer = 0;
      break;
    case 200:
      if (g.row == 0) credits();
      if (t >= r.start + r.fade_in + r.hold || g.timer >= r.hold) g.step = 300, g.timer = 0;
      break;
    case 300:
      if (r.out_mode == 2) {
        int32_t f = r.fade_out > 0 ? g.timer * 255 / r.fade_out : 255;
        if (f > 255) f = 255;
        set_alpha(g.roll, 255 - f);
        if (g.row == 0) set_alpha(g.credit, (255 - f) * g.credit_alpha / 256);
      }
      if (g.timer >= r.fade_out) {
        spr_hide(g.credit);
        g.step = 1;
        g.timer = 0;
        ++g.row;
        if (g.layer) slots_free(g.layer);
      }
      break;
    case 1000: return 1;
    default: break;
  }
  return 0;
}

void ending_free() {
  if (!g.open) return;
  if (g.layer) {
    slots_free(g.layer);
    layer_free(g.layer);
  }
  spr_drop(&g.roll);
  spr_drop(&g.credit);
  tex_drop(&g.name_tex);
  tex_drop(&g.name2_tex);
  g = ending_work{};
}

void ending_leave(int32_t byte, uint8_t value) {
  bgm_stop();
  voice_stop();
  chrsel_reenter();
  if (gameflag_i32(GF_INFO_STAFF) == 0) return;
  gameflag_set_u8(byte, value);
  gameflag_set_i32(GF_INFO_STAFF, 0);
  chrsel_free();
  save_write();
}

// The roll's state for tests: row, step.
void ending_state(int32_t* row, int32_t* step) {
  *row = g.row;
  *step = g.step;
}
