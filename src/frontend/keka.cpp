// The results of a four-player free match: the seats from first place to
// last, one after the other, each with its rank plate, face and a balloon
// with the character's result line and voice; decide re-enters the select
// mode.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/act_mes.h"
#include "base/fade.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/mes_dat.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/vg_font.h"
#include "frontend/chr_code.h"
#include "frontend/chrsel.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"

// 10 shows the next seat, 12 waits for its voice, 20 waits for decide, 1000 and 1001 leave, and
// 1002 is the finished state in which keka_main does nothing.
int32_t keka_step = 0;

namespace {

struct keka_entry {
  tex_rec* face_tex;
  tex_rec* balloon_tex;
  layer_rec* layer;
  sprite_rec* face;
  sprite_rec* balloon;
  sprite_rec* text;
  sprite_rec* rank;
  // Filled by keka_init for all seats found, while the handles above stay null until keka_seat_set
  // shows the entry.
  int32_t x, y, place, chr, seat;
};

struct keka_rec {
  tex_rec* rank_tex;
  int32_t shown;   // the next entry to show
  int32_t filled;  // entries that hold a seat
  // Result of voice_play, or 0 when the line names no voice; 0 lets step 12 go on at once.
  int32_t voice_on;
  keka_entry entry[4];
};

keka_rec g_rec;
keka_rec* g_work = nullptr;

// Second and third place share a kind of line; first and last have their own.
int32_t line_kind(int32_t place) { return place == 0 ? 30 : place == 3 ? 33 : 31; }

}  // namespace

int32_t keka_shown() { return g_work ? g_work->shown : -1; }
// Gives -1 for an entry that holds no seat and while the screen is closed.
int32_t keka_entry_seat(int32_t e) {
  return g_work && e >= 0 && e < g_work->filled ? g_work->entry[e].seat : -1;
}

void keka_init() {
  if (g_work) return;
  g_work = &g_rec;
  keka_rec& w = g_rec;
  std::memset(&w, 0, sizeof w);
  keka_step = 10;
  spr_hide(chrsel_ctx.win_spr);
  w.rank_tex = tex_load("CID_MA_P4_RANK");
  for (int32_t p = 0; p < 4; ++p)
    for (int32_t s = 0; s < 4; ++s) {
      // Going through the places outside and the seats inside sorts by place and keeps tied seats
      // in seat order: ranks 1, 0, 1, 3 give seats 1, 0, 2, 3. A rank outside 0..3 is never
      // matched, so fewer than four entries may be filled.
      if (gameflag_i32(GF_VS4_RANK + 4 * s) != p || w.filled >= 4) continue;
      keka_entry& e = w.entry[w.filled];
      e.place = p;
      e.chr = gameflag_i32(GF_VS4_CHR + 4 * s);
      e.seat = s;
      // The column follows the place and the row follows the order, so tied seats line up without
      // overlapping: in that example seats 0 and 2 both have x 276, with y 220 and 392.
      e.x = 116 + 160 * p;
      e.y = 48 + 172 * w.filled;
      ++w.filled;
    }
  chrsel_p4_back = 0;
}

void keka_free() {
  if (!g_work) return;
  keka_rec& w = *g_work;
  tex_drop(&w.rank_tex);
  for (keka_entry& e : w.entry) {
    tex_drop(&e.face_tex);
    tex_drop(&e.balloon_tex);
    layer_free(e.layer);
    e.layer = nullptr;
    for (sprite_rec** s : {&e.face, &e.balloon, &e.text, &e.rank}) spr_drop(s);
  }
  g_work = nullptr;
  keka_step = 0;
  mes_page_clear();
  mes_win_off();
  evt_stop();
  se_free(se_one);
}

void keka_seat_set(int32_t n) {
  if (!g_work || n < 0 || n >= g_work->filled) return;
  keka_entry& e = g_work->entry[n];
  // The line is parsed with the text mode and columns of mes_game if there is one, else of
  // mes_cur, else with zeros.
  const act_mes* m = mes_game ? mes_game : mes_cur;
  uint16_t cells[kMesParseMax + 1];
  char voice[kMesLabelMax + 1], name[kMesNameMax + 1];
  const int32_t count = mes_parse(serifu_line_get(-1, e.chr, line_kind(e.place)), cells, voice, name,
                                  m ? m->text_mode : 0, m ? m->columns : 0);
  char text[kLayerTextMax];
  // Each parsed cell is two bytes. The limit leaves room for the two zero bytes that end the text.
  const size_t bytes = std::min(size_t(count) * 2, sizeof text - 2);
  std::memcpy(text, cells, bytes);
  text[bytes] = text[bytes + 1] = 0;
  char label[48];
  // The balloon belongs to the seat, not the place: seat 2 uses the one ending in P3.
  std::snprintf(label, sizeof label, "CID_MA_SERIFU_BG_P%d", e.seat + 1);
  e.balloon_tex = tex_load(label);
  std::snprintf(label, sizeof label, "CID_BTL_FACE_%s_A", chr_code_of(e.chr));
  e.face_tex = tex_load(label);
  e.layer = layer_entry(1024, 256, "r_keka");
  for (sprite_rec** s : {&e.face, &e.balloon, &e.text, &e.rank}) spr_take(s);
  // The plates lie 72 pixels apart in one texture, so place 2 is cut from y 144.
  spr_show(e.rank, g_work->rank_tex, e.x, e.y + 25, 0, 72 * e.place, 128, 70, 20);
  spr_show(e.balloon, e.balloon_tex, e.x + 144, e.y, 0, 0, 388, 128, 20);
  spr_show(e.face, e.face_tex, e.x + 150, e.y + 8, 0, 0, 112, 112, 21);
  if (e.layer) {
    layer_text_set(e.layer, vg_font20k, 0, 0, 20, 20, 13, text);
    e.layer->redraw = 1;
    spr_show(e.text, e.layer->target, e.x + 262, e.y + 10, 0, 0, 512, 128, 23);
  }
  voice_stop();
  g_work->voice_on = voice[0] ? voice_play(voice) : 0;
}

void keka_main() {
  if (keka_step == 1002 || !g_work) return;
  keka_rec& w = *g_work;
  switch (keka_step) {
    case 10:
      fade_end();
      voice_stop();
      if (w.shown < w.filled) {
        // The count goes up as the entry is passed on, so each seat is shown once.
        keka_seat_set(w.shown++);
        keka_step = 12;
      } else {
        keka_step = 20;
      }
      break;
    case 12:
      // Decide cuts the voice short and brings on the next seat; the last seat is followed by step
      // 20, which needs a decide of its own.
      if (!w.voice_on || voice_end_chk() || (input_trg & INPUT_DECIDE)) keka_step = 10;
      break;
    case 20:
      if (input_trg & INPUT_DECIDE) keka_step = 1000;
      break;
    case 1000:
      keka_step = 1001;
      scene_fade_to(SCENE_CHRSEL, false);
      break;
    case 1001:
      chrsel_p4_back = 0;
      keka_free();
      bgm_stop();
      voice_stop();
      // Set after keka_free, which resets the step to 0.
      keka_step = 1002;
      chrsel_step = 0;
      chrsel_menu_lit(10);
      save_write();
      chrsel_no = 10;
      break;
    default: break;
  }
}
