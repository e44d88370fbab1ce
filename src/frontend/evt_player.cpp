// The event-script player: runs one script over the current screen, a
// batch of command lines a frame up to the next page, and waits for the
// player between pages (backlog, hidden window, Ctrl skip).
#include <cstring>

#include "base/act_mes.h"
#include "base/evt_cg.h"
#include "base/frame_step.h"
#include "base/gameflag.h"
#include "base/input.h"
#include "base/log.h"
#include "base/mes_dat.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/tex.h"
#include "frontend/evt.h"
#include "frontend/scene.h"
#include "frontend/screen_parts.h"
#include "framework/FrameClock.h"

namespace {

// Plays a script as a state machine over the shared evt record, called once a frame. evt_open
// resets the record and takes the sprites; evt_main then finishes a pending wait, choice or fade
// before it reads more lines. It returns 0 while busy, 2 when the event is finished, and 1, 3 or
// 2000 when the caller should go on to evt_page_wait. That one returns 1 to resume evt_main and 2
// to finish, after which evt_end closes the windows and releases the pictures.
enum FadeKind { kNoFade, kFadeIn, kFadeOut, kFadeOutBk, kFadeOutEnd };

// The flag bytes run from 928 up to the seen bytes at 1056, which leaves room for 128 flags.
// event.cpp writes the same seen bytes through its own kSeenBase, so the two must agree. kAutostop
// is passed to gameflag_set_i32 instead of indexing cur_game.
constexpr int kSeenBase = 1056, kFlagBase = 928, kAutostop = 404;

// Fade and stay: the same scene resumes when the fade has ended.
void fade_stay(bool in) { scene_fade_to(scene_no, in); }

// Only hides: the textures stay loaded until layer_show replaces them or evt_stop drops them.
void hide_all() {
  spr_hide(evt.bg_spr);
  for (sprite_rec* s : evt.layer_spr) spr_hide(s);
}

void page_off() {
  mes_page_clear();
  mes_win_off();
  evt.page_shown = 0;
}

void layer_show(int32_t k) {
  tex_drop(&evt.layer_tex[k]);
  sprite_rec* s = evt.layer_spr[k];
  if (s) s->priority = 23 + k;
  tex_rec* t = tex_load_cg();
  // Stored before the null test, so after a failed load the slot holds null and not the dropped
  // picture.
  evt.layer_tex[k] = t;
  if (!t) {
    evt_report("no such picture", evt_cg_label);
    spr_hide(s);
    return;
  }
  // A small picture stands at (130, 100), or at x 230 after "TYPE_R"; a full one at (0, 0), or at
  // x 100.
  int32_t x = evt.small ? (evt.right ? 230 : 130) : (evt.right ? 100 : 0);
  int32_t y = evt.small ? 100 : 0;
  spr_show(s, t, x, y, 0, 0, t->width, t->height, 23 + k);
}

bool game_on() { return cur_game != nullptr; }

}  // namespace

void evt_log_clear() {
  // Bounded by the array size as well as the count; emptying the first byte is enough to clear a
  // text.
  for (int32_t i = 0; i < mes_log_count && i < kMesLogMax; ++i) mes_log_tbl[i][0] = '\0';
  mes_log_count = 0;
}

void evt_win_reset() {
  if (!mes_cur) return;
  mes_win_set_a();
}

void evt_sprite_make() {
  spr_take(&evt.bg_spr);
  for (int k = 0; k < kEvtLayers; ++k) {
    spr_take(&evt.layer_spr[k]);
    if (evt.layer_spr[k]) {
      evt.layer_spr[k]->x = evt.layer_spr[k]->y = 0;
      evt.layer_spr[k]->priority = 23;
    }
    // Overwrites the pointers without dropping them, so evt_stop must have released an earlier
    // script's pictures first.
    evt.layer_tex[k] = nullptr;
  }
}

