// The technique rows of the selection windows: which techniques of the team
// are offered, the state each is offered in, its explanation text, and what
// the discard and deal windows and the technique list store and hand back
// for a chosen technique.
#include <cstdio>
#include <cstring>

#include "base/mes_dat.h"
#include "base/sprite.h"
#include "base/tex.h"
#include "base/text_layout/text_layout.h"
#include "match/seat_lookup.h"
#include "presentation/ma_board.h"
#include "presentation/ma_seat.h"
#include "presentation/selwin.h"
#include "rules/rk3_sys.h"
#include "techniques/para_dat.h"
#include "techniques/waza_chk.h"
#include "techniques/waza_set.h"

namespace {

constexpr int kKindCode = 5;  // the kind whose rows are told apart by their effect code
constexpr int kCodeRitiAite = 10;

// False also while rk3() gives no record, so no technique rows are added then.
bool two_seats() { return rk3() && rk3()->mode == 1; }

// The remainder keeps the shift count under 32, so a slot_bit of 33 tests bit 1 of the mask.
bool member_may(const waza_rec& w, const btl_member& m) { return (w.mask >> (m.slot_bit % 32)) & 1; }

template <size_t N>
bool in(const int (&tbl)[N], int v) {
  for (int x : tbl)
    if (x == v) return true;
  return false;
}

// The answer of the families that lead into a flow of their own (tiles to
// pick or a riichi), alike in the commands window and the technique list; 0
// for the others.
int flow_answer(int kind) {
  if (kind == 12 || kind == 13) return -300;
  if (kind == 16) return -600;
  if (kind == WAZA_KIND_RITI) return -100;
  return 0;
}

}  // namespace

// Offers rows member by member, each member's techniques in stored order. The first row selwin_add
// refuses ends the whole walk, not just that member's part. f travels with each row and tells
// whether riichi is open to the seat: tumo_waza_open passes 1 when riti_chk holds, the other
// windows pass 0.
void selwin_waza_add(selwin* w, mjbtlteam* team, int f, seki_rec* h) {
  if (!w || !team || !two_seats()) return;
  for (int k = 0; k < team_member_num(team); ++k) {
    btl_member& m = team->member[k];
    // The stored count is capped at the array's size, so a larger waza_num cannot lead the loop
    // past the member's last technique.
    const uint32_t n = m.waza_num < MEMBER_WAZA_MAX ? m.waza_num : MEMBER_WAZA_MAX;
    for (uint32_t i = 0; i < n; ++i)
      if (member_may(m.waza[i], m) && !selwin_add(w, SW_ROW_WAZA, -1, -1, 1, f, &m.waza[i], &m, team, h)) return;
  }
}

void selwin_waza_pics(const selwin* w, selwin_row& r) {
  if (!w || !r.waza) return;
  if (r.icon && r.waza->kind == WAZA_KIND_RITI) {
    spr_tex_set(r.icon, ma_img[13], r.x - 2, r.y, 40, 40, 16, 20, 97);
    r.icon->visible = ma_img[13] ? 1 : 0;
  }
  // The member's small face, from the pictures of the seat its team sits at.
  const mjgamechr* seat = r.team ? chr_of_team(r.team) : nullptr;
  // A team with no seat falls back to the window's own character for the pictures.
  const seat_pic* p = seat_pic_of(seat ? seat : w->chr);
  // The member's position in its team's array is the index of its face; -1 stands for a row
  // without team or member and fails the range test below.
  const long k = r.team && r.member ? r.member - r.team->member : -1;
  tex_rec* face = p && k >= 0 && k < TEAM_MEMBER_MAX ? p->s_face[k] : nullptr;
  if (!r.face || !face) return;
  spr_tex_set(r.face, face, r.x + 1, r.y + 2, 0, 0, face->width, face->height, 96);
  // The size is set after spr_tex_set, which was given the texture's own width and height, so it
  // replaces that size with 16 by 16.
  r.face->width = r.face->height = 16;
  r.face->filter = 1;
  r.face->visible = 1;
}

// Later tests overrule earlier ones, so their order is the priority: the phase check first, then
// the riichi conditions, then a running effect count, and last a pending seal, which wins over
// everything.
int selwin_waza_state(const selwin* w, waza_rec* rec, int f) {
  if (!w || !rec) return SW_ST_OFF;
  // The technique list carries the phase it was opened for, so its rows are judged by that phase;
  // a window with phase 0 is judged by its own kind.
  int st = selwin_waza_chk(w->phase ? w->phase : w->kind, rec);
  if (w->kind == 18 && waza_ref_get()) st = SW_ST_OFF;
  if (st == SW_ST_OK && rec->kind == WAZA_KIND_RITI) {
    const mjgamechr* a = w->team ? aite_chr(w->team) : nullptr;
    // Only a row that passed so far is turned down here. Without f no riichi technique is usable,
    // and the one with code 10 also needs the opponent to be in riichi already.
    if (!f || (rec->code == kCodeRitiAite && !(a && a->hand && a->hand->riti))) st = SW_ST_NG;
  }
  // An id outside the table counts as 0, so the table is not read out of range and the state stays
  // as it was.
  const uint32_t cnt = w->team && rec->waza_id >= 0 && rec->waza_id < WAZA_ID_NUM ? w->team->waza.kouka_cnt[rec->waza_id] : 0;
  // A count of 1 to 999 makes the row wait, and from 1000 on it is full. Windows that poll with
  // waza_full still accept a full row, so this can reopen one that was refused above.
  if (cnt) st = cnt < 1000 ? SW_ST_WAIT : SW_ST_FULL;
  if (rec->pending) st = SW_ST_BAN;
  return st;
}

