// The explanation screen: a list of subjects; a subject opens a help page
// (a message entry on a panel), the list of every technique with the
// explanation of those already seen, or the staff picture. The first visit
// in a game lists one more subject, the way on to the versus list.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "base/text_layout/text_layout.h"
#include "base/vg_font.h"
#include "framework/CTexture.h"
#include "frontend/chrsel.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/para_dat.h"

int32_t setu_step = 0;

namespace {

constexpr int kSubjectMax = 16, kWazaMax = 256;
// Byte offsets into the current game's save block. kSeen starts a run of one byte per technique
// number; kFirstVisit is a single flag byte.
constexpr int kSeen = 4256, kFirstVisit = 689;
// The list from top to bottom. The values, not the positions, pick the label row in ita_tex and
// the help entry, so the order can change without touching either.
constexpr int32_t kSubjects[] = {7, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 9};
// Indexed by subject value: subject 7, which heads the list, opens message entry 20, and subject 1
// opens entry 2.
constexpr int32_t kHelp[15] = {1, 2, 3, 4, 5, 6, 7, 20, 9, 10, 11, 12, 13, 14, 15};
// The subjects that open no help page; setu_main tests for them before it calls setu_page_set.
constexpr int32_t kWazaList = 10, kStaff = 9, kToVersus = 14;

struct setu_rec {
  int32_t hovered;
  int32_t hovered_waza;
  hit_mas* menu;
  hit_mas* waza_menu;
  sprite_rec* sel;
  sprite_rec* waza_sel;
  sprite_rec* button[kSubjectMax];
  sprite_rec* name[kWazaMax];
  sprite_rec* page;
  sprite_rec* text;
  tex_rec* ita_tex;
  tex_rec* info_tex;
  tex_rec* waza_tex;
  tex_rec* waza_sel_tex;
  tex_rec* waza_bg_tex;
  tex_rec* waza_name_tex;
  tex_rec* waza_type_tex;
  tex_rec* staff_tex;
  int32_t subjects[kSubjectMax];
  int32_t subject_count;
  int32_t waza[kWazaMax];
  int32_t waza_count;
  layer_rec* layer;
  int32_t mode;   // 1 help page, 2 technique
  int32_t value;  // message entry or technique
};

setu_rec g_rec;
// Null while the screen is closed. The record itself is static, so this pointer is what tells the
// functions below whether its handles may be used.
setu_rec* g_work = nullptr;

// Gives the addresses of the handles, not the handles, so that setu_init can fill them and
// setu_free can clear them through one list. A sprite left out here is neither taken nor released.
std::vector<sprite_rec**> work_sprites(setu_rec& w) {
  std::vector<sprite_rec**> v = {&w.sel, &w.waza_sel, &w.page, &w.text};
  for (sprite_rec*& s : w.button) v.push_back(&s);
  for (sprite_rec*& s : w.name) v.push_back(&s);
  return v;
}

// The range test keeps the offset inside the run of technique bytes, and without a current game
// nothing counts as seen.
bool seen(int32_t t) { return cur_game && t > 0 && t < WAZA_ID_MAX && cur_game[kSeen + t] != 0; }
void mark_seen(int32_t t) {
  if (cur_game && t > 0 && t < WAZA_ID_MAX) cur_game[kSeen + t] = 1;
}

// Every technique of the parameter data, by number.
int waza_all(int32_t* out, int max) {
  int n = 0;
  // Stopping at max keeps the result within both waza and name, which share the size kWazaMax.
  for (int t = 1; t < WAZA_ID_MAX && n < max; ++t)
    if (para_waza_name(t)[0]) out[n++] = t;
  return n;
}

bool pressed() { return (input_trg & (INPUT_DECIDE | INPUT_CANCEL)) != 0; }

void hover_subject(setu_rec& w) {
  // The highlight and the sound change only when the subject under the cursor does; with no button
  // selected, hovered goes back to -1, which setu_main reads as nothing to open.
  const hit_data* b = w.menu && w.menu->selected >= 0 ? &w.menu->buttons[w.menu->selected] : nullptr;
  if (b && b->user1 >= 0) {
    if (b->user1 != w.hovered) {
      spr_hide(w.sel);
      sys_se_play(1);
      spr_show(w.sel, w.ita_tex, b->x, b->y, 0, 32 * b->user1, 320, 32, 14);
    }
    w.hovered = b->user1;
  } else {
    spr_hide(w.sel);
    w.hovered = -1;
  }
}

}  // namespace

