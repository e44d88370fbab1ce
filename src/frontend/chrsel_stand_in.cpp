// Stand-ins for the select mode's sub-screens that are not built yet; each
// does the least the frame relies on and hands back to the versus list.
#include "base/gameflag.h"
#include "frontend/chrsel.h"
#include "frontend/scene_services.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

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

stand_in g_stat, g_rank, g_p4sel, g_setu, g_newchr, g_info, g_keka, g_event;

}  // namespace

// stand-in: the question answered yes.
int32_t title_dlg_open() { return 1; }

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

// stand-in: the first character of the story hero list becomes the hero.
void newchr_init() {
  g_newchr.init();
  int32_t list[CHR_LIST_MAX + 1];
  const int32_t hero = hero_list_story(list) > 0 ? list[0] : 1;
  if (cur_game && gameflag_i32(GF_HERO_CUR) == 0) {
    chr_rec_newgame(hero);
    gameflag_set_i32(GF_HERO_CUR, hero);
  }
}
void newchr_free() { g_newchr.free(); }
void newchr_main() { g_newchr.main(0); }

// stand-in: no announcement is ever pending.
int32_t info_chk() { return 0; }
void info_init() { g_info.init(); }
void info_free() { g_info.free(); g_event.free(); }
void info_main() { g_info.main(chrsel_ret < 0 ? 0 : chrsel_ret); }

// stand-in: the story event is cleared unplayed.
void event_main() {
  g_event.open = true;
  if (cur_game) gameflag_set_i32(GF_INFO_EVENT, 0);
  g_event.main(chrsel_ret < 0 ? 0 : chrsel_ret);
}
void event_end() { g_event.free(); }

void keka_init() { g_keka.init(); chrsel_p4_back = 0; }
void keka_free() { g_keka.free(); }
void keka_main() { g_keka.main(4); }
