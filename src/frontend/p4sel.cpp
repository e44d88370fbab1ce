// The four-player free match: four distinct characters picked one after the
// other from the row of faces, shown in four slots down the right side; the
// fourth pick hands over to the four-seat match at once.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/fade.h"
#include "base/input.h"
#include "base/sound.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"
#include "match/match_set.h"
#include "techniques/chr_list.h"

p4sel_rec* p4sel_work = nullptr;

namespace {

p4sel_rec g_rec;
constexpr int kFaceX = 63, kFaceW = 48, kSlotX = 1048;

// Lists the addresses of the sprites this screen owns, so that p4sel_init and p4sel_free take and
// drop the same set.
std::vector<sprite_rec**> work_sprites(p4sel_rec& w) {
  std::vector<sprite_rec**> v = {&w.cursor};
  for (auto& slot : w.slot_spr)
    for (sprite_rec*& s : slot) v.push_back(&s);
  return v;
}

// Changes the three colour parts and leaves the fourth as it was.
void colour(sprite_rec* s, uint8_t v) {
  if (s) s->color[0] = s->color[1] = s->color[2] = v;
}

void hide_faces() {
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_hide(chrsel_ctx.face_spr[i]);
    spr_hide(chrsel_ctx.frame_spr[i]);
    spr_hide(chrsel_ctx.mark_spr[i]);
  }
}

}  // namespace

// Besides the character itself, 2 and 4 block each other and so do 17 and 18: once 2 is picked,
// both 2 and 4 answer 1. p4sel_main refuses such a pick and p4sel_refresh darkens the face.
int32_t p4_picked(int32_t c) {
  if (!p4sel_work) return 0;
  const p4sel_rec& w = *p4sel_work;
  // Entries from pick_count on hold starting values or undone picks, so they must not be compared.
  for (int k = 0; k < w.pick_count && k < 4; ++k) {
    const int32_t p = w.picks[k];
    if (p == c || (c == 2 && p == 4) || (c == 4 && p == 2) || (c == 17 && p == 18) || (c == 18 && p == 17)) return 1;
  }
  return 0;
}

void p4sel_refresh() {
  if (!p4sel_work) return;
  p4sel_rec& w = *p4sel_work;
  chrsel_work& x = chrsel_ctx;
  for (int i = 0; i < w.count && i < kChrselFaces; ++i) {
    // Free faces are set back to 255 as well, so undoing a pick lights its face again.
    const uint8_t v = p4_picked(w.list[i]) ? 64 : 255;
    colour(x.face_spr[i], v);
    colour(x.frame_spr[i], v);
  }
  // Hidden first, because the slot of an undone pick would otherwise stay on show.
  for (auto& slot : w.slot_spr)
    for (sprite_rec* s : slot) spr_hide(s);
  for (int k = 0; k < w.pick_count && k < 4; ++k) {
    // Slots are 166 apart: 16, 182, 348 and 514.
    const int32_t y = 16 + 166 * k, c = w.picks[k];
    char label[48];
    std::snprintf(label, sizeof label, "CID_CHR_V4_FACE_%s", chr_code_of(c));
    tex_reload(&w.face_tex[k], label);
    sprite_rec* const* s = w.slot_spr[k];
    spr_show(s[0], w.face_tex[k], kSlotX, y, 0, 0, 220, 160, 9);
    tex_rec* bg = w.bg_tex[k];
    spr_show(s[1], bg, kSlotX, y, 0, 0, bg ? bg->width : 0, bg ? bg->height : 0, 8);
    spr_show(s[2], w.frame_tex, kSlotX, y, 0, 200 * k, 220, 160, 10);
    // The slot's own name sheet: 160 x 20 plates in rows of 20 by character.
    spr_show(s[3], w.name_tex, kSlotX + 30, y + 9, 0, 20 * c, 160, 20, 11);
    spr_show(s[4], w.entry_tex, kSlotX + 24, y + 131, 0, 24 * k, 176, 24, 11);
  }
  tex_rec* t = x.info_bg_tex;
  spr_show(x.info_bg_spr, t, 63, 562, 0, 0, t ? t->width : 0, t ? t->height : 0, 10);
  // Row 1 is for the first pick and row 4 for the last; the cap keeps row 4 once four are picked.
  const int32_t row = (w.pick_count < 3 ? w.pick_count : 3) + 1;
  spr_show(x.info_name_spr, x.info_name_tex, 63, 562, 0, 24 * row, 368, 24, 11);
}

void p4sel_view() {
  if (!p4sel_work) return;
  chrsel_work& x = chrsel_ctx;
  for (sprite_rec* s : x.stand_spr) spr_hide(s);
  const int32_t c = p4sel_work->hovered;
  if (c < 0 || c >= 40) return;
  char label[48];
  std::snprintf(label, sizeof label, "CID_CHR_STAND_%s", chr_code_of(c));
  chrsel_stand(0, label, 2);
  tex_rec* t = x.stand_tex[0];
  // The texture of the stand picture above, repeated in black 20 pixels to the left and one
  // priority lower.
  spr_show(x.stand_spr[1], t, -20, 0, 0, 0, t ? t->width : 0, t ? t->height : 0, 1);
  if (x.stand_spr[1]) {
    x.stand_spr[1]->color[0] = x.stand_spr[1]->color[1] = x.stand_spr[1]->color[2] = 0;
    x.stand_spr[1]->color[3] = 0xC0;
  }
}