int32_t setu_subject_count() { return g_work ? g_work->subject_count : 0; }
int32_t setu_subject(int32_t i) { return g_work && i >= 0 && i < g_work->subject_count ? g_work->subjects[i] : -1; }
int32_t setu_page_entry() { return g_work && g_work->mode == 1 ? g_work->value : -1; }

void setu_mes_draw(layer_rec* l) {
  if (!l || !g_work) return;
  // The player's name in the system save is replaced by the default hero name while the text is
  // laid out, then put back. Leaving between the two copies would leave the wrong name in the save
  // data.
  char kept[128];
  char* name = reinterpret_cast<char*>(sys_save + SYS_SAVE_NAME);
  std::memcpy(kept, name, sizeof kept);
  std::snprintf(name, sizeof kept, "%s", "主人公");
  if (g_work->mode == 1) {
    // info_win_draw takes its message entry from the layer's first owner word.
    l->owner_words[0] = g_work->value;
    info_win_draw(l);
  } else {
    // The target keeps the last text, so it is cleared before painting. In direct drawing the text
    // does not go to the layer's own target, and the clear is left out.
    if (!direct_draw_on() && l->target && l->target->texture) l->target->texture->Fill(0);
    if (g_work->mode == 2) {
      layer_text_set(l, vg_font20w, 4, 4, 20, 20, 48, para_waza_name(g_work->value));
      layer_text_draw(l, &l->item, 0);
      layer_text_set(l, vg_font20w, 4, 26, 20, 20, kSetuWazaPage.columns,
                     text_relaid(para_waza_desc(g_work->value, 0), kSetuWazaPage).c_str());
      layer_text_draw(l, &l->item, 0);
    }
  }
  std::memcpy(name, kept, sizeof kept);
}

// Takes a subject value, which kHelp turns into the message entry. The panel goes up at once,
// while its text is only marked for redraw and painted by setu_mes_draw from mode and value.
void setu_page_set(int32_t s) {
  if (!g_work || s < 0 || s >= 15) return;
  setu_rec& w = *g_work;
  spr_show(w.page, w.info_tex, 128, 32, 0, 0, 1024, 640, 15);
  w.mode = 1;
  w.value = kHelp[s];
  if (w.layer) {
    spr_show(w.text, w.layer->target, 128, 32, 0, 0, 1024, 640, 16);
    w.layer->redraw = 1;
  }
}

void setu_waza_text(int32_t t) {
  if (!g_work) return;
  setu_rec& w = *g_work;
  spr_hide(w.text);
  // A technique not yet seen, or -1 when the cursor has left the list, ends here with the old
  // explanation already hidden.
  if (t <= 0 || !seen(t) || !w.layer) return;
  w.mode = 2;
  w.value = t;
  w.layer->redraw = 1;
  spr_show(w.text, w.layer->target, 8, 594, 0, 0, 1024, 256, 17);
}

void setu_waza_init() {
  if (!g_work) return;
  setu_rec& w = *g_work;
  int32_t heroes[CHR_LIST_MAX + 1];
  const int nh = hero_list_story(heroes);
  // Whatever the story heroes know now is marked as seen before the list is built, so their
  // techniques show their names at once.
  for (int i = 0; i < nh; ++i)
    if (const chr_rec* rec = chr_rec_get(heroes[i]))
      for (int k = 0; k < rec->waza_num && k < CHR_WAZA_MAX; ++k) mark_seen(rec->waza_id[k]);
  if (!w.waza_name_tex) w.waza_name_tex = tex_load("CID_CHRSEL_VIEW_WAZA_NAME");
  if (!w.waza_type_tex) w.waza_type_tex = tex_load("CID_CHRSEL_VIEW_WAZA_TYPE");
  spr_show(w.page, w.waza_tex, 0, 0, 0, 0, 1280, 720, 15);
  w.waza_count = waza_all(w.waza, kWazaMax);
  // The count is rounded up to a multiple of six to fill six columns: 100 techniques give c = 102
  // and r = 17, so entry 20 stands in column 1, row 3, at x 204 and y 95.
  const int32_t n = w.waza_count, c = (n + 5) / 6 * 6, r = c / 6;
  if (w.waza_menu) hit_free(w.waza_menu);
  w.waza_menu = hit_entry(c > 0 ? c : 1, nullptr);
  w.hovered_waza = -1;
  // With no technique at all r is 0, and it is the divisor in the loop below.
  if (!w.waza_menu || r == 0) return;
  hit_grid_set(w.waza_menu, 0, c, 1, 1, 1, "WAC");
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = w.waza[i], x = 200 * (i / r) + 4, y = 21 * (i % r) + 32;
    char name[kHitNameMax];
    std::snprintf(name, sizeof name, "%s_%d_%d", "WAC", i / 20, i % 20);
    hit_data* b = hit_add(w.waza_menu, nullptr, i, x, y, 200, 21, name, t, 0);
    if (b) {
      b->column = i / 20;
      b->row = i % 20;
    }
    // An unseen technique keeps its menu item but shows no name. The name sheet holds 52 names to
    // a column: technique 60 is cut from x 256, y 153.
    if (seen(t)) spr_show(w.name[i], w.waza_name_tex, x, y, 256 * (t / 52), 19 * (t % 52) + 1, 204, 18, 18);
  }
  hit_link_make(w.waza_menu);
  hit_spr_off(w.waza_menu);
  w.waza_menu->active = 1;
}

