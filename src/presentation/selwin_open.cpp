// The decision windows the handlers open for the human's seat: the
// deal-time window, the commands of the discard, the call window, the
// robbing-kan window and the technique list, each a selection window polled
// once a frame; and the confusion shift of a confirmed discard.
#include <cstring>

#include "base/dialogs.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/sound.h"
#include "framework/AppState.h"
#include "presentation/selwin.h"
#include "rules/game_rand.h"
#include "rules/naki.h"
#include "rules/riti.h"
#include "techniques/waza_set.h"

namespace {

// Closes the current window and opens one of the kind with its row menu.
selwin* open(mjgamechr* chr, int kind) {
  selwin_close();
  selwin* w = selwin_make(chr, kind);
  if (!w) return nullptr;
  // A window nobody can point into is not opened: its poll then passes.
  if (!selwin_menu_make(w)) {
    selwin_free(w);
    return nullptr;
  }
  if (kind != 1) sys_se_play(25);
  return w;
}

void start(selwin* w) {
  if (!w) return;
  selwin_menu_start(w);
  selwin_cur = w;
}

void cmd(selwin* w, int code, bool selectable) {
  selwin_add(w, SW_ROW_CMD, code, -1, selectable ? 1 : 0, 0, nullptr, nullptr, w->team, w->chr ? w->chr->hand : nullptr);
}

constexpr int kPollNone = -1, kPollCancel = -2, kPollWaza = -3;

// The command row the decide input took this frame: kPollNone none, kPollCancel
// cancel, kPollWaza a technique row (the hovered one). Command rows in state 4
// are taken where cmd_full says so, technique rows where waza_full does.
int poll(selwin* w, bool cancel, bool cmd_full, bool waza_full) {
  if (cancel && (input_trg & INPUT_CANCEL)) {
    sys_se_play(9);
    return kPollCancel;
  }
  selwin_hover(w);
  const int n = selwin_decided(w);
  if (n < 0) return kPollNone;
  const selwin_row& r = w->row[n];
  if (r.type == SW_ROW_WAZA) {
    if (r.state == SW_ST_OK || (waza_full && r.state == SW_ST_FULL)) return kPollWaza;
    sys_se_play(2);
    return kPollNone;
  }
  if (r.type != SW_ROW_CMD || !(r.state == SW_ST_OK || (cmd_full && r.state == SW_ST_FULL))) return kPollNone;
  return r.code;
}

// The technique of the row the last poll took.
const waza_rec* taken(const selwin* w) { return w->hover >= 0 && w->hover < w->rows ? w->row[w->hover].waza : nullptr; }

seki_rec* hand_of(const selwin* w) { return w->chr ? w->chr->hand : nullptr; }

// The answer of the row that opens the technique list.
constexpr int kListAnswer = -1013;

// After the technique rows: the row that opens the technique list, offered
// when the window holds technique rows and usable when one of them could be
// taken there (the list offers the same techniques, in the window's phase,
// but without the riichi a window may offer with its riichi techniques).
void list_row(selwin* w) {
  bool rows = false, usable = false;
  for (int i = 0; i < w->rows; ++i) {
    const selwin_row& r = w->row[i];
    if (r.type != SW_ROW_WAZA) continue;
    rows = true;
    const bool riti = r.waza && r.waza->kind == WAZA_KIND_RITI;
    usable = usable || r.state == SW_ST_FULL || (r.state == SW_ST_OK && !riti);
  }
  if (rows)
    selwin_add(w, SW_ROW_CMD, SW_CMD_WAZA_LIST, usable ? SW_ST_OK : SW_ST_OFF, usable ? 1 : 0, 0, nullptr, nullptr,
               w->team, hand_of(w));
}

// The first option of a call the seat record now holds, as its chosen call.
void first_opt(seki_rec* h) {
  if (h && h->opt_num > 0) h->opt_sel = h->opt[0];
}

}  // namespace

void haipai_waza_open(mjgamechr* chr) {
  selwin* w = open(chr, 1);
  if (!w) return;
  cmd(w, SW_CMD_HAIPAI, true);
  cmd(w, SW_CMD_YAMERU, true);
  cmd(w, SW_CMD_OMAKASE, true);
  cmd(w, SW_CMD_NONE, true);
  selwin_waza_add(w, w->team, 0, hand_of(w));
  list_row(w);
  start(w);
}

