/*
 * Runs the screen where a save slot is picked, for loading when mode is 0 and for saving
 * otherwise. saveload_init reads previews of the used slots and sets up a layer per slot;
 * saveload_slot_paint draws the preview into it, and saveload_tint shows the layers as panels with
 * the hovered one bright. saveload_main is then called repeatedly and moves through
 * saveload_state, with a yes or no question before a used slot is overwritten. It reports the
 * choice through saveload_result and saveload_slot. A cancel frees the screen by itself; after a
 * choice saveload_free still has to be called.
 */
#include "frontend/saveload.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/gameflag.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/layer.h"
#include "base/mem.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/vg_font.h"
#include "framework/CTexture.h"
#include "platform/codepage.h"
#include "frontend/screen_parts.h"
#include "techniques/chr_rec.h"
#include "techniques/save_check.h"
#include "chr_tbl.h"

saveload_rec* saveload_work = nullptr;
// 0 while the choice is open, 1 once a slot is chosen, 2 after cancel. It keeps its value after
// saveload_free, until the next saveload_init.
int32_t saveload_result = 0;
// Counted from 1. It is set before the overwrite question, so read it together with a result of 1.
int32_t saveload_slot = -1;
// 0 choosing, 1 opening the overwrite question, 10 waiting for its answer, 100 the notice shown
// first when saving.
int32_t saveload_state = 0;

