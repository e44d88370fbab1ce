// The select mode's shared panels: the party faces with the hero's points,
// the party parameter panel, the stand pictures, the technique cells and
// the info text window.
#include <cstdio>
#include <cstring>

#include "base/gameflag.h"
#include "base/layer.h"
#include "base/save.h"
#include "base/mes_dat.h"
#include "base/text_layout/text_layout.h"
#include "base/vg_font.h"
#include "framework/CTexture.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "techniques/btl_member.h"
#include "techniques/para_dat.h"

namespace {

constexpr int kPartyY = 434;

// Digits of v, the ones digit at x and each higher one `step` further left,
// on the sprites from `first`; the sprites left over are hidden.
void digits_put(sprite_rec* const* spr, int count, tex_rec* t, uint32_t v, int32_t x, int32_t y, int32_t step,
                int32_t sx, int32_t w, int32_t h, int32_t pri) {
  // The digits come out lowest first: 305 at x 100 with step 12 puts 5 at 100, 0 at 88 and 3 at
  // 76. The loop body runs before its test, so 0 still shows one digit; digits beyond count are
  // dropped from the high end.
  int i = 0;
  do {
    spr_show(spr[i], t, x - step * i, y, sx, 24 * int32_t(v % 10), w, h, pri);
    v /= 10;
    ++i;
  } while (v > 0 && i < count);
  for (; i < count; ++i) spr_hide(spr[i]);
}

// The nonzero members of the active party, the hero first; their count.
int party_members(int32_t out[4]) {
  party_set* ps = chrsel_party();
  if (!ps) return 0;
  // Empty places are skipped, so the result has no gaps and its index can differ from the place in
  // the party.
  const int32_t words[4] = {ps->hero, ps->pato[0], ps->pato[1], ps->pato[2]};
  int n = 0;
  for (int k = 0; k < ps->num && k < 4; ++k)
    if (words[k] != 0) out[n++] = words[k];
  return n;
}

}  // namespace

party_set* chrsel_party() {
  if (!cur_game || !gameflag.buf) return nullptr;
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  // The result points into the game save itself, so a write through it changes the save. The two
  // sets lie one after the other, and GF_PARTY_SEL picks the second when nonzero.
  party_set* ps = reinterpret_cast<party_set*>(gameflag.buf + GF_PARTY_SET0 +
                                               (gameflag_i32(GF_PARTY_SEL) ? int(sizeof(party_set)) : 0));
  // A set is filled once, with the hero alone; a later change of hero does not alter it here.
  if (ps->init == 0) {
    ps->init = 1;
    ps->num = 1;
    ps->hero = hero;
    ps->pato[0] = ps->pato[1] = ps->pato[2] = 0;
  }
  return ps;
}

void chrsel_party_set() {
  chrsel_work& w = chrsel_ctx;
  int32_t m[4];
  const int n = party_members(m);
  for (sprite_rec* s : w.party_spr) spr_hide(s);
  for (int i = 0; i < n; ++i) {
    char label[48];
    std::snprintf(label, sizeof label, "CID_CHR_BTL_SEL_%s", chr_code_of(m[i]));
    tex_reload(&w.party_tex[i], label);
    // A pair stands further left than other party sizes. Its first picture would start at 104 -
    // 128 = -24, so 28 columns are cut from its left side and it starts at 4, with the rest of the
    // picture unmoved.
    const int32_t base = n == 2 ? 104 : 144, off = n == 2 && i == 0 ? 28 : 0;
    spr_show(w.party_spr[i], w.party_tex[i], base + 96 * i - 128 + off, kPartyY, off, 0, 256 - off, 256, 12 - i);
  }
  for (sprite_rec* s : w.pp_digit_spr) spr_hide(s);
  spr_show(w.pp_name_spr, w.pp_name_tex, 250, 628, 0, 0, 80, 26, 16);
  const chr_rec* hero = chr_rec_get(gameflag_i32(GF_HERO_CUR));
  uint32_t v = hero ? hero->point : 0;
  int d = 0;
  // Counts the digits, taking 0 as one digit.
  for (uint32_t t = v; d == 0 || t > 0; t /= 10) ++d;
  // The start depends on the digit count so that the number stays centred on x 288: three digits
  // put the ones at 294 and the highest at 270, covering 270 to 306.
  digits_put(w.pp_digit_spr, 8, w.pp_kaz_tex, v, 288 + 6 * d - 12, 660, 12, 0, 12, 20, 16);
}

