// Stand-ins for the select mode's sub-screens and services that are not
// built yet (story event, event player, staff roll); each does the least
// the frame relies on and hands back on its first frame.
#include "base/gameflag.h"
#include "frontend/chrsel.h"
#include "frontend/scene_services.h"

namespace {

// A screen that is set up until its first frame hands over.
struct stand_in {
  bool open = false;
  void init() { open = true; }
  void free() { open = false; }
  void main(int32_t next) {
    if (!open) return;
    chrsel_change(next);
    chrsel_no = next;
  }
};

stand_in g_event;

}  // namespace

int32_t event_step = 0;


// stand-in: the story event is cleared unplayed.
void event_main() {
  g_event.open = true;
  if (cur_game) gameflag_set_i32(GF_INFO_EVENT, 0);
  g_event.main(chrsel_ret < 0 ? 0 : chrsel_ret);
}
void event_end() { g_event.free(); }

// stand-in: no event script plays yet, and there is no staff roll.
void evt_end() {}
void evt_stop() {}
void ending_free() {}
