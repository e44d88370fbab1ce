// The human's tile marking at the hand cursor, for techniques that take a
// number of the seat's own tiles (exchanges, the deal-time tile choice).
#include <cstdio>
#include <cstring>

#include "base/input.h"
#include "base/mes_dat.h"
#include "base/sound.h"
#include "match/act_hdl.h"
#include "match/ma_present.h"
#include "rules/hai_query.h"

namespace {

constexpr int kParaPick = 5;  // effect parameter: tiles the user may choose

// Counts slots with a nonzero mark. The marks themselves hold the state, so no separate counter
// has to be kept in step with them.
int mark_count(const mjgamechr* c) {
  int n = 0;
  for (uint8_t m : c->mark) n += m ? 1 : 0;
  return n;
}

}  // namespace

int act_mark_limit(const mjgamechr* c) {
  // A missing seat or team gives 0, and a count outside 0 to MARK_SLOTS is clamped, so a limit of
  // 0 refuses every new mark.
  const int n = c && c->team ? c->team->waza.use.rec.para[kParaPick] : 0;
  return n < 0 ? 0 : n > MARK_SLOTS ? MARK_SLOTS : n;
}

void act_mark_open(mjgamechr* c, const char* format, int purpose) {
  std::memset(c->mark, 0, sizeof c->mark);
  c->team->waza.sel_num = 0;
  haisel_make(c, purpose);
  tehai_disp(c);
  char digits[32] = "";
  zen_num_cat(digits, act_mark_limit(c), 1);
  char text[512];
  const char* at = std::strstr(format, "%s");
  // The prompt is copied as data around the first "%s", so other percent signs in it are not read
  // as conversions.
  if (at)
    std::snprintf(text, sizeof text, "%.*s%s%s", int(at - format), format, digits, at + 2);
  else
    std::snprintf(text, sizeof text, "%s", format);
  ma_info_open(text, 0);
}

int act_mark_ctrl(mjgamechr* c) {
  haisel_ctrl();
  // Cancel is the confirming key here. The marks stay set for act_mark_take, and a result of 0
  // means nothing was chosen.
  if (input_trg & IN_CANCEL) {
    ma_info_close();
    haisel_free();
    return mark_count(c);
  }
  const int s = c->sel_slot;
  if (!(input_trg & IN_DECIDE) || s < 0 || s >= MARK_SLOTS || s >= HAND_SLOTS || !c->hand->tehai[s]) return -1;
  if (hai_list2_chk(c->hand, c->hand->tehai[s])) {
    sys_se_play(0);
    return -1;
  }
  // The limit applies to new marks only: with a limit of 3 and three marked, a fourth is refused
  // but a marked tile can still be released.
  if (!c->mark[s] && mark_count(c) >= act_mark_limit(c)) {
    sys_se_play(2);
    return -1;
  }
  c->mark[s] = c->mark[s] ? 0 : 1;
  tehai_disp(c);
  return -1;
}

int act_mark_take(mjgamechr* c, const uint8_t* partners) {
  team_waza_blk& w = c->team->waza;
  w.sel_num = 0;
  for (int s = 0; s < MARK_SLOTS && s < HAND_SLOTS; ++s) {
    // Partners are matched by the order of taking, not by slot: marks on slots 2 and 5 take
    // partners[0] and partners[1].
    if (!c->mark[s] || w.sel_num >= uint32_t(SEL_HAI_MAX)) continue;
    w.sel_a[w.sel_num] = c->hand->tehai[s];
    w.sel_b[w.sel_num] = partners ? partners[w.sel_num] : 0;
    ++w.sel_num;
  }
  std::memset(c->mark, 0, sizeof c->mark);
  tehai_disp(c);
  return int(w.sel_num);
}
