// Speech balloons and cut-ins. A request fills the speaker's slot and makes
// it current; serifu_ctrl then picks the speaking member, starts the cut-in,
// builds the balloon and holds it for its time, its voice or a decide.
// During a match balloons stay up until the scene frees the speech (the keep
// flag), so a finished line is still shown while the next one waits.
#include "presentation/ma_serifu.h"

#include <cstdio>
#include <cstring>

#include "base/act_mes.h"
#include "base/filectrl.h"
#include "base/frame_step.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/mes_dat.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "base/vg_font.h"
#include "chr_tbl.h"
#include "match/match_drv.h"
#include "match/seat_lookup.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_scene.h"
#include "presentation/ma_seat.h"
#include "presentation/ma_spr.h"
#include "rules/game_rand.h"
#include "rules/rk3_sys.h"
#include "techniques/para_dat.h"

// Carries a speech request through to its voice, balloon and cut-in. The set calls fill a slot and
// point serifu_cur at it; the scene then calls serifu_ctrl, with first set on the opening call,
// until it returns 1. Slots own their balloon's sprites, pictures and text layer, while cut-ins
// live in a table of their own and keep their entries until serifu_free_all. serifu_init has to
// run before the first request, as it empties both tables and switches the keep flag on.
serifu_rec serifu_slot[SERIFU_SLOTS];
serifu_rec* serifu_cur;
serifu_cutin_rec serifu_cutin_tbl[SERIFU_SLOTS];
serifu_cutin_rec* serifu_cutin_cur;
// While this is non-zero, make_current and serifu_draw_off leave the balloons up.
// serifu_draw_ex_off and serifu_free_all ignore it.
int32_t serifu_keep;

const int8_t serifu_line_class[SERIFU_LINES] = {
    1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0};
enum { FACE_A, FACE_B, FACE_C, FACE_D };
const int8_t serifu_line_face[SERIFU_LINES] = {
    FACE_D, FACE_D, FACE_D, FACE_A, FACE_A, FACE_A, FACE_D, FACE_D, FACE_D, FACE_B,
    FACE_D, FACE_B, FACE_C, FACE_D, FACE_C, FACE_B, FACE_A, FACE_C, FACE_A, FACE_A,
    FACE_A, FACE_A, FACE_C, FACE_A, FACE_D, FACE_C, FACE_A, FACE_D, FACE_A, FACE_A,
    FACE_A, FACE_A, FACE_A, FACE_A, FACE_A, FACE_A, FACE_A, FACE_A, FACE_A, FACE_A};
// The word becomes part of the picture label. For the technique lines it just has to be non-null,
// since their picture comes from waza_pic_name.
const char* const serifu_line_cutin[SERIFU_LINES] = {
    "RITI",  "TUMO",  "RON",     nullptr, nullptr, nullptr, "TUMO",  "RON",   nullptr, "LOSE",
    nullptr, "LOSE",  nullptr,   nullptr, "RGUHO", "RGUHO", nullptr, "GUHO",  nullptr, nullptr,
    nullptr, nullptr, nullptr,   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "GUHO",
    nullptr, nullptr, nullptr,   nullptr, "WAZA",  "WAZA",  "WAZA",  "WAZA",  "WAZA",  "WAZA"};

// Chosen for this table: a few great awakenings rise in (4), some techniques
// drop in (3) or shrink onto the screen (1), most grow in (2).
const int8_t waza_cutin_motion[WAZA_CUTIN_NUM] = {
    2, 3, 3, 3, 1, 2, 2, 1, 2, 2, 2, 2, 3, 1, 2, 2, 2, 2, 1, 2,
    2, 2, 2, 1, 2, 2, 2, 3, 4, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2,
    1, 2, 2, 3, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 3,
    2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 3, 2, 2, 2, 1, 2,
    2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 3, 2, 2, 2, 1, 2, 2, 2, 2, 1,
    2, 2, 2, 2, 1, 3, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2,
    1, 3, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 3, 1, 2, 2,
    2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 3, 1, 2, 2, 2, 2, 1, 2,
    2, 2, 2, 1, 2, 2, 2, 3, 2, 1, 2, 2, 2, 2, 1, 4, 2, 2, 2, 2,
    1, 2, 2, 3, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 3,
    2, 2, 4, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 3, 2, 2, 2, 1,
    2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 3, 2, 2, 2, 1, 2, 2, 2, 2,
    1, 2, 2, 2, 2, 1, 3, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2,
    2, 1, 3, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 2, 2, 3, 1, 2,
    2, 2, 2, 1, 2, 2};

