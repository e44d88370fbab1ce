// The computer's choice of own river tiles to put away (effect code 107):
// sets of a kind, the terminal-and-honour set, or one suit.
#include <initializer_list>

#include "rules/kawa.h"
#include "techniques/waza_set.h"

namespace {

// gather uses the value from pai_suit_tbl directly as an index into class_cnt, so these numbers
// must agree with that table.
enum : int { CLS_MAN = 0, CLS_SOU = 1, CLS_PIN = 2, CLS_JI = 3 };

// State of one put_away_set call. cand keeps river order and used runs parallel to it; kind_cnt
// and class_cnt describe what gather collected and are not lowered when a tile is chosen.
struct put_ctx {
  team_waza_blk* b;
  int lim;
  int chosen;  // in this call
  int num;
  pai cand[KAWA_MAX];
  bool used[KAWA_MAX];
  int kind_cnt[35];
  int class_cnt[4];
};

int cls_of(pai x) { return pai_suit_tbl[pai_kind(x)]; }

// Refuses index -1, so the result of first_of_kind can be passed straight in. The limit is tested
// against the block's put_num, which also counts tiles listed there before this call.
bool choose(put_ctx& c, int i) {
  if (i < 0 || c.used[i] || c.b->put_num >= c.lim || c.b->put_num >= PUT_HAI_MAX) return false;
  c.b->put_hai[c.b->put_num++] = c.cand[i];
  c.used[i] = true;
  ++c.chosen;
  return true;
}

int first_of_kind(const put_ctx& c, int k) {
  for (int i = 0; i < c.num; ++i)
    if (!c.used[i] && pai_kind(c.cand[i]) == k) return i;
  return -1;
}

// Chooses, in river order, the candidates of the class (or any class for
// -1) whose kind has exactly g candidates; answers how many.
int choose_group(put_ctx& c, int cls, int g) {
  int n = 0;
  for (int i = 0; i < c.num; ++i) {
    const int k = pai_kind(c.cand[i]);
    if ((cls < 0 || cls_of(c.cand[i]) == cls) && c.kind_cnt[k] == g) n += choose(c, i);
  }
  return n;
}

void gather(put_ctx& c, const seki_rec* hand) {
  const rk3_sys* s = rk3();
  const int n = s->kawa_num < 0 ? 0 : s->kawa_num > KAWA_MAX ? KAWA_MAX : s->kawa_num;
  for (int i = 0; i < n; ++i) {
    const kawa_rec& e = s->kawa[i];
    const int st = kawa_st(e), k = pai_kind(e.hai);
    if (e.seat != hand->seat || (e.status & KAWA_BRK) || (st != 0 && st != 1 && st != 7)) continue;
    // A fourth tile of an honour kind is dropped here, so honour kinds count three at most while
    // number kinds may reach four.
    if (k < 1 || k > PAI_KINDS || (k >= PAI_TON && c.kind_cnt[k] >= 3)) continue;
    c.cand[c.num++] = e.hai;
    ++c.kind_cnt[k];
    ++c.class_cnt[pai_suit_tbl[k]];
  }
}

// The class with the most candidates; a later one must have strictly more.
int best_of(const put_ctx& c, std::initializer_list<int> order, bool none_when_empty) {
  // When every class is empty, the first of the order wins, or -1 comes back if none_when_empty is
  // set.
  int best = -1;
  for (int cls : order)
    if (best < 0 ? !none_when_empty || c.class_cnt[cls] > 0 : c.class_cnt[cls] > c.class_cnt[best]) best = cls;
  return best;
}

bool sets_of_three(put_ctx& c) {
  int kinds = 0;
  for (int k = 1; k <= PAI_KINDS; ++k) kinds += c.kind_cnt[k] >= 3;
  if (c.lim - c.b->put_num < 12 || kinds < 4) return false;
  // Honours have the highest kind numbers and so go first. With room for 13 and five such kinds,
  // the lowest kind gives one tile at most.
  for (int k = PAI_KINDS; k >= 1; --k)
    for (int j = 0; j < 3 && c.kind_cnt[k] >= 3; ++j) choose(c, first_of_kind(c, k));
  return true;
}

bool orphans(put_ctx& c) {
  int kinds = 0;
  for (uint32_t k : pai_yaochu_tbl) kinds += c.kind_cnt[k] > 0;
  if (c.lim - c.b->put_num < 11 || kinds < 11) return false;
  const int before = c.chosen;
  for (uint32_t k : pai_yaochu_tbl) choose(c, first_of_kind(c, int(k)));
  // One tile of each terminal or honour kind is taken by now; the first 13 candidates, whatever
  // their kind, fill the room that is left.
  for (int i = 0; i < 13 && i < c.num; ++i)
    if (!c.used[i]) choose(c, first_of_kind(c, pai_kind(c.cand[i])));
  return c.chosen > before;
}

void one_suit(put_ctx& c, int best) {
  const int s = best_of(c, {CLS_MAN, CLS_PIN, CLS_SOU}, true);
  int r = c.lim - c.b->put_num;
  if (r >= 3) {
    for (int k : {PAI_HAKU, PAI_HATU, PAI_TYUN})
      if (c.kind_cnt[k] == 3)
        for (int j = 0; j < 3; ++j) r -= choose(c, first_of_kind(c, k));
    r -= choose_group(c, best, 4);
    r -= choose_group(c, best, 3);
  }
  // s is -1 when the candidates are honours only.
  if (r <= 0 || s < 0) return;
  const int few[2] = {2, 1}, many[2] = {3, 4};
  // Room for five less one dragon triplet leaves two, so pairs are tried before singles. With
  // three or more left, only kinds of exactly three or four are taken.
  for (int g : r < 3 ? few : many) choose_group(c, s, g);
}

}  // namespace

int put_away_set(mjbtlteam* team, const seki_rec* hand, uint8_t limit) {
  if (!team || !hand || !rk3()) return 0;
  static put_ctx c;
  // The context is static, so it must be cleared before gather adds to its counts.
  c = {};
  c.b = &team->waza;
  c.lim = limit;
  c.b->put_max = limit;
  gather(c, hand);
  const int best = best_of(c, {CLS_JI, CLS_MAN, CLS_PIN, CLS_SOU}, false);
  if (c.lim == c.b->put_num) return 0;
  if (sets_of_three(c)) return 1;
  if (orphans(c)) return 1;
  if (c.lim >= 10 && c.class_cnt[best] >= 10) {
    for (int g = 4; g >= 1; --g) choose_group(c, best, g);
  } else if (c.lim > c.b->put_num) {
    one_suit(c, best);
  }
  return c.chosen ? 1 : 0;
}
