// Seat pictures and sprites, the background and the centre picture. A
// picture that could not be loaded leaves its sprite hidden.
#include "presentation/ma_seat.h"

#include <cstdio>
#include <cstring>

#include "base/sprite.h"
#include "base/tex.h"
#include "chr_tbl.h"
#include "match/match_drv.h"
#include "presentation/ma_spr.h"
#include "rules/rk3_sys.h"

// Keeps one seat_pic per seat, indexed by chr->seat, and places its sprites by chr->pos, the
// screen position, and by the two- or four-seat layout. seat_pic_load makes a seat's sprites and
// loads its pictures; the seat display calls then move, fill or hide those sprites, so they have
// to come after it. The round-frame pictures in ma_rwaku are shared by the centre picture and the
// seats' frames and are loaded on first display. The background sprites are built from ma_img
// slots 0 to 3, which must be filled before ma_bg_make.
seat_pic seat_pics[CHR_MAX];
sprite_rec* ma_bg_spr[4];
ma_rwaku_rec ma_rwaku;

namespace {

void hide(sprite_rec* s) { ma_spr_hide(s); }
sprite_rec* make() { return ma_spr_make(); }
void put(sprite_rec* s, tex_rec* t, int sx, int sy, int w, int h, int x, int y, int pri) {
  ma_spr_put(s, t, sx, sy, w, h, x, y, pri);
}
void put_whole(sprite_rec* s, tex_rec* t, int x, int y, int pri) { ma_spr_put_whole(s, t, x, y, pri); }

// An id outside the code table gives null, which ends as a hidden sprite. The tail is added within
// the 64 bytes of label, so a long name is cut short.
tex_rec* chr_tex(const char* fmt, uint32_t chr_id, const char* tail = "") {
  if (chr_id >= uint32_t(CHR_CODE_NUM)) return nullptr;
  char label[64];
  std::snprintf(label, sizeof label, fmt, chr_code_tbl[chr_id]);
  std::strncat(label, tail, sizeof label - std::strlen(label) - 1);
  return tex_load(label);
}

// Takes the pointer by reference and clears it, so dropping twice frees once.
void tex_drop(tex_rec*& t) {
  if (t) tex_free(t);
  t = nullptr;
}

bool four() { return rk3() && rk3()->mode == 2; }

// Loads what is still missing, so the display calls can run it each time without loading a picture
// twice.
void rwaku_load() {
  if (!ma_rwaku.waku) ma_rwaku.waku = tex_load("CID_MA_RWAKU");
  if (!ma_rwaku.name) ma_rwaku.name = tex_load("CID_MA_RNAME");
}

// Name cells run down in columns of 14.
void rname_put(sprite_rec* s, int n, int x, int y) {
  // Name 17 is column 1, row 3, so its cell starts at 320, 216. A negative number shows name 0.
  if (n < 0) n = 0;
  put(s, ma_rwaku.name, 320 * (n / 14), 72 * (n % 14), 320, 72, x, y, 101);
}

}  // namespace

seat_pic* seat_pic_of(const mjgamechr* chr) {
  if (!chr || chr->seat < 0 || chr->seat >= CHR_MAX) return nullptr;
  return &seat_pics[chr->seat];
}

// Can be called again for a seat already loaded, as the form change does: the old set goes first.
// The new sprites are blank until the display calls place them.
void seat_pic_load(mjgamechr* chr) {
  seat_pic* p = seat_pic_of(chr);
  if (!p) return;
  seat_pic_free(chr);
  p->stand_spr[0] = make(), p->stand_spr[1] = make();
  p->auto_spr = make(), p->push_spr = make();
  p->rwaku_spr[0] = make(), p->rwaku_spr[1] = make();
  const mjbtlteam* t = chr->team;
  const int n = team_member_num(t);
  // The sprites exist even for an empty team, so later calls find them without pictures.
  if (n == 0) return;
  // With two seats the own seat gets no stand picture; stand_disp skips it for the same reason.
  const bool opposite_vs = !four() && chr->pos != 0;
  p->v4_face = chr_tex("CID_CHR_V4_FACE_%s", t->member[0].chr_id);
  if (four()) p->stand[0] = chr_tex("CID_CHR_STAND_P4_%s", t->member[0].chr_id);
  if (opposite_vs) {
    p->stand[0] = chr_tex("CID_CHR_STAND_B_%s", t->member[0].chr_id);
    if (n >= 2) p->stand[1] = chr_tex("CID_CHR_STAND_B_%s", t->member[1].chr_id);
  }
  for (int m = 0; m < n; ++m) {
    const uint32_t id = t->member[m].chr_id;
    p->btl_face[m] = chr_tex("CID_CHR_BTL_FACE_%s", id);
    p->s_face[m] = chr_tex("CID_CHR_S_FACE_%s", id);
    if (!four() && chr->pos == 0) {
      p->sd[m][0] = chr_tex("CID_CHR_SD_00_%s", id);
      p->sd[m][1] = chr_tex("CID_CHR_SD_00_%s", id, "_K");
    }
  }
}

void seat_pic_free(mjgamechr* chr) {
  seat_pic* p = seat_pic_of(chr);
  if (!p) return;
  tex_drop(p->v4_face);
  for (auto& t : p->stand) tex_drop(t);
  for (int m = 0; m < TEAM_MEMBER_MAX; ++m) {
    tex_drop(p->btl_face[m]), tex_drop(p->s_face[m]);
    tex_drop(p->sd[m][0]), tex_drop(p->sd[m][1]);
  }
  for (auto& s : p->stand_spr) spr_free(s);
  for (auto& s : p->rwaku_spr) spr_free(s);
  spr_free(p->auto_spr);
  spr_free(p->push_spr);
  // Clears the sprite pointers too, so nothing can reach the freed sprites through the slot.
  std::memset(p, 0, sizeof *p);
}

