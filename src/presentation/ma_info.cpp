// The prompt window: what the current pick is about, or a technique's
// effect message, in a framed box beside or over the table.
#include "presentation/ma_info.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/layer.h"
#include "base/log.h"
#include "base/mem.h"
#include "base/mes_dat.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "base/text_layout/text_layout.h"
#include "base/vg_font.h"
#include "presentation/ma_board.h"
#include "rules/rk3_sys.h"

ma_info_rec* ma_info_cur = nullptr;

namespace {

constexpr int kBoxW = 404, kBoxH = 200;

// Copies at most max - 1 bytes without cutting a two-byte character.
void text_copy(char* dst, const char* src, size_t max) {
  size_t i = 0;
  while (src[i] && i + 1 < max) {
    const size_t n = uint8_t(src[i]) >= 0x80 && src[i + 1] ? 2 : 1;
    if (i + n >= max) break;
    std::memcpy(dst + i, src + i, n);
    i += n;
  }
  dst[i] = '\0';
}

// The text laid out for the window's lines: the layer cuts a line plainly at
// its columns, so the line ends that keep a closing mark off the start of a
// line are put in here. A text that cannot be laid out is shown as it is.
std::string laid_out(const char* text) {
  std::string out, why;
  if (text_lay_out_composed(text, kPromptWindow, out, why)) return out;
  dbg_print("ma_info: %s", why.c_str());
  return text;
}

}  // namespace

void ma_info_open(const char* text, int mode) {
  if (ma_info_cur) return;
  auto* r = static_cast<ma_info_rec*>(mem_alloc(sizeof(ma_info_rec), "info"));
  if (!r) return;
  std::memset(r, 0, sizeof *r);
  r->layer = layer_entry(512, 256, "r_setu");
  r->frame = spr_entry();
  r->text_spr = spr_entry();
  r->mode = mode;
  text_copy(r->text, laid_out(text ? text : "").c_str(), sizeof r->text);
  ma_info_cur = r;
  if (r->layer) {
    r->layer->draw = ma_info_draw;
    r->layer->owner = r;
    r->layer->redraw = 1;
  }
  ma_info_pos();
}

void ma_info_close() {
  ma_info_rec* r = ma_info_cur;
  if (!r) return;
  tex_free(r->frame_tex);
  spr_free(r->frame);
  spr_free(r->text_spr);
  layer_free(r->layer);
  mem_free(r);
  ma_info_cur = nullptr;
}

void ma_info_pos() {
  ma_info_rec* r = ma_info_cur;
  if (!r) return;
  int x = 440, y = 260;
  if (r->mode == 1 || r->mode == 2) x = 864, y = 184;
  if (rk3() && rk3()->mode == 2) x = 440, y = 304;
  tex_rec* frame = r->frame_tex ? r->frame_tex : ma_img[28];
  if (r->frame) {
    spr_tex_set(r->frame, frame, x, y, 0, 0, kBoxW, kBoxH, 98);
    r->frame->visible = frame ? 1 : 0;
  }
  if (r->text_spr) {
    tex_rec* t = r->layer ? r->layer->target : nullptr;
    spr_tex_set(r->text_spr, t, x + 4, y + 4, 0, 0, kBoxW, kBoxH, 99);
    r->text_spr->visible = t ? 1 : 0;
  }
  if (r->layer) r->layer->redraw = 1;
}

void ma_info_side() {
  if (!ma_info_cur || ma_info_cur->mode == 1) return;
  ma_info_cur->mode = 1;
  ma_info_pos();
}

void ma_info_draw(layer_rec* l) {
  const auto* r = static_cast<const ma_info_rec*>(l->owner);
  if (!r) return;
  layer_text_set(l, vg_font20k, 4, 4, 20, 20, kPromptWindow.columns, r->text);
  layer_text_draw(l, &l->item, 1);
}

void ma_info_format(char* out, int size, const char* format, int count) {
  if (size <= 0) return;
  char digits[32] = "";
  zen_num_cat(digits, count, 1);
  const char* at = std::strstr(format, "%s");
  if (!at) {
    std::snprintf(out, size_t(size), "%s", format);
    return;
  }
  std::snprintf(out, size_t(size), "%.*s%s%s", int(at - format), format, digits, at + 2);
}

namespace {

void wrapped(const char* format, int count, int mode) {
  char text[512];
  ma_info_format(text, sizeof text, format, count);
  ma_info_open(text, mode);
}

}  // namespace

void ma_info_tumo(int n) { wrapped("ツモる牌を選んでください。＜あと%s回＞", n, 1); }
void ma_info_change(int n) { wrapped("変更を加える牌を選んでください", n, 0); }
void ma_info_tumikomi(int n) { wrapped("次の配牌の時に積み込む牌を選んでください。＜あと%s個可能＞", n, 1); }
void ma_info_hai(int n) { wrapped("牌を選んでください", n, 1); }