namespace {

int32_t serifu_cnt[CHR_MAX];  // each seat's speech counter

bool four() { return rk3() && rk3()->mode == 2; }
// serifu_set_waza adds 33 to the technique's serifu value, so values 1 to 6 land here.
bool waza_line(int line) { return line >= 34 && line <= 39; }
bool line_ok(int line) { return line >= 0 && line < SERIFU_LINES; }

// Searches by the seat field, not by the place in the list. Null for an unknown seat, which makes
// request do nothing.
mjgamechr* seat_chr(int seat) {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->seat == seat) return mj_client.chr[i];
  return nullptr;
}

const char* chr_code(int32_t id) { return id >= 0 && id < CHR_CODE_NUM ? chr_code_tbl[id] : nullptr; }

// The slot a seat speaks in: its slot in use, else a free one.
serifu_rec* slot_of(const mjgamechr* c) {
  if (!c) return nullptr;
  // Reusing the seat's slot keeps it to one balloon: serifu_draw_on replaces the old one. With six
  // slots taken by others the result is null and the request is dropped.
  for (serifu_rec& s : serifu_slot)
    if (s.in_use && s.seat == c) return &s;
  return serifu_slot_get();
}

// A new current balloon; without the keep flag the one before goes.
void make_current(serifu_rec* s) {
  // When a seat speaks again its slot is already current and holds the new request, so freeing it
  // here would wipe that request.
  if (!serifu_keep && serifu_cur && serifu_cur != s) serifu_draw_ex_off(serifu_cur->no);
  serifu_cur = s;
}

void request(mjgamechr* c, int line, int32_t chr_id) {
  serifu_rec* s = slot_of(c);
  if (!s || !line_ok(line)) return;
  s->seat = c, s->line = line, s->chr_id = chr_id;
  // Clears what an earlier announcement left in a reused slot. The step is reset later, by
  // serifu_ctrl's first call.
  s->waza_id = -1, s->waza_se = 0, s->waza_name[0] = 0;
  make_current(s);
}

// Custom time switch and time (1/60 s) of a line's class; false for class 2.
bool own_time(int line, int32_t* t) {
  // A line out of range counts as class 2. When the switch is off, *t is left untouched.
  const int cls = line_ok(line) ? serifu_line_class[line] : 2;
  if (cls == 0 && sys_save_u8(SYS_SAVE_OWN_TIME_TALK)) return *t = sys_save_i32(SYS_SAVE_TIME_TALK), true;
  if (cls == 1 && sys_save_u8(SYS_SAVE_OWN_TIME_MJ)) return *t = sys_save_i32(SYS_SAVE_TIME_MJ), true;
  return false;
}

// Lines whose speaker is always the seat's first member.
bool first_member_line(int line) {
  return (line >= 0 && line <= 11) || line == 14 || line == 15 || line == 17 || line == 29;
}

void speaker_choose(serifu_rec* s) {
  // A character named by the request is kept, and the seat's counter does not move for it.
  if (s->chr_id != -1 || !s->seat || !s->seat->team) return;
  const mjbtlteam* t = s->seat->team;
  const int n = team_member_num(t);
  int32_t& cnt = serifu_cnt[s->seat->seat >= 0 && s->seat->seat < CHR_MAX ? s->seat->seat : 0];
  int k = 0;
  // Members take turns: in a team of three the counter gives 0, 1, 2, 0. First-member lines do not
  // advance it, so a call between two talk lines does not skip anyone.
  if (!first_member_line(s->line) && n > 1) k = cnt % n;
  if (!first_member_line(s->line)) ++cnt;
  s->chr_id = n > 0 ? int32_t(t->member[k].chr_id) : 0;
}

