/*
 * Runs the title screen as a state machine on title.step, from the menu through the save slot
 * screen to the character selection or the exit. title_menu_main turns a decided button into
 * title.request, title_menu_request turns that into a step, and title_main carries out one step
 * per call. The menu is freed before the slot screen opens and built again when the player comes
 * back. title_init must run first, since it loads the picture and sets the starting step.
 */
#include <cstdio>
#include <cstring>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "base/vg_font.h"
#include "base/waku.h"
#include "framework/AppState.h"
#include "frontend/logo_title.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"
#include "match/mjbtlteam.h"
#include "techniques/save_check.h"
#include "platform/window.h"

// Shared by the whole title screen: step drives title_main, while request and menu_step carry the
// menu's answer and are reset each time the menu is built.
title_work title;

namespace {

// Over the title picture, under the window's cursor.
constexpr int32_t kTitleButtonPri = 8;

void title_button_add(waku_win* w, int32_t i) {
  sprite_rec* s = spr_entry();
  // Button i takes its picture from the strip at 64 * i in the sheet, so the drawing order, the
  // sheet and the button codes tested in title_menu_main belong together.
  int32_t y = kTitleButtonY + kTitleButtonStep * i;
  if (s) {
    spr_tex_set(s, title_sel_tex, kTitleButtonX, y, 0, 64 * i, kTitleButtonW, kTitleButtonH, kTitleButtonPri);
    s->visible = 1;
  }
  title.button[i] = s;
  hit_mas* m = w->menu;
  int32_t cols = w->grid_columns > 0 ? w->grid_columns : 1;
  char name[kHitNameMax];
  // The name carries column and row. With one column, button 2 gets column 0 and row 2, and its
  // name ends in _0_2.
  std::snprintf(name, sizeof name, "%s_%d_%d", m->group, int(i % cols), int(i / cols));
  hit_data* b = hit_add(m, s, i, kTitleButtonX + w->x, y + w->y, kTitleButtonW, kTitleButtonH, name, i, 1);
  if (!b) return;
  b->column = i % cols;
  b->row = i / cols;
  b->owner = w;
  ++m->grid_count;
}

// A slot was chosen on the load screen: an existing, sound file is loaded
// and the title is left; a missing or damaged one takes the player back to
// the menu.
void title_load_chosen() {
  save_slot = saveload_slot;
  sys_save_set_i32(SYS_SAVE_LAST_SLOT, saveload_slot);
  // Leaving the title is assumed first; a failed check below sets the step back to 1000, which
  // builds the menu again.
  title.step = 100;
  if (save_chk_last() && save_slot_sound(saveload_slot)) {
    save_load();
  } else {
    saveload_free();
    title.step = 1000;
  }
}

void title_new_chosen() {
  save_slot = saveload_slot;
  sys_save_set_i32(SYS_SAVE_LAST_SLOT, saveload_slot);
  // The new game clears what was there; a slot that is not sound (one that
  // cannot be read at all among them) is not read first.
  if (save_chk(saveload_slot) && save_slot_sound(saveload_slot)) save_load();
  else gameflag_ptr_set();
  // The slot may hold an earlier game at this point, so the new one is set up after the load and
  // then written at once.
  save_new(title.player_name, -1);
  save_write();
  title.step = 100;
}

void title_saveload_step(bool new_game) {
  saveload_main();
  // A result of 1 means a slot was chosen and 2 means the player went back; with other values the
  // screen stays open for the next call.
  const int32_t r = saveload_result;
  if (r == 1) {
    if (new_game) title_new_chosen();
    else title_load_chosen();
  } else if (r == 2) {
    title.step = 1000;
  }
}

void title_menu_request() {
  title_menu_main();
  switch (title.request) {
    case TITLE_REQ_LOAD: title.step = 2000; break;
    case TITLE_REQ_NEW: title.step = 2100; break;
    case TITLE_REQ_EXIT: title.step = 1020; break;
    default: break;
  }
}

void title_exit_ask() {
  // Cleared first so that an old answer is not taken for a new one. The answer is read right after
  // the dialog call, so it must be set by the time that call returns.
  end_dlg_answer = 0;
  end_dlg_open(g_app_state.main_window);
  if (g_app_state.main_window) SendMessageA(g_app_state.main_window, WM_IME_NOTIFY, 1, 0);
  if (end_dlg_answer) title.request = TITLE_REQ_EXIT;
}

}  // namespace