// Resets the script state but leaves sprites and pictures alone; evt_open adds those.
void evt_start(int32_t n) {
  if (game_on() && n >= 0 && n < 1024 && cur_game[kSeenBase + n] == 0) cur_game[kSeenBase + n] = 1;
  evt.script = n;
  evt.line = 0;
  evt.wait = evt.count = 0;
  evt.end_flag = evt.sel_mode = evt.fade_end = evt.fade_set = evt.hide = evt.small = evt.right = 0;
  evt.page_hidden = 0;
  evt.over = 0;
  evt.page_shown = 0;
  evt.bad_line = -1;
  evt_sel_close();
  evt_win_reset();
  // A window type on the first line is applied here and consumed. Any other first line stays
  // current and is parsed again by evt_main, so a "#BGM:M02" there still plays although evt_open
  // sets bgm back to -1.
  const int32_t id = evt_line(mes_line(n, 0));
  if (id == EVT_TYPE_I) {
    mes_win_set_b();
    evt.right = 0;
  } else if (id == EVT_TYPE_N || id == EVT_TYPE_C || id == EVT_TYPE_R) {
    evt_win_reset();
    evt.right = id == EVT_TYPE_R;
  } else {
    return;
  }
  evt.line = 1;
}

void evt_open(int32_t n) {
  evt_start(n);
  evt.hide = 0;
  evt.bgm = -1;
  evt.sel_pick = -1;
  evt_sprite_make();
}

