// The win scenes: the winner's hand laid down with the yaku announced one by
// one, then the points counted over, the award of a two-seat win of the own
// seat, and the seats' remarks.
#include "presentation/ma_agari.h"

#include <cstring>
#include <initializer_list>

#include "base/gameflag.h"
#include "base/input.h"
#include "base/sound.h"
#include "match/match_drv.h"
#include "match/seat_lookup.h"
#include "presentation/ma_board.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_pic.h"
#include "presentation/ma_scene.h"
#include "presentation/ma_seat.h"
#include "presentation/ma_spr.h"
#include "rules/rk3_sys.h"
#include "rules/yaku.h"
#include "techniques/progress.h"
#include "techniques/waza_upkeep.h"

// Runs the two scenes after a win as step machines that share wat_work: a nonzero first clears it,
// each call does one step's work, and 1 comes back once step has reached -1. wat_agari builds the
// window in agari_w and reveals it by raising lines and then line_flag, with agari_yaku_disp
// redrawing everything from those two. wat_agari_ten then counts the points and uses the award and
// knockout bonus left in that window, so it belongs after wat_agari and before agari_d_free.
// ten_result sets the outcome flags that choose the point panel and the remarks.
agari_win_rec* agari_win = nullptr;

const int16_t yaku_voice_tbl[55] = {
    0,  70, 71, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 0,  43, 62, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61};
const int16_t rank_voice_tbl[21] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 11, 11, 11, 11, 11, 11};

namespace {

agari_win_rec agari_w;
int32_t skip_latch;  // a decide seen while a yaku was announced

wat_work_rec& W = wat_work;

// Any mode but 2 counts as two-seat; without a round state the answer is false.
bool two_seats() { return rk3() && rk3()->mode != 2; }

mjgamechr* seat_chr(int seat) {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i)
    if (mj_client.chr[i] && mj_client.chr[i]->seat == seat) return mj_client.chr[i];
  return nullptr;
}
mjgamechr* winner_chr() { return rk3() ? chr_of_hand(agari_hand()) : nullptr; }
const agari_kekka* winner_kekka() {
  const seki_rec* h = rk3() ? agari_hand() : nullptr;
  return h ? &h->kekka : nullptr;
}

// v right-aligned: its units cell at x, each further digit `pitch` to the
// left; cell d of the sheet at (sx + d * dx, sy + d * dy).
void digits_put(sprite_rec* const* s, int n, tex_rec* t, int32_t v, int x, int y, int pitch, int w, int h, int sx,
                int sy, int dx, int dy, int pri) {
  // All n cells are hidden first so that a shorter number leaves no digit of a longer one behind.
  // 320 with pitch 24 puts 0 at x, 2 at x - 24 and 3 at x - 48; zero still shows one digit, since
  // the break comes after the put.
  for (int i = 0; i < n; ++i) ma_spr_hide(s[i]);
  if (v < 0) v = 0;
  for (int i = 0; i < n; ++i) {
    const int d = v % 10;
    ma_spr_put(s[i], t, sx + d * dx, sy + d * dy, w, h, x - pitch * i, y, pri);
    v /= 10;
    if (v == 0) break;
  }
}

void sprs_make(sprite_rec** s, int n) {
  for (int i = 0; i < n; ++i) s[i] = ma_spr_make();
}
void sprs_free(sprite_rec** s, int n) {
  for (int i = 0; i < n; ++i) ma_spr_drop(s[i]);
}

// The line of the voice of yaku entry e; -1 none.
int yaku_line(const yaku_ent& e) {
  if (e.id < 0 || e.id >= YAKU_ID_NUM) return -1;
  // Dora has a line per count: value 3 gives 64, value 7 gives 68, and 8 or more share 69.
  if (e.id == YAKU_DORA && e.value >= 1) return e.value >= 8 ? 69 : 61 + e.value;
  return yaku_voice_tbl[e.id];
}

