/*
 * Runs the select mode as a switch on chrsel_no, the number of the sub-screen whose frame
 * chrsel_main runs; 10 stands for entering the mode. Entering goes through chrsel_enter, which
 * picks the first screen, takes the shared pictures with chrsel_init and opens the screen with
 * chrsel_change. chrsel_change releases the screen named by menu_lit and sets up the next one, but
 * leaves chrsel_no alone, so its callers set that too. The pictures stay in chrsel_ctx until
 * chrsel_free, and g_made tells whether they are held.
 */
#include "frontend/chrsel.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/act_mes.h"
#include "base/fade.h"
#include "base/frame_step.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "base/vg_font.h"
#include "framework/AppState.h"
#include "frontend/scene.h"
#include "frontend/screen_parts.h"
#include "frontend/scene_services.h"
#include "techniques/btl_member.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "techniques/progress.h"
#include "chr_tbl.h"

chrsel_work chrsel_ctx;
chrsel_work* chrsel_ptr = nullptr;
int32_t chrsel_first = 0, chrsel_back = 0;
// chrsel_ret is the screen to come back to, with -1 for none yet; a nonzero chrsel_p4_back sends
// the next entry to screen 15.
int32_t chrsel_no = 0, chrsel_step = 0, chrsel_ret = -1, chrsel_p4_back = 0;
int32_t rank_stage = 0;

namespace {

bool g_made = false;

// The sprite fields taken at set-up beyond the menu and the face pools.
std::vector<sprite_rec**> sprites_of(chrsel_work& w) {
  // Returns the addresses of the fields, not their values, so that chrsel_init can fill them and
  // chrsel_free can empty them from the same list. A sprite field added here is covered at both
  // ends.
  std::vector<sprite_rec**> v = {&w.pp_name_spr, &w.info_bg_spr, &w.info_name_spr, &w.para_bg_spr};
  for (sprite_rec*& s : w.stand_spr) v.push_back(&s);
  for (sprite_rec*& s : w.pp_digit_spr) v.push_back(&s);
  for (sprite_rec*& s : w.party_spr) v.push_back(&s);
  for (sprite_rec*& s : w.para_icon_spr) v.push_back(&s);
  for (auto& row : w.para_val_spr)
    for (sprite_rec*& s : row) v.push_back(&s);
  for (auto& row : w.para_badge_spr)
    for (sprite_rec*& s : row) v.push_back(&s);
  return v;
}
constexpr int kSysRoster = 400;
constexpr int kMenuY = 696, kMenuW = 142, kMenuH = 24;

// Without a current game this reads 0, which chrsel_enter takes as no hero chosen and no event
// waiting.
int32_t save_i32(int off) { return cur_game ? gameflag_i32(off) : 0; }


void run_sub(int32_t no) {
  switch (no) {
    case 0: case 1: case 8: case 9: vssel_main(); break;
    case 2: stat_main(); break;
    case 3: rank_main(); break;
    case 4: p4sel_main(); break;
    case 5: setu_main(); break;
    case 12: newchr_main(); break;
    case 13: event_main(); break;
    case 14: info_main(); break;
    case 15: keka_main(); break;
    default: break;
  }
}

void enter_step() {
  if (chrsel_step == 0) {
    chrsel_enter();
    // Screens 15 and 13 take over without the fade. The others leave step 1 behind, and the next
    // call hands over to chrsel_first.
    if (chrsel_first == 15 || chrsel_first == 13) {
      chrsel_no = chrsel_first;
      chrsel_step = 0;
      return;
    }
    chrsel_step = 1;
    scene_fade_to(SCENE_CHRSEL, true);
    return;
  }
  chrsel_no = chrsel_first;
  chrsel_step = 0;
}

// Hover and decide on the strip; true when the frame ends here.
bool menu_step() {
  chrsel_work& w = chrsel_ctx;
  if (!w.menu) return false;
  const hit_data* b = w.menu->selected >= 0 ? &w.menu->buttons[w.menu->selected] : nullptr;
  if (b && b->user1 >= 0) {
    // The sound and the cursor react to a change of item, not to each frame the pointer rests on
    // it.
    if (b->user1 != w.menu_hover) {
      w.menu_hover = b->user1;
      if (w.sel_spr) {
        w.sel_spr->visible = 0;
        sys_se_play(1);
        spr_tex_set(w.sel_spr, w.sel_tex, b->x, b->y, 0, 0, b->width, b->height, 14);
        w.sel_spr->visible = 1;
      }
    }
  } else {
    if (w.sel_spr) w.sel_spr->visible = 0;
    w.menu_hover = -1;
  }
  if (w.menu_hover < 0 || !(input_trg & INPUT_DECIDE)) return false;
  const int32_t item = w.menu_hover;
  if (item == 6) {
    // Cleared beforehand because the answer is read as soon as the call returns; if it is still 0
    // the player stays in the select mode.
    title_dlg_answer = 0;
    title_dlg_open(g_app_state.main_window);
    if (title_dlg_answer) title_return();
    return true;
  }
  // Item 7 opens nothing: it plays its sound and returns false, so the current sub-screen still
  // gets its frame.
  if (item == 7) {
    sys_se_play(2);
    return false;
  }
  sys_se_play(0);
  chrsel_change(item);
  chrsel_no = item;
  return true;
}

}  // namespace

