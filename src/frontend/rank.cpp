// The difficulty select: one full-width row per opened level with the faces
// of the opponents, each marked once some hero has beaten it at that level
// and a stamp when all are; deciding a row makes it the game's difficulty.
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/sound.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "techniques/chr_list.h"

namespace {

// kPlaceholder is the face number for an opponent whose state flag is still 0. It lies above the
// characters rank_faces loads, which stop below 40, and inside kIds, so it can index face_tex.
constexpr int kRows = 4, kIds = 128, kPlaceholder = 63;

struct rank_rec {
  // Copied from rank_stage when the screen opens; it decides the row count, the faces listed and
  // the layout.
  int32_t stage;
  int32_t hovered;
  hit_mas* grid;
  sprite_rec* highlight;
  sprite_rec* label[kRows];
  sprite_rec* mode[kRows];
  tex_rec* mode_tex;
  tex_rec* sel_tex;
  tex_rec* chr_tex;
  tex_rec* mode_bg_tex;
  int32_t count;
  int32_t levels[kRows];
  tex_rec* face_tex[kIds];
  // The second index is the place in the list from rank_chr_list, unlike face_tex, which goes by
  // character number.
  sprite_rec* face[kRows][kIds];
  sprite_rec* mark[kRows][kIds];
  sprite_rec* band[kRows];
  sprite_rec* stamp[kRows];
  sprite_rec* side[kRows];
};

rank_rec g_rec;
rank_rec* g_work = nullptr;

// Three rows of 220 and four of 165 both fill 660 pixels.
int32_t row_h(const rank_rec& w) { return w.count == 3 ? 220 : 165; }
int32_t row_y(const rank_rec& w, int i) { return 20 + row_h(w) * i; }

std::vector<sprite_rec**> work_sprites(rank_rec& w) {
  std::vector<sprite_rec**> v = {&w.highlight};
  for (int i = 0; i < kRows; ++i) {
    for (sprite_rec** s : {&w.label[i], &w.mode[i], &w.band[i], &w.stamp[i], &w.side[i]}) v.push_back(s);
    for (int c = 0; c < kIds; ++c) {
      v.push_back(&w.face[i][c]);
      v.push_back(&w.mark[i][c]);
    }
  }
  return v;
}

void hide_shared() {
  chrsel_work& x = chrsel_ctx;
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_hide(x.face_spr[i]);
    spr_hide(x.frame_spr[i]);
    spr_hide(x.mark_spr[i]);
  }
}

}  // namespace

// Writes the opponents in list order and returns how many: entries of 0 are skipped and a negative
// one ends a list. Stage 2 and up add sp_list after vs_list. It works with the screen closed too,
// going by rank_stage then. out needs room for both lists.
int32_t rank_chr_list(int32_t* out) {
  int n = 0;
  const int32_t stage = g_work ? g_work->stage : rank_stage;
  for (int k = 0; vs_list[k] >= 0; ++k) {
    const int32_t c = vs_list[k];
    if (c <= 0) continue;
    // Flags are four bytes apart, so character 7 is read at GF_TEKI_STATE + 28. At stage 1 a flag
    // of 0 puts the placeholder in the character's place; other stages list the character itself.
    out[n++] = stage == 1 && gameflag_i32(GF_TEKI_STATE + 4 * c) == 0 ? kPlaceholder : c;
  }
  if (stage >= 2)
    for (int k = 0; sp_list[k] >= 0; ++k)
      if (sp_list[k] > 0) out[n++] = sp_list[k];
  return n;
}

void rank_rows() {
  if (!g_work) return;
  rank_rec& w = *g_work;
  for (int i = 0; i < kRows; ++i) {
    spr_hide(w.label[i]);
    spr_hide(w.mode[i]);
  }
  const int32_t cur_level = gameflag_difficulty();
  const int32_t h = row_h(w);
  for (int i = 0; i < w.count; ++i) {
    const int32_t v = w.levels[i], y = row_y(w, i), cur = v == cur_level ? 1 : 0;
    // The current level's label is cut 192 further right in the picture, at 1508 instead of 1316.
    spr_show(w.label[i], w.mode_bg_tex, 80, y + 12, 1316 + 192 * cur, 420 + 24 * v, 128, 22, 10);
    spr_show(w.mode[i], w.mode_tex, 144, w.count == 3 ? y + 28 : y + 4, 680, 128 * v, 330, 128, 10);
    // Source y is 0 for the current level and 220 for the others with four rows, 440 and 660 with
    // three.
    spr_show(w.band[i], w.mode_bg_tex, 0, y, 0, w.count == 4 ? 220 * (1 - cur) : 220 * (3 - cur), 1280, h, 7);
    spr_show(w.side[i], w.mode_bg_tex, 479, w.stage == 3 ? y : y + 26, 1280, w.stage == 1 ? 0 : 220, 720, 180, 8);
  }
}