namespace {

saveload_rec* g_alloc = nullptr;
constexpr int32_t kPanelW = 640, kPanelH = 320;
// Cells of "CID_SAVELOAD_KAZ": large digits and signs in the column at x 192,
// small ones at x 64, rows 24 apart; the mode and slot labels at x 96.
constexpr int32_t kBigX = 192, kSmallX = 64, kRow = 24;
constexpr int32_t kRowPoint = 10, kRowPercent = 12, kRowColon = 13;
constexpr int32_t kRowSmallColon = 10, kRowSlash = 11;

bool slot_used(int32_t slot) { return save_chk(slot) != 0; }
// A used slot that cannot be continued.
bool slot_refused(const saveload_rec& w, int32_t slot) {
  return slot >= 1 && slot <= kSaveSlots && (w.damaged[slot - 1] || w.unreadable[slot - 1]);
}

int32_t preview_i32(const uint8_t* save, int off) {
  int32_t v;
  // memcpy because off is a byte offset that need not be aligned for an int32_t.
  std::memcpy(&v, save + off, 4);
  return v;
}

// One cell of a picture drawn into the layer being painted.
void cell(tex_rec* t, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t pri) {
  spr_draw_cell(t, x, y, sx, sy, w, h, pri);
}

// Digits of v drawn right to left from the cell whose left edge is x;
// at least `min_digits` of them. The x left of the last digit drawn.
int32_t digits_left(tex_rec* t, uint32_t v, int32_t x, int32_t y, int32_t min_digits) {
  int32_t n = 0;
  // Runs at least once, so 0 is drawn as one digit. With v 5, min_digits 2 and x 264 it draws 5 at
  // 264 and 0 at 248, then returns 232, where the next sign goes.
  do {
    cell(t, x, y, kBigX, kRow * int32_t(v % 10), 16, 20, 8);
    v /= 10;
    x -= 16;
    ++n;
  } while (v > 0 || n < min_digits);
  return x;
}

void small_digits(tex_rec* t, int32_t v, int32_t x, int32_t y, int32_t width) {
  // Fills the width with leading zeros: 7 in width 2 gives 0 at x and 7 at x + 12. Digits beyond
  // the width are dropped, and v must not be negative, or the source row would be too.
  for (int32_t i = width - 1; i >= 0; --i, v /= 10) cell(t, x + 12 * i, y, kSmallX, kRow * (v % 10), 12, 20, 8);
}

void slot_label_draw(tex_rec* k, int32_t slot) { cell(k, 4, 5, 96, kRow * slot + 128, 76, 20, 8); }

constexpr const char* kDamagedText = "このデータは壊れています";
constexpr const char* kDamagedNote = "続きから遊べません。元のファイルは別の名前で残しました。";
constexpr const char* kUnreadableText = "このデータは読み込めません";

void portraits_draw(const uint8_t* save, tex_rec* (&faces)[4]) {
  const int32_t hero = preview_i32(save, GF_HERO_CUR);
  if (hero == 0) return;
  int32_t ids[4], n = 0;
  for (int k = 0; k < 4; ++k) {
    const int32_t id = preview_i32(save, 11760 + 4 * k);
    if (id != 0) ids[n++] = id;
  }
  if (n == 0) {
    const chr_rec* r = chr_rec_of(save, hero);
    ids[n++] = r ? r->id : hero;
  }
  // Goes from the last id to the first. Of three, ids[2] is cut at 78 with priority 18, ids[1] at
  // 318 with 17 and ids[0] at 198 with 16; a larger cut moves the figure further left, and one
  // alone gets 198. An id out of range still uses up its place, as drawn goes up on continue too.
  for (int i = n - 1, drawn = 0; i >= 0; --i, ++drawn) {
    const int32_t id = ids[i];
    if (id < 0 || id >= CHR_CODE_NUM) continue;
    char label[48];
    std::snprintf(label, sizeof label, "CID_CHR_SAVE_%s", chr_code_tbl[id]);
    // The picture stays loaded until the screen closes: a layer's drawing is
    // sent to the device later than this call, and a picture freed before
    // then would draw as a plain block.
    tex_rec*& t = faces[i];
    if (!t) t = tex_load(label);
    const int32_t sx = n == 1 ? 198 : drawn == 0 ? 78 : drawn == 1 ? 318 : 198;
    cell(t, 4, 40, sx, 0, 628, 216, 18 - drawn);
  }
}

void values_draw(const saveload_rec& w, const uint8_t* save, int32_t slot) {
  tex_rec* k = w.kaz_tex;
  // Play time H:MM.
  int32_t x = digits_left(k, uint32_t(preview_i32(save, SAVE_MINUTES)), 280 - 16, 264, 2);
  cell(k, x, 264, kBigX, kRow * kRowColon, 16, 20, 8);
  digits_left(k, uint32_t(preview_i32(save, SAVE_HOURS)), x - 16, 264, 1);
  const chr_rec* hero = chr_rec_of(save, preview_i32(save, GF_HERO_CUR));
  digits_left(k, hero ? hero->point : 0, 280 - 16, 290, 1);
  const int32_t mode = preview_i32(save, SAVE_MODE);
  if (mode >= 0 && mode <= 3) cell(k, 496, 264, 96, kRow * mode, 92, 20, 8);
  // Completion in tenths: NN.N%.
  const int32_t rate = comp_rate(save);
  cell(k, 568, 290, kBigX, kRow * kRowPercent, 16, 20, 8);
  cell(k, 552, 290, kBigX, kRow * (rate % 10), 16, 20, 8);
  cell(k, 536, 290, kBigX, kRow * kRowPoint, 16, 20, 8);
  digits_left(k, uint32_t(rate / 10), 520, 290, 1);
  slot_label_draw(k, slot);
}

// A slot whose file is not a sound save, or cannot be read: its number and
// a notice, none of the file's values.
void notice_draw(layer_rec* l, const saveload_rec& w, int32_t slot, const char* text, const char* note) {
  slot_label_draw(w.kaz_tex, slot);
  layer_text t{};
  t.set = 1;
  t.font = vg_font20k;
  t.x = 40, t.y = 110;
  t.step = t.pitch = 28;
  t.columns = 20;
  t.scale_x = t.scale_y = 140;
  std::memset(t.color, 255, sizeof t.color);
  std::snprintf(t.text, sizeof t.text, "%s", text);
  layer_text_draw(l, &t, 0);
  t.y += 48;
  t.scale_x = t.scale_y = 100;
  t.step = t.pitch = 20;
  t.columns = 28;
  std::snprintf(t.text, sizeof t.text, "%s", note);
  layer_text_draw(l, &t, 0);
}

// A file name in the panel's font, which holds full-width characters only:
// each printable single-byte character as its full-width form.
std::string full_width(const char* name) {
  std::string utf8;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    if (*p < 0x21 || *p > 0x7E) return name;  // not a plain name: shown as it is
    // The full-width forms run in the same order from U+FF01, so A, 0x41, becomes U+FF21. That
    // range takes three bytes in UTF-8, here EF BC A1.
    const uint32_t cp = 0xFF01 + (*p - 0x21);
    utf8 += char(0xE0 | cp >> 12);
    utf8 += char(0x80 | ((cp >> 6) & 0x3F));
    utf8 += char(0x80 | (cp & 0x3F));
  }
  return utf8_to_cp932(utf8);
}