void chrsel_main() {
  // Numbers 10 to 15 run without the strip. When menu_step has handled a choice the frame ends,
  // because the screen that chrsel_no named may have just been released.
  if (g_made && (chrsel_no < 10 || chrsel_no > 15) && menu_step()) return;
  if (chrsel_no == 10) enter_step();
  else run_sub(chrsel_no);
}

void chrsel_enter() {
  int32_t list[CHR_LIST_MAX + 1];
  // Characters on the story list are marked in sys_save from kSysRoster on, so character 5 sets
  // entry 405.
  const int n_story = hero_list_story(list);
  for (int i = 0; i < n_story; ++i)
    if (list[i] > 0) sys_save[kSysRoster + list[i]] = 1;
  // Opponents whose state word in the game save is nonzero are marked as well. vs_list ends at a
  // negative entry, and its zero entries are skipped.
  if (hero_list_get(list) > 0)
    for (int k = 0; vs_list[k] >= 0; ++k)
      if (vs_list[k] > 0 && save_i32(GF_TEKI_STATE + 4 * vs_list[k]) != 0) sys_save[kSysRoster + vs_list[k]] = 1;
  chrsel_first = chrsel_ret < 0 ? 0 : chrsel_ret;
  const int32_t hero = save_i32(GF_HERO_CUR);
  if (hero == 0) chrsel_first = 12;
  else progress_check();
  for (int c = 1; c <= 20; ++c) chr_para_set(c);
  party_para_set(hero);
  chrsel_ret = chrsel_first;
  // From here the first case that applies wins: screen 15, then the event on 13, then the
  // announcement on 14, then the ordinary first screen. chrsel_ret already holds the ordinary one,
  // so it is still known after a detour.
  if (chrsel_p4_back) {
    chrsel_first = 15;
    chrsel_init();
    chrsel_change(15);
    return;
  }
  if (save_i32(GF_INFO_EVENT) != 0) {
    chrsel_first = 13;
    chrsel_init();
    chrsel_change(13);
    // Held black: the story event's script fades in by itself.
    fade_state = FADE_HOLD;
    fade_timer = 0;
    fade_duration = 1000000;
    fade_color[0] = fade_color[1] = fade_color[2] = 0;
    fade_ended = 0;
    fade_step = frame_step();
    return;
  }
  bgmset("qm_chrsel.ogg", 0);
  if (info_chk()) {
    chrsel_ret = chrsel_first;
    chrsel_first = 14;
  }
  chr_rec_init_all();
  chrsel_init();
  chrsel_change(chrsel_first);
}

void chrsel_change(int32_t n) {
  // The old screen goes first, while menu_lit still holds its number; chrsel_menu_lit below
  // overwrites it. After chrsel_init it is -1 and nothing is released.
  switch (chrsel_ctx.menu_lit) {
    case 0: case 1: case 8: case 9: vssel_free(); break;
    case 2: stat_free(); break;
    case 3: rank_free(); break;
    case 4: p4sel_free(); break;
    case 5: setu_free(); break;
    case 12: newchr_free(); break;
    case 13: info_free(); event_end(); break;
    case 14: info_free(); break;
    case 15: keka_free(); break;
    default: break;
  }
  // Numbers 13 to 15 leave the strip and menu_lit as they were, so the release switch of the next
  // change goes by the earlier number.
  if (n < 13 || n > 15) chrsel_menu_lit(n);
  save_write();
  switch (n) {
    // The four versus lists and screen 4 record themselves in chrsel_back; screens 2, 3 and 5 do
    // not, so it still names the one they were opened from.
    case 0: chrsel_back = 0; vssel_init(0); break;
    case 1: vssel_init(1); chrsel_back = 1; break;
    case 2: stat_init(); break;
    case 3:
      rank_stage = game_mode_get();
      rank_init();
      break;
    case 4: chrsel_back = 4; p4sel_init(); break;
    case 5: setu_init(); break;
    case 8: vssel_init(2); chrsel_back = 8; break;
    case 9: vssel_init(3); chrsel_back = 9; break;
    case 12:
      // chrsel_menu_lit has just shown these sprites, so they are hidden after it; the next change
      // that lights the strip shows them again.
      for (sprite_rec* s : chrsel_ctx.menu_spr)
        if (s) s->visible = 0;
      newchr_init();
      break;
    case 13:
      event_step = 0;
      std::memset(mes_log_tbl, 0, sizeof mes_log_tbl);
      mes_log_count = 0;
      break;
    case 14: info_init(); break;
    case 15: keka_init(); break;
    default: break;
  }
}

