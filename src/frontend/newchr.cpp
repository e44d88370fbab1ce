// The first hero of a new game: a help window, then the six starting
// heroes; the hovered one shows its message strip, stand picture and
// starting techniques, and decide makes it the hero and sets up the game.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/log.h"
#include "base/sound.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"
#include "techniques/btl_member.h"
#include "techniques/para_dat.h"
#include "techniques/progress.h"

// State of newchr_main: 110 opens the help window, 111 waits for decide, 0 is the choice, 10 sets
// up the game, 11 and 20 lead to the fade, 21 frees the screen and 22 hands over. It lives outside
// the record because step 22 is read after newchr_free has run.
int32_t newchr_step = 0;

namespace {

constexpr int kHeroes = 6;
// The position here picks the message picture, not the character number: character 5 is at index
// 2, so its strip is CID_CHRSEL_NEW_MES2_3.
constexpr int32_t kHeroList[kHeroes] = {1, 2, 5, 10, 15, 19};
constexpr int kHelpMessage = 16;

struct newchr_rec {
  int32_t hovered;
  hit_mas* menu;
  sprite_rec* sel;
  sprite_rec* panel[9];
  tex_rec* sel_tex;
  tex_rec* mes_bg_tex;
  sprite_rec* mes_bg;
  sprite_rec* mes;
  sprite_rec* cell_spr[kWazaCells][4];
  layer_rec* cell_layer[kWazaCells];
  tex_rec* waza_bg_tex;
  tex_rec* waza_name_tex;
  tex_rec* waza_type_tex;
  tex_rec* mes_tex[kHeroes];
  int32_t list[kHeroes];
  int32_t count;
};

newchr_rec g_rec;
newchr_rec* g_work = nullptr;

// The starting techniques of hero c: its default row up to the EXPERT mark;
// character 5's list ends at its first mark.
int starting_waza(int32_t c, int32_t out[16]) {
  int n = 0;
  if (c < 0 || c >= CHR_REC_NUM) return 0;
  for (int16_t v : waza_def_tbl[c]) {
    // Entries of -4 or of -100 and below end the row; -1 ends it for KAKUSEI_CHR alone, and other
    // values of zero or less are passed over. A row 7, -1, 9, -4 gives 7 and 9, but just 7 for
    // KAKUSEI_CHR.
    if (v == -4 || v <= -100 || (c == KAKUSEI_CHR && v == -1)) break;
    if (v > 0) out[n++] = v;
  }
  return n;
}

// newchr_init passes spr_take and newchr_free passes spr_drop, so a sprite added to this walk is
// both taken and given back. It hands over the address of the pointer, which lets f change the
// pointer itself.
void sprites_all(newchr_rec& w, void (*f)(sprite_rec**)) {
  f(&w.sel);
  f(&w.mes_bg);
  f(&w.mes);
  for (sprite_rec*& s : w.panel) f(&s);
  for (auto& cell : w.cell_spr)
    for (sprite_rec*& s : cell) f(&s);
}

void menu_make(newchr_rec& w) {
  w.menu = hit_entry(kHeroes, nullptr);
  if (!w.menu) return;
  hit_grid_set(w.menu, 0, 1, kHeroes, 0, 0, "NEWC");  // one column down the list
  for (int i = 0; i < w.count; ++i) hit_add_item(w.menu, "NEWC", w.list[i], 37, 87 + 42 * i, 256, 42);
  hit_menu_done(w.menu);
}

void choosing(newchr_rec& w) {
  // Decide is tested before the hover below is refreshed, so it acts on the hero that was already
  // on show, not on one reached in this same call.
  if (w.hovered >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    gameflag_set_i32(GF_HERO_CUR, w.hovered);
    gameflag_set_i32(GF_HERO_START, w.hovered);
    chr_rec_newgame(w.hovered);
    newchr_step = 10;
    return;
  }
  const hit_data* b = w.menu && w.menu->selected >= 0 ? &w.menu->buttons[w.menu->selected] : nullptr;
  if (b && b->user1 >= 0) {
    // The menu is one column, so comparing y is enough to tell rows apart. An unchanged row is
    // left alone, which keeps the move sound from repeating on each call.
    if (!w.sel || !w.sel->visible || w.sel->y != b->y) {
      spr_hide(w.sel);
      sys_se_play(1);
      spr_show(w.sel, w.sel_tex, b->x, b->y, 0, 0, 256, b->height, 14);
    }
    if (b->user1 != w.hovered) {
      w.hovered = b->user1;
      newchr_view();
    }
    return;
  }
  spr_hide(w.sel);
  if (w.hovered != -1) {
    w.hovered = -1;
    newchr_view();
  }
}

}  // namespace