int haipai_waza() {
  selwin* w = selwin_cur;
  if (!w) return 1;
  switch (poll(w, false, true, true)) {
    case kPollWaza: return selwin_haipai_waza(taken(w), w->team) ? 1 : 0;
    case SW_CMD_HAIPAI: return 1;
    case SW_CMD_YAMERU:
      DialogBoxParamA(g_app_state.instance, "SV_GIVEUP", g_app_state.main_window, yesno_dlg_proc, 0);
      if (!yesno_dlg_answer) return 0;
      selwin_close();
      return 20;
    case SW_CMD_OMAKASE:
      if (w->chr) w->chr->auto_play = 1;
      return 1;
    case SW_CMD_WAZA_LIST: return kListAnswer;
    default: return 0;
  }
}

void tumo_waza_open(mjgamechr* chr) {
  if (chr) {
    chr->sel_slot = -1;
    tehai_disp(chr);
  }
  selwin* w = open(chr, 2);
  if (!w) return;
  seki_rec* h = hand_of(w);
  const bool tumo = h && !h->bans[BAN_TUMO] && !h->bans[BAN_AGARI] && !h->tumo_ban && tumo_agari_chk(h);
  const bool riti = h && riti_chk(h);
  bool kan = false;
  if (h && ankan_chk(h) && h->opt_num > 0) {
    kan = true;
    for (int i = 0; i < h->opt_num && i < SEKI_OPT_MAX; ++i) chr->kan_kind[pai_kind(h->opt[i].hai[0])] = 1;
  }
  cmd(w, SW_CMD_TUMO, tumo);
  cmd(w, SW_CMD_RITI, riti);
  cmd(w, SW_CMD_KAN, kan);
  cmd(w, SW_CMD_OMAKASE, true);
  selwin_waza_add(w, w->team, riti ? 1 : 0, h);
  list_row(w);
  start(w);
}

int tumo_waza() {
  selwin* w = selwin_cur;
  if (!w) return 1;
  seki_rec* h = hand_of(w);
  switch (poll(w, true, true, true)) {
    case kPollCancel: return 2;
    case kPollWaza: return selwin_sute_waza(taken(w), w->team);
    case SW_CMD_RITI: return -100;
    case SW_CMD_TUMO: return 356;
    case SW_CMD_WAZA_LIST: return kListAnswer;
    case SW_CMD_OMAKASE:
      if (w->chr) w->chr->auto_play = 1;
      return 1;
    case SW_CMD_KAN:
      if (!h || !ankan_chk(h) || h->opt_num <= 0) return 0;
      first_opt(h);
      return h->opt[0].type == NAKI_KAKAN ? 217 : 187;
    default: return 0;
  }
}

void ronsel(mjgamechr* chr) {
  selwin* w = open(chr, 3);
  if (!w) return;
  seki_rec* h = hand_of(w);
  const bool no_ron = w->team && w->team->waza.nullified;
  if (no_ron)
    selwin_add(w, SW_ROW_CMD, SW_CMD_RON, SW_ST_OFF, 0, 0, nullptr, nullptr, w->team, h);
  else
    cmd(w, SW_CMD_RON, h && ron_chk(h));
  cmd(w, SW_CMD_CHI, h && tiichk(h));
  cmd(w, SW_CMD_PON, h && pon_opt(h));
  cmd(w, SW_CMD_KAN, h && minkan_chk(h));
  selwin_waza_add(w, w->team, 0, h);
  list_row(w);
  start(w);
}

int ronsel_ctrl() {
  selwin* w = selwin_cur;
  if (!w) return 1;
  seki_rec* h = hand_of(w);
  switch (poll(w, true, false, true)) {
    case kPollCancel: return 1;
    case kPollWaza:
      if (!taken(w) || !w->team) return 0;
      cc_set_waza(taken(w), w->team, nullptr, 0);
      return -1000;
    case SW_CMD_RON: return 334;
    case SW_CMD_WAZA_LIST: return kListAnswer;
    case SW_CMD_CHI:
      if (!h || !tiichk(h)) return 0;
      first_opt(h);
      return 259;
    case SW_CMD_PON:
      if (!h || !pon_opt(h)) return 0;
      first_opt(h);
      return 283;
    case SW_CMD_KAN:
      if (!h || !minkan_chk(h)) return 0;
      first_opt(h);
      return 307;
    default: return 0;
  }
}