void setu_waza_main() {
  if (!g_work) return;
  setu_rec& w = *g_work;
  // A decision on a technique closes the list in setu_main this frame, so the cursor is not moved
  // any more.
  if (w.hovered_waza >= 0 && (input_trg & INPUT_DECIDE)) return;
  const hit_data* b =
      w.waza_menu && w.waza_menu->selected >= 0 ? &w.waza_menu->buttons[w.waza_menu->selected] : nullptr;
  int32_t t = -1;
  if (b && b->user1 >= 0) {
    t = b->user1;
    if (t != w.hovered_waza) {
      spr_hide(w.waza_sel);
      sys_se_play(1);
      spr_show(w.waza_sel, w.waza_sel_tex, b->x, b->y, 0, 0, 200, 22, 17);
    }
  } else {
    spr_hide(w.waza_sel);
  }
  // Compared after both branches, so leaving the list also clears the explanation, through t = -1.
  if (t != w.hovered_waza) {
    w.hovered_waza = t;
    setu_waza_text(t);
  }
}

// The sprites are only hidden, since they belong to the whole screen and serve the next opening;
// the menu is freed because setu_waza_init builds a new one.
void setu_waza_free() {
  if (!g_work) return;
  setu_rec& w = *g_work;
  for (sprite_rec* s : w.name) spr_hide(s);
  for (sprite_rec* s : {w.page, w.waza_sel, w.text}) spr_hide(s);
  if (w.waza_menu) {
    hit_spr_off(w.waza_menu);
    hit_free(w.waza_menu);
  }
  w.waza_menu = nullptr;
  w.hovered_waza = -1;
}

// The staff picture is held only while it is shown; the page sprite is shared with the help pages
// and the technique list.
void setu_staff_open() {
  if (!g_work) return;
  setu_rec& w = *g_work;
  tex_reload(&w.staff_tex, "CID_CHRSEL_SETU_STAFF");
  spr_show(w.page, w.staff_tex, 128, 32, 0, 0, 1024, 640, 15);
}

void setu_staff_close() {
  if (!g_work) return;
  spr_hide(g_work->page);
  tex_drop(&g_work->staff_tex);
}