int32_t evt_main() {
  if (evt.end_flag) return 2;
  if (evt.over) return 2000;
  switch (evt.wait) {
    case 1:
      // Decide zeroes the count, so the wait ends in this same frame; reading resumes on the next
      // call.
      if (input_trg & INPUT_DECIDE) evt.count = 0;
      evt.count -= g_frame_clock.ticks_this_frame;
      if (evt.count <= 0) evt.count = evt.wait = 0;
      return 0;
    case 2:
      // The sound wait lasts while the single-instance effect plays.
      if (!se_one || !se_one->used) evt.wait = 0;
      return 0;
    case 3: {
      evt.count += frame_step();
      // Full alpha is reached at a count of 480; at 240 it is 127.
      int32_t a = evt.count * 255 / 480;
      if (a > 255) a = 255;
      sprite_rec* s3 = evt.layer_spr[3];
      if (s3) s3->color[3] = uint8_t(a);
      if (a >= 255) {
        spr_hide(s3);
        tex_drop(&evt.layer_tex[0]);
        // Layer 0 takes over the new picture. Slot 3 must be nulled, or both slots would release
        // the same texture.
        evt.layer_tex[0] = evt.layer_tex[3];
        evt.layer_tex[3] = nullptr;
        tex_rec* t = evt.layer_tex[0];
        sprite_rec* s0 = evt.layer_spr[0];
        if (s0 && t) {
          // Takes layer 3's position so the picture does not jump when the sprites change over.
          spr_tex_set(s0, t, s3 ? s3->x : 0, s3 ? s3->y : 0, 0, 0, t->width, t->height, 23);
          s0->visible = 1;
        }
        evt.count = evt.wait = 0;
      }
      return 0;
    }
    default: break;
  }
  if (evt.sel_mode) return evt_sel_main();
  // Set by "FADEOUT_BK": once the fade is over, page and pictures go and the script reads on next
  // frame.
  if (evt.fade_end == 10) {
    page_off();
    hide_all();
    evt.fade_end = 0;
    return 0;
  }
  if (evt.fade_end == 1) {
    // 2 is a resting state: later calls keep returning 2 until evt_start clears it.
    evt.fade_end = 2;
    page_off();
    hide_all();
    return 2;
  }
  if (evt.fade_end == 2) return 2;

  evt.page_hidden = 0;
  evt.bgm = -1;
  int32_t fade = kNoFade;
  bool drawing = false;
  // Runs commands until one ends the batch. Each handled command must advance evt.line itself, or
  // the same line would be read for ever.
  for (bool go = true; go;) {
    const int32_t id = evt_line(mes_line(evt.script, evt.line));
    switch (id) {
      case EVT_END:
        evt.over = 1;
        return 2000;
      // The line is not advanced: it is the page shown below, and evt_page_wait steps past it.
      case EVT_TEXT: go = false; break;
      case EVT_XCG:
      case 4:
      case 5:
      case 6:
      case 7: {
        const int32_t k = id == EVT_XCG ? 3 : id - 4;
        layer_show(k);
        ++evt.line;
        if (id == EVT_XCG) {
          // The new picture starts invisible; wait 3 then raises its alpha over the following
          // frames.
          if (evt.layer_spr[3]) evt.layer_spr[3]->color[3] = 0;
          evt.wait = 3;
          evt.count = 0;
          return 0;
        }
        break;
      }
      case 8:
      case 9:
      case 10:
      case 11:
        spr_hide(evt.layer_spr[id - 8]);
        ++evt.line;
        break;
      case EVT_FADESET: evt.fade_set = 1; ++evt.line; break;
      case EVT_FADEIN:
      case EVT_FADEOUT:
      case EVT_FADEOUT_BK:
      case EVT_FADEOUT_END:
        fade = id == EVT_FADEIN ? kFadeIn : id == EVT_FADEOUT ? kFadeOut : id == EVT_FADEOUT_BK ? kFadeOutBk : kFadeOutEnd;
        ++evt.line;
        go = false;
        break;
      case EVT_BGM:
        if (evt.bgm >= 0) bgm_set_no(evt.bgm);
        ++evt.line;
        break;
      case EVT_BGM_OFF: bgm_stop(); ++evt.line; break;
      case EVT_TYPE_I: mes_win_set_d(); evt.right = 0; ++evt.line; break;
      case EVT_TYPE_N:
      case EVT_TYPE_C: evt_win_reset(); evt.right = 0; ++evt.line; break;
      case EVT_TYPE_R: evt.right = 1; evt_win_reset(); ++evt.line; break;
      case EVT_TYPE_H: evt.hide = 1; ++evt.line; go = false; break;
      case EVT_DRAW: ++evt.line; drawing = true; go = false; break;
      case EVT_MES_OFF: ++evt.line; page_off(); break;
      case EVT_TITLE_GO: ++evt.line; title_return(); break;
      case EVT_SE: se_play_one(evt.se_label[0] ? evt.se_label : nullptr); ++evt.line; break;
      case EVT_SE_WAIT: ++evt.line; evt.wait = 2; break;
      // Without a choice window there is nothing to choose from: the
      // choice is passed over instead of holding the script for ever.
      case EVT_SEL:
        ++evt.line;
        if (evt_sel_open()) evt.sel_mode = 1;
        break;
      case EVT_FLAG_ON:
      case EVT_FLAG_OFF:
        // The upper bound keeps a large flag index from writing into the seen bytes.
        if (evt.flag >= 0 && game_on() && kFlagBase + evt.flag < kSeenBase) cur_game[kFlagBase + evt.flag] = id == EVT_FLAG_ON;
        ++evt.line;
        break;
      case EVT_WAIT: ++evt.line; evt.wait = 1; evt.count = evt.wait_count; break;
      case EVT_CHK_END: ++evt.line; return 1;
      case EVT_AUTOSTOP_OFF:
      case EVT_AUTOSTOP_ON:
        if (game_on()) gameflag_set_i32(kAutostop, id == EVT_AUTOSTOP_ON);
        ++evt.line;
        break;
      default: ++evt.line; break;  // BG, no-op commands
    }
    if (evt.wait != 0) go = false;
  }
  if (evt.sel_mode || evt.wait != 0) return 0;
  switch (fade) {
    // The fade only starts here; fade_end makes a later call clear the screen and finish.
    case kFadeOutEnd: fade_stay(false); evt.fade_end = 1; return 0;
    case kFadeOutBk: fade_stay(false); evt.fade_end = 10; return 0;
    case kFadeIn: fade_stay(true); break;
    case kFadeOut: fade_stay(false); break;
    default: break;
  }
  // After a plain fade the next line is shown at once as a page. An earlier "FADESET" returns here
  // instead, so that line is parsed as usual on the next call.
  if (evt.fade_set) {
    evt.fade_set = 0;
    return 0;
  }
  if (evt.hide) return 3;
  const char* text = mes_line(evt.script, evt.line);
  if (drawing) {
    if (evt_line(text) == EVT_END) {
      evt.over = 1;
      return 2000;
    }
    return 1;
  }
  if (!text[0]) {
    evt.over = 1;
    return 2000;
  }
  mes_page_clear();
  mes_win_on();
  dbg_print("mes %s\n", text);
  mes_set(text);
  mes_cr();
  // Keeps evt_page_wait from finishing at the script's end while this page is still unread.
  evt.page_shown = 1;
  return 1;
}