void title_init() {
  disp_switch = 0;
  se_free(se_one);
  chrsel_p4_back = 0;
  chrsel_ret = -1;
  vg_font_tex_free_all();
  title.tex = tex_load("CID_TITLE");
  title.sprite = picture_sprite_make(title.tex);
  // Registers title_free as the cleanup for what this function and the menu steps load.
  entryfree_add(title_free);
  title.step = 1000;
  bgmset("qm_title.ogg", 0);
}

void title_main() {
  // Steps 1000 and 1010 build and run the menu, 2000 and 2001 load a game, 2100 and 2101 start a
  // new one, 100 fades out, and 1020 to 1022 handle the exit.
  switch (title.step) {
    case 1000: title_menu_make(); title.step = 1010; break;
    case 1010: title_menu_request(); break;
    case 2000: title_menu_free(); saveload_init(0); title.step = 2001; break;
    case 2001: title_saveload_step(false); break;
    case 2100: title_menu_free(); saveload_init(1); title.step = 2101; break;
    case 2101: title_saveload_step(true); break;
    case 100: scene_fade_to(SCENE_CHRSEL_ENTER, false); break;
    case 1020:
      end_dlg_answer = 0;
      // SendMessageA returns only after the window has handled the close. If the program is still
      // running, the next two steps wait one call and then rebuild the menu.
      if (g_app_state.main_window) SendMessageA(g_app_state.main_window, WM_CLOSE, 0, 0);
      title.step = 1021;
      break;
    case 1021: title.step = 1022; break;
    case 1022: title_menu_free(); title_menu_make(); title.step = 1010; break;
    default: break;
  }
}

void title_menu_make() {
  title.player_name[0] = '\0';
  title.menu_step = 0;
  title.request = TITLE_REQ_NONE;
  // Cleared before the early returns below, so title_menu_free finds no stale buttons when the
  // window or its menu could not be made.
  for (sprite_rec*& b : title.button) b = nullptr;
  waku_win* w = waku_entry();
  title.win = w;
  title_sel_tex = tex_load("CID_TITLE_SEL");
  if (!w) return;
  waku_list_set(w);
  waku_frame_set(w);
  waku_pri_set(w);
  waku_cursor_set(w);
  // The buttons are pictures of their own; the cursor shows the lit one.
  w->frame_on = 0;
  w->bar_mode = 1;
  w->cursor_w = kTitleButtonW, w->cursor_h = kTitleButtonH;
  w->cell_step_x = kTitleButtonW, w->cell_step_y = 64;
  w->menu = hit_entry(3, waku_bar_set);
  if (!w->menu) return;
  waku_hit_set(w);
  for (int32_t i = 0; i < 3; ++i) title_button_add(w, i);
  // Links the items by column and row, so it comes after the three buttons have been added.
  hit_link_make(w->menu);
  waku_title_draw(w);
  waku_on(w);
  // waku_on hides the buttons while nothing is selected; the mouse may rest
  // off the menu, so they stay in view.
  for (sprite_rec* b : title.button)
    if (b) b->visible = 1;
}

void title_menu_main() {
  // Choosing a new game sets this to 90, which blocks further input until title_menu_make resets
  // it.
  if (title.menu_step != 0) return;
  hit_mas* m = title.win ? title.win->menu : nullptr;
  if (!m || !m->active || m->selected < 0 || m->selected >= m->count) return;
  if (!(input_trg & INPUT_DECIDE)) return;
  sys_se_play(0);
  match_set_test();
  switch (m->buttons[m->selected].user1) {
    case TITLE_BTN_NEW:
      // Switched off so that a second press cannot repeat the request. The exit button leaves the
      // menu active, because the player may still decline the question.
      m->active = 0;
      title.request = TITLE_REQ_NEW;
      title.menu_step = 90;
      break;
    case TITLE_BTN_LOAD:
      hit_spr_off(m);
      m->active = 0;
      title.request = TITLE_REQ_LOAD;
      break;
    case TITLE_BTN_EXIT: title_exit_ask(); break;
    default: break;
  }
}

// Each pointer is cleared after its release, since title_free calls this again even when a step
// has already freed the menu.
void title_menu_free() {
  waku_free(title.win);
  title.win = nullptr;
  tex_free(title_sel_tex);
  title_sel_tex = nullptr;
  for (sprite_rec*& b : title.button) {
    spr_free(b);
    b = nullptr;
  }
}

void title_free() {
  title_menu_free();
  spr_free(title.sprite);
  tex_free(title.tex);
  title.sprite = nullptr;
  title.tex = nullptr;
}