void p4sel_init() {
  if (p4sel_work) return;
  chrsel_p4_back = 0;
  p4sel_work = &g_rec;
  p4sel_rec& w = g_rec;
  std::memset(&w, 0, sizeof w);
  chrsel_work& x = chrsel_ctx;
  tex_drop(&x.bg_tex);
  tex_drop(&x.win_tex);
  x.bg_tex = tex_load("CID_CHRSEL_BG_P4");
  x.win_tex = tex_load("CID_CHRSEL_WIN_P4");
  spr_show(x.win_spr, x.win_tex, 0, 0, 0, 0, 1280, 720, 5);
  spr_show(x.bg_spr, x.bg_tex, 0, 0, 0, 0, x.bg_tex ? x.bg_tex->width : 0, x.bg_tex ? x.bg_tex->height : 0, 0);
  w.pick_count = 0;
  for (int k = 0; k < 4; ++k) w.picks[k] = k + 1;
  for (sprite_rec** p : work_sprites(w)) spr_take(p);
  for (int k = 0; k < 4; ++k) {
    char label[32];
    std::snprintf(label, sizeof label, "CID_MA_V4_BG_P%d", k + 1);
    w.bg_tex[k] = tex_load(label);
  }
  w.frame_tex = tex_load("CID_MA_V4_BG_UE");
  w.name_tex = tex_load("CID_CHRSEL_V4_NAME");
  w.entry_tex = tex_load("CID_CHRSEL_V4_ENTRY");
  int32_t ids[CHR_LIST_MAX + 1];
  const int n = hero_list_story(ids);
  w.count = 0;
  // Stopping at 127 leaves index 127 for the 0 that closes the list.
  for (int i = 0; i < n && w.count < 127; ++i) w.list[w.count++] = ids[i];
  w.list[w.count] = 0;
  hide_faces();
  if (w.grid) hit_free(w.grid);
  w.grid = hit_entry(w.count > 0 ? w.count : 1, nullptr);
  // More than 20 characters need two rows, so the block starts higher: entry 23 lands at x 63 + 48
  // * 3 = 207, y 592 + 48 = 640. Up to 20 fit in one row at 616.
  const int32_t y0 = w.count > 20 ? 592 : 616;
  if (w.grid) {
    if (w.count > 20) hit_grid_set(w.grid, 0, 20, 2, 0, 0, "P4C");
    else hit_grid_set(w.grid, 0, w.count, 1, 0, 0, "P4C");
    for (int i = 0; i < w.count; ++i) {
      const int32_t c = w.list[i], fx = kFaceX + kFaceW * (i % 20), fy = y0 + kFaceW * (i / 20);
      hit_add_item(w.grid, "P4C", c, fx, fy, kFaceW, kFaceW);
      chrsel_face_set(x.face_spr[i], c, fx, fy);
      spr_show(x.frame_spr[i], x.face_bg_tex, fx, fy, 0, 0, 48, 48, 9);
    }
    hit_menu_done(w.grid);
  }
  spr_tex_set(w.cursor, x.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.cursor);
  w.hovered = -1;
  // Last, since it tints the faces placed above and draws the prompt for the first pick.
  p4sel_refresh();
}

void p4sel_free() {
  if (!p4sel_work) return;
  p4sel_rec& w = *p4sel_work;
  if (w.grid) hit_free(w.grid);
  w.grid = nullptr;
  spr_hide(chrsel_ctx.info_bg_spr);
  spr_hide(chrsel_ctx.info_name_spr);
  for (int i = 0; i < kChrselFaces; ++i) {
    // The faces belong to chrsel_ctx and outlive this screen, so the darkening of picked ones must
    // be undone here.
    colour(chrsel_ctx.face_spr[i], 255);
    colour(chrsel_ctx.frame_spr[i], 255);
  }
  hide_faces();
  for (sprite_rec** p : work_sprites(w)) spr_drop(p);
  for (tex_rec*& t : w.bg_tex) tex_drop(&t);
  for (tex_rec*& t : w.face_tex) tex_drop(&t);
  tex_drop(&w.frame_tex);
  tex_drop(&w.name_tex);
  tex_drop(&w.entry_tex);
  p4sel_work = nullptr;
}

void p4sel_main() {
  if (!p4sel_work) return;
  p4sel_rec& w = *p4sel_work;
  if (w.pick_count >= 4) return;  // handing over to the match
  // Takes back the latest pick. With none made, cancel is not handled in this function.
  if ((input_trg & INPUT_CANCEL) && w.pick_count > 0) {
    sys_se_play(3);
    // The number stays in picks but falls outside the count, and the next pick writes over it.
    --w.pick_count;
    p4sel_refresh();
    return;
  }
  // Uses the hover stored by an earlier call; -1 makes decide do nothing.
  if ((input_trg & INPUT_DECIDE) && w.hovered >= 0) {
    const int32_t c = w.hovered;
    if (p4_picked(c)) {
      sys_se_play(2);
      return;
    }
    w.picks[w.pick_count++] = c;
    p4sel_refresh();
    sys_se_play(0);
    // The count stays at 4, so the test at the top ends later calls early and the match is set up
    // just once.
    if (w.pick_count >= 4) {
      scene_fade_to(SCENE_MATCH_ENTER, false);
      chrsel_ret = 4;
      match_set_vs4(w.picks[0], w.picks[1], w.picks[2], w.picks[3]);
      return;
    }
  }
  const int32_t c = face_grid_hover(w.grid, w.cursor, w.hovered);
  if (c != w.hovered) {
    w.hovered = c;
    p4sel_view();
  }
}