void voice_done() {
  voice_stop();
  W.voice = 0;
}
// While a voice was started only its end counts; the timer serves the lines that have none.
bool voice_or_timer_done() { return W.voice ? voice_end_chk() != 0 : W.time <= 0; }

}  // namespace

int32_t agari_award(int32_t points, int yaku_num, int difficulty) {
  // Whole thousands only: 7,700 points with 3 yaku make 7 + 3 = 10, and difficulty 2 turns that
  // into 30. Difficulties outside 1 to 3 leave the sum as it is.
  int32_t a = points / 1000 + yaku_num;
  if (difficulty >= 1 && difficulty <= 3) a *= difficulty + 1;
  return a;
}

int agari_center_cell(const mjbtlteam* loser, int rank) {
  if (!loser) return -1;
  const uint32_t* st = loser->waza.kouka_slot;
  // Later tests overwrite earlier ones, so the order is the priority: slot 36 beats everything,
  // and the tests by rank beat slot 27 and the half-points check. At rank 0 with slots 34 and 38
  // both set, cell goes 27 and then 36.
  int cell = st[27] ? 40 : -1;
  if (ten_hanbun_chk(loser)) cell = 26;
  if (rank < 5) {
    if (st[34]) cell = 27;
    else if (st[31]) cell = 26;
    if ((rank == 0 || rank == 1) && st[38]) cell = 36;
  } else if (st[35]) {
    cell = 25;
  } else if (st[32]) {
    cell = 23;
  } else if (rank >= 6 && rank != 13 && st[37]) {
    cell = 37;
  }
  if (st[36]) cell = 39;
  return cell;
}

void agari_d_free() {
  agari_win_rec& a = agari_w;
  sprs_free(a.pt, 4);
  sprs_free(a.pt_num, 8);
  ma_spr_drop(a.bg);
  sprs_free(a.yaku, AGARI_YAKU_LINES);
  for (auto& row : a.yaku_num) sprs_free(row, 3);
  sprs_free(a.han, 4);
  sprs_free(a.fu, 4);
  ma_spr_drop(a.ten_label);
  sprs_free(a.ten_num, AGARI_TEN_DIGITS);
  for (tex_rec** t : {&a.win, &a.name, &a.ten, &a.pt_bg, &a.pt_kaz}) ma_tex_drop(*t);
  // Clearing the record also resets lines, line_flag and award_mode, so the next window starts
  // empty and with no award due.
  std::memset(&a, 0, sizeof a);
  agari_win = nullptr;
}

void agari_d_init() {
  // Dropping the old window first keeps a second init from losing its textures and sprites.
  agari_d_free();
  agari_win = &agari_w;
  agari_win_rec& a = agari_w;
  if (!two_seats()) serifu_free_all();
  a.win = tex_load("CID_MA_YAKU_WIN");
  a.name = tex_load("CID_MA_YAKU_NAME");
  a.ten = tex_load("CID_MA_YAKU_TEN");
  a.pt_bg = tex_load("CID_MA_YAKU_PT_BG");
  a.pt_kaz = tex_load("CID_MA_YAKU_PT_KAZ");
  sprs_make(a.pt, 4);
  sprs_make(a.pt_num, 8);
  a.bg = ma_spr_make();
  sprs_make(a.yaku, AGARI_YAKU_LINES);
  for (auto& row : a.yaku_num) sprs_make(row, 3);
  sprs_make(a.han, 4);
  sprs_make(a.fu, 4);
  a.ten_label = ma_spr_make();
  sprs_make(a.ten_num, AGARI_TEN_DIGITS);
  // A placeholder: agari_yaku_disp computes the real award when the value line appears.
  a.award = 1;
  const mjgamechr* second = seat_chr(1);
  a.tobi_bonus = second && second->team ? int32_t(second->team->win_bonus) : 0;
  a.award_mode = 0;
}

