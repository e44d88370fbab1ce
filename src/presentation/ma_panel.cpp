// Status panels, placed again from the seat record on every redraw.
#include "presentation/ma_panel.h"

#include <cstring>

#include "base/sprite.h"
#include "rules/rk3_sys.h"

panel_spr panel_sprs[CHR_MAX];

namespace {

panel_spr* panel_of(const mjgamechr* chr) {
  if (!chr || chr->seat < 0 || chr->seat >= CHR_MAX) return nullptr;
  return &panel_sprs[chr->seat];
}

void hide(sprite_rec* s) {
  if (s) s->visible = 0;
}

// Entry e of the seat's table at (x + dx, y + dy), cell n, source moved by sx; hidden without a picture.
void pnl_put(sprite_rec* s, tex_rec* t, const int32_t* e, int n, int dx, int dy, int sx) {
  if (!s) return;
  if (!t) return hide(s);
  spr_tex_bind(s, t);
  s->x = e[LY_X] + dx, s->y = e[LY_Y] + dy, s->priority = e[LY_PRI];
  s->src_x = e[LY_SX] + n * e[LY_DX] + sx, s->src_y = e[LY_SY] + n * e[LY_DY];
  s->src_w = s->width = e[LY_W], s->src_h = s->height = e[LY_H];
  s->color[0] = s->color[1] = s->color[2] = s->color[3] = 255;
  s->visible = 1;
}

}  // namespace

void panel_spr_make(mjgamechr* chr) {
  panel_spr* p = panel_of(chr);
  if (!p) return;
  panel_spr_free(chr);
  for (auto& s : p->spr)
    if ((s = spr_entry())) s->visible = 0;
  for (auto& s : p->ten)
    if ((s = spr_entry())) s->visible = 0;
}

void panel_spr_free(mjgamechr* chr) {
  panel_spr* p = panel_of(chr);
  if (!p) return;
  for (auto& s : p->spr) spr_free(s);
  for (auto& s : p->ten) spr_free(s);
  std::memset(p, 0, sizeof *p);
}

void panel_disp(mjgamechr* chr) {
  panel_spr* p = panel_of(chr);
  if (!p || !rk3()) return;
  for (auto& s : p->spr) hide(s);
  for (auto& s : p->ten) hide(s);
  const seki_rec* h = chr->hand;
  if (!h) return;
  const int v = seat_view(chr);
  const bool four = rk3()->mode == 2;
  const int pos = chr->pos & 3;
  const auto& L = seat_layout[v];
  // At four seats the acting seat's panel stands out by staying left.
  const int s = four && h != turn_hand() ? 16 : 0;

  pnl_put(p->spr[PNL_BG], ma_img[15 + pos], L[4], 0, s, 0, 0);
  if (!four && p->spr[PNL_BG] && p->spr[PNL_BG]->visible) {
    p->spr[PNL_BG]->src_w = p->spr[PNL_BG]->width = 256;
    p->spr[PNL_BG]->src_h = p->spr[PNL_BG]->height = 120;
  }
  if (four) {
    pnl_put(p->spr[PNL_OVER], ma_img[19], L[6], pos, s, 0, 0);
    const int chr_id = chr->team && team_member_num(chr->team) > 0 ? int(chr->team->member[0].chr_id) : 0;
    pnl_put(p->spr[PNL_NAME], ma_img[20], L[9], chr_id, s - 80, 0, 0);
  }
  pnl_put(p->spr[PNL_OYA], ma_img[11], L[10], h->oya_flag ? 1 : 0, s, 0, 0);
  pnl_put(p->spr[PNL_KAZE], ma_img[12], L[11], h->kaze & 3, s, 0, 0);
  if (h->riti) pnl_put(p->spr[PNL_RITI], ma_img[13], L[12], 0, s, 0, 0);

  // Points: the unit cell, then the digits leftward, then the minus sign.
  const int32_t ten = h->ten;
  const int neg = ten < 0 ? 24 : 0;
  pnl_put(p->spr[PNL_TEN_UNIT], ma_img[14], L[7], 0, s, 0, neg);
  int64_t a = ten < 0 ? -int64_t(ten) : ten;
  int cell = 0;
  do {
    pnl_put(p->ten[cell], ma_img[14], L[8], int(a % 10), s - 12 * cell, 0, neg);
    a /= 10;
    ++cell;
  } while (a > 0 && cell < PANEL_TEN_CELLS);
  if (neg && cell < PANEL_TEN_CELLS) pnl_put(p->ten[cell], ma_img[14], L[8], 10, s - 12 * cell, 0, neg);
}

void panel_disp_all() {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i]) panel_disp(mj_client.chr[i]);
}