void kakan_sel_open(mjgamechr* chr) {
  selwin* w = open(chr, 4);
  if (!w) return;
  seki_rec* h = hand_of(w);
  cmd(w, SW_CMD_CHANKAN, h && chankan_chk(h));
  start(w);
}

int kakan_sel_ctrl() {
  selwin* w = selwin_cur;
  if (!w) return 1;
  switch (poll(w, true, false, false)) {
    case kPollCancel: return 1;
    case SW_CMD_CHANKAN: return 244;
    default: return 0;
  }
}

namespace {

// The guard and technique windows: technique rows only; a technique in
// state 1 is stored in use with no target and the window's code handed back.
void waza_only_open(mjgamechr* chr, int kind, int code) {
  selwin* w = open(chr, kind);
  if (!w) return;
  w->code = code;
  selwin_waza_add(w, w->team, 0, hand_of(w));
  start(w);
}

int waza_only_ctrl(int code) {
  selwin* w = selwin_cur;
  if (!w) return 1;
  switch (poll(w, true, false, false)) {
    case kPollCancel: return 1;
    case kPollWaza:
      if (!taken(w) || !w->team) return 0;
      cc_set_waza(taken(w), w->team, nullptr, 0);
      return code ? code : w->code;
    default: return 0;
  }
}

}  // namespace

void ron_grd_open(mjgamechr* chr) { waza_only_open(chr, 13, 338); }
int ron_grd_ctrl() { return waza_only_ctrl(338); }
void tumo_grd_open(mjgamechr* chr) { waza_only_open(chr, 22, 360); }
int tumo_grd_ctrl() { return waza_only_ctrl(360); }
void ankan_grd_open(mjgamechr* chr, int answer) { waza_only_open(chr, 15, answer); }
void naki_grd_open(mjgamechr* chr, int answer) { waza_only_open(chr, 14, answer); }
void riti_grd_open(mjgamechr* chr) { waza_only_open(chr, 23, 166); }
int grd_ctrl() { return waza_only_ctrl(0); }
void hai_waza_open(mjgamechr* chr) { waza_only_open(chr, 16, 2); }
void hai_waza2_open(mjgamechr* chr) { waza_only_open(chr, 24, 2); }
int hai_waza_ctrl() { return waza_only_ctrl(2); }
void waza_open(mjgamechr* chr) { waza_only_open(chr, 18, 10000); }
int waza_ctrl() { return waza_only_ctrl(10000); }

void waza_list_open(mjgamechr* chr, int phase) {
  selwin* w = open(chr, 20);
  if (!w) return;
  w->phase = phase;
  selwin_waza_add(w, w->team, 0, hand_of(w));
  start(w);
}

int waza_list_ctrl() {
  selwin* w = selwin_cur;
  if (!w) return 1;
  switch (poll(w, true, false, true)) {
    case kPollCancel: return 1;
    case kPollWaza: return taken(w) && w->team ? selwin_list_waza(taken(w), w->team) : 0;
    default: return 0;
  }
}

void sute_shift(mjgamechr* chr, mjbtlteam* team, seki_rec* seat) {
  if (!chr || !seat) return;
  auto store = [&] {
    if (chr->sel_slot >= 0 && chr->sel_slot < HAND_SLOTS) seat->sel_pai = seat->tehai[chr->sel_slot];
  };
  uint32_t* flag = team ? &team->waza.kouka_slot[KSLOT_MISS] : nullptr;
  if (!flag || !*flag) return store();
  *flag = 0;
  int n = 0;
  for (int i = 0; i < 14; ++i) n += seat->tehai[i] != 0;
  if (n < 2 || seat->riti || chr->sel_slot < 0) return store();
  const int r = int(game_rand() % 5u);
  chr->sel_slot = (chr->sel_slot + r - 2 + n) % n;
  store();
}
