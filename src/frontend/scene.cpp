/*
 * Runs one step of the scene table each frame, then adds the frame's time to the play time and
 * runs the message control. scene_no alone picks the step; a faded change parks its target in
 * scene_next until the fade has ended. Start-up sets up the save block and the data tables, and
 * the title's load scene picks the current save before title_init builds the screen. Some scenes,
 * such as 14 or 26 to 28, only pass one frame and hand on.
 */
#include "frontend/scene.h"

#include <set>
#include <string>
#include <vector>

#include "base/fade.h"
#include "base/frame_step.h"
#include "base/gameflag.h"
#include "base/hit.h"
#include "base/mes_dat.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "base/waku.h"
#include "framework/Application.h"
#include "framework/FrameClock.h"
#include "frontend/logo_title.h"
#include "frontend/scene_services.h"
#include "techniques/para_dat.h"
#include "platform/codepage.h"
#include "techniques/save_check.h"

int32_t scene_no = SCENE_START;
int32_t scene_next = SCENE_START;

namespace {

// The game save lives in a static block for the whole run.
uint8_t g_gameflag_block[kGameflagSize];

void start_up() {
  gameflag_reset();
  gameflag_init();
  gameflag_set_buf(g_gameflag_block);
  gameflag_ptr_set();
  entryfree_init();
  cur_game = nullptr;
  save_slot = -1;
  waku_init();
  para_dat_load();
  mes_dat_init();
  act_mes_make();
}

// Every existing slot is loaded in turn, so the highest one stays current;
// a damaged one is kept aside and never made current. One that cannot be
// read is left as it is, and the player is told once a run which file it is
// and why.
void title_slots_load() {
  static std::set<std::string> told;
  std::vector<uint8_t> buf(static_cast<size_t>(kGameflagSize));
  for (int32_t slot = 1; slot <= 4; ++slot) {
    if (!save_chk(slot)) continue;
    // The slot is read into a scratch buffer first, so a bad file is found out before save_load is
    // called for it.
    const SlotRead r = save_slot_read(slot, buf.data());
    if (r.state == SlotState::kDamaged) save_slot_keep(slot);
    if (r.state == SlotState::kUnreadable && told.insert(r.path).second)
      Application::InfoBox("セーブデータ %s を読み込めません：%s\n続きからは遊べません。ファイルはそのまま残しています。",
                           utf8_to_cp932(r.path).c_str(), save_unreadable_reason(r).c_str());
    // With slots 1 and 3 sound and slot 4 damaged, save_slot ends at 3.
    if (r.state != SlotState::kSound) continue;
    save_slot = slot;
    save_load();
  }
  sys_save_write();
}

void match_enter() {
  disp_switch = 0;
  // Run before match_init, so the list releases what the last screen registered and not what the
  // match adds.
  entryfree_call();
  scene_no = SCENE_MATCH;
  match_init();
}

}  // namespace

void scene_fade_to(int32_t next, bool fade_in_not_out) {
  scene_next = next;
  if (fade_in_not_out) fade_in();
  else fade_out();
  scene_no = SCENE_FADE_WAIT;
}

void chrsel_start() {
  chrsel_no = 10;
  chrsel_step = 0;
  scene_no = SCENE_CHRSEL;
}

void title_return() {
  hit_off_all();
  scene_no = SCENE_TITLE_RETURN;
}

void scene_step() {
  switch (scene_no) {
    case SCENE_START: start_up(); scene_no = 1; break;
    case 1: scene_no = SCENE_LOGO_IN; break;
    case SCENE_FADE_WAIT:
      if (fade_ended) scene_no = scene_next;
      break;
    case SCENE_LOGO_IN: logo_init(); scene_fade_to(SCENE_LOGO, true); break;
    case SCENE_LOGO: logo_main(); break;
    case SCENE_LOGO_END: logo_free(); entryfree_call(); scene_no = 14; break;
    case SCENE_TITLE_RETURN: hit_off_all(); scene_fade_to(SCENE_TITLE_LEAVE, false); break;
    case SCENE_TITLE_LEAVE: bgm_stop(); entryfree_call(); evt_end(); scene_no = 14; break;
    case 14: scene_no = SCENE_TITLE_LOAD; break;
    case SCENE_TITLE_LOAD: title_slots_load(); scene_no = SCENE_TITLE_IN; break;
    case SCENE_TITLE_IN: title_init(); scene_fade_to(SCENE_TITLE, true); break;
    case SCENE_TITLE: title_main(); break;
    case SCENE_CHRSEL_ENTER: scene_no = 26; break;
    case 26: entryfree_call(); scene_no = 27; break;
    case 27: scene_no = 28; break;
    case 28: chrsel_start(); break;
    case SCENE_CHRSEL: chrsel_main(); break;
    case SCENE_MATCH_ENTER: entryfree_call(); scene_no = SCENE_MATCH_INIT; break;
    case SCENE_MATCH_INIT: match_enter(); break;
    case SCENE_MATCH: match_main(); break;
    default: break;  // not entered
  }
}

void play_time_step() {
  double units = double(g_frame_clock.frame_delta) * 960.0;
  // A delta of 1/60 gives 16 units. The bounds are tested before the cast because converting an
  // out-of-range double is undefined; a delta too small for one unit falls back to the nominal
  // frame step below.
  uint32_t t = units >= double(kPlayTimeMax) ? kPlayTimeMax : units >= 1.0 ? uint32_t(units) : 0;
  if (t == 0) t = uint32_t(frame_step_for(g_frame_clock.frames_per_second));
  // Summed in 64 bits, so the count stops at kPlayTimeMax instead of wrapping.
  uint64_t sum = uint64_t(play_time_cnt) + t;
  play_time_cnt = sum >= kPlayTimeMax ? kPlayTimeMax : uint32_t(sum);
}

void scene_main() {
  scene_step();
  play_time_step();
  mes_ctrl();
}