void newchr_init() {
  if (g_work) return;
  newchr_step = 0;
  g_work = &g_rec;
  newchr_rec& w = g_rec;
  std::memset(&w, 0, sizeof w);
  chrsel_work& x = chrsel_ctx;
  tex_reload(&x.bg_tex, "CID_CHRSEL_BG_NEW2");
  tex_drop(&x.win_tex);
  for (int i = 0; i < kHeroes; ++i) {
    char label[32];
    std::snprintf(label, sizeof label, "CID_CHRSEL_NEW_MES2_%d", i + 1);
    w.mes_tex[i] = tex_load(label);
  }
  spr_hide(x.win_spr);
  spr_show(x.bg_spr, x.bg_tex, 0, 0, 0, 0, x.bg_tex ? x.bg_tex->width : 0, x.bg_tex ? x.bg_tex->height : 0, 0);
  w.sel_tex = tex_load("CID_CHRSEL_NEW_SEL");
  w.mes_bg_tex = tex_load("CID_CHRSEL_NEW_MES_BG");
  // The list and count must be filled before menu_make, which builds the rows from them.
  for (int i = 0; i < kHeroes; ++i) w.list[i] = kHeroList[i];
  w.count = kHeroes;
  sprites_all(w, spr_take);
  w.waza_bg_tex = tex_load("CID_CHRSEL_VIEW_WAZA_BG");
  w.waza_name_tex = tex_load("CID_CHRSEL_VIEW_WAZA_NAME");
  w.waza_type_tex = tex_load("CID_CHRSEL_VIEW_WAZA_TYPE");
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_hide(x.face_spr[i]);
    spr_hide(x.frame_spr[i]);
    spr_hide(x.mark_spr[i]);
  }
  for (layer_rec*& l : w.cell_layer) l = layer_entry(256, 64, "w_vs_waza");
  menu_make(w);
  spr_tex_set(w.sel, chrsel_ctx.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.sel);
  // The memset left 0 here; -1 is what choosing and newchr_view take as no hero.
  w.hovered = -1;
  newchr_hide();
  newchr_step = 110;
}

void newchr_free() {
  if (!g_work) return;
  newchr_rec& w = *g_work;
  if (w.menu) hit_free(w.menu);
  w.menu = nullptr;
  sprites_all(w, spr_drop);
  for (tex_rec** t : {&w.sel_tex, &w.mes_bg_tex, &w.waza_bg_tex, &w.waza_name_tex, &w.waza_type_tex}) tex_drop(t);
  for (tex_rec*& t : w.mes_tex) tex_drop(&t);
  for (layer_rec*& l : w.cell_layer) {
    layer_free(l);
    l = nullptr;
  }
  chrsel_unstand();
  chrsel_para_hide();
  chrsel_party_hide();
  g_work = nullptr;
}

void newchr_hide() {
  if (!g_work) return;
  for (sprite_rec* s : g_work->panel) spr_hide(s);
}

int32_t newchr_hovered() { return g_work ? g_work->hovered : -1; }