void cutin_free(serifu_cutin_rec& c) {
  ma_spr_drop(c.spr);
  ma_tex_drop(c.tex);
  // Also clears in_use, which makes the entry free for the next cut-in.
  c = {};
}

// A slot's balloon: its four sprites, two pictures and the text layer.
void balloon_free(serifu_rec* s) {
  // Sprites go before what they draw from: the text sprite shows the layer's target, so the layer
  // is freed last.
  for (sprite_rec*& b : s->bg) ma_spr_drop(b);
  ma_spr_drop(s->face_spr);
  ma_spr_drop(s->text_spr);
  ma_tex_drop(s->bg_tex);
  ma_tex_drop(s->face_tex);
  layer_free(s->layer);
  s->layer = nullptr;
}

// The balloon's place and width for the seat's screen position.
void balloon_place(const serifu_rec* s, int* x, int* y, int* w) {
  // With four seats the balloons stack at the left, 180 apart: position 2 is at y 401. With two,
  // the own seat's narrow and full balloons share a right edge, 1006 + 270 and 888 + 388 both
  // being 1276.
  const int line = s->line, pos = s->seat ? s->seat->pos & 3 : 0;
  const bool wide = line == 29 || waza_line(line);
  *w = wide && !four() ? 270 : 388;
  if (four()) {
    *x = 0, *y = 41 + 180 * pos;
    return;
  }
  const bool own = pos == 0;
  if (line == 3 || line == 4 || line == 5 || line == 16) *x = own ? 648 : 244, *y = 280;
  else if (line >= 18 && line <= 28) *x = 446, *y = 264;
  else if (wide) *x = own ? 1006 : 4, *y = own ? 588 : 4;
  else *x = own ? 888 : 4, *y = own ? 588 : 4;
}

// The line's text: the speaker's own lines, or for the first form of
// character 3 in its second stage the lines of that stage's form first.
const char* line_text(const serifu_rec* s) {
  const int32_t id = s->chr_id;
  // If that form has no text for the line, the speaker's own text is used.
  if (id == 3 && s->seat && s->seat->team && team_member_num(s->seat->team) > 0 &&
      s->seat->team->member[0].form_stage == 1)
    if (const char* t = serifu_line_get(22, 22, s->line)) return t;
  return serifu_line_get(id, id, s->line);
}

void text_make(serifu_rec* s) {
  // An empty text means there is nothing to say: serifu_draw_on stops on it and builds no balloon.
  s->text[0] = 0;
  if (waza_line(s->line)) {
    std::snprintf(s->text, sizeof s->text, "%sをつかう！！", s->waza_name);
    return;
  }
  if (const char* t = line_text(s)) std::snprintf(s->text, sizeof s->text, "%s", t);
}

// The parsed text in two-byte cells back as bytes for the layer.
void cells_text(const uint16_t* cells, char* out, size_t size) {
  size_t k = 0;
  // The low byte goes out first, so cell 0xA082 becomes bytes 82 A0. The size test keeps room for
  // a whole pair and the closing zero, so a character is not split.
  for (; *cells && k + 2 < size; ++cells) out[k++] = char(*cells & 0xff), out[k++] = char(*cells >> 8);
  out[k] = 0;
}

