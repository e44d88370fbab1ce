// The story event: the script a pair of keys in the game save asks for,
// played after a match with the event player, recorded as seen (here and
// in the settings), optionally followed by the staff roll; then the select
// mode enters again.
#include "base/act_mes.h"
#include "base/gameflag.h"
#include "base/mes_dat.h"
#include "base/save.h"
#include "base/sound.h"
#include "base/sys_save.h"
#include "frontend/chrsel.h"
#include "frontend/evt.h"
#include "frontend/scene_services.h"
#include "frontend/screen_parts.h"

int32_t event_step = 0;

namespace {

constexpr int kSeenBase = 1056;

// The select mode enters again; the story event stays done.
void reenter() {
  event_step = 330;
  chrsel_reenter();
  event_step = 330;
}

// The seen byte that decides between the new and the seen script.
int32_t seen_request(int32_t a, int32_t b) {
  const int32_t fresh = mes_tbl_get(a, b, 0);
  const uint8_t seen = fresh >= 0 && fresh < 1024 ? cur_game[kSeenBase + fresh] : cur_game[kSeenBase - 1];
  switch (sys_save_u8(SYS_SAVE_STORY_REPLAY)) {
    case 1: return 1;
    case 2: return 0;
    default: return seen ? 1 : 0;
  }
}

}  // namespace

void event_main() {
  if (!cur_game) return;
  switch (event_step) {
    case 0:
      chrsel_backdrop_release(false);
      event_step = 300;
      [[fallthrough]];
    case 300: {
      gameflag_set_i32(GF_INFO_EVENT, 0);
      bgm_set_no(0);
      const int32_t a = gameflag_i32(GF_INFO_EVENT + 4), b = gameflag_i32(GF_INFO_EVENT + 8);
      const int32_t n = mes_tbl_get(a, b, seen_request(a, b));
      if (n < 0 || n >= 1024) {
        event_step = 310;
        break;
      }
      evt_log_clear();
      evt_open(n);
      cur_game[kSeenBase + n] = 1;
      sys_save[SYS_SAVE_EVENT_SEEN + n] = 1;
      sys_save_write();
      event_step = 301;
      return;
    }
    case 301: {
      const int32_t r = evt_main();
      if (r == 0) return;
      event_step = r == 2 ? 310 : 302;
      if (r == 2) break;
      return;
    }
    case 302: {
      const int32_t r = evt_page_wait();
      if (r == 1) event_step = 301;
      if (r != 2) return;
      event_step = 310;
      break;
    }
    case 200:
      chrsel_backdrop_release(true);
      ending_init();
      event_step = 201;
      return;
    case 201:
      if (ending_main() != 1) return;
      ending_free();
      event_step = 202;
      [[fallthrough]];
    case 202:
      event_step = 330;
      ending_leave(GF_SP_OPEN, 1);
      event_step = 330;
      return;
    default: return;
  }
  if (event_step != 310) return;
  evt_end();
  bgm_stop();
  voice_stop();
  if (gameflag_i32(GF_INFO_STAFF) == 0) {
    reenter();
    save_write();
  } else {
    event_step = 200;
  }
}

void event_end() {
  if (event_step == 0) return;
  event_step = 0;
  voice_stop();
  mes_page_clear();
  mes_win_off();
  evt_stop();
  se_one_stop();
}