void setu_init() {
  if (g_work) return;
  setu_step = 0;
  g_work = &g_rec;
  setu_rec& w = g_rec;
  // Clearing the record nulls every handle and sets subject_count to 0, which the list building
  // below counts up from.
  std::memset(&w, 0, sizeof w);
  chrsel_work& x = chrsel_ctx;
  tex_drop(&x.bg_tex);
  tex_drop(&x.win_tex);
  x.bg_tex = tex_load("CID_CHRSEL_BG_SETU");
  spr_show(x.bg_spr, x.bg_tex, 0, 0, 0, 0, x.bg_tex ? x.bg_tex->width : 0, x.bg_tex ? x.bg_tex->height : 0, 0);
  spr_hide(x.win_spr);
  w.ita_tex = tex_load("CID_CHRSEL_SETU_ITA");
  w.info_tex = tex_load("CID_CHRSEL_SETU_INFO");
  w.waza_tex = tex_load("CID_CHRSEL_SETU_WAZA");
  w.waza_sel_tex = tex_load("CID_CHRSEL_SETU_SEL");
  w.waza_bg_tex = tex_load("CID_CHRSEL_VIEW_WAZA_BG");
  w.waza_name_tex = tex_load("CID_CHRSEL_VIEW_WAZA_NAME");
  w.waza_type_tex = tex_load("CID_CHRSEL_VIEW_WAZA_TYPE");
  w.layer = layer_entry(1024, 1024, "w_tex_setu_mes");
  if (w.layer) w.layer->draw = setu_mes_draw;
  // Must come before the first spr_show on these handles, as that does nothing for a null sprite.
  for (sprite_rec** s : work_sprites(w)) spr_take(s);
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_hide(x.face_spr[i]);
    spr_hide(x.frame_spr[i]);
    spr_hide(x.mark_spr[i]);
  }
  for (int32_t s : kSubjects) w.subjects[w.subject_count++] = s;
  // The flag is set as soon as the extra subject is listed, so the next visit has 13 subjects
  // again instead of 14.
  if (cur_game && cur_game[kFirstVisit] == 0) {
    w.subjects[w.subject_count++] = kToVersus;
    cur_game[kFirstVisit] = 1;
  }
  w.menu = hit_entry(w.subject_count, nullptr);
  if (w.menu) {
    hit_grid_set(w.menu, 0, 1, w.subject_count, 0, 0, "SETUC");  // one column down the list
    for (int i = 0; i < w.subject_count; ++i) {
      const int32_t s = w.subjects[i], y = 32 + 32 * i;
      // The button carries the subject value as its user value, which hover_subject reads back
      // into hovered.
      hit_add_item(w.menu, "SETUC", s, 480, y, 320, 32);
      spr_show(w.button[i], w.ita_tex, 480, y, 360, 32 * s, 320, 32, 8);
    }
    hit_menu_done(w.menu);
  }
  spr_tex_set(w.sel, x.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_tex_set(w.waza_sel, x.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.sel);
  spr_hide(w.waza_sel);
  w.hovered = w.hovered_waza = -1;
}

// Covers the technique list and the staff picture as well, so the screen can be closed from any
// step.
void setu_free() {
  if (!g_work) return;
  setu_rec& w = *g_work;
  for (hit_mas** m : {&w.menu, &w.waza_menu}) {
    if (*m) hit_free(*m);
    *m = nullptr;
  }
  for (sprite_rec** s : work_sprites(w)) spr_drop(s);
  for (tex_rec** t : {&w.ita_tex, &w.info_tex, &w.waza_tex, &w.waza_sel_tex, &w.waza_bg_tex, &w.waza_name_tex,
                      &w.waza_type_tex, &w.staff_tex})
    tex_drop(t);
  layer_free(w.layer);
  w.layer = nullptr;
  chrsel_para_hide();
  chrsel_party_hide();
  g_work = nullptr;
}

void setu_main() {
  if (!g_work) return;
  setu_rec& w = *g_work;
  // Step 0 is the list; 10 to 12 open, hold and close a help page, 100 to 102 the technique list
  // and 200 to 202 the staff picture. Each pass runs one step, and hovered keeps the chosen
  // subject until step 0 runs again.
  switch (setu_step) {
    case 0:
      // Tested before hover_subject, so the decision applies to the subject highlighted on an
      // earlier frame, the one the player saw.
      if (w.hovered >= 0 && (input_trg & INPUT_DECIDE)) {
        if (w.hovered == kToVersus) {
          // No case handles 1000, so a further call does nothing until setu_init sets the step
          // back to 0.
          setu_step = 1000;
          chrsel_change(0);
          chrsel_no = 0;
          return;
        }
        setu_step = 10;
        return;
      }
      hover_subject(w);
      break;
    case 10:
      if (w.hovered == kWazaList) setu_step = 100;
      else if (w.hovered == kStaff) setu_step = 200;
      else {
        setu_page_set(w.hovered);
        setu_step = 11;
      }
      break;
    case 11:
      // Closing takes a step of its own, so the list looks at input again only two frames after
      // this press.
      if (pressed()) setu_step = 12;
      break;
    case 12:
      spr_hide(w.page);
      spr_hide(w.text);
      setu_step = 0;
      break;
    case 100:
      setu_waza_init();
      setu_step = 101;
      break;
    case 101:
      setu_waza_main();
      if (pressed()) setu_step = 102;
      break;
    case 102:
      setu_waza_free();
      setu_step = 0;
      break;
    case 200:
      setu_staff_open();
      setu_step = 201;
      break;
    case 201:
      setu_waza_main();
      if (pressed()) setu_step = 202;
      break;
    case 202:
      setu_staff_close();
      setu_step = 0;
      break;
    default: break;
  }
}