void balloon_build(serifu_rec* s, const char* shown) {
  int x, y, w;
  balloon_place(s, &x, &y, &w);
  const bool wide = s->line == 29 || waza_line(s->line);
  char label[64];
  std::snprintf(label, sizeof label, "CID_MA_SERIFU_BG_P%d", (s->seat ? s->seat->pos & 3 : 0) + 1);
  s->bg_tex = tex_load(label);
  if (const char* code = chr_code(s->chr_id)) {
    // The face number picks the letter: 3 gives D.
    std::snprintf(label, sizeof label, "CID_BTL_FACE_%s_%c", code, 'A' + serifu_line_face[s->line]);
    s->face_tex = tex_load(label);
  }
  if (wide) {
    // The narrow balloon is the 388-wide picture with its middle left out: 135 from the left end,
    // then 135 from x 253, set side by side. With four seats w is 388 and the halves meet at 194,
    // giving the whole picture.
    ma_spr_put(s->bg[0], s->bg_tex, 0, 0, w / 2, 128, x, y, 90);
    ma_spr_put(s->bg[1], s->bg_tex, 388 - w / 2, 0, w - w / 2, 128, x + w / 2, y, 90);
  } else {
    ma_spr_put(s->bg[0], s->bg_tex, 0, 0, w, 128, x, y, 90);
  }
  ma_spr_put(s->face_spr, s->face_tex, 0, 0, 112, 112, x + 8, y + 8, 91);
  s->layer = layer_entry(512, 256, "r_serifu");
  // Without a layer the balloon stays up with its face but no text.
  if (!s->layer) return;
  layer_text_set(s->layer, vg_font20k, 0, 0, 20, 20, wide && !four() ? 7 : 13, shown);
  s->layer->redraw = 1;
  // The sprite shows the upper 128 rows of the 256-high layer.
  ma_spr_put(s->text_spr, s->layer->target, 0, 0, 512, 128, x + 118, y + 10, 92);
}

// A picture label, or its two-seat opposite variant when that exists.
tex_rec* cutin_tex(const serifu_rec* s, const char* fmt, const char* a, const char* b) {
  char label[96], p2[112];
  std::snprintf(label, sizeof label, fmt, a, b);
  if (!four() && s->seat && (s->seat->pos & 3) == 1) {
    // Skips the leading CID_ so that CID_CHR_... becomes CID_P2_CHR_... . Both labels are checked
    // before loading, and null means no picture.
    std::snprintf(p2, sizeof p2, "CID_P2_%s", label + 4);
    if (cls_filectrl_label_chk(p2)) return tex_load(p2);
  }
  return cls_filectrl_label_chk(label) ? tex_load(label) : nullptr;
}

// The cut-in's end: a form-changing technique turns its member into the other form.
void form_change(serifu_cutin_rec* c) {
  // The cut-in stays at step -1 once finished and is asked again on later frames; form_done lets
  // the change happen once.
  if (c->form_done || !c->seat || !c->seat->team) return;
  c->form_done = 1;
  const int code = c->waza_id >= 0 ? para_waza_code(c->waza_id) : 0;
  if (code != '5' && code != '6') return;
  mjbtlteam* t = c->seat->team;
  for (int m = 0; m < team_member_num(t); ++m) {
    btl_member& b = t->member[m];
    // The member is found by the character that spoke, so chr_id must still be the one from before
    // the change.
    if (int32_t(b.chr_id) != c->chr_id) continue;
    const int next = chr_pic_no(&b);
    if (next == int(b.chr_id)) return;
    // Has to be set before seat_pic_load, which builds its labels from it. That call makes blank
    // sprites, so the stand pictures and the panel are drawn again after it.
    b.chr_id = uint32_t(next);
    if (next == 18 && next < CHR_NAME_NUM) std::snprintf(b.name, sizeof b.name, "%s", chr_name_tbl[next]);
    seat_pic_load(c->seat);
    stand_disp();
    panel_disp(c->seat);
    return;
  }
}

// Moves v by d toward the limit, never past it.
void approach(int32_t& v, int32_t d, int32_t limit) {
  // The sign of d says from which side v comes: 110 with d -32 and limit 100 gives 100, not 78.
  // Callers can therefore test for the limit with ==.
  v = d > 0 ? (v + d > limit ? limit : v + d) : (v + d < limit ? limit : v + d);
}

}  // namespace

serifu_rec* serifu_slot_get() {
  for (int i = 0; i < SERIFU_SLOTS; ++i) {
    serifu_rec& s = serifu_slot[i];
    if (s.in_use) continue;
    // Taken at once, so a second call gives another slot. The other fields keep old values and are
    // the caller's to fill; shown 0 says there is no balloon to free.
    s.in_use = 1, s.no = i, s.shown = 0, s.cutin = nullptr;
    return &s;
  }
  return nullptr;
}