void stand_disp() {
  rk3_sys* r = rk3();
  if (!r) return;
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i) {
    mjgamechr* c = mj_client.chr[i];
    seat_pic* p = seat_pic_of(c);
    if (!p) continue;
    if (r->mode == 2) {
      // With four seats the stand pictures share one place. Each is put there first and then
      // hidden again unless its hand has the turn.
      put_whole(p->stand_spr[0], p->stand[0], 1024, 0, 4);
      if (c->hand != turn_hand()) hide(p->stand_spr[0]);
      hide(p->stand_spr[1]);
      continue;
    }
    if (c->pos == 0) continue;
    if (team_member_num(c->team) < 2) {
      put_whole(p->stand_spr[0], p->stand[0], 0, 0, 7);
      hide(p->stand_spr[1]);
    } else {
      // Two members stand 128 to either side of the single-member place, with different priorities
      // because the pictures may overlap.
      put_whole(p->stand_spr[0], p->stand[0], -128, 0, 7);
      put_whole(p->stand_spr[1], p->stand[1], 128, 0, 6);
    }
  }
}

void ma_bg_make() {
  ma_bg_free();
  static const int pri[4] = {1, 3, 8, 9};
  for (int i = 0; i < 4; ++i) {
    tex_rec* t = ma_img[i];
    if (!t) continue;
    sprite_rec* s = ma_bg_spr[i] = make();
    // A side of 2048 or more is drawn as 2046: a 2048 by 1024 picture is put as 2046 by 1024.
    const int w = t->width >= 2048 ? 2046 : t->width, h = t->height >= 2048 ? 2046 : t->height;
    put(s, t, 0, 0, w, h, 0, i == 3 && !four() ? 560 : 0, pri[i]);
  }
}

void ma_bg_free() {
  for (auto& s : ma_bg_spr) spr_free(s);
  std::memset(ma_bg_spr, 0, sizeof ma_bg_spr);
}

void auto_tumo_disp(mjgamechr* chr) {
  seat_pic* p = seat_pic_of(chr);
  if (!p) return;
  // Hidden first, so each early return below leaves the switch off the screen.
  hide(p->auto_spr);
  if (mj_drv.result_show || chr->pos != 0 || !chr->hand || !(chr->hand->riti || chr->hand->riti_req)) return;
  // Bit 0 is hover and bit 1 is auto_riti: both set give cell 3, taken from x 96 of the picture.
  const int cell = (chr->auto_hover ? 1 : 0) + (chr->auto_riti ? 2 : 0);
  if (four()) put(p->auto_spr, ma_img[51], 32 * cell, 0, 24, 82, 913, 636, 24);
  else put(p->auto_spr, ma_img[51], 32 * cell, 0, 24, 82, 900, 616, 24);
}

void push_mark_on(mjgamechr* chr) {
  seat_pic* p = seat_pic_of(chr);
  if (!p || chr->pos != 0 || !rk3()) return;
  const int32_t* e = seat_layout[seat_view(chr)][1];
  if (four()) put(p->push_spr, ma_img[24], 32, 0, 24, 44, e[LY_X], e[LY_Y], 17);
  else put(p->push_spr, ma_img[24], 0, 0, 32, 56, e[LY_X] + 4, e[LY_Y] + 12, 17);
}

void push_mark_off(mjgamechr* chr) {
  seat_pic* p = seat_pic_of(chr);
  if (p && chr->pos == 0) hide(p->push_spr);
}

void rwaku_disp(int n) {
  rwaku_load();
  for (auto& s : ma_rwaku.spr)
    if (!s) s = make();
  put(ma_rwaku.spr[0], ma_rwaku.waku, 0, 0, 366, 102, 457, 309, 100);
  rname_put(ma_rwaku.spr[1], n, 473, 325);
}

void rwaku_free() {
  for (auto& s : ma_rwaku.spr) spr_free(s);
  tex_drop(ma_rwaku.waku);
  tex_drop(ma_rwaku.name);
  // Forgetting the sprites makes the next rwaku_disp create new ones. The seats' sprites belong to
  // seat_pics and stay for reuse.
  std::memset(&ma_rwaku, 0, sizeof ma_rwaku);
  // The seats' frames lose their pictures with it.
  for (seat_pic& p : seat_pics)
    for (sprite_rec* s : p.rwaku_spr)
      if (s) s->visible = 0, s->tex = nullptr;
}

void rwaku_seat_disp(mjgamechr* chr, int n) {
  seat_pic* p = seat_pic_of(chr);
  if (!p) return;
  rwaku_load();
  // The own frame is 200 below the centre picture's 309. The others go 200 above, right or left of
  // it; with two seats position 1 is the one opposite, so it goes above.
  int x = 457, y = 509;
  const int pos = chr->pos & 3;
  if (pos == 2 || (!four() && pos == 1)) x = 457, y = 109;
  else if (pos == 1) x = 657, y = 309;
  else if (pos == 3) x = 257, y = 309;
  put(p->rwaku_spr[0], ma_rwaku.waku, 0, 0, 366, 102, x, y, 100);
  rname_put(p->rwaku_spr[1], n, x + 16, y + 16);
}

void rwaku_seat_off(mjgamechr* chr) {
  seat_pic* p = seat_pic_of(chr);
  if (!p) return;
  for (sprite_rec* s : p->rwaku_spr) hide(s);
}
