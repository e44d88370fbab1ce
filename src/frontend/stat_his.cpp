// The history tab of the status screen: for each opened difficulty one row
// of every opponent as a small face, grey when it is the same person, marked
// when beaten there, and a stamp on a row where every faceable one is beaten.
#include <cstdio>
#include <cstring>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/save.h"
#include "base/sound.h"
#include "chr_tbl.h"
#include "framework/CTexture.h"
#include "frontend/chrsel.h"
#include "frontend/screen_parts.h"
#include "frontend/stat.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

namespace {

// Keeps one drawing layer per difficulty and fills it on request: stat_his_rows places the
// background, name and layer sprites and flags the layers, and his_draw then paints the opponents
// for its own difficulty. The character whose record appears comes from shown(), so a change of
// hover needs only stat_his_rows, while a decision goes through stat_his_show, which also stores
// chr_now. stat_his_init needs stat_ptr set and must run before stat_his_main; stat_his_free gives
// back what it took.
constexpr int kFaces = 128;

// The index of layer and of row_spr is the difficulty. face_tex is indexed by character number and
// stays null where no face was loaded.
struct his_rec {
  layer_rec* layer[4];
  tex_rec* bg_tex;
  tex_rec* rank_para_tex;
  tex_rec* name_tex;
  tex_rec* stamp_tex;
  tex_rec* face_tex[kFaces];
  sprite_rec* row_spr[4][3];
  bool open;
};
his_rec g_his;

int32_t hero_now() { return gameflag_i32(GF_HERO_CUR); }
int32_t rows() { return cur_game && cur_game[GF_EXPERT_OPEN] ? 4 : 3; }
int32_t shown() { return stat_ptr->hov_chr >= 1 ? stat_ptr->hov_chr : stat_ptr->chr_now; }

// The opponents a row lists: the versus list with a placeholder for each one
// not met yet at the first stage, later the special matches after it.
int opponents(int32_t* out) {
  // At the first stage an unmet opponent becomes 63 and so keeps its place in the row, and the
  // special list is left out. Without a current game this is false and both lists are used whole.
  // The callers pass room for 64 entries, which the result must not exceed.
  const bool first = cur_game && !cur_game[GF_STORY_STAGE] && !cur_game[GF_SP_OPEN] && !cur_game[GF_EXPERT_OPEN];
  int n = 0;
  for (int k = 0; vs_list[k] >= 0; ++k)
    out[n++] = first && gameflag_i32(GF_TEKI_STATE + 4 * vs_list[k]) == 0 ? 63 : vs_list[k];
  if (!first)
    for (int k = 0; sp_list[k] >= 0; ++k) out[n++] = sp_list[k];
  return n;
}

void cell(tex_rec* t, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h, uint8_t shade) {
  spr_draw_cell(t, x, y, sx, sy, w, h, 0, shade);
}

void his_draw(layer_rec* l) {
  if (!l || !stat_ptr) return;
  // Without this clearing, faces, marks and a stamp from the previous character would stay in the
  // target.
  if (!direct_draw_on() && l->target && l->target->texture) l->target->texture->Fill(0);
  const int32_t d = l->owner_words[0], c = shown();
  if (d >= rows()) return;
  int32_t list[64];
  const int n = opponents(list);
  // Nineteen faces of 32 fill the 608 width that stat_his_rows shows. With 25 opponents v is 27,
  // so entry 20 goes to x 32, y 59.
  const int32_t v = n < 22 ? 41 : 27;
  for (int i = 0; i < n; ++i) {
    const int32_t o = list[i], x = 32 * (i % 19), y = v + 32 * (i / 19);
    // The same test decides in stat_his_count, so the dim faces are exactly the ones left out of
    // its count.
    const uint8_t shade = same_chr_chk(c, o) == 1 ? 255 : 64;
    cell(chrsel_ctx.face_bg_tex, x, y, 56, 0, 32, 32, shade);
    // Numbers 40 to 62 come from the icon sheet, ten to a line starting at y 112: 53 reads from x
    // 96, y 144. The placeholder 63 goes on to the face textures.
    if (o >= 40 && o < 63) cell(chrsel_ctx.sp_icon_tex, x, y, 32 * ((o - 40) % 10), 32 * ((o - 40) / 10) + 112, 32, 32, shade);
    else if (o < kFaces) cell(g_his.face_tex[o], x, y, 0, 0, 32, 32, shade);
    if (win_count(c, o, d) > 0) cell(chrsel_ctx.mark_tex, x, y, 96, 64, 32, 32, 255);
  }
  int32_t faceable = 0;
  if (stat_his_count(d, &faceable) == faceable) cell(g_his.stamp_tex, 400, 2, 0, 448, 186, 32, 255);
}

void redraw() {
  for (layer_rec* l : g_his.layer)
    if (l) l->redraw = 1;
}

}  // namespace