void serifu_init() {
  // Must come before the wipe below, which would lose the pointers to sprites and pictures still
  // held.
  serifu_free_all();
  for (serifu_rec& s : serifu_slot) s = {};
  for (serifu_cutin_rec& c : serifu_cutin_tbl) c = {};
  std::memset(serifu_cnt, 0, sizeof serifu_cnt);
  serifu_keep = 1;
}

// The -1 leaves the speaker to speaker_choose, which runs when the line starts.
void serifu_set_A(int seat, int line) { request(seat_chr(seat), line, -1); }
void serifu_set_B(int seat, int chr_id) { request(seat_chr(seat), SERIFU_IDLE, chr_id); }
void serifu_set_waza_dam(int seat) { serifu_set_A(seat, SERIFU_WAZA_DAM); }

void serifu_set_B_rnd(int selector, int seat) {
  // Just the sign of selector counts: negative leaves the choice to the turn order, anything else
  // draws at random below.
  if (selector < 0) return serifu_set_B(seat, -1);
  const mjgamechr* c = seat_chr(seat);
  int32_t cand[TEAM_MEMBER_MAX], n = 0;
  if (c && c->team)
    for (int m = 0; m < team_member_num(c->team); ++m) {
      const btl_member& b = c->team->member[m];
      if (b.chr_id != 0 && b.bar[1] == 0) cand[n++] = int32_t(b.chr_id);
    }
  // A random number is drawn only if some member qualifies; otherwise the turn order decides.
  serifu_set_B(seat, n ? cand[game_rand() % uint32_t(n)] : -1);
}

void serifu_set_waza() {
  waza_rec* w = wat_work.waza_a;
  // A null at any link of technique, member and seat ends in a null slot, so w and m are known to
  // be set after the return below.
  const btl_member* m = w ? member_of_waza(w) : nullptr;
  mjgamechr* c = m ? chr_of_member(m) : nullptr;
  serifu_rec* s = slot_of(c);
  if (!s) return;
  s->seat = c;
  s->waza_id = w->waza_id, s->waza_se = int32_t(w->se);
  s->line = int32_t(w->serifu) + SERIFU_WAZA;
  if (!line_ok(s->line)) s->line = SERIFU_WAZA + 1;
  // Naming the owner here keeps speaker_choose from picking another member.
  s->chr_id = int32_t(m->chr_id);
  std::snprintf(s->waza_name, sizeof s->waza_name, "%s", w->name);
  make_current(s);
}

int serifu_ctrl(int first) {
  serifu_rec* s = serifu_cur;
  if (!s) return 1;
  if (first) s->step = 0;
  int32_t t = 0;
  switch (s->step) {
    case 0: {
      // First, because the cut-in picture, the face and the text all depend on the speaker.
      speaker_choose(s);
      // A zero custom time for the line's class shows nothing, its cut-in neither.
      const bool timed = own_time(s->line, &t);
      if (timed && t == 0) return 1;
      if (serifu_cutin_rec* c = serifu_cutin(s)) s->cutin = c, serifu_cutin_cur = c;
      if (!s->seat) return 1;
      s->time = 960;
      // Sets the time from the text's length. The custom time has to be stored after it, in 1/60 s
      // times 16: 60 becomes 960, one second.
      serifu_draw_on(s->seat, s->line);
      s->step = 1;
      if (timed) s->time = t * 16;
      // With no text the line lasts just until its cut-in is done.
      if (!s->built) s->time = 1;
      return 0;
    }
    case 1: {
      s->time -= frame_step();
      // A custom time that has run out ends the line even during its cut-in or voice.
      if (own_time(s->line, &t) && s->time < 1) {
        s->step = 10, voice_stop();
        return 0;
      }
      // Otherwise the cut-in has to finish before a decide, the time or the voice's end counts.
      // The time runs down meanwhile.
      if (!serifu_cutin_ctrl(s->cutin)) return 0;
      if (input_trg & INPUT_DECIDE) s->step = 10, voice_stop();
      else if (!s->voice && s->time < 1) s->step = 10;
      else if (s->voice && voice_end_chk()) s->step = 10, voice_stop();
      return 0;
    }
    default:
      serifu_draw_off();
      return 1;
  }
}

