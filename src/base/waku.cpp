/*
 * Builds and runs menu windows from a fixed table of slots. waku_init must come first; waku_entry
 * then claims a free slot and makes its sprites hidden, the setters size, place and order them,
 * and waku_on shows them. Captions go either through a layer, which waku_draw fills, or straight
 * into the window's text texture. waku_bar_set moves the cursor as a button is entered or left.
 * waku_free gives back what the window owns, but not the pictures waku_init loaded, which all
 * windows share.
 */
#include "base/waku.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/hit.h"
#include "base/layer.h"
#include "base/mem.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "base/texfile.h"
#include "base/vg_font.h"
#include "framework/CFont.h"
#include "framework/CTexture.h"
#include "framework/Managers.h"

waku_win waku_tbl[kWakuWindows];
int32_t waku_max;
int32_t waku_grid_no;
tex_rec *waku_ita_tex, *waku_bar_tex, *waku_yazi24_tex, *waku_yazi20_tex, *waku_yazi16_tex[3];
tex_rec *waku_sel_bar_tex, *waku_ok_bar_tex, *waku_mark_ok_tex, *waku_mark_sel_tex;
tex_rec* title_sel_tex;
waku_win* evt_sel_win;

namespace {

constexpr int32_t kPartMax = 2046;

bool live(const waku_win* w) { return w && w->used; }

void show(sprite_rec* s, uint8_t v) {
  if (s) s->visible = v;
}

// A hidden sprite showing the whole picture (up to kPartMax a side).
sprite_rec* part_make(tex_rec* t) {
  sprite_rec* s = spr_entry();
  // The helpers below skip null sprites, so a window that could not get one of its sprites works
  // on without it.
  if (!s) return nullptr;
  int32_t w = t ? t->width : 0, h = t ? t->height : 0;
  // A null picture gives a size of 0 x 0, as for the text sprite, which gets its texture and size
  // later from text_size or waku_mes_set.
  spr_tex_set(s, t, 0, 0, 0, 0, w < kPartMax ? w : kPartMax, h < kPartMax ? h : kPartMax, 0);
  s->group = 0;
  s->visible = 0;
  return s;
}

// Takes the pointer by reference and nulls it, so freeing the same member again does nothing.
void part_free(sprite_rec*& s) {
  if (s) spr_free(s);
  s = nullptr;
}

void tex_drop(tex_rec*& t) {
  tex_free(t);
  t = nullptr;
}

void place(sprite_rec* s, int32_t x, int32_t y) {
  if (s) s->x = x, s->y = y;
}

// The drawn size follows the source size. Code that wants the two to differ sets width and height
// itself, as cursor mode 10 does.
void src_set(sprite_rec* s, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  if (!s) return;
  s->src_x = sx, s->src_y = sy, s->src_w = w, s->src_h = h;
  s->width = w, s->height = h;
}

void pri(sprite_rec* s, int32_t p) {
  if (s) s->priority = p;
}

void attached_free(waku_win* w) {
  for (sprite_rec*& s : w->more) part_free(s);
  for (tex_rec*& t : w->more_tex) tex_drop(t);
}

// The text texture at the window's rounded size, shown at its position.
void text_size(waku_win* w) {
  if (!w->text_layer_on) return;
  if (!w->text_tex) w->text_tex = tex_entry(0);
  tex_make_size(w->text_tex, tex_size_pow2(w->width), tex_size_pow2(w->height));
  if (w->text) {
    spr_tex_bind(w->text, w->text_tex);
    // The texture has the rounded size, so the source is cut to the window's own width and height.
    src_set(w->text, 0, 0, w->width, w->height);
    place(w->text, w->x, w->y);
  }
}

void cursor_bind(waku_win* w, tex_rec* t, int32_t size) {
  if (!w->cursor) return;
  spr_tex_bind(w->cursor, t);
  src_set(w->cursor, 0, 0, size, size);
}

void defaults(waku_win* w) {
  // Whatever is not set below stays 0: no menu, no layer, no background or extra picture, centred
  // captions and computed sizes.
  std::memset(w, 0, sizeof *w);
  w->used = 1;
  w->frame_on = 1;
  w->cursor_w = w->cursor_h = 24;
  w->cell_size = 24;
  w->margin_x = w->margin_y = 8;
  w->extra_w = w->extra_h = 8;
  w->text_layer_on = 1;
}

void parts_make(waku_win* w) {
  for (sprite_rec*& q : w->frame) q = part_make(waku_ita_tex);
  w->cursor = part_make(waku_yazi24_tex);
  src_set(w->cursor, 0, 0, 24, 24);
  // waku_entry calls this right after defaults, with x and y still 0, so the cursor starts at -48,
  // 0.
  place(w->cursor, w->x - kWakuCursorLeft, w->y);
  w->text = part_make(nullptr);
  w->arrow = part_make(waku_bar_tex);
}

// Bar modes 1 and 2: one cell of the cursor picture per button and state.
void bar_cell(const waku_win* w, const hit_data* b, int32_t e) {
  sprite_rec* c = w->cursor;
  // Mode 1 runs the states across and the buttons down, mode 2 the other way round. With steps of
  // 24 and 32, origins of 0, user1 at 2 and e at 1, mode 1 cuts the cell at 24, 64 and mode 2 at
  // 48, 32.
  if (w->bar_mode == 1)
    src_set(c, w->cell_step_x * e + w->cell_origin_x, w->cell_step_y * b->user1 + w->cell_origin_y, w->cursor_w,
            w->cursor_h);
  else if (w->bar_mode == 2)
    src_set(c, w->cell_step_x * b->user1 + w->cell_origin_x, w->cell_step_y * e + w->cell_origin_y, w->cursor_w,
            w->cursor_h);
}

// Runs after bar_cell, so modes 2, 3 and 4 replace the cell chosen there, while mode 10 keeps the
// cell and changes only the drawn size to the button's.
void cursor_sized(const waku_win* w, const hit_data* b) {
  sprite_rec* c = w->cursor;
  switch (w->cursor_size_mode) {
    case 10: c->width = b->width, c->height = b->height; break;
    case 2:
    case 4: src_set(c, 0, 0, b->width, w->cursor_mode_h); break;
    case 3: src_set(c, 0, 0, w->cursor_mode_w, w->cursor_mode_h); break;
    default: break;
  }
  // Comes last and overrides the switch: the cursor is then cut from the background's own texture,
  // from the strip that starts cursor_mode_h down.
  if (w->bg_mode == 2) {
    spr_tex_bind(c, w->bg_tex);
    src_set(c, 0, w->cursor_mode_h, w->cursor_mode_w, w->cursor_mode_h);
  }
}

// The lines the captions (and, through the layer, the text buffer, lines
// separated by '\n') show, each placed by the window's alignment for cells
// of the given advance.
struct caption_line {
  std::string text;
  int32_t x, y;
};

// Full-width characters in their half-width forms (title mode 2, with the
// framework font; the bitmap fonts of the layer hold full-width cells only).
std::string half_width(const char* line) {
  std::string out;
  for (size_t i = 0; line[i]; ++i) {
    char cell[2];
    // The test of the next byte keeps a lone high byte at the end from being read as a pair. Two
    // bytes go in and two come out, so the line keeps its length, from which caption_lines works
    // out its width.
    if (uint8_t(line[i]) >= 0x80 && line[i + 1] && zen_conv(line + i, cell)) {
      out.append(cell, 2);
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

std::vector<caption_line> caption_lines(const waku_win* w, int32_t step, int32_t pitch, bool with_buffer) {
  std::vector<std::string> texts;
  for (const char* t : w->title)
    if (t[0]) texts.push_back(w->title_mode == 2 && !with_buffer ? half_width(t) : std::string(t));
  if (with_buffer && w->mes_buf) {
    std::string buf = w->mes_buf;
    // At the last piece e is the buffer's size, so b ends one past it and the loop stops. The text
    // "A\n\nB" splits into "A", an empty piece and "B"; the empty one is dropped and "B" follows
    // on the next row without a gap.
    for (size_t b = 0, e; b <= buf.size(); b = e + 1) {
      e = buf.find('\n', b);
      if (e == std::string::npos) e = buf.size();
      if (e > b) texts.push_back(buf.substr(b, e - b));
    }
  }
  std::vector<caption_line> out;
  int32_t y = w->margin_y;
  for (const std::string& t : texts) {
    // Two bytes make one cell and an odd byte counts as a whole one. With step 20, 7 bytes make 4
    // cells or 80 across; in a window 200 wide with a margin of 8 that line starts at 60 centred,
    // at 8 on the left and at 112 on the right.
    int32_t width = int32_t((t.size() + 1) / 2) * step, x = w->margin_x;
    if (w->title_align == 0) x = (w->width - width) / 2;
    if (w->title_align == 2) x = w->width - w->margin_x - width;
    out.push_back({t, x, y});
    y += pitch;
  }
  return out;
}

// Without a layer: the captions into the text texture with the framework font.
void title_into_texture(waku_win* w) {
  if (!w->text_tex || !w->text_tex->texture || !sys_font20 || !g_font_mgr) return;
  // The former target is put back once the drawing has ended, so that later users of sys_font20 do
  // not draw into this window.
  CTexture* before = sys_font20->SetTarget(w->text_tex->texture);
  g_font_mgr->Begin(sys_font20, true);
  for (const caption_line& l : caption_lines(w, 20, 24, false)) g_font_mgr->DrawText(l.x, l.y, 0xFFFFFFFFu, l.text.c_str());
  g_font_mgr->End();
  sys_font20->SetTarget(before);
}

}  // namespace

void waku_init() {
  waku_max = kWakuWindows;
  // This clears without freeing, so windows still in use have to go through waku_free before a
  // second call.
  std::memset(waku_tbl, 0, sizeof waku_tbl);
  waku_ita_tex = tex_load("CID_RK3_WAKU_ITA");
  waku_bar_tex = tex_load("CID_RK3_WAKU_BAR");
  waku_yazi24_tex = tex_load("CID_RK3_YAZI24");
  waku_yazi20_tex = tex_load("CID_RK3_YAZI20");
  for (tex_rec*& t : waku_yazi16_tex) t = tex_load("CID_RK3_YAZI16");
  waku_sel_bar_tex = tex_load("CID_ALL_SEL_BAR");
  waku_ok_bar_tex = tex_load("CID_ALL_OK_BAR");
  waku_mark_ok_tex = tex_load("CID_PARTY_MARK_OK");
  waku_mark_sel_tex = tex_load("CID_PARTY_MARK_SEL");
}

waku_win* waku_entry() {
  for (int32_t i = 0; i < waku_max && i < kWakuWindows; ++i) {
    waku_win* w = &waku_tbl[i];
    if (w->used) continue;
    // Has to come before defaults, whose memset would lose the pointers to sprites and textures
    // still attached to an unused slot.
    attached_free(w);
    defaults(w);
    parts_make(w);
    return w;
  }
  // With the table full the caller gets null, which the functions taking a window ignore.
  return nullptr;
}

void waku_list_set(waku_win* w) {
  if (!live(w)) return;
  w->list_on = 1;
  w->cell_size = 16;
  w->margin_x = w->margin_y = 8;
  w->grid_columns = w->list_columns = 1;
  w->grid_rows = w->list_rows = 3;
  w->space_x = w->space_y = 0;
  w->item_chars = 9;
  w->grid_value = 3;
  cursor_bind(w, waku_yazi24_tex, 24);
  // With extra_w and extra_h at their default of 8 the width is (9 * 16 + 0) * 1 + 8 + 8 = 160 and
  // the height (0 + 16) * 3 + 8 + 8 = 64. A set_width or set_height other than 0 wins, and must be
  // applied before text_size and the frame read the size.
  w->width = (w->item_chars * w->cell_size + w->space_x) * w->list_columns + w->extra_w + w->margin_x;
  w->height = (w->space_y + w->cell_size) * w->list_rows + w->extra_h + w->margin_y;
  if (w->set_width) w->width = w->set_width;
  if (w->set_height) w->height = w->set_height;
  text_size(w);
  int32_t hw = w->width / 2, hh = w->height / 2;
  // Each part is cut from the top-left corner of its own 256 x 256 quarter, unlike in
  // waku_frame_set, which cuts from the outer corners of the picture.
  const int32_t org[4][2] = {{0, 0}, {256, 0}, {0, 256}, {256, 256}};
  for (int q = 0; q < 4; ++q) {
    src_set(w->frame[q], org[q][0], org[q][1], hw, hh);
    place(w->frame[q], w->x + (q & 1) * hw, w->y + (q >> 1) * hh);
  }
  // text_size has just bound the text sprite to the text texture, so a window with a layer needs
  // it made again at the new size and bound back; null keeps the buffered text.
  if (w->mes_layer) waku_mes_set(w, nullptr);
}

void waku_frame_set(waku_win* w) {
  if (!live(w)) return;
  // Any position set before is lost here; the parts below are placed from 0, 0.
  w->x = w->y = 0;
  place(w->bg, w->x, w->y);
  place(w->extra, w->x, w->y);
  int32_t hw = w->width / 2, hh = w->height / 2;
  src_set(w->frame[0], 0, 0, hw, hh);
  // Measuring from the far edge keeps the picture's border on the window's border: a window 160
  // wide takes columns 0 to 79 on the left and 432 to 511 on the right.
  src_set(w->frame[1], 512 - hw, 0, hw, hh);
  src_set(w->frame[2], 0, 512 - hh, hw, hh);
  src_set(w->frame[3], 512 - hw, 512 - hh, hw, hh);
  for (int q = 0; q < 4; ++q) place(w->frame[q], w->x + (q & 1) * hw, w->y + (q >> 1) * hh);
  place(w->text, w->x, w->y);
  for (waku_mark& m : w->mark_rec) {
    if (!m.on) continue;
    m.abs_x = w->x + m.x, m.abs_y = w->y + m.y;
    place(m.sprite, m.abs_x, m.abs_y);
  }
}

void waku_pri_set(waku_win* w) {
  if (!live(w)) return;
  int32_t frame = 8, cursor = 9, arrow = 9, text = 10, extra = 0, marks = 0;
  // Later rules override earlier ones. extra_mode 1 puts the cursor at 10, cursor_size_mode 3 then
  // puts it back at 9, and marks_on after that gives marks 9, cursor 10 and text 11.
  if (w->extra_mode == 1) extra = 9, cursor = 10;
  if (w->extra_mode == 2) extra = 10, cursor = 9;
  if (w->cursor_size_mode != 0 && w->cursor_size_mode != 10) cursor = 9, text = 10;
  if (w->marks_on) {
    if (w->cursor_size_mode == 4)
      marks = 11, cursor = 12, text = 10;
    else
      marks = 9, cursor = 10, text = 11;
  }
  for (sprite_rec* q : w->frame) pri(q, frame);
  pri(w->bg, frame);
  pri(w->cursor, cursor);
  pri(w->arrow, arrow);
  pri(w->text, text);
  if (w->extra_mode) pri(w->extra, extra);
  if (w->marks_on)
    for (sprite_rec* m : w->mark) pri(m, marks);
  for (waku_mark& m : w->mark_rec) pri(m.sprite, 9);
}

void waku_cursor_set(waku_win* w) {
  if (!live(w) || !w->cursor) return;
  spr_tex_bind(w->cursor, title_sel_tex);
  src_set(w->cursor, 0, 0, 64, 64);
  // bar_cell cuts its cells by cursor_w and cursor_h, so these have to follow the size of the new
  // picture.
  w->cursor_w = w->cursor_h = 64;
}

void waku_hit_set(waku_win* w) {
  if (!live(w) || !w->menu) return;
  char name[kHitGroupMax];
  std::snprintf(name, sizeof name, "WAK_%04d", int(waku_grid_no));
  // The number wraps, so WAK_0999 is followed by WAK_0000 and a name comes back after 1000 grids.
  waku_grid_no = (waku_grid_no + 1) % 1000;
  hit_grid_set(w->menu, w->grid_value, w->grid_columns, w->grid_rows, 0, 1, name);
  text_size(w);
}

void waku_title_draw(waku_win* w) {
  if (!live(w)) return;
  if (w->mes_layer) {
    w->mes_layer->redraw = 1;
    return;
  }
  if (w->title[0][0] || w->title[1][0]) title_into_texture(w);
}

void waku_mes_set(waku_win* w, const char* text) {
  if (!live(w)) return;
  if (text) {
    if (!w->mes_buf) w->mes_buf = static_cast<char*>(mem_alloc(kWakuMesMax, "waku_mes_buf"));
    if (!w->mes_buf) return;
    // Cuts the text to 1023 bytes and the terminator. The text must not lie in mes_buf itself,
    // since snprintf does not allow overlap; pass null to show the kept text again.
    std::snprintf(w->mes_buf, kWakuMesMax, "%s", text);
  }
  layer_free(w->mes_layer);
  w->mes_layer = layer_entry(tex_size_pow2(w->width), tex_size_pow2(w->height), "waku_mes");
  if (!w->mes_layer) return;
  w->mes_layer->draw = waku_draw;
  w->mes_layer->owner = w;
  w->mes_layer->redraw = 1;
  if (w->text) {
    spr_tex_bind(w->text, w->mes_layer->target);
    src_set(w->text, 0, 0, w->width, w->height);
    place(w->text, w->x, w->y);
  }
}

void waku_draw(layer_rec* l) {
  auto* w = l ? static_cast<waku_win*>(l->owner) : nullptr;
  if (!live(w) || !vg_font20w) return;
  int32_t mode = 1;  // the first line clears the layer
  for (const caption_line& c : caption_lines(w, 20, 24, true)) {
    layer_text item{};
    item.set = 1;
    item.font = vg_font20w;
    // Step and pitch have to match the 20 and 24 given to caption_lines, and the columns count
    // cells as it does, or the alignment worked out there no longer fits what is drawn.
    item.x = c.x, item.y = c.y, item.step = 20, item.pitch = 24;
    item.columns = int32_t(c.text.size() + 1) / 2;
    item.scale_x = item.scale_y = 100;
    std::memset(item.color, 255, sizeof item.color);
    std::snprintf(item.text, sizeof item.text, "%s", c.text.c_str());
    layer_text_draw(l, &item, mode);
    mode = 0;
  }
}

void waku_on(waku_win* w) {
  if (!live(w)) return;
  w->shown = 1;
  if (w->mes_layer) w->mes_layer->redraw = 1;
  if (w->extra_mode) show(w->extra, 1);
  if (w->marks_on)
    for (sprite_rec* m : w->mark) show(m, 1);
  if (w->bg_mode) show(w->bg, 1);
  if (w->arrow_on[0] || w->arrow_on[1]) show(w->arrow, 1);
  if (w->frame_on) {
    for (sprite_rec* q : w->frame) show(q, 1);
    for (waku_mark& m : w->mark_rec)
      if (m.on) show(m.sprite, 1);
    // The cursor stays hidden until waku_bar_set puts it on a button.
    show(w->cursor, 0);
  }
  hit_spr_show(w->menu);
  show(w->text, 1);
  for (sprite_rec* s : w->more) show(s, 1);
}

void waku_off() {
  waku_win* w = evt_sel_win;
  if (!live(w)) return;
  for (sprite_rec* q : w->frame) show(q, 0);
  // Goes by the sprites and not by the mode flags, so a part is hidden even when its flag was
  // cleared after it was shown.
  for (sprite_rec* s : {w->cursor, w->arrow, w->bg, w->extra, w->mark[0], w->mark[1], w->text}) show(s, 0);
  for (waku_mark& m : w->mark_rec) show(m.sprite, 0);
  for (sprite_rec* s : w->more) show(s, 0);
  hit_spr_off(w->menu);
  w->shown = 0;
}

void waku_bar_set(hit_data* b, int32_t entered) {
  waku_win* w = b ? b->owner : nullptr;
  if (!live(w) || !w->cursor) return;
  place(w->cursor, b->x + w->cursor_ofs_x, b->y + w->cursor_ofs_y);
  show(w->cursor, 1);
  bar_cell(w, b, entered);
  cursor_sized(w, b);
  // With keep_visible the cursor stays on the button just left, in the look chosen above for state
  // 0.
  if (entered == 0 && !w->keep_visible) show(w->cursor, 0);
}

void waku_free(waku_win* w) {
  if (!live(w)) return;
  for (waku_mark& m : w->mark_rec) part_free(m.sprite);
  tex_drop(w->bg_tex);
  tex_drop(w->extra_tex);
  tex_drop(w->text_tex);
  layer_free(w->mes_layer);
  w->mes_layer = nullptr;
  mem_free(w->mes_buf);
  w->mes_buf = nullptr;
  for (sprite_rec*& s : w->mark) part_free(s);
  part_free(w->bg);
  part_free(w->extra);
  for (sprite_rec*& q : w->frame) part_free(q);
  for (sprite_rec** s : {&w->cursor, &w->text, &w->arrow}) part_free(*s);
  if (w->menu) hit_free(w->menu);
  w->menu = nullptr;
  attached_free(w);
  // The slot is now free for waku_entry, and a second waku_free does nothing until it is claimed
  // again. After that an old pointer refers to the new window, so holders must drop theirs.
  w->used = w->shown = 0;
}

namespace {

// Full-width characters and, at the same place, their half-width forms,
// two bytes each.
struct zen_pair {
  const char* zen;
  const char* han;
};
// zen_conv uses one index for both strings of a row, so a character added to zen needs exactly two
// bytes at the same place in han, filled up with a space if it has only one.
const zen_pair kZenHan[] = {
    {"０１２３４５６７８９", "0 1 2 3 4 5 6 7 8 9 "},
    {"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ", "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z "},
    {"ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ", "a b c d e f g h i j k l m n o p q r s t u v w x y z "},
    {"アイウエオカキクケコサシスセソタチツテトナニヌネノ", "ｱ ｲ ｳ ｴ ｵ ｶ ｷ ｸ ｹ ｺ ｻ ｼ ｽ ｾ ｿ ﾀ ﾁ ﾂ ﾃ ﾄ ﾅ ﾆ ﾇ ﾈ ﾉ "},
    {"ハヒフヘホマミムメモヤユヨラリルレロワヲン", "ﾊ ﾋ ﾌ ﾍ ﾎ ﾏ ﾐ ﾑ ﾒ ﾓ ﾔ ﾕ ﾖ ﾗ ﾘ ﾙ ﾚ ﾛ ﾜ ｦ ﾝ "},
    {"ァィゥェォャュョッ", "ｧ ｨ ｩ ｪ ｫ ｬ ｭ ｮ ｯ "},
    {"－＋／（）＠「」？：；＊＃！＆＝．、・―ー", "- + / ( ) @ ｢ ｣ ? : ; * # ! & = . , ･ - - "},
    {"パピプペポバビブベボヴ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞｳﾞ"},
    {"ガギグゲゴザジズゼゾダヂヅデド", "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ"},
};

}  // namespace

int32_t zen_conv(const char* zen, char* out) {
  if (!zen || !zen[0] || !zen[1]) return 0;
  // The search steps by whole characters, so the second byte of one and the first of the next are
  // not taken for a match. When nothing matches, out is left as it was; no terminator is written
  // in either case.
  for (const zen_pair& p : kZenHan)
    for (size_t i = 0; p.zen[i] && p.zen[i + 1]; i += 2)
      if (p.zen[i] == zen[0] && p.zen[i + 1] == zen[1]) {
        out[0] = p.han[i], out[1] = p.han[i + 1];
        return 1;
      }
  return 0;
}