void agari_yaku_disp() {
  if (!agari_win) return;
  agari_win_rec& a = *agari_win;
  const agari_kekka* k = winner_kekka();
  if (!k) return;
  ma_spr_put(a.bg, a.win, 0, 0, 400, 360, 440, 180, 86);
  // lines may not run past the yaku the winner has, or stale entries of the list would be drawn.
  const int n = a.lines < int(k->yaku_num) ? a.lines : int(k->yaku_num);
  for (int i = 0; i < AGARI_YAKU_LINES; ++i) {
    ma_spr_hide(a.yaku[i]);
    for (sprite_rec* s : a.yaku_num[i]) ma_spr_hide(s);
    if (i >= n) continue;
    const yaku_ent& e = k->yaku[i];
    if (e.id < 0 || e.id >= YAKU_ID_NUM) continue;
    // Ten lines to a column: entry 12 lands 196 to the right at y = 188 + 26 * 2 = 240.
    const int col = 196 * (i / 10), y = 188 + 26 * (i % 10);
    // This name is too wide for the three-column sheet and has its own 198-wide cell. The others
    // go by id: 7 is column 1, row 2, at (140, 48).
    if (e.id == YAKU_KOKUSI13) ma_spr_put(a.yaku[i], a.name, 280, 288, 198, 22, 452 + col, y, 87);
    else ma_spr_put(a.yaku[i], a.name, (e.id % 3) * 140, (e.id / 3) * 24, 138, 22, 452 + col, y, 87);
    // Three digit sprites hold at most 999; a larger value is left without a number.
    if (e.value < 1000) digits_put(a.yaku_num[i], 3, a.ten, e.value, 620 + col, y, 24, 24, 24, 0, 24, 24, 0, 87);
  }
  for (sprite_rec* s : a.han) ma_spr_hide(s);
  for (sprite_rec* s : a.fu) ma_spr_hide(s);
  ma_spr_hide(a.ten_label);
  for (sprite_rec* s : a.ten_num) ma_spr_hide(s);
  if (!a.line_flag) return;
  ma_spr_put(a.ten_label, a.ten, 0, 48, 24, 24, 800, 508, 87);
  digits_put(a.ten_num, AGARI_TEN_DIGITS, a.ten, k->ten, 780, 508, 20, 24, 24, 0, 24, 24, 0, 87);
  a.ten_man = k->ten / 10000;
  // The award is stored as a side effect of showing the value line, and ten_result later pays it
  // out from here.
  a.award = agari_award(k->ten, k->yaku_num, gameflag_i32(GF_DIFFICULTY));
  // Rank 0 spells out han and fu. A limit class uses han[0] alone for its name, taken from row
  // rank + 4 of the sheet, so rank 1 is at y = 120; the digits stay hidden from above.
  if (k->ten_rank == 0) {
    ma_spr_put(a.han[0], a.ten, 0, 72, 24, 24, 784, 484, 87);
    digits_put(a.han + 1, 3, a.ten, k->han, 784 - 21, 484, 21, 24, 24, 0, 24, 24, 0, 87);
    ma_spr_put(a.fu[0], a.ten, 0, 96, 24, 24, 800, 460, 87);
    digits_put(a.fu + 1, 3, a.ten, k->fu, 800 - 21, 460, 21, 24, 24, 0, 24, 24, 0, 87);
  } else if (k->ten_rank > 0 && k->ten_rank <= 20) {
    ma_spr_put(a.han[0], a.ten, 0, (k->ten_rank + 4) * 24, 146, 24, 678, 484, 87);
  }
}