void serifu_draw_on(mjgamechr* seat, int line) {
  serifu_rec* s = serifu_cur;
  if (!s) return;
  s->built = 0;
  // A seat that speaks again still has its old balloon in this slot; it goes before the pointers
  // are overwritten.
  if (s->shown) balloon_free(s);
  s->shown = 1, s->in_use = 1, s->seat = seat, s->line = line;
  text_make(s);
  if (!s->text[0]) return;
  // Half the byte count is the number of two-byte characters: 20 bytes give (10 + 10) * 96 = 1920,
  // two seconds.
  s->time = (int32_t(std::strlen(s->text)) / 2 + 10) * 96;
  s->voice = 0;
  s->built = 1;
  uint16_t cells[kMesParseMax + 1];
  char voice[kMesLabelMax + 1], name[kMesNameMax + 1];
  // Splits the text into the cells to show, the voice label and the name. An empty voice label
  // leaves the line silent, timed by its length.
  mes_parse(s->text, cells, voice, name, 0, 0);
  voice_stop();
  if (voice[0]) s->voice = voice_play(voice) ? 1 : 0;
  if (waza_line(line)) return;  // an announcement shows its cut-in only
  for (sprite_rec*& b : s->bg) b = ma_spr_make();
  s->face_spr = ma_spr_make();
  s->text_spr = ma_spr_make();
  char shown[kLayerTextMax];
  cells_text(cells, shown, sizeof shown);
  balloon_build(s, shown);
}

void serifu_draw_off() {
  if (serifu_keep) return;
  if (serifu_cur) serifu_draw_ex_off(serifu_cur->no);
  serifu_cur = nullptr;
}

void serifu_draw_ex_off(int slot) {
  if (slot < 0 || slot >= SERIFU_SLOTS) return;
  serifu_rec& s = serifu_slot[slot];
  balloon_free(&s);
  // Lets go of the cut-in without freeing it: its sprite and table entry stay until
  // serifu_free_all.
  s.seat = nullptr, s.line = 0, s.chr_id = 0, s.in_use = 0, s.shown = 0, s.cutin = nullptr;
}

void serifu_free_all() {
  for (int i = 0; i < SERIFU_SLOTS; ++i)
    if (serifu_slot[i].in_use) serifu_draw_ex_off(i);
  for (serifu_cutin_rec& c : serifu_cutin_tbl) cutin_free(c);
  serifu_cur = nullptr;
  serifu_cutin_cur = nullptr;
}

int serifu_chk() {
  const serifu_rec* s = serifu_cur;
  // An announcement builds no balloon, so this gives 0 while one is running.
  return s && (s->bg[0] || s->layer) ? 1 : 0;
}

serifu_cutin_rec* serifu_cutin(serifu_rec* s) {
  if (!s || !line_ok(s->line) || !serifu_line_cutin[s->line]) return nullptr;
  serifu_cutin_rec* c = nullptr;
  for (serifu_cutin_rec& e : serifu_cutin_tbl)
    if (!e.in_use) {
      c = &e;
      break;
    }
  // With the six entries taken the line goes on without a cut-in, as serifu_cutin_ctrl reports a
  // null one as finished.
  if (!c) return nullptr;
  *c = {};
  c->in_use = 1, c->line = s->line, c->chr_id = s->chr_id, c->seat = s->seat;
  const int pos = s->seat ? s->seat->pos & 3 : 0;
  int w = 640, h = 450, pri = 43;
  if (!waza_line(s->line)) {
    c->x = pos == 0 ? 640 : pos == 1 ? 0 : 320, c->y = pos <= 1 ? 135 : 200;
    if (const char* code = chr_code(s->chr_id)) c->tex = cutin_tex(s, "CID_CHR_BTL_%s_%s", serifu_line_cutin[s->line], code);
  } else {
    c->waza_id = s->waza_id;
    w = h = 720, pri = 93, c->x = 280, c->y = 0;
    // An id outside the table gets motion 0: the picture stands at once and no form change
    // follows.
    c->motion = s->waza_id >= 0 && s->waza_id < WAZA_CUTIN_NUM ? waza_cutin_motion[s->waza_id] : 0;
    if (s->waza_se) {
      char label[40];
      std::snprintf(label, sizeof label, "SEID_WAZA_SE_%02d", s->waza_se);
      se_play_one(label);
    }
    if (const char* pic = waza_pic_name(s->waza_id)) c->tex = cutin_tex(s, "CID_%s%s", pic, "");
  }
  // Replaces either place above, so it must come before the sprite is put.
  if (four()) c->x = 320, c->y = 135;
  c->spr = ma_spr_make();
  ma_spr_put(c->spr, c->tex, 0, 0, w, h, c->x, c->y, pri);
  if (c->motion >= 1 && c->motion <= 5) {
    // Motion 3 starts at step 300. The sprite was just put at its resting place, so it is hidden
    // until the first step moves it to its start.
    c->step = 100 * c->motion;
    ma_spr_hide(c->spr);
  }
  return c;
}