void chrsel_party_hide() {
  chrsel_work& w = chrsel_ctx;
  for (sprite_rec* s : w.party_spr) spr_hide(s);
  for (sprite_rec* s : w.pp_digit_spr) spr_hide(s);
  spr_hide(w.pp_name_spr);
}

void chrsel_para_set() {
  chrsel_work& w = chrsel_ctx;
  // Hidden first so that rows of a larger party shown earlier do not remain.
  chrsel_para_hide();
  // Run before the records are read below, since it sets up the party's values for the current
  // hero.
  party_para_set(gameflag_i32(GF_HERO_CUR));
  int32_t m[4];
  const int n = party_members(m);
  const chr_rec* first = n > 0 ? chr_rec_get(m[0]) : nullptr;
  int32_t y = 595;
  for (int r = 0; r <= n; ++r, y += 33) {
    const bool total = r == n;
    if (total) y = 661;
    // The total row reads party_sum from the first member's record, so that record serves two
    // rows.
    const chr_rec* rec = total ? first : chr_rec_get(m[r]);
    if (!rec) continue;
    if (!total) {
      char label[48];
      std::snprintf(label, sizeof label, "CID_CHR_ITEM_%s", chr_code_of(m[r]));
      tex_reload(&w.para_icon_tex[r], label);
      spr_show(w.para_icon_spr[r], w.para_icon_tex[r], 346, y, 0, 0, 23, 23, 16);
    }
    // The total has five columns and no factor badges; a member has seven of each.
    const int cols = total ? 5 : 7;
    int32_t x = 372;
    for (int k = 0; k < cols; ++k) {
      const int32_t v = total ? rec->party_sum[k] : rec->value[k];
      const int32_t f = rec->factor[k];
      // Column 0 owns eight digit sprites and the later ones five each: column 1 starts at 8 and
      // column 6 at 33, ending at 37 of the 40.
      sprite_rec* const* digits = &w.para_val_spr[r][k * 5 + (k == 0 ? 0 : 3)];
      const int count = k == 0 ? 8 : 5;
      if (k == 0) {
        // The badge row is the factor's tens, so 35 gives row 3, read from y 48.
        if (!total) spr_show(w.para_badge_spr[r][0], w.stat_kaz_tex, x + 80, y + 6, 64, 16 * (f / 10), 38, 15, 16);
        const int32_t o = total ? 92 : 80;
        // Badge sprite 8 lies beyond the seven column badges. Its picture is in the digits' own
        // column of the sheet, right below the 9.
        spr_show(w.para_badge_spr[r][8], w.stat_kaz_tex, x + o - 20, y + 2, 32, 240, 20, 20, 16);
        // A negative value is shown as 0, as the digits are drawn from an unsigned number.
        digits_put(digits, count, w.stat_kaz_tex, uint32_t(v < 0 ? 0 : v), x + o - 30, y + 2, 10, 32, 12, 20, 16);
        x += 118;
      } else {
        if (!total) spr_show(w.para_badge_spr[r][k], w.stat_kaz_tex, x + 30, y + 6, 64, 16 * (f / 10), 38, 15, 16);
        const int32_t o = total ? 51 : 30;
        digits_put(digits, count, w.stat_kaz_tex, uint32_t(v < 0 ? 0 : v), x + o - 9, y + 2, 9, 32, 12, 20, 16);
        x += 65;
      }
    }
  }
  spr_show(w.para_bg_spr, w.para_bg_tex, 0, 0, 0, 0, 1280, 720, 8);
  chrsel_party_set();
}

void chrsel_para_hide() {
  chrsel_work& w = chrsel_ctx;
  spr_hide(w.para_bg_spr);
  // Covers all five rows whatever the party size. The icon textures stay loaded, and the party
  // faces are left to chrsel_party_hide.
  for (int r = 0; r < 5; ++r) {
    spr_hide(w.para_icon_spr[r]);
    for (sprite_rec* s : w.para_val_spr[r]) spr_hide(s);
    for (sprite_rec* s : w.para_badge_spr[r]) spr_hide(s);
  }
}

