// The versus, special-match, hero and partner lists: a row of faces under
// the main menu; deciding an opponent hands over to the match, deciding a
// hero or partner rewrites the active party.
#include <cstring>
#include <vector>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/sound.h"
#include "frontend/chrsel.h"
#include "frontend/evt.h"
#include "base/vg_font.h"
#include "frontend/scene.h"
#include "frontend/screen_parts.h"
#include "frontend/scene_services.h"
#include "match/match_set.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/progress.h"


// Runs a face list from opening to closing. vssel_init loads pictures, takes sprites, fills the
// character list for the given kind and lays a hit grid over the faces. vssel_main then runs once
// per step, turning the pointer into a hovered character, refreshing the panel when that changes
// and passing a press to decide. An accepted opponent moves vssel_step from 0 to 1, then between
// 10 and 11 while the talk runs, and to 100 after the hand-over. vssel_free returns what was taken
// and clears vssel_work, which the other entry points test.
int32_t vssel_step = 0;

// The key ranges do not overlap. Opponents 40 to 52 give 691 to 703 whoever the hero is, while
// pairs from 1 to 20 give 31 to 430: hero 1 against 20 is 50, and hero 2 against 1 is 51. Anything
// else, such as opponents 21 to 39, gives 0.
int32_t vssel_talk_key(int32_t hero, int32_t teki) {
  if (teki >= 40) return teki <= 52 ? 651 + teki : 0;
  return hero >= 1 && hero <= 20 && teki >= 1 && teki <= 20 ? 10 + 20 * hero + teki : 0;
}

// Null while no list is open; otherwise it points at g_rec, so there can be one list at a time.
vssel_rec* vssel_work = nullptr;