void newchr_view() {
  if (!g_work) return;
  newchr_rec& w = *g_work;
  chrsel_work& x = chrsel_ctx;
  // Hides the last hero's pictures first, so a hovered of -1 ends with nothing shown and a hero
  // with fewer techniques leaves no old cells behind.
  for (sprite_rec* s : x.stand_spr) spr_hide(s);
  for (auto& cell : w.cell_spr)
    for (sprite_rec* s : cell) spr_hide(s);
  spr_hide(w.mes_bg);
  spr_hide(w.mes);
  const int32_t c = w.hovered;
  if (c < 0) return;
  int k = 0;
  while (k < w.count && w.list[k] != c) ++k;
  spr_show(w.mes_bg, w.mes_bg_tex, 0, 558, 0, 0, 1280, 200, 19);
  // k equals count when c is not in the list; the strip's background then stays without a message.
  if (k < kHeroes) spr_show(w.mes, w.mes_tex[k], 0, 560, 0, 0, 1276, 200, 20);
  char label[48];
  std::snprintf(label, sizeof label, "CID_CHR_STAND_%s", chr_code_of(c));
  chrsel_stand(0, label, 4);
  tex_rec* t = x.stand_tex[0];
  // The same picture again, 20 pixels to the left in black at a lower priority, as a shadow. It
  // comes after chrsel_stand because it uses the texture in stand_tex[0].
  spr_show(x.stand_spr[1], t, -20, 0, 0, 0, t ? t->width : 0, t ? t->height : 0, 2);
  if (x.stand_spr[1]) {
    x.stand_spr[1]->color[0] = x.stand_spr[1]->color[1] = x.stand_spr[1]->color[2] = 0;
    x.stand_spr[1]->color[3] = 0xC0;
  }
  int32_t ids[16];
  const int n = starting_waza(c, ids);
  // Places beyond n pass 0, since those entries of ids were not written.
  dbg_print("%s %d %s;%s:%s:%s:%s:%s\n", chr_name_tbl[c], c, para_waza_name(n > 0 ? ids[0] : 0),
            para_waza_name(n > 1 ? ids[1] : 0), para_waza_name(n > 2 ? ids[2] : 0),
            para_waza_name(n > 3 ? ids[3] : 0), para_waza_name(n > 4 ? ids[4] : 0),
            para_waza_name(n > 5 ? ids[5] : 0));
  // Cells run down in sixes, then a new column starts 216 to the left: cell 5 is at 1066, 460 and
  // cell 6 at 850, 0.
  int32_t px = 1066, py = 0;
  for (int i = 0; i < n && i < kWazaCells; ++i) {
    newchr_waza_set(i, px, py, ids[i]);
    py += 92;
    if ((i + 1) % 6 == 0) {
      px -= 216;
      py = 0;
    }
  }
}

void newchr_waza_set(int32_t i, int32_t x, int32_t y, int32_t t) {
  if (!g_work || i < 0 || i >= kWazaCells) return;
  waza_cell_set(g_work->cell_spr[i], g_work->cell_layer[i], g_work->waza_bg_tex, g_work->waza_name_tex, x, y, t);
}

void newchr_main() {
  // Must come before the g_work test: step 21 has freed the record, so g_work is null by now.
  if (newchr_step == 22) {
    chrsel_no = 5;
    return;
  }
  if (!g_work) return;
  newchr_rec& w = *g_work;
  switch (newchr_step) {
    case 110:
      info_win_open(kHelpMessage);
      newchr_step = 111;
      break;
    case 111:
      if (input_trg & INPUT_DECIDE) {
        sys_se_play(0);
        info_win_close();
        newchr_step = 0;
      }
      break;
    case 0: choosing(w); break;
    case 10: {
      const int32_t hero = gameflag_i32(GF_HERO_CUR);
      hero_add_known(hero);
      party_para_set(hero);
      if (party_set* ps = party_get(hero)) {
        ps->num = 1;
        ps->init = 1;
        ps->hero = hero;
      }
      gameflag_set_i32(GF_DIFFICULTY, 0);
      // Written once the hero, party and difficulty are in place.
      save_write();
      newchr_step = 11;
      break;
    }
    case 11: newchr_step = 20; break;
    case 20:
      newchr_step = 21;
      scene_fade_to(SCENE_CHRSEL, false);
      break;
    case 21:
      newchr_free();
      chrsel_menu_lit(5);
      save_write();
      setu_init();
      newchr_step = 22;
      scene_fade_to(SCENE_CHRSEL, true);
      break;
    default: break;
  }
}