void chrsel_init() {
  if (g_made) return;
  chrsel_work& w = chrsel_ctx;
  // Wiping the record forgets its pointers, which is harmless only because the g_made check keeps
  // this from running while pictures are held.
  std::memset(&w, 0, sizeof w);
  w.menu_lit = w.menu_hover = -1;
  vg_font_tex_free_all();
  vg_font_load(vg_font14);
  vg_font_load(vg_font20w);
  entryfree_add(chrsel_free);
  g_made = true;
  chrsel_ptr = &w;
  spr_take(&w.sel_spr);
  spr_take(&w.bg_spr);
  spr_take(&w.win_spr);
  for (sprite_rec*& s : w.menu_spr) spr_take(&s);
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_take(&w.face_spr[i]);
    spr_take(&w.frame_spr[i]);
    spr_take(&w.mark_spr[i]);
  }
  for (sprite_rec** s : sprites_of(w)) spr_take(s);
  w.pp_kaz_tex = tex_load("CID_CHRSEL_PP_KAZ");
  w.pp_name_tex = tex_load("CID_CHRSEL_PP_NAME");
  w.info_bg_tex = tex_load("CID_CHRSEL_INFO_BG");
  w.info_name_tex = tex_load("CID_CHRSEL_INFO_NAME");
  w.stat_kaz_tex = tex_load("CID_CHRSEL_STAT_KAZ");
  w.waza_name_tex = tex_load("CID_CHRSEL_VIEW_WAZA_NAME");
  w.waza_type_tex = tex_load("CID_CHRSEL_VIEW_WAZA_TYPE");
  w.para_bg_tex = tex_load("CID_CHRSEL_STAT_PARTY_PARA_BG");
  w.sel_tex = tex_load("CID_CHRSEL_SEL");
  w.bg_tex = tex_load("CID_CHRSEL_BG_VS");
  w.win_tex = tex_load("CID_CHRSEL_WIN_VSX");
  w.menu_tex = tex_load("CID_CHRSEL_COM_ITA");
  w.face_bg_tex = tex_load("CID_CHRSEL_FACE_BG");
  w.mark_tex = tex_load("CID_CHRSEL_MARK");
  w.sp_icon_tex = tex_load("CID_SP_ICON");
  // The index is the character number, so entry 0 stays null.
  for (int c = 1; c <= 20; ++c) {
    char label[48];
    std::snprintf(label, sizeof label, "CID_CHR_SEL_%s", chr_code_tbl[c]);
    w.face_tex[c] = tex_load(label);
  }
  spr_show(w.bg_spr, w.bg_tex, 0, 0, 0, 0, w.bg_tex ? w.bg_tex->width : 0, w.bg_tex ? w.bg_tex->height : 0, 0);
  spr_show(w.win_spr, w.win_tex, 0, 407, 0, 0, 1024, 169, 5);
  spr_tex_set(w.sel_spr, w.sel_tex, 0, 0, 0, 0, 16, 16, 14);
  spr_hide(w.sel_spr);
  chrsel_menu_set();
}