namespace {

vssel_rec g_rec;
// Three bits tested together against input_trg; one of them is enough to leave the list.
constexpr uint32_t kCancel = 0x20c00;
constexpr uint32_t kPlayMax = 999999999u;
constexpr int kFaceX = 349, kFaceW = 48;

int32_t hero_now() { return gameflag_i32(GF_HERO_CUR); }
// Both layouts are centred on y 640: two rows span 592 to 688, a single row 616 to 664.
int32_t face_y0() { return vssel_work->count > 20 ? 592 : 616; }

// The two party records lie back to back in cur_game, and a nonzero GF_PARTY_SEL picks the second.
// The pointer leads into the game flags themselves, so writes through it change the stored party
// at once.
party_set* active_party() {
  return reinterpret_cast<party_set*>(cur_game + GF_PARTY_SET0 +
                                      (gameflag_i32(GF_PARTY_SEL) ? int(sizeof(party_set)) : 0));
}

void hide(sprite_rec* s) {
  if (s) s->visible = 0;
}

void grey(sprite_rec* s) {
  if (s) s->color[0] = s->color[1] = s->color[2] = 64;
}

// The pairs count in either order, so (4, 2) matches as well as (2, 4).
bool forms_of_one(int a, int b) {
  const int p[3][2] = {{2, 4}, {14, 21}, {17, 18}};
  for (const auto& q : p)
    if ((a == q[0] && b == q[1]) || (a == q[1] && b == q[0])) return true;
  return false;
}

// Every sprite field of the work record, for taking and releasing them.
std::vector<sprite_rec**> work_sprites(vssel_rec& w) {
  // Addresses of the fields are collected, not their values, so that spr_take and spr_drop can
  // work on the fields themselves. A sprite field left out here would be neither taken, hidden nor
  // released.
  std::vector<sprite_rec**> v = {&w.cursor, &w.rank_name, &w.rank_plate, &w.hero_mark, &w.pato_mark,
                                 &w.panel_bg, &w.panel_name, &w.first_win};
  for (auto& cell : w.cell_spr)
    for (sprite_rec*& s : cell) v.push_back(&s);
  for (sprite_rec*& s : w.point_spr) v.push_back(&s);
  for (sprite_rec*& s : w.strength_spr) v.push_back(&s);
  for (sprite_rec*& s : w.second_spr) v.push_back(&s);
  for (sprite_rec*& s : w.label_spr) v.push_back(&s);
  for (sprite_rec*& s : w.item_spr) v.push_back(&s);
  for (sprite_rec*& s : w.para_label) v.push_back(&s);
  for (auto& row : w.para_digit)
    for (sprite_rec*& s : row) v.push_back(&s);
  return v;
}

std::vector<tex_rec**> work_pictures(vssel_rec& w) {
  return {&w.rank_name_tex, &w.rank_bg_tex,  &w.stat_com_tex,  &w.stat_kaz_tex,  &w.item_name_tex,
          &w.view_info_bg_tex, &w.cell_tex, &w.para_bg_tex, &w.para_name_tex, &w.para_ten_tex, &w.para_tuyosa_tex};
}

// Redraws the whole row from w.list. It hides the faces, frames and marks first, so a face or mark
// from an earlier state cannot linger, and decide calls it again after changing the party.
void vssel_faces() {
  vssel_rec& w = *vssel_work;
  for (int i = 0; i < kChrselFaces; ++i) {
    hide(chrsel_ctx.face_spr[i]);
    hide(chrsel_ctx.frame_spr[i]);
    hide(chrsel_ctx.mark_spr[i]);
  }
  hide(w.hero_mark);
  hide(w.pato_mark);
  if (w.count <= 0) return;
  const int32_t hero = hero_now();
  const party_set* ps = active_party();
  for (int i = 0; i < w.count; ++i) {
    const int32_t c = w.list[i];
    // Twenty faces to a row: with more than 20 listed, index 23 lands at x 349 + 48 * 3 = 493 and
    // y 592 + 48 = 640.
    const int32_t x = kFaceX + kFaceW * (i % 20), y = face_y0() + kFaceW * (i / 20);
    sprite_rec* face = chrsel_ctx.face_spr[i];
    chrsel_face_set(face, c, x, y);
    // Set in the two opponent lists alone, where it greys the frame as well as the face; the other
    // reasons grey just the face.
    const bool no_add = (vssel_kind <= 1) && !party_add_chk(hero, c);
    bool g = false;
    if (vssel_kind == 0) g = !same_chr_chk(hero, c) || no_add;
    else if (vssel_kind == 1) g = !same_chr_chk(hero, c) || !same_chr_chk(ps->pato[0], c) || no_add;
    else if (vssel_kind == 2) g = c >= 40 || c == hero;
    else g = c >= 40 || c == hero || forms_of_one(c, hero);
    if (g) grey(face);
    sprite_rec* frame = chrsel_ctx.frame_spr[i];
    if (frame) {
      spr_show(frame, chrsel_ctx.face_bg_tex, x, y, 0, 0, 48, 48, 9);
      if (no_add) grey(frame);
    }
    chr_rec* rec = chr_rec_get(hero);
    // Drawing also writes to the hero's record: an opponent that fails same_chr_chk against the
    // hero is stored as fought, which keeps the mark below from appearing on it.
    if (rec && !same_chr_chk(hero, c)) rec->teki_state[c] = TEKI_FOUGHT;
    sprite_rec* mark = chrsel_ctx.mark_spr[i];
    if (vssel_kind <= 1) {
      if (mark && rec && rec->teki_state[c] != TEKI_FOUGHT && gameflag_i32(GF_TEKI_STATE + 4 * c) == 2) {
        spr_show(mark, chrsel_ctx.mark_tex, x, y, 0, 0, 48, 48, 11);
      }
    } else {
      hide(mark);
      // The hero test comes first, so a character that is both hero and partner would get the hero
      // mark.
      sprite_rec* m = c == hero ? w.hero_mark : c == ps->pato[0] ? w.pato_mark : nullptr;
      if (m) {
        spr_show(m, chrsel_ctx.mark_tex, x, y, 192, c == hero ? 0 : 48, 48, 48, 11);
      }
    }
  }
}

// Clears the screen for the talk without releasing anything; the sprites stay taken until
// vssel_free. The background sprite is left showing.
void vssel_hide() {
  vssel_rec& w = *vssel_work;
  chrsel_party_hide();
  hide(chrsel_ctx.win_spr);
  hide(chrsel_ctx.info_bg_spr);
  hide(chrsel_ctx.info_name_spr);
  for (int i = 0; i < kChrselFaces; ++i) {
    hide(chrsel_ctx.face_spr[i]);
    hide(chrsel_ctx.frame_spr[i]);
    hide(chrsel_ctx.mark_spr[i]);
  }
  for (sprite_rec* s : chrsel_ctx.menu_spr) hide(s);
  if (chrsel_ctx.menu) chrsel_ctx.menu->active = 0;
  for (sprite_rec** p : work_sprites(w)) hide(*p);
}

void vssel_rank_btn() {
  if (vssel_kind > 1) return;
  if (!(mouse_x >= 1110 && mouse_x <= 1229 && mouse_y >= 562 && mouse_y <= 585 && (input_trg & INPUT_DECIDE))) return;
  sys_se_play(0);
  // The fourth difficulty joins the cycle when GF_EXPERT_OPEN is set: from 2 the button goes to 3,
  // otherwise back to 0.
  const int32_t n = cur_game[GF_EXPERT_OPEN] ? 4 : 3;
  const int32_t d = (gameflag_difficulty() + 1) % n;
  gameflag_set_i32(GF_DIFFICULTY, d);
  spr_show(vssel_work->rank_name, vssel_work->rank_name_tex, 1110, 562, 0, 24 * d, 128, 24, 11);
}

// Partner A of the active party becomes `pato` (0 none), with the count
// and set-up words that go with it.
void party_pato_set(party_set* ps, int32_t pato) {
  ps->pato[0] = pato;
  ps->num = ps->init = pato ? 2 : 1;
}

// A break in the switch means refusal and ends at the refusal sound, while an accepted choice
// returns early. Opponent lists just store the choice and set vssel_step, leaving the rest to
// vssel_main; hero and partner lists change the party and stay open.
void decide(int32_t c) {
  const int32_t hero = hero_now();
  party_set* ps = active_party();
  switch (vssel_kind) {
    case 0:
    case 1:
      if (!pair_chk_sel(hero, c) || !party_add_chk(hero, c)) break;
      vssel_step = 1;
      sys_se_play(0);
      gameflag_set_i32(GF_VS_TEKI, c);
      return;
    case 2:
      if (c >= 40 || c == hero) break;
      sys_se_play(0);
      gameflag_set_i32(GF_HERO_CUR, c);
      ps->hero = c;
      // The old partner stays only if there is one, it is not the new hero and the pair check
      // gives 1. With partner 5, choosing 5 as hero leaves no partner and a party of one.
      party_pato_set(ps, ps->pato[0] != c && ps->pato[0] && pair_chk_vs(c, ps->pato[0]) == 1 ? ps->pato[0] : 0);
      vssel_faces();
      chrsel_party_set();
      return;
    default:
      if (!pair_chk_vs(hero, c)) break;
      ps->hero = hero;
      // Deciding the present partner a second time removes it.
      party_pato_set(ps, ps->pato[0] == c ? 0 : c);
      sys_se_play(0);
      vssel_faces();
      chrsel_party_set();
      return;
  }
  sys_se_play(2);
}

void hand_over() {
  const int32_t hero = hero_now(), teki = gameflag_i32(GF_VS_TEKI);
  scene_fade_to(SCENE_MATCH_ENTER, false);
  evt_end();
  match_set_vs2(hero, teki);
  chrsel_ret = vssel_kind == 0 ? 0 : 1;
  chr_rec* rec = chr_rec_get(hero);
  const int32_t d = gameflag_difficulty();
  // The play count has one row per opponent and one column per difficulty, so both indexes are
  // checked first. It goes up when the match is handed over, whatever its result, and stops at
  // kPlayMax instead of wrapping.
  if (rec && teki >= 0 && teki < CHR_REC_NUM && d >= 0 && d < DIFF_SLOTS) {
    uint32_t& n = reinterpret_cast<uint32_t&>(rec->teki_play[DIFF_SLOTS * teki + d]);
    if (n < kPlayMax) ++n;
  }
}

}  // namespace