void rank_faces() {
  if (!g_work) return;
  rank_rec& w = *g_work;
  for (const int32_t* list : {vs_list, sp_list})
    for (int k = 0; list[k] >= 0; ++k) {
      const int32_t c = list[k];
      if (c <= 0 || c >= 40 || w.face_tex[c]) continue;
      char label[48];
      std::snprintf(label, sizeof label, "CID_CHR_FACE32_%s", chr_code_of(c));
      w.face_tex[c] = tex_load(label);
    }
  if (!w.face_tex[kPlaceholder]) w.face_tex[kPlaceholder] = tex_load("CID_CHR_FACE48_MAX");
  const int32_t offset = w.stage == 1 ? 60 : w.stage == 2 ? 36 : 10;
  int32_t list[CHR_LIST_MAX * 2];
  const int n = rank_chr_list(list);
  for (int d = 0; d < w.count; ++d) {
    const int32_t yd = row_y(w, d);
    // An empty list earns no stamp, and one opponent without a win withholds it. d is used as the
    // level here, which holds because rank_init sets levels[i] to i.
    bool all = n > 0;
    for (int i = 0; i < n; ++i)
      if (win_count(-1, list[i], d) <= 0) all = false;
    if (all) spr_show(w.stamp[d], w.chr_tex, 294, yd + 4, 0, 416, 186, 32, 18);
    for (int i = 0; i < n && i < kIds; ++i) {
      const int32_t c = list[i];
      const int32_t col = i < 19 ? i % 14 : i - 19, line = i < 19 ? i / 14 : 2;
      const int32_t x = 518 + 48 * col, y = yd + offset + 48 * line;
      if (c == kPlaceholder) {
        spr_show(w.face[d][i], w.face_tex[kPlaceholder], x, y, 0, 0, 48, 48, 16);
      } else {
        chrsel_face_set(w.face[d][i], c, x, y);
        // Puts the face level with the placeholder and just under the mark at 17.
        if (w.face[d][i]) w.face[d][i]->priority = 16;
      }
      if (win_count(-1, c, d) > 0) spr_show(w.mark[d][i], chrsel_ctx.mark_tex, x, y, 96, 0, 48, 48, 17);
    }
  }
}

int32_t rank_hovered() { return g_work ? g_work->hovered : -1; }
int32_t rank_rows_count() { return g_work ? g_work->count : 0; }

void rank_init() {
  if (g_work) return;
  g_work = &g_rec;
  rank_rec& w = g_rec;
  std::memset(&w, 0, sizeof w);
  w.stage = rank_stage;
  chrsel_work& x = chrsel_ctx;
  tex_drop(&x.bg_tex);
  tex_drop(&x.win_tex);
  x.win_tex = tex_load("CID_CHRSEL_WIN_RANK_X");
  x.bg_tex = tex_load("CID_CHRSEL_BG_RANK");
  w.mode_tex = tex_load("CID_CHRSEL_RANK_MODE");
  w.chr_tex = tex_load("CID_CHRSEL_RANK_CHR");
  w.sel_tex = tex_load("CID_CHRSEL_RANK_SEL");
  w.mode_bg_tex = tex_load("CID_CHRSEL_RANK_MODE_BG");
  spr_show(x.win_spr, x.win_tex, 0, 0, 0, 0, 1280, 720, 5);
  spr_show(x.bg_spr, x.bg_tex, 0, 0, 0, 0, x.bg_tex ? x.bg_tex->width : 0, x.bg_tex ? x.bg_tex->height : 0, 0);
  w.count = w.stage == 3 ? 4 : 3;
  for (int i = 0; i < kRows; ++i) w.levels[i] = i;
  for (sprite_rec** s : work_sprites(w)) spr_take(s);
  hide_shared();
  w.grid = hit_entry(w.count, nullptr);
  if (w.grid) {
    hit_grid_set(w.grid, 0, 1, w.count, 0, 0, "RANKC");  // one column down the rows
    for (int i = 0; i < w.count; ++i) hit_add_item(w.grid, "RANKC", w.levels[i], 0, row_y(w, i), 1280, row_h(w));
    hit_menu_done(w.grid);
  }
  spr_tex_set(w.highlight, x.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.highlight);
  w.hovered = -1;
  // Both draw from count, levels and the taken sprites, so they come last.
  rank_rows();
  rank_faces();
}

void rank_free() {
  if (!g_work) return;
  rank_rec& w = *g_work;
  if (w.grid) hit_free(w.grid);
  w.grid = nullptr;
  spr_hide(chrsel_ctx.info_bg_spr);
  spr_hide(chrsel_ctx.info_name_spr);
  hide_shared();
  for (sprite_rec** s : work_sprites(w)) spr_drop(s);
  for (tex_rec*& t : w.face_tex) tex_drop(&t);
  for (tex_rec** t : {&w.mode_tex, &w.sel_tex, &w.chr_tex, &w.mode_bg_tex}) tex_drop(t);
  chrsel_para_hide();
  chrsel_party_hide();
  g_work = nullptr;
}

void rank_main() {
  if (!g_work) return;
  rank_rec& w = *g_work;
  if ((input_trg & INPUT_DECIDE) && w.hovered >= 0) {
    gameflag_set_i32(GF_DIFFICULTY, w.hovered);
    // Redrawn to move the current-level look to the chosen row; the screen stays open.
    rank_rows();
    sys_se_play(0);
  }
  int32_t v = -1;
  const hit_data* b = w.grid && w.grid->selected >= 0 ? &w.grid->buttons[w.grid->selected] : nullptr;
  if (b && b->user1 >= 0) {
    v = b->user1;
    // Compared with the last call's row so the bar and sound change just once per move.
    if (v != w.hovered) {
      spr_hide(w.highlight);
      sys_se_play(1);
      spr_show(w.highlight, w.sel_tex, b->x, b->y, 0, w.count == 4 ? 0 : 220, 1280, b->height, 14);
    }
  } else {
    spr_hide(w.highlight);
  }
  // Off the rows this is -1, and decide in the next call is then ignored.
  w.hovered = v;
}