void agari_pt_disp() {
  if (!agari_win) return;
  agari_win_rec& a = *agari_win;
  for (sprite_rec* s : a.pt) ma_spr_hide(s);
  for (sprite_rec* s : a.pt_num) ma_spr_hide(s);
  ma_spr_put(a.pt[0], a.pt_bg, 0, 0, 202, 56, 447, 479, 88);
  // The first label moves up by 12 to make room for the knockout bonus 22 below it, so aite_tobi
  // must be settled before this call.
  const int y = a.aite_tobi ? 485 : 497;
  // Digits from the right: the units cell sits further right the more digits.
  auto amount = [&](sprite_rec* const* s, int32_t v, int yy) {
    const int nd = v >= 100 ? 3 : v >= 10 ? 2 : 1;
    // One, two and three digits put the units cell at 603, 611 and 620, which keeps the number
    // roughly centred.
    const int x = 447 + (nd == 1 ? 173 : nd == 2 ? 181 : 190) - 17;
    digits_put(s, 4, a.pt_kaz, v, x, yy + 2, 17, 20, 20, 0, 0, 0, 24, 89);
  };
  ma_spr_put(a.pt[1], a.pt_bg, 0, 64, 202, 24, 447, y, 89);
  amount(a.pt_num, a.award, y);
  // The mode doubles as the payment order: ten_result adds experience only when it is nonzero, and
  // adds the bonus only at 2.
  a.award_mode = 1;
  if (a.aite_tobi) {
    a.award_mode = 2;
    ma_spr_put(a.pt[2], a.pt_bg, 0, 96, 202, 24, 447, y + 22, 89);
    amount(a.pt_num + 4, a.tobi_bonus, y + 22);
  }
}

int wat_agari(int first) {
  // Steps run 0, then 1 and 2 in turn for each yaku, then 11 for the value line, 20, 30, 100 and
  // -1. The call after -1 was set returns 1.
  if (first) W = {};
  wat_tick();
  agari_win_rec* a = agari_win;
  const agari_kekka* k = winner_kekka();
  switch (W.step) {
    case -1: return 1;
    case 0: {
      bgm_fade_out();
      sys_se_play(SE_MA_TAOSU);
      if (mjgamechr* c = winner_chr()) tehai_disp_taosu(c, 1);
      skip_latch = 0;
      // The window has to exist before agari_yaku_disp, which returns at once without it. With
      // lines still 0 this first draw shows just the background.
      agari_d_init();
      dora_disp();
      agari_yaku_disp();
      W.step = 1;
      return 0;
    }
    case 2:
      // Without a window or a winner there is nothing to announce, so the scene ends instead of
      // waiting.
      if (!a || !k) {
        W.step = -1;
        return 0;
      }
      if ((input_trg & INPUT_DECIDE) || skip_latch) {
        // The rest at once; the value line follows on the next frame.
        skip_latch = 0;
        a->lines = k->yaku_num;
        agari_yaku_disp();
        W.step = 1;
        return 0;
      }
      if (!voice_or_timer_done()) return 0;
      W.step = 1;
      // The next yaku starts on the same call in which the last one ended, so no frame is lost
      // between them.
      [[fallthrough]];
    case 1:
      if (!a || !k) {
        W.step = -1;
        return 0;
      }
      if (a->lines < int(k->yaku_num)) {
        voice_done();
        const int line = yaku_line(k->yaku[a->lines]);
        if (line >= 0) W.voice = mj_voice(line);
        // A decide pressed on the very call that announces a yaku is kept for step 2, which then
        // reveals the rest.
        skip_latch = (input_trg & INPUT_DECIDE) ? 1 : 0;
        W.time = 900;
        sys_se_play(SE_MA_YAKU);
        ++a->lines;
        agari_yaku_disp();
        W.step = 2;
        return 0;
      }
      voice_done();
      a->line_flag = 1;
      if (k->ten_rank >= 0 && k->ten_rank < 21 && rank_voice_tbl[k->ten_rank] >= 0)
        W.voice = mj_voice(rank_voice_tbl[k->ten_rank]);
      sys_se_play(SE_MA_YAKUX);
      W.time = 960;
      agari_yaku_disp();
      W.step = 11;
      return 0;
    case 11:
      if (input_trg & INPUT_DECIDE) skip_latch = 1, W.time = 0;
      if (voice_or_timer_done()) W.step = 20;
      return 0;
    case 20: W.step = 30; return 0;
    case 30: W.step = 100; return 0;
    case 100:
      voice_done();
      W.step = -1;
      return 0;
  }
  return 0;
}