// Returns the character under the pointer, or -1 with the cursor hidden when there is none. The
// caller passes in its last result, so the sound and the cursor move happen on a change and not on
// each call.
int32_t face_grid_hover(const hit_mas* grid, sprite_rec* cursor, int32_t hovered) {
  const hit_data* b = grid && grid->selected >= 0 ? &grid->buttons[grid->selected] : nullptr;
  if (!b || b->user1 < 0) {
    hide(cursor);
    return -1;
  }
  if (b->user1 != hovered && cursor) {
    cursor->visible = 0;
    sys_se_play(1);
    spr_show(cursor, chrsel_ctx.sel_tex, b->x, b->y, 0, 32, b->width, b->height, 14);
  }
  return b->user1;
}

// Does nothing if a list is already open, so switching to another kind needs vssel_free first.
// Kinds 0 and 1 list opponents, 2 heroes and other values partners.
void vssel_init(int32_t kind) {
  if (vssel_work) return;
  vssel_kind = kind;
  vssel_step = 0;
  vssel_work = &g_rec;
  vssel_rec& w = g_rec;
  // Must come before the loads and spr_take below, since it wipes the pointers they fill.
  std::memset(&w, 0, sizeof w);
  chrsel_work& x = chrsel_ctx;
  tex_drop(&x.bg_tex);
  tex_drop(&x.win_tex);
  x.bg_tex = tex_load(kind <= 1 ? "CID_CHRSEL_BG_VS" : kind == 2 ? "CID_CHRSEL_BG_PLAYER" : "CID_CHRSEL_BG_PATO");
  x.win_tex = tex_load("CID_CHRSEL_WIN_VSX");
  spr_show(x.win_spr, x.win_tex, 0, 551, 0, 0, 1280, 169, 5);
  spr_show(x.bg_spr, x.bg_tex, 0, 0, 0, 0, x.bg_tex ? x.bg_tex->width : 0, x.bg_tex ? x.bg_tex->height : 0, 0);
  w.rank_name_tex = tex_load("CID_CHRSEL_VS_RANK_NAME");
  w.rank_bg_tex = tex_load("CID_CHRSEL_VS_RANK_BG");
  w.stat_com_tex = tex_load("CID_CHRSEL_STAT_COM");
  w.stat_kaz_tex = tex_load("CID_CHRSEL_STAT_KAZ");
  w.item_name_tex = tex_load("CID_CHRSEL_STAT_ITEM_NAME");
  w.view_info_bg_tex = tex_load("CID_CHRSEL_VIEW_INFO_BG");
  w.cell_tex = tex_load("CID_CHRSEL_VIEW_WAZA_BG");
  w.para_bg_tex = tex_load("CID_CHRSEL_VIEW_PARA_BG");
  w.para_name_tex = tex_load("CID_CHRSEL_VIEW_PARA_NAME");
  w.para_ten_tex = tex_load("CID_CHRSEL_VIEW_PARA_TEN");
  w.para_tuyosa_tex = tex_load("CID_CHRSEL_VIEW_PARA_TUYOSA");
  // This picture belongs to the shared context and vssel_free does not drop it, so it is loaded
  // just when absent.
  if (!x.waza_name_tex) x.waza_name_tex = tex_load("CID_CHRSEL_VIEW_WAZA_NAME");
  for (sprite_rec** p : work_sprites(w)) spr_take(p);
  int32_t ids[CHR_LIST_MAX + 1];
  w.count = 0;
  if (kind == 0) {
    // A negative entry ends vs_list; zeros and opponents whose state word is 0 are skipped. The
    // limit of 127 leaves room for the closing 0.
    for (int k = 0; vs_list[k] >= 0 && w.count < 127; ++k)
      if (vs_list[k] > 0 && gameflag_i32(GF_TEKI_STATE + 4 * vs_list[k]) != 0) w.list[w.count++] = vs_list[k];
    w.list[w.count] = 0;
  } else if (kind == 1) {
    for (int k = 0; sp_list[k] >= 0 && w.count < 128; ++k) w.list[w.count++] = sp_list[k];
  } else {
    const int n = kind == 2 ? hero_list_get(ids) : pato_list_get(hero_now(), ids);
    for (int i = 0; i < n && w.count < 127; ++i) w.list[w.count++] = ids[i];
    w.list[w.count] = 0;
  }
  w.grid = hit_entry(w.count > 0 ? w.count : 1, nullptr);
  if (w.grid) {
    if (w.count > 20) hit_grid_set(w.grid, 0, 20, 2, 0, 0, "VSC");  // 20 faces a row, as laid out
    else hit_grid_set(w.grid, 0, w.count, 1, 0, 0, "VSC");
    // The hit boxes repeat the position formula of vssel_faces; change both together, or presses
    // will miss the pictures.
    for (int i = 0; i < w.count; ++i)
      hit_add_item(w.grid, "VSC", w.list[i], kFaceX + kFaceW * (i % 20), face_y0() + kFaceW * (i / 20), 48, 48);
    hit_menu_done(w.grid);
  }
  vssel_faces();
  spr_show(x.info_bg_spr, x.info_bg_tex, 342, 562, 0, 0, x.info_bg_tex ? x.info_bg_tex->width : 0,
           x.info_bg_tex ? x.info_bg_tex->height : 0, 10);
  spr_show(x.info_name_spr, x.info_name_tex, 342, 562, 0, kind <= 1 ? 0 : kind == 2 ? 120 : 144, 368, 24, 11);
  const int32_t d = gameflag_difficulty();
  spr_show(w.rank_plate, w.rank_bg_tex, 1110, 562, 0, 0, 128, 28, 10);
  spr_show(w.rank_name, w.rank_name_tex, 1110, 562, 0, 24 * d, 128, 24, 11);
  if (kind > 1) {
    hide(w.rank_plate);
    hide(w.rank_name);
  }
  spr_tex_set(w.cursor, chrsel_ctx.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  hide(w.cursor);
  for (layer_rec*& l : w.cell_layer) l = layer_entry(256, 64, "w_vs_waza");
  // The memset left 0 here, which vssel_main would take for a hovered character; -1 means none.
  w.hovered = -1;
  chrsel_party_set();
}

// Sprites, pictures, layers and the grid of the work record are given back, while the face, frame
// and mark sprites belong to chrsel_ctx and are just hidden. Clearing vssel_work at the end lets
// vssel_init run again.
void vssel_free() {
  if (!vssel_work) return;
  vssel_rec& w = *vssel_work;
  chrsel_party_hide();
  for (sprite_rec** p : work_sprites(w)) spr_drop(p);
  for (tex_rec** t : work_pictures(w)) tex_drop(t);
  for (layer_rec*& l : w.cell_layer) {
    layer_free(l);
    l = nullptr;
  }
  if (w.grid) hit_free(w.grid);
  w.grid = nullptr;
  for (int i = 0; i < kChrselFaces; ++i) {
    hide(chrsel_ctx.face_spr[i]);
    hide(chrsel_ctx.frame_spr[i]);
    hide(chrsel_ctx.mark_spr[i]);
  }
  hide(chrsel_ctx.info_bg_spr);
  hide(chrsel_ctx.info_name_spr);
  chrsel_unstand();
  chrsel_party_hide();
  vssel_work = nullptr;
}

void vssel_main() {
  if (!vssel_work) return;
  vssel_rec& w = *vssel_work;
  if (vssel_step == 1) {
    const int32_t teki = gameflag_i32(GF_VS_TEKI);
    vssel_hide();
    vg_font_tex_free_all();
    teki_fought(hero_now(), teki);
    evt_log_clear();
    // Without a talk for this pair the key is 0; the steps that follow are the same.
    evt_open(vssel_talk_key(hero_now(), teki));
    vssel_step = 10;
    return;
  }
  if (vssel_step == 10) {
    if (evt_main() != 0) vssel_step = 11;
    return;
  }
  if (vssel_step == 11) {
    // A result of 1 resumes the talk at step 10, 2 starts the match, and anything else waits here.
    const int32_t r = evt_page_wait();
    if (r == 1) vssel_step = 10;
    if (r != 2) return;
    hand_over();
    // No branch handles 100, so later calls do nothing and the hand-over cannot run twice.
    vssel_step = 100;
    return;
  }
  if (vssel_step != 0) return;
  if (input_trg & kCancel) {
    sys_se_play(0);
    chrsel_ctx.menu_hover = 2;
    chrsel_change(2);
    chrsel_no = 2;
    return;
  }
  // The press applies to the character hovered on an earlier call, the one the panel shows.
  // Returning here also means that the difficulty button gets a press only when no face is
  // hovered.
  if ((input_trg & INPUT_DECIDE) && w.hovered >= 0) {
    decide(w.hovered);
    return;
  }
  const int32_t c = face_grid_hover(w.grid, w.cursor, w.hovered);
  if (c != w.hovered) {
    w.hovered = c;
    vssel_view();
  }
  vssel_rank_btn();
}