// Steps in the hundreds set the start of a motion and the step 10 above moves it. The frame that
// reaches the goal still returns 0; the next one finds -1, makes the form change and returns 1.
int serifu_cutin_ctrl(serifu_cutin_rec* c) {
  if (!c) return 1;
  const int32_t f = frame_step();
  sprite_rec* s = c->spr;
  auto show = [&](int y) {
    if (!s) return;
    s->x = c->x, s->y = y;
    // Without a picture the sprite stays hidden but the steps still run, so the form change is
    // still made.
    s->visible = c->tex ? 1 : 0;
  };
  auto scale = [&] {
    if (s) s->scale_x = s->scale_y = c->scale;
  };
  switch (c->step) {
    case 0: return 1;
    case 100: c->scale = 500, c->progress = 0, show(c->y), scale(), c->step = 110; return 0;
    case 110:
      c->progress += 2 * f;
      // From 500 to 100 percent; at a frame step of 16 that is 32 a frame, 13 frames.
      approach(c->scale, -2 * f, 100);
      scale();
      if (c->scale == 100) c->step = -1;
      return 0;
    case 200: c->scale = 0, c->progress = 0, show(c->y), scale(), c->step = 210; return 0;
    case 210:
      c->progress += 2 * f;
      // Grows at half that speed: 16 a frame, 7 frames to full size.
      approach(c->scale, f, 100);
      scale();
      if (c->scale == 100) c->step = -1;
      return 0;
    case 300: c->scale = 100, c->progress = 0, show(c->y - 720), scale(), c->step = 310; return 0;
    case 310:
      // Drops in from 720 above, 48 a frame at a step of 16, so 15 frames.
      approach(c->progress, 3 * f, 720);
      if (s) s->y = c->y - 720 + c->progress;
      if (c->progress == 720) c->step = -1;
      return 0;
    case 400:
      c->scale = 100, c->progress = 0, c->alpha = 0, show(c->y + 720), scale();
      if (s) s->color[3] = 0;
      c->step = 410;
      return 0;
    case 410:
      approach(c->progress, 3 * f, 720);
      // The fade is full after 8 frames at a step of 16, well before the rise ends, so the end is
      // tested on the rise.
      approach(c->alpha, 2 * f, 255);
      if (s) s->color[3] = uint8_t(c->alpha), s->y = c->y + 720 - c->progress;
      if (c->progress == 720) c->step = -1;
      return 0;
    case 500:
      c->scale = 0, c->progress = 0, c->alpha = 0, show(c->y), scale();
      if (s) s->color[3] = 0;
      c->step = 510;
      return 0;
    case 510:
      approach(c->progress, f, 512);
      approach(c->alpha, f / 2, 255);
      approach(c->scale, f / 3, 100);
      scale();
      if (s) s->color[3] = uint8_t(c->alpha), s->angle = c->progress * 256;
      // The three values run at different speeds, at a step of 16 the scale in 20 frames and the
      // others in 32, so the end waits for them all.
      if (c->scale == 100 && c->alpha == 255 && c->progress == 512) c->step = -1;
      return 0;
    case -1:
      form_change(c);
      return 1;
    default: return 1;
  }
}