namespace {

// Every seat's shown points 1,000 nearer its settled points; true when all are there.
bool ten_step(bool settle) {
  bool settled = true;
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i) {
    mjgamechr* c = mj_client.chr[i];
    if (!c || !c->hand) continue;
    seki_rec* h = c->hand;
    if (settle) h->ten = h->ten_after;
    else if (h->ten > h->ten_after) h->ten = h->ten - 1000 < h->ten_after ? h->ten_after : h->ten - 1000;
    else if (h->ten < h->ten_after) h->ten = h->ten + 1000 > h->ten_after ? h->ten_after : h->ten + 1000;
    if (h->ten != h->ten_after) settled = false;
    panel_disp(c);
  }
  return settled;
}

// After the count: the outcome flags, the award and the own seat's remark.
void ten_result() {
  agari_win_rec* a = agari_win;
  const mjgamechr* own = seat_chr(0);
  const mjgamechr* second = seat_chr(1);
  const mjgamechr* win = winner_chr();
  if (!a) return;
  // Needs the count finished, since it reads the shown points. The own seat's knockout takes
  // precedence: the second seat is not marked out when both are at zero or below.
  a->own_tobi = own && own->hand && own->hand->ten <= 0;
  a->aite_tobi = !a->own_tobi && second && second->hand && second->hand->ten < 1;
  a->own_lose = win != own;
  if (two_seats()) {
    if (!a->own_tobi && !a->own_lose) {
      affinity_add();
      // Must come after the flags and before the payment below: it lays out the panel by aite_tobi
      // and sets award_mode, which stays 0 when the own seat did not win.
      agari_pt_disp();
    }
    wat_say(own, a->aite_tobi ? 8 : a->own_tobi ? 9 : a->own_lose ? 11 : 10);
  } else {
    wat_say(win, 10);
  }
  if (a->award_mode) exp_add(a->award + (a->award_mode == 2 ? a->tobi_bonus : 0));
}

}  // namespace

int wat_agari_ten(int first) {
  if (first) W = {};
  wat_tick();
  switch (W.step) {
    case -1: return 1;
    case 0: {
      W.step = 2;
      const mjgamechr* win = winner_chr();
      const agari_kekka* k = winner_kekka();
      if (two_seats() && win && win->team && k) {
        // The picture depends on the losing team's statuses, so the winner's opponent is looked
        // up. With no cell the step stays 2 and the count begins on the next call.
        const int cell = agari_center_cell(aite_team(win->team), k->ten_rank);
        if (cell >= 0) rwaku_disp(cell), W.time = 960, W.step = 1;
      }
      return 0;
    }
    case 1:
      if (W.time > 0 && !(input_trg & INPUT_DECIDE)) return 0;
      rwaku_free();
      W.step = 2;
      return 0;
    case 2:
      se_ten_loop();
      W.step = 10;
      return 0;
    case 10:
      // A decide settles every seat at once; otherwise each call moves all seats by one step,
      // until the last has arrived and the loop sound stops.
      if (ten_step((input_trg & INPUT_DECIDE) != 0)) se_one_stop(), W.step = 20;
      return 0;
    case 20:
      se_one_stop();
      ten_result();
      W.step = 21;
      return 0;
    case 21:
      if (serifu_ctrl(0)) W.step = 22;
      return 0;
    case 22: {
      if (!two_seats()) {
        W.step = 100;
        return 0;
      }
      const agari_win_rec* a = agari_win;
      // Mirrors the own seat's remark in ten_result: where that seat said 8 this one says 9, and
      // 10 is answered by 11, and the other way round.
      const int line = !a ? 11 : a->aite_tobi ? 9 : a->own_tobi ? 8 : a->own_lose ? 10 : 11;
      wat_say(seat_chr(1), line);
      W.step = 23;
      return 0;
    }
    case 23:
      if (serifu_ctrl(0)) serifu_free_all(), W.step = 24;
      return 0;
    case 24:
      bgm_stop();
      W.step = 100;
      return 0;
    case 100: W.step = -1; return 0;
  }
  return 0;
}