// YYYY/MM/DD H:MM:SS in the small digits.
void date_draw(tex_rec* k, const file_date& d) {
  int32_t x = 400;
  small_digits(k, d.year, x, 5, 4);
  x += 48;
  cell(k, x, 4, kSmallX, kRow * kRowSlash, 10, 20, 8);
  // x is moved inside the call, past the slash, and the next step adds 24 for the two digits:
  // month at 458, day at 492, hour at 528.
  small_digits(k, d.month, x += 10, 5, 2);
  x += 24;
  cell(k, x, 4, kSmallX, kRow * kRowSlash, 10, 20, 8);
  small_digits(k, d.day, x += 10, 5, 2);
  x += 24 + 12;
  // An hour below 10 is one digit set 12 to the right, so the colon stays put.
  if (d.hour >= 10) small_digits(k, d.hour, x, 5, 2);
  else small_digits(k, d.hour, x + 12, 5, 1);
  x += 24;
  cell(k, x, 3, kSmallX, kRow * kRowSmallColon, 11, 20, 8);
  small_digits(k, d.minute, x += 11, 5, 2);
  x += 24;
  cell(k, x, 3, kSmallX, kRow * kRowSmallColon, 11, 20, 8);
  small_digits(k, d.second, x + 11, 5, 2);
}

void bar_place(saveload_rec& w, int32_t sel) {
  spr_show(w.over_bar, w.over_tex, 596, 346 + 24 * sel, 416, 48, 88, 24, 35);
}

}  // namespace

void saveload_init(int32_t mode) {
  if (saveload_work) return;
  saveload_result = 0;
  saveload_state = 0;
  if (!g_alloc) g_alloc = static_cast<saveload_rec*>(mem_alloc(sizeof(saveload_rec), "saveload"));
  if (!g_alloc) return;
  saveload_work = g_alloc;
  saveload_rec& w = *saveload_work;
  std::memset(&w, 0, sizeof w);
  w.mode = mode;
  entryfree_add(saveload_free);
  spr_take(&w.spare);
  spr_take(&w.bg);
  for (int i = 0; i < kSaveSlots; ++i) {
    const int32_t slot = i + 1;
    // A slot skipped here keeps a null preview, which saveload_slot_paint takes as an empty panel.
    if (!gameflag.initialised || !slot_used(slot)) continue;
    w.preview[i] = static_cast<uint8_t*>(mem_alloc(kSavePreviewSize, "-----"));
    if (!w.preview[i]) continue;
    const SlotRead r = save_slot_read(slot, w.preview[i]);
    // Damaged and unreadable are kept apart: the first gets a fixed notice and a call to
    // save_slot_keep, the second a note with the file name and the reason.
    if (r.state == SlotState::kDamaged) {
      w.damaged[i] = 1;
      save_slot_keep(slot);
    } else if (r.state == SlotState::kUnreadable) {
      w.unreadable[i] = 1;
      std::snprintf(w.unreadable_note[i], sizeof w.unreadable_note[i], "%s：%s", full_width(save_name_make(slot)).c_str(),
                    save_unreadable_reason(r).c_str());
    }
    if (const file_date* d = file_date_get(save_name_make(slot))) w.date[i] = *d;
  }
  for (sprite_rec*& s : w.panel) spr_take(&s);
  w.info_tex = tex_load("CID_SAVELOAD_INFO_BG");
  spr_take(&w.info);
  w.pp_name_tex = tex_load("CID_CHRSEL_PP_NAME");
  w.pp_kaz_tex = tex_load("CID_CHRSEL_PP_KAZ");
  w.ita_tex = tex_load("CID_SAVELOAD_ITA");
  w.kaz_tex = tex_load("CID_SAVELOAD_KAZ");
  w.bg_tex = tex_load(mode == 0 ? "CID_LOAD_BG" : "CID_SAVE_BG");
  // Saving starts with a notice that decide must dismiss; loading goes straight to the choice and
  // hides it below.
  if (mode != 0) saveload_state = 100;
  spr_show(w.bg, w.bg_tex, 0, 0, 0, 0, w.bg_tex ? w.bg_tex->width : 0, w.bg_tex ? w.bg_tex->height : 0, 0);
  spr_show(w.info, w.info_tex, 440, 290, 0, 0, 400, 100, 34);
  if (mode == 0) spr_hide(w.info);
  for (int i = 0; i < kSaveSlots; ++i) {
    layer_rec* l = layer_entry(1024, 512, "r_saveload");
    w.layer[i] = l;
    if (!l) continue;
    l->draw = saveload_slot_paint;
    l->owner = &w;
    // Tells the shared paint callback which slot this layer stands for.
    l->owner_words[0] = i;
    l->redraw = 1;
  }
  // Must come after the panels and layers exist, because it ends by tinting them.
  saveload_menu_make();
}