int32_t stat_his_count(int32_t d, int32_t* faceable) {
  int32_t list[64];
  const int n = opponents(list);
  const int32_t c = shown();
  int32_t beaten = 0, can = 0;
  for (int i = 0; i < n; ++i) {
    if (same_chr_chk(c, list[i]) != 1) continue;
    ++can;
    if (win_count(c, list[i], d) > 0) ++beaten;
  }
  if (faceable) *faceable = can;
  return beaten;
}

void stat_his_init() {
  stat_work& w = *stat_ptr;
  his_rec& h = g_his;
  // This forgets old pointers without releasing them, so an earlier opening must have ended with
  // stat_his_free.
  std::memset(&h, 0, sizeof h);
  h.open = true;
  if (w.chr_now < 1) w.chr_now = hero_now();
  for (sprite_rec* s : w.pato_mark) spr_hide(s);
  for (int k = 0; k < 4; ++k) {
    h.layer[k] = layer_entry(1024, 128, "w_his");
    if (!h.layer[k]) continue;
    h.layer[k]->draw = his_draw;
    h.layer[k]->owner_words[0] = k;
    h.layer[k]->redraw = 1;
  }
  tex_reload(&chrsel_ctx.win_tex, "CID_CHRSEL_WIN_STAT_HIS");
  spr_show(chrsel_ctx.win_spr, chrsel_ctx.win_tex, 0, 0, 0, 0, 1280, 720, 5);
  h.bg_tex = tex_load("CID_CHRSEL_STAT_HIS_BG");
  tex_reload(&w.com_tex, "CID_CHRSEL_STAT_COM");
  h.name_tex = tex_load("CID_CHRSEL_STAT_HIS_NAME");
  h.rank_para_tex = tex_load("CID_CHRSEL_RANK_PARA");
  h.stamp_tex = tex_load("CID_CHRSEL_RANK_CHR");
  for (auto& r : h.row_spr)
    for (sprite_rec*& s : r) spr_take(&s);
  w.chr_count = hero_list_get(w.chr);
  bool in = false;
  // A hovered face in the list is enough to keep chr_now; only when neither is listed does the
  // hero take over.
  for (int i = 0; i < w.chr_count; ++i) in |= w.chr[i] == w.chr_now || w.chr[i] == w.hov_chr;
  if (!in) w.chr_now = hero_now();
  spr_hide(w.panel);
  spr_tex_set(w.ent_cur, w.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.ent_cur);
  for (int c = 1; c <= 64 && c < CHR_CODE_NUM; ++c) {
    char label[48];
    std::snprintf(label, sizeof label, "CID_CHR_FACE32_%s", chr_code_tbl[c]);
    h.face_tex[c] = tex_load(label);
  }
  stat_face_list();
  stat_his_show(w.chr_now);
  redraw();
}

void stat_his_free() {
  his_rec& h = g_his;
  // Makes a call without a preceding init, or a second call, do nothing.
  if (!h.open) return;
  for (layer_rec*& l : h.layer) {
    if (l) layer_free(l);
    l = nullptr;
  }
  for (tex_rec** t : {&h.bg_tex, &h.rank_para_tex, &h.name_tex, &h.stamp_tex}) tex_drop(t);
  for (tex_rec*& t : h.face_tex) tex_drop(&t);
  for (auto& r : h.row_spr)
    for (sprite_rec*& s : r) spr_drop(&s);
  if (stat_ptr)
    for (sprite_rec* s : stat_ptr->pato_mark) spr_hide(s);
  h.open = false;
}

void stat_his_show(int32_t c) {
  // A decided face becomes the one the records fall back to.
  stat_ptr->chr_now = c;
  stat_face_marks();
  stat_his_rows();
}

void stat_his_rows() {
  his_rec& h = g_his;
  for (auto& r : h.row_spr)
    for (sprite_rec* s : r) spr_hide(s);
  const int32_t n = rows();
  for (int d = 0; d < n; ++d) {
    // Three rows start at 145, 271 and 397; four are packed closer, at 134, 237, 340 and 443.
    const int32_t y = n == 3 ? 145 + 126 * d : 134 + 103 * d;
    spr_show(h.row_spr[d][0], h.bg_tex, 190, y, 0, 0, 676, 100, 8);
    spr_show(h.row_spr[d][1], h.name_tex, 194, y + 2, 0, 66 * d, 100, 32, 9);
    if (h.layer[d]) spr_show(h.row_spr[d][2], h.layer[d]->target, 224, y, 0, 0, 608, 128, 11);
  }
  stat_chr_info();
  redraw();
}

void stat_his_main() {
  stat_work& w = *stat_ptr;
  if (stat_cancel()) return;
  // Tested before stat_track, so the decision applies to the face hovered in the previous pass.
  if (w.hov_chr >= 0 && (input_trg & INPUT_DECIDE)) {
    sys_se_play(0);
    stat_his_show(w.hov_chr);
    redraw();
    return;
  }
  if (stat_track(w.list_menu, w.list_cur, chrsel_ctx.sel_tex, w.hov_chr, 0, 32, 0, 0)) stat_his_rows();
}