// Clearing first means a null technique still yields valid empty texts with the normal name limit.
void selwin_waza_setu_get(selwin_waza_setu* out, const waza_rec* rec) {
  std::memset(out, 0, sizeof *out);
  out->name_limit = 380;
  if (!rec) return;
  // The name goes through a "%s" format, so a percent sign in it is plain text, and snprintf cuts
  // it to the buffer.
  std::snprintf(out->name, sizeof out->name, "%s", rec->name);
  if (rec->pending) {
    out->name_limit = 260;
    std::strcpy(out->seal, "封印");
    // The larger limit must be tested first, since 200 also passes the test for 100. A pending
    // value of 100 to 199 shows the endless sign, and one below 100 is written as a number, so 3
    // shows as 3.
    if (rec->pending >= 200)
      std::strcat(out->seal, "１局");
    else if (rec->pending >= 100)
      std::strcat(out->seal, "∞");
    else
      zen_num_cat(out->seal, int32_t(rec->pending), 2);
  }
  std::snprintf(out->desc, sizeof out->desc, "%s",
                text_relaid(para_waza_desc(rec->waza_id, rec->variant), kWazaPanel).c_str());
  std::strcpy(out->tail, "技ＬＶ　");
  // The remainders here and below hold the numbers to one and three digits: an sp of 1200 is
  // written as 200.
  zen_num_cat(out->tail, int32_t(rec->clv % 10), 1);
  std::strcat(out->tail, "　消費ＳＰ　");
  zen_num_cat(out->tail, int32_t(rec->sp % 1000), 3);
}

// Turns a technique taken in the discard window into that window's answer. The kind decides first,
// and only kind 5 goes on to the effect code. An answer of 0 means the technique has no use here,
// and tumo_waza passes it on as no choice made.
int selwin_sute_waza(const waza_rec* rec, mjbtlteam* team) {
  if (!rec || !team) return 0;
  static constexpr int self_kinds[] = {3, 11, 14, 19, 20, 21, 22};
  static constexpr int self_codes[] = {37, 39, 44, 49, 63, 67,  68,  69,  70,  71,  72,  73,  76,  77,
                                       78, 87, 89, 90, 91, 92,  94,  98,  99,  100, 104, 105, 108, 124,
                                       125, 127};
  static constexpr int c500[] = {19, 21, 22, 34, 35, 40, 41, 50, 52};
  static constexpr int c610[] = {74, 88, 102, 103, 111, 130};
  const int kind = rec->kind, code = rec->code;
  int r = 0;
  bool self = false;
  if (in(self_kinds, kind)) {
    r = 141, self = true;
  } else if (kind == kKindCode) {
    // Codes in this table and codes 43 and 48 give the same answer 141; they differ in that only
    // the table's codes name the own team as target.
    if (in(self_codes, code)) r = 141, self = true;
    else if (code == 43 || code == 48) r = 141;
    else if (code == 42) r = -400;
    else if (in(c500, code)) r = -500;
    else if (code == 51) r = -550;
    else if (in(c610, code)) r = -610;
    else if (code == 86) r = -620;
    else if (code == 107) r = -630;
    else if (code == 75) r = -640;
    else if (code == 114) r = -650, self = true;
  } else if (kind == 15) {
    r = -500;
  } else {
    r = flow_answer(kind);
  }
  // Stored only with a nonzero answer, so a technique that is not handled here leaves no selection
  // behind.
  if (r) cc_set_waza(rec, team, self ? team : nullptr, 0);
  return r;
}

// Unlike the discard window, the list stores whatever technique it is given, with 141 as the
// answer when no case below changes it. The tables differ too: kind 15 answers 141 on the own team
// here but -500 there, and code 19 of kind 5 answers 141 here but -500 there.
int selwin_list_waza(const waza_rec* rec, mjbtlteam* team) {
  if (!rec || !team) return 0;
  static constexpr int self_kinds[] = {3, 11, 14, 15, 19, 20, 21, 22};
  static constexpr int self_codes[] = {39, 44, 49};
  const int kind = rec->kind, code = rec->code;
  int r = 141;
  bool self = false;
  if (in(self_kinds, kind)) {
    self = true;
  } else if (kind == kKindCode) {
    if (in(self_codes, code)) self = true;
    else if (code == 42) r = -400;
    else if (code == 50 || code == 52) r = -500;
    else if (code == 51) r = -550;
  } else if (const int f = flow_answer(kind)) {
    r = f;
  }
  cc_set_waza(rec, team, self ? team : nullptr, 0);
  return r;
}

// Only these kinds can be used at the deal. For another one nothing is stored, and haipai_waza
// turns the false into 0, so the window stays open for a further choice.
bool selwin_haipai_waza(const waza_rec* rec, mjbtlteam* team) {
  static constexpr int kinds[] = {3, 4, 7, 8, 9, 10, 19, 20, 21, 27, 30};
  if (!rec || !team || !in(kinds, rec->kind)) return false;
  cc_set_waza(rec, team, nullptr, 0);
  return true;
}