void saveload_menu_make() {
  saveload_rec& w = *saveload_work;
  w.slot_count = kSaveSlots;
  for (int i = 0; i < kSaveSlots; ++i) w.slots[i] = i + 1;
  w.lit = w.selected = -1;
  if (w.menu) hit_free(w.menu);
  w.menu = hit_entry(kSaveSlots, nullptr);
  if (w.menu) {
    hit_grid_set(w.menu, 0, 2, 2, 1, 1, "MCM");
    for (int i = 0; i < kSaveSlots; ++i) {
      char name[kHitNameMax];
      std::snprintf(name, sizeof name, "%s_%d_%d", "MCM", 0, w.slots[i]);
      // Two by two, 40 below the top edge: index 3 goes to 640, 360. saveload_main reads the slot
      // number back from user1.
      hit_add(w.menu, nullptr, w.slots[i], (i % 2) * kPanelW, (i / 2) * kPanelH + 40, kPanelW, kPanelH, name,
              w.slots[i], 0);
    }
    hit_link_make(w.menu);
    hit_spr_off(w.menu);
    w.menu->active = 1;
  }
  saveload_tint(-1);
}

void saveload_tint(int32_t slot) {
  saveload_rec& w = *saveload_work;
  w.lit = slot;
  for (int i = 0; i < kSaveSlots; ++i) {
    sprite_rec* s = w.panel[i];
    layer_rec* l = w.layer[i];
    if (!s || !l) continue;
    spr_show(s, l->target, (i % 2) * kPanelW, (i / 2) * kPanelH + 40, 0, 0, kPanelW, kPanelH, 7);
    const uint8_t c = w.slots[i] == slot ? 0xFF : 0x80;
    s->color[0] = s->color[1] = s->color[2] = c;
  }
}

void saveload_slot_paint(layer_rec* l) {
  if (!saveload_work || !l) return;
  const saveload_rec& w = *saveload_work;
  // Without direct drawing, the layer's texture is emptied first so that an earlier painting does
  // not show through.
  if (!direct_draw_on() && l->target && l->target->texture) l->target->texture->Fill(0);
  cell(w.ita_tex, 0, 0, 0, 0, kPanelW, kPanelH, 7);
  const int32_t i = l->owner_words[0];
  if (i < 0 || i >= kSaveSlots || !slot_used(w.slots[i]) || !w.preview[i]) return;
  if (w.unreadable[i]) {
    notice_draw(l, w, w.slots[i], kUnreadableText, w.unreadable_note[i]);
  } else if (w.damaged[i]) {
    notice_draw(l, w, w.slots[i], kDamagedText, kDamagedNote);
  } else {
    // Goes through saveload_work because w is const and the pictures loaded here are stored for
    // later paintings.
    portraits_draw(w.preview[i], saveload_work->face_tex[i]);
    values_draw(w, w.preview[i], w.slots[i]);
  }
  date_draw(w.kaz_tex, w.date[i]);
}

void saveload_main() {
  if (!saveload_work || saveload_result != 0) return;
  saveload_rec& w = *saveload_work;
  switch (saveload_state) {
    case 0: {
      if (input_trg & INPUT_CANCEL) {
        sys_se_play(3);
        saveload_result = 2;
        saveload_free();
        // The memory behind w has been freed by now and must not be touched.
        return;
      }
      if ((input_trg & INPUT_DECIDE) && w.selected >= 0) {
        const bool used = slot_used(w.selected);
        // Loading refuses an empty, damaged or unreadable slot. Saving accepts them, but a used
        // one, damaged or not, goes through the question first.
        if (w.mode == 0 && (!used || slot_refused(w, w.selected))) {
          sys_se_play(2);
        } else {
          sys_se_play(0);
          saveload_slot = w.selected;
          if (w.mode != 0 && used) saveload_state = 1;
          else saveload_result = 1;
        }
        return;
      }
      int32_t sel = -1;
      if (w.menu && w.menu->selected >= 0) sel = w.menu->buttons[w.menu->selected].user1;
      if (sel != w.selected) {
        w.selected = sel;
        if (sel >= 0) sys_se_play(1);
        saveload_tint(sel);
      }
      return;
    }
    // Opened one call later than the choice, so the same decide press is not also taken as the
    // answer.
    case 1:
      saveload_confirm_open();
      saveload_state = 10;
      return;
    case 10: {
      const int32_t r = saveload_confirm_main();
      if (r == 0) return;
      saveload_state = 0;
      if (r == 1) saveload_result = 1;
      return;
    }
    case 100:
      if (input_trg & INPUT_DECIDE) {
        spr_hide(w.info);
        sys_se_play(0);
        saveload_state = 0;
      }
      return;
    default: return;
  }
}