void chrsel_free() {
  // Makes a second call do nothing, which matters because the function is also registered through
  // entryfree_add.
  if (!g_made) return;
  info_win_close();
  vssel_free();
  p4sel_free();
  stat_free();
  rank_free();
  setu_free();
  info_free();
  // A story event still under way is stopped here, with its voice, message window, script and
  // sound.
  if (event_step != 0) {
    event_step = 0;
    voice_stop();
    mes_page_clear();
    mes_win_off();
    evt_stop();
    se_free(se_one);
  }
  g_made = false;
  setu_free();
  keka_free();
  newchr_free();
  ending_free();
  mes_win_off();
  voice_stop();
  chrsel_work& w = chrsel_ctx;
  for (sprite_rec** s : sprites_of(w)) spr_drop(s);
  for (tex_rec** t : {&w.pp_kaz_tex, &w.pp_name_tex, &w.info_bg_tex, &w.info_name_tex, &w.stat_kaz_tex,
                      &w.waza_name_tex, &w.waza_type_tex, &w.para_bg_tex, &w.stand_tex[0], &w.stand_tex[1]})
    tex_drop(t);
  for (tex_rec*& t : w.party_tex) tex_drop(&t);
  for (tex_rec*& t : w.para_icon_tex) tex_drop(&t);
  spr_drop(&w.sel_spr);
  spr_drop(&w.bg_spr);
  spr_drop(&w.win_spr);
  for (sprite_rec*& s : w.menu_spr) spr_drop(&s);
  for (int i = 0; i < kChrselFaces; ++i) {
    spr_drop(&w.face_spr[i]);
    spr_drop(&w.frame_spr[i]);
    spr_drop(&w.mark_spr[i]);
  }
  tex_drop(&w.sel_tex);
  tex_drop(&w.bg_tex);
  tex_drop(&w.win_tex);
  tex_drop(&w.menu_tex);
  tex_drop(&w.face_bg_tex);
  tex_drop(&w.mark_tex);
  tex_drop(&w.sp_icon_tex);
  for (tex_rec*& t : w.face_tex) tex_drop(&t);
  if (w.menu) hit_free(w.menu);
  w.menu = nullptr;
  chrsel_ptr = nullptr;
}

void chrsel_menu_set() {
  chrsel_work& w = chrsel_ctx;
  // The fifth cell holds item 1 once the save's story stage byte is nonzero, and item 7 before
  // that or without a game.
  const int32_t sp = cur_game && cur_game[GF_STORY_STAGE] != 0 ? 1 : 7;
  const int32_t items[] = {6, 4, 2, 0, sp, 8, 9, 3, 5};
  w.menu_count = 9;
  for (int i = 0; i < 9; ++i) w.menu_item[i] = items[i];
  // With menu_lit at -1 the next chrsel_change releases no screen, so this belongs before a screen
  // is opened.
  w.menu_lit = w.menu_hover = -1;
  if (w.menu) hit_free(w.menu);
  w.menu = hit_entry(9, nullptr);
  if (!w.menu) return;
  hit_grid_set(w.menu, 0, 9, 1, 1, 0, "MCM");
  // Cells are 142 wide from x 1, so the ninth starts at 1137 and ends at 1279.
  for (int i = 0; i < 9; ++i) hit_add_item(w.menu, "MCM", items[i], 1 + kMenuW * i, kMenuY, kMenuW, kMenuH);
  hit_menu_done(w.menu);
}

void chrsel_menu_lit(int32_t n) {
  chrsel_work& w = chrsel_ctx;
  w.menu_lit = n;
  for (int i = 0; i < w.menu_count; ++i) {
    sprite_rec* s = w.menu_spr[i];
    if (!s) continue;
    const int32_t item = w.menu_item[i];
    // The sheet has a row of 25 pixels per item, with the lit picture at column 157: item 4 lit is
    // taken from 157, 100. A number that is not on the strip, such as 10, leaves every cell unlit.
    spr_tex_set(s, w.menu_tex, 1 + kMenuW * i, kMenuY, item == n ? 157 : 0, 25 * item, kMenuW, kMenuH, 7);
    s->visible = 1;
  }
}

void chrsel_face_set(sprite_rec* s, int32_t c, int32_t x, int32_t y) {
  if (!s) return;
  chrsel_work& w = chrsel_ctx;
  if (c < 40) {
    spr_show(s, c >= 1 && c <= 20 ? w.face_tex[c] : nullptr, x + 1, y + 1, 1, 1, 46, 46, 10);
  } else {
    // From 40 on the number picks a cell of 48 pixels on a sheet ten cells wide: 63 gives k 23, so
    // column 3 and row 2, read from 145, 97. The 1 skips the cell's border.
    const int32_t k = c - 40;
    spr_show(s, w.sp_icon_tex, x + 1, y + 1, 1 + 48 * (k % 10), 1 + 48 * (k / 10), 46, 46, 10);
  }
}

void chrsel_backdrop_release(bool hide_too) {
  chrsel_work& x = chrsel_ctx;
  // The sprites stay taken for chrsel_free. chrsel_init does not load these pictures again until
  // the mode has been released.
  tex_drop(&x.bg_tex);
  tex_drop(&x.win_tex);
  if (hide_too) {
    spr_hide(x.bg_spr);
    spr_hide(x.win_spr);
  }
}

void chrsel_reenter() {
  chrsel_step = 0;
  // Item 10 has no set-up of its own, so this just releases the lit screen, unlights the strip and
  // saves; chrsel_main then enters from step 0.
  chrsel_change(10);
  chrsel_no = 10;
}
