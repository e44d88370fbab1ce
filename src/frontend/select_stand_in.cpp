// Stand-ins for the select mode's sub-screens and services that are not
// built yet (status, difficulty, four-player select and results,
// explanation); each does the least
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

stand_in g_stat, g_rank, g_p4sel, g_setu, g_keka;

}  // namespace

void stat_init() { g_stat.init(); }
void stat_free() { g_stat.free(); }
void stat_main() { g_stat.main(chrsel_back); }
void rank_init() { g_rank.init(); }
void rank_free() { g_rank.free(); }
void rank_main() { g_rank.main(0); }
void p4sel_init() { g_p4sel.init(); }
void p4sel_free() { g_p4sel.free(); }
void p4sel_main() { g_p4sel.main(0); }
void setu_init() { g_setu.init(); }
void setu_free() { g_setu.free(); }
void setu_main() { g_setu.main(0); }

void keka_init() { g_keka.init(); chrsel_p4_back = 0; }
void keka_free() { g_keka.free(); }
void keka_main() { g_keka.main(4); }