void saveload_confirm_open() {
  saveload_rec& w = *saveload_work;
  // Releases a question left from before, so its menu and sprites are not lost when the pointers
  // are filled again.
  saveload_confirm_close();
  w.over_tex = tex_load("CID_SAVELOAD_OVER_BG");
  spr_take(&w.over_win);
  spr_take(&w.over_btn);
  spr_take(&w.over_bar);
  w.over_menu = hit_entry(2, nullptr);
  if (w.over_menu) {
    hit_grid_set(w.over_menu, 0, 1, 2, 0, 0, "KHIT");
    hit_add(w.over_menu, nullptr, 0, 596, 346, 88, 24, "KHIT_0_0", 0, 0);
    hit_add(w.over_menu, nullptr, 1, 596, 370, 88, 24, "KHIT_0_1", 1, 0);
    hit_link_make(w.over_menu);
    hit_spr_off(w.over_menu);
    w.over_menu->active = 1;
  }
  w.over_sel = -1;
  spr_show(w.over_win, w.over_tex, 440, 310, 0, 0, 400, 100, 34);
  spr_show(w.over_btn, w.over_tex, 596, 346, 416, 0, 88, 48, 36);
  bar_place(w, 0);
  spr_hide(w.over_bar);
}

// Answers 1 for yes, -1 for no or cancel and 0 while the question is still open. It closes the
// question itself before giving an answer.
int32_t saveload_confirm_main() {
  saveload_rec& w = *saveload_work;
  if ((input_trg & INPUT_DECIDE) && w.over_sel >= 0) {
    sys_se_play(0);
    const int32_t yes = w.over_sel == 0;
    saveload_confirm_close();
    return yes ? 1 : -1;
  }
  if (input_trg & INPUT_CANCEL) {
    saveload_confirm_close();
    return -1;
  }
  int32_t sel = -1;
  if (w.over_menu && w.over_menu->selected >= 0) sel = w.over_menu->buttons[w.over_menu->selected].user1;
  if (sel < 0) {
    spr_hide(w.over_bar);
    w.over_sel = -1;
  } else if (sel != w.over_sel) {
    w.over_sel = sel;
    bar_place(w, sel);
    sys_se_play(1);
  }
  return 0;
}

void saveload_confirm_close() {
  saveload_rec& w = *saveload_work;
  if (w.over_menu) hit_free(w.over_menu);
  w.over_menu = nullptr;
  tex_drop(&w.over_tex);
  spr_drop(&w.over_win);
  spr_drop(&w.over_btn);
  spr_drop(&w.over_bar);
}

void saveload_free() {
  if (!saveload_work) return;
  saveload_rec& w = *saveload_work;
  saveload_confirm_close();
  for (layer_rec*& l : w.layer) {
    layer_free(l);
    l = nullptr;
  }
  spr_drop(&w.spare);
  spr_drop(&w.bg);
  for (sprite_rec*& s : w.panel) spr_drop(&s);
  spr_drop(&w.info);
  for (tex_rec** t : {&w.bg_tex, &w.ita_tex, &w.kaz_tex, &w.pp_name_tex, &w.pp_kaz_tex, &w.info_tex}) tex_drop(t);
  // The portraits are released here and not after painting, for the reason given in
  // portraits_draw; the layers that use them are gone already.
  for (auto& faces : w.face_tex)
    for (tex_rec*& t : faces) tex_drop(&t);
  for (uint8_t*& p : w.preview) {
    if (p) mem_free(p);
    p = nullptr;
  }
  if (w.menu) hit_free(w.menu);
  w.menu = nullptr;
  saveload_work = nullptr;
  mem_free(g_alloc);
  g_alloc = nullptr;
}
