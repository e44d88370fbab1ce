// Number popups. The pool is fixed; a popup lives 640 units from its
// creation whatever the frame rate, and adding one re-places the older
// popups of its target so that they close up and keep their order.
#include "presentation/ma_popup.h"

#include <cstdlib>
#include <cstring>

#include "base/frame_step.h"
#include "match/match_drv.h"
#include "match/seat_lookup.h"
#include "presentation/ma_board.h"
#include "presentation/ma_spr.h"

// Turns technique results into popups and runs them until their life is used up. kouka_popup_kouka
// picks value and type from a result, kouka_popup_set takes a free pool record and restacks the
// target's popups, and kouka_popup_ctrl ages, draws and frees the live records on each call.
// in_use alone marks a record as taken, and place gives its rank within the stack of one member.
kouka_popup_rec kouka_popup[POPUP_NUM];
// Scratch list for one target, indexed by place; the next kouka_popup_index call overwrites it.
kouka_popup_rec* kouka_popup_idx[POPUP_NUM];
int32_t kouka_popup_clock;

namespace {

// The popups' pictures in the match picture table.
enum { IMG_DIGITS = 35, IMG_ICON = 36, IMG_ICON_ALT = 37, IMG_MARK = 39, IMG_ICON_HIT = 41, IMG_MARK_HIT = 42 };

// Where positions 1-3 stack their popups: beside the panel of that seat.
constexpr int kAnchor[4][2] = {{0, 0}, {184, 170}, {640, 200}, {1100, 360}};

mjgamechr* seat_of_team(int32_t team_id) {
  for (int i = 0; i < mj_client.chr_num && i < CHR_MAX; ++i) {
    mjgamechr* c = mj_client.chr[i];
    if (c && c->team && int32_t(c->team->team_id) == team_id) return c;
  }
  return nullptr;
}

// Zero counts as one digit, so a value of 0 is still drawn.
int digit_count(int32_t v) {
  int n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

}  // namespace

int kouka_popup_index(int32_t member_id, int32_t team_id) {
  std::memset(kouka_popup_idx, 0, sizeof kouka_popup_idx);
  int n = 0;
  for (kouka_popup_rec& p : kouka_popup) {
    if (!p.in_use || p.member_id != member_id || p.team_id != team_id) continue;
    ++n;
    // If two records claim the same place, the first in the pool is listed, though both are
    // counted.
    if (p.place >= 0 && p.place < POPUP_NUM && !kouka_popup_idx[p.place]) kouka_popup_idx[p.place] = &p;
  }
  return n;
}

kouka_popup_rec* kouka_popup_set(int32_t value, const btl_member* target, int type, int param) {
  if (!target) return nullptr;
  kouka_popup_rec* p = nullptr;
  for (kouka_popup_rec& r : kouka_popup)
    if (!r.in_use) {
      p = &r;
      break;
    }
  if (!p) return nullptr;
  *p = {};
  // Checked before in_use is set, so a failure leaves the record free.
  if (member_no(target) < 0) return nullptr;
  const int32_t mid = int32_t(target->member_id), tid = int32_t(target->team_id);
  // The new record is not in use yet, so the list and n cover only the older popups.
  const int n = kouka_popup_index(mid, tid);
  p->in_use = 1, p->value = value, p->type = type, p->life = POPUP_LIFE, p->param = param;
  p->member_id = mid, p->team_id = tid, p->place = n;
  p->icon = ma_spr_make();
  for (sprite_rec*& s : p->spr) s = ma_spr_make();
  // Closes gaps left by expired popups: places 1 and 2 become 0 and 1, and the new popup gets 2.
  int k = 0;
  for (kouka_popup_rec* q : kouka_popup_idx)
    if (q) kouka_popup_place(q, k++, n + 1);
  kouka_popup_place(p, k, n + 1);
  return p;
}

void kouka_popup_place(kouka_popup_rec* p, int place, int count) {
  if (!p) return;
  const mjgamechr* c = seat_of_team(p->team_id);
  if (!c) return;
  const int m = member_no(member_get(uint32_t(p->team_id), uint32_t(p->member_id)));
  if (m < 0) return;
  p->place = place, p->jx = p->jy = 0;
  // Runs from -count for the oldest to -1 for the newest. At position 0, member 1 with two popups
  // has them at y 248 and 290, the newest lower.
  const int d = place - count;
  switch (c->pos & 3) {
    case 0:
      p->x = 852, p->y = 212 + 120 * m + 42 * d;
      break;
    case 1:
      // From eight popups on, the step shrinks from 42 to 25 and neighbours alternate between two
      // columns 76 pixels apart.
      p->y = count >= 8 ? 25 * (d + 1) : 42 * (d + 1);
      p->x = count < 8 ? 0 : ((place & 1) == (count & 1) ? 38 : -38);
      break;
    default:
      p->x = p->y = 0;
      break;
  }
  p->x += kAnchor[c->pos & 3][0], p->y += kAnchor[c->pos & 3][1];
}

void kouka_popup_draw(kouka_popup_rec* p, int jitter) {
  if (!p) return;
  // Between jitter steps the last offset is kept.
  if (p->type >= 7 && jitter) p->jx = std::rand() % 16 - 8, p->jy = std::rand() % 16 - 8;
  // Each place takes two priorities, one for the icon and the next for what lies on it: place 3
  // uses 50 and 51.
  const int X = p->x + p->jx, Y = p->y + p->jy, P = 44 + 2 * p->place;
  const int icon = p->type <= 3 ? (p->param ? IMG_ICON_ALT : IMG_ICON) : IMG_ICON_HIT;
  ma_spr_put_whole(p->icon, ma_img[icon], X - 56, Y - 34, P);
  for (sprite_rec* s : p->spr) ma_spr_hide(s);
  // These types show a second picture in place of a number. The return also keeps types above 5
  // away from kRow.
  if (p->type == 1 || p->type >= 6) {
    ma_spr_put_whole(p->spr[0], ma_img[p->type == 1 ? IMG_MARK : IMG_MARK_HIT], X - 56, Y - 34, P + 1);
    return;
  }
  static constexpr int kRow[6] = {0, 0, 0, 2, 1, 3};
  const int row = kRow[p->type];
  if (p->value < 0) return;
  const int n = digit_count(p->value), w = n < 4 ? 26 : n == 4 ? 22 : 18;
  // Digits are laid from the right, units first. For 340 the width is 26, so x0 starts at X + 41
  // and the digits land at X + 15, X - 11 and X - 37.
  int x0 = X + 2 + (w / 2) * n;
  int32_t v = p->value;
  for (int i = 0; i < n && i < 5; ++i, v /= 10) {
    x0 -= w;
    ma_spr_put(p->spr[i], ma_img[IMG_DIGITS], 32 * row, 32 * (v % 10), 28, 30, x0, Y - 14, P + 1);
  }
}

// The target's other popups keep their places until the next one is added.
void kouka_popup_free(kouka_popup_rec* p) {
  if (!p) return;
  ma_spr_drop(p->icon);
  for (sprite_rec*& s : p->spr) ma_spr_drop(s);
  *p = {};
}

void kouka_popup_free_all() {
  for (kouka_popup_rec& p : kouka_popup)
    if (p.in_use) kouka_popup_free(&p);
  kouka_popup_clock = 0;
}

void kouka_popup_ctrl() {
  kouka_popup_clock += frame_step();
  // With a step of 16 the offsets change every fifth call, and a popup lives 40 calls.
  const int jitter = kouka_popup_clock >= POPUP_JITTER_STEP;
  if (jitter) kouka_popup_clock = 0;
  for (kouka_popup_rec& p : kouka_popup) {
    if (!p.in_use) continue;
    p.life -= frame_step();
    if (p.life < 1) kouka_popup_free(&p);
    else kouka_popup_draw(&p, jitter);
  }
}

void kouka_popup_kouka(const kouka_res* r) {
  if (!r) return;
  const btl_member* m = member_find(r->member_id);
  if (r->no_effect) {
    kouka_popup_set(r->value_a, m, 1, 0);
    return;
  }
  const int signed_code = int(int8_t(r->code));
  // Code 10 turns a hit into its blocked type, 7 or 8, which shows a mark instead of the number
  // and jitters.
  auto hit = [&](int32_t v, int type, int blocked_type) {
    if (r->code == 10) kouka_popup_set(v, m, blocked_type, 10);
    else kouka_popup_set(v, m, type, signed_code);
  };
  switch (r->kind) {
    case 1: case 3: kouka_popup_set(r->value_a, m, 2, r->code); break;
    case 2: case 8: hit(r->value_a, 4, 7); break;
    case 4: case 7: kouka_popup_set(r->value_a, m, 1, 0); break;
    case 5: case 6: kouka_popup_set(r->value_b, m, 3, r->code); break;
    case 9: hit(r->value_b, 5, 8); break;
    case 10: kouka_popup_set(r->value_a, m, 4, r->code); break;
    // Two popups for one member; value_b is added second and so ranks as the newest.
    case 12:
      hit(r->value_a, 4, 7);
      hit(r->value_b, 5, 8);
      break;
    default: break;
  }
}