// Sees only an empty next line as the end. Before "#END" the wait returns 1, evt_main sets over
// and returns 2000, and the next wait returns 2 because no page is shown.
int32_t evt_next_chk() { return mes_line(evt.script, evt.line + 1)[0] == '\0' ? 1 : 0; }

int32_t evt_voice_chk() { return mes_cur && mes_cur->voice[0] && mes_cur->voice_handle > 0 ? 1 : 0; }

int32_t evt_page_wait() {
  // Shared by the cancel-hidden window and the backlog: until cancel brings the window back, no
  // other input turns the page.
  if (evt.page_hidden) {
    if (mes_log.open) mes_log_ctrl();
    if (input_trg & INPUT_CANCEL) {
      if (mes_log.open) mes_log_close();
      mes_win_on();
      evt.page_hidden = 0;
    }
    return 0;
  }
  // The script has reached its end: over at once when no page is on the
  // window, else at the next decide.
  if (evt.over && !evt.page_shown) return 2;
  if (!mes_end_chk()) return 0;
  if (input_trg & INPUT_CANCEL) {
    sys_se_play(0);
    mes_win_off();
    evt.page_hidden = 1;
    return 0;
  }
  const bool decide = input_trg & INPUT_DECIDE;
  // The page's voice starts with the page; decide plays it only when it did
  // not start with the voice on, and once, so a voiced page still turns on
  // the first decide.
  if (decide && !mes_voice_chk() && !evt_voice_chk() && sys_save_u8(SYS_SAVE_VOICE_ON) && mes_cur &&
      mes_cur->voice[0] && !evt.voice_tried) {
    evt.voice_tried = 1;
    mes_voice_play();
    return 0;
  }
  if (mouse_wheel_add != 0 || (input_trg & INPUT_MBUTTON)) {
    mes_win_off();
    mes_log_open();
    evt.page_hidden = 1;
    return 0;
  }
  // Decide counts once per press, while Ctrl is read from the repeat state, so holding it keeps
  // turning pages.
  if (decide || (input_rep & INPUT_CTRL) || evt.end_flag) {
    if (evt.over || evt_next_chk()) return 2;
    ++evt.line;
    // Lets decide start the next page's voice in its turn.
    evt.page_shown = evt.voice_tried = 0;
    return 1;
  }
  return 0;
}

void evt_stop() {
  spr_drop(&evt.bg_spr);
  tex_drop(&evt.bg_tex);
  for (int k = 0; k < kEvtLayers; ++k) {
    // The sprite goes before its texture, so no sprite is left showing a released one.
    spr_drop(&evt.layer_spr[k]);
    tex_drop(&evt.layer_tex[k]);
  }
}

void evt_end() {
  // Choice mode is closed along with its window, since evt_main would otherwise keep going to
  // evt_sel_main.
  evt_sel_close();
  evt.sel_mode = 0;
  mes_page_clear();
  mes_win_off();
  evt_stop();
  se_one_stop();
  evt.page_shown = 0;
}