void chrsel_stand(int32_t k, const char* label, int32_t priority) {
  chrsel_work& w = chrsel_ctx;
  if (k < 0 || k > 1) return;
  tex_reload(&w.stand_tex[k], label);
  tex_rec* t = w.stand_tex[k];
  // Picture k goes on sprite 2k; the odd sprites between are not touched here, though
  // chrsel_unstand hides them too.
  spr_show(w.stand_spr[2 * k], t, 0, 0, 0, 0, t ? t->width : 0, t ? t->height : 0, priority);
}

void chrsel_unstand() {
  chrsel_work& w = chrsel_ctx;
  for (sprite_rec* s : w.stand_spr) spr_hide(s);
  for (tex_rec*& t : w.stand_tex) tex_drop(&t);
}

const char* waza_desc(int32_t id) {
  const int32_t mode = cur_game ? gameflag_difficulty() : 0;
  // The mode picks an offset for the text lookup: 5 for mode 2, 10 for mode 3, and 0 for the rest
  // or without a game.
  return para_waza_desc(id, mode == 2 ? 5 : mode == 3 ? 10 : 0);
}

void waza_cell_set(sprite_rec* const spr[4], layer_rec* l, tex_rec* bg, tex_rec* names, int32_t x, int32_t y,
                   int32_t id) {
  // The seen mark is one byte per technique in the game save; the range check keeps a bad id from
  // writing elsewhere in it.
  if (cur_game && gameflag.buf && id >= 0 && id < WAZA_ID_MAX) gameflag.buf[4256 + id] = 1;
  char text[256];
  // Copied into a local buffer, which cuts a description longer than 255 bytes.
  std::snprintf(text, sizeof text, "%s", waza_desc(id));
  spr_show(spr[0], bg, x, y, 0, 0, 214, 91, 8);
  if (l) {
    l->redraw = 1;
    l->draw = nullptr;
    layer_text_set(l, vg_font14, 0, 0, 14, 13, kWazaCell.columns, text);
    spr_show(spr[2], l->target, x + 4, y + 23, 0, 0, 256, 70, 9);
  }
  // The name sheet runs down 52 rows of 19 pixels, then moves 256 to the right: id 60 is column 1,
  // row 8, read from 256, 153.
  spr_show(spr[1], names, x + 5, y + 2, 256 * (id / 52), 19 * (id % 52) + 1, 204, 18, 9);
}

void info_win_open(int32_t n) {
  chrsel_work& w = chrsel_ctx;
  // Whatever an earlier window still holds is released before its pointers are overwritten.
  info_win_close();
  spr_take(&w.iw_pic_spr);
  spr_take(&w.iw_text_spr);
  w.iw_tex = tex_load("CID_CHRSEL_SETU_INFO");
  w.iw_layer = layer_entry(1024, 1024, "w_setu_etc");
  if (w.iw_layer) {
    w.iw_layer->draw = info_win_draw;
    // Carries the message number to info_win_draw, which gets nothing but the layer.
    w.iw_layer->owner_words[0] = n;
    w.iw_layer->redraw = 1;
  }
  tex_rec* t = w.iw_tex;
  spr_show(w.iw_pic_spr, t, 112, 32, 0, 0, t ? t->width : 0, t ? t->height : 0, 15);
  if (w.iw_layer) spr_show(w.iw_text_spr, w.iw_layer->target, 112, 32, 0, 0, 1024, 576, 16);
}

void info_win_draw(layer_rec* l) {
  if (!l) return;
  if (!direct_draw_on() && l->target && l->target->texture) l->target->texture->Fill(0);
  const int32_t n = l->owner_words[0];
  for (int32_t i = 0; i < mes_line_count(n); ++i) {
    const char* line = mes_line(n, i);
    if (!line || !line[0]) break;
    // Every line reuses the layer's one text item, so it has to be drawn before the next is set.
    // Lines are 24 apart, which puts the third at y 64, and the first empty line ends the text.
    layer_text_set(l, vg_font20w, 16, 16 + 24 * i, 20, 20, 48, line);
    layer_text_draw(l, &l->item, 0);
  }
}

void info_win_close() {
  chrsel_work& w = chrsel_ctx;
  spr_drop(&w.iw_pic_spr);
  // The text sprite shows the layer's target, so it goes before the layer is freed.
  spr_drop(&w.iw_text_spr);
  tex_drop(&w.iw_tex);
  if (w.iw_layer) layer_free(w.iw_layer);
  // Cleared so that closing again, as chrsel_free and info_win_open may do, does not free the
  // layer twice.
  w.iw_layer = nullptr;
}
