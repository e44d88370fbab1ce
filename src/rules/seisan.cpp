/*
 * Turns a finished hand into new scores. After a win, agari_ten_set scores the hand,
 * agari_ten_move works out each seat's ten_after from it, and kyoku_next commits those scores and
 * moves the dealer. An exhaustive draw goes through ryu_set and ryu_end in the same way. The new
 * scores wait in ten_after until the commit, which must come before kyoku_init clears that field
 * and the winner.
 */
#include "rules/seisan.h"

#include "base/log.h"
#include "rules/hai_cnt.h"
#include "rules/ten.h"
#include "rules/yaku.h"

const tumo_split_rec tumo_split_tbl[TUMO_SPLIT_NUM] = {
    {1000, 500, 300},   {1300, 700, 400},   {1600, 800, 400},   {2000, 1000, 500},
    {2300, 1200, 600},  {2600, 1300, 700},  {2900, 1500, 800},  {3200, 1600, 800},
    {3900, 2000, 1000}, {4500, 2300, 1200}, {5200, 2600, 1300}, {5800, 2900, 1500},
    {6400, 3200, 1600}, {7100, 3600, 1800}, {7700, 3900, 2000},
};

void tumo_split(int32_t ten, int32_t* oya, int32_t* ko) {
  for (const tumo_split_rec& r : tumo_split_tbl)
    if (r.ten == ten) {
      *oya = r.oya;
      *ko = r.ko;
      return;
    }
  *ko = ten / 400 * 100;
  *oya = ten - 2 * *ko;
}

void tumo_shares(int32_t ten, bool dealer_wins, int32_t* oya, int32_t* ko) {
  // Rounding up first keeps each third a multiple of 100: 2000 becomes 2100, so each seat pays
  // 700.
  if (dealer_wins) {
    *oya = *ko = (ten + 299) / 300 * 300 / 3;
    return;
  }
  tumo_split(ten, oya, ko);
}

namespace {

int last_slot_after(const seki_rec* w) {
  int n = 0;
  for (int i = 0; i < HAND_SLOTS; ++i)
    if (w->tehai[i]) n = i + 1;
  return n;
}

void kekka_trace(const seki_rec* w) {
  const agari_kekka& e = w->kekka;
  for (int i = 0; i < e.mentu_num && i < 14; ++i)
    dbg_print("pt %d:%d %d %d %d", e.mentu_type[i], e.mentu_pai[i][0], e.mentu_pai[i][1],
              e.mentu_pai[i][2], e.mentu_pai[i][3]);
  for (int i = 0; i < e.yaku_num && i < 32; ++i) {
    int id = e.yaku[i].id;
    dbg_print("yaku;%d %-18s:%d", id, id >= 0 && id < YAKU_ID_NUM ? yaku_name_tbl[id] : "",
              e.yaku[i].value);
  }
}

}  // namespace

void agari_ten_set() {
  rk3_sys* s = rk3();
  seki_rec* w = agari_hand();
  if (!w) return;
  dbg_print("agari ten set %s", w->name);
  int slot = last_slot_after(w);
  bool added = false;
  if (slot < HAND_SLOTS) {
    // A robbed kan is tested first because its winning tile is kakan_pai and not the last discard.
    if (s->kakan_mark) {
      w->tehai[slot] = s->kakan_pai;
      added = true;
    } else if (w->ron && s->kawa_num > 0 && s->kawa_num <= KAWA_MAX) {
      w->tehai[slot] = s->kawa[s->kawa_num - 1].hai;
      added = true;
    }
  }
  agari_ten_best(w);
  // The winning tile is in the hand only while agari_ten_best reads it.
  if (added) w->tehai[slot] = 0;
  kekka_trace(w);
}

namespace {

// The seat that pays a win that is not a self-draw, or null. A robbed kan is
// paid by the seat that added it; a ron by the discarder, who gets back the
// stick of a riichi declared with the tile won on.
seki_rec* agari_payer(const seki_rec* w) {
  rk3_sys* s = rk3();
  seki_rec* turn = turn_hand();
  if (s->kakan_mark && turn != w) return turn;
  if (!w->ron || s->kawa_num <= 0 || s->kawa_num > KAWA_MAX) return nullptr;
  seki_rec* d = &s->seki[s->kawa[s->kawa_num - 1].seat];
  // The count shows that the riichi tile was the latest discard: with 5 discards before it,
  // sute_num is 6. After one more discard the stick stays on the table.
  if (d->riti && d->sute_num == d->riti_sute_num + 1 && s->riti_sticks > 0 && d->own_sticks > 0) {
    --d->own_sticks;
    --s->riti_sticks;
    d->ten += 1000;
  }
  return d;
}

void move_two(seki_rec* w, int32_t p, int32_t h, int32_t sticks) {
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) {
    seki_rec& l = s->seki[i];
    if (&l == w) continue;
    // Taken again because agari_payer may have returned 1000 points to this seat.
    l.ten_before = l.ten;
    l.agari_ten = -p;
    l.bonus = -300 * h;
    l.ten_after = -(p + 300 * h);
  }
  w->agari_ten = p;
  // The sticks come from the table, so only the winner's side has them: p = 3900, h = 2 and one
  // stick make -4500 and +5500.
  w->bonus = 1000 * sticks + 300 * h;
  w->ten_after = p + 300 * h + 1000 * sticks;
}

// Four seats, self-draw: returns the total the other seats pay before honba.
int32_t move_tumo_four(seki_rec* w, int32_t p, int32_t h) {
  rk3_sys* s = rk3();
  int32_t oya_part, ko_part;
  tumo_shares(p, w->oya_flag == 0, &oya_part, &ko_part);
  // The total also holds for a dealer's win, where three equal shares are paid. For 1000 points
  // from a child it is 500 + 2 * 300 = 1100, more than the hand's value because the shares are
  // rounded.
  int32_t total = oya_part + 2 * ko_part;
  for (int i = 0; i < s->seats; ++i) {
    seki_rec& l = s->seki[i];
    if (&l == w) continue;
    int32_t share = l.oya_flag == 0 ? oya_part : ko_part;
    l.ten_after = -(share + 100 * h);
  }
  return total;
}

}  // namespace

void agari_ten_move() {
  rk3_sys* s = rk3();
  seki_rec* w = agari_hand();
  if (!w) return;
  dbg_print("agari %s", w->name);
  for (int i = 0; i < s->seats; ++i) {
    seki_rec& k = s->seki[i];
    k.ten_before = k.ten;
    k.agari_ten = k.bonus = k.ten_after = 0;
  }
  if (w->riti)
    for (int n = 0; n < s->dora_num && n < 5; ++n) s->ura_flag[n] = 1;
  seki_rec* d = agari_payer(w);
  // The sticks are read after agari_payer, so a returned stick is not also paid to the winner.
  int32_t p = w->kekka.ten, h = s->honba, sticks = s->riti_sticks;
  if (s->seats == 2) {
    move_two(w, p, h, sticks);
  } else if (d) {
    d->ten_after = -(p + 300 * h);
    w->ten_after = p + 300 * h + 1000 * sticks;
  } else {
    w->ten_after = move_tumo_four(w, p, h) + 300 * h + 1000 * sticks;
  }
  // Up to here ten_after held only the change; now it becomes the new score.
  for (int i = 0; i < s->seats; ++i) s->seki[i].ten_after += s->seki[i].ten;
}

void kyoku_next() {
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) s->seki[i].ten = s->seki[i].ten_after;
  // The winner's oya_flag still describes the hand just played, so a dealer's win adds a honba and
  // keeps oya in place.
  seki_rec* w = agari_hand();
  ++s->hands_played;
  if (w && w->oya_flag == 0) {
    ++s->honba;
    return;
  }
  s->honba = 0;
  // Passing the last seat returns the deal to position 0 and moves the round wind on.
  if (++s->oya >= s->seats) {
    ++s->bakaze;
    s->oya = 0;
  }
}

namespace {

// Noten payments: what each seat gains (a negative value: pays).
void ryu_pay(const rk3_sys* s, int32_t pay[SEKI_MAX]) {
  int ready = 0;
  for (int i = 0; i < SEKI_MAX; ++i) {
    pay[i] = 0;
    // All four records are counted even at two seats, which works because ryu_set clears every
    // ryu_tenpai first.
    ready += s->seki[i].ryu_tenpai ? 1 : 0;
  }
  if (s->seats == 2) {
    if (ready == 0 || ready == 2) return;
    for (int i = 0; i < 2; ++i) pay[i] = s->seki[i].ryu_tenpai ? 1000 : -1000;
    return;
  }
  if (ready == 0 || ready == 4) return;
  // 3000 points change hands in total: one ready seat gains 3000 and the others pay 1000 each,
  // while three gain 1000 each and the last pays 3000. The early return keeps both divisors above
  // zero.
  for (int i = 0; i < s->seats; ++i)
    pay[i] = s->seki[i].ryu_tenpai ? 3000 / ready : -(3000 / (4 - ready));
}

}  // namespace

void ryu_set() {
  rk3_sys* s = rk3();
  for (int i = 0; i < SEKI_MAX; ++i) s->seki[i].ryu_tenpai = 0;
  s->ryu_result = 3;
  for (int i = 0; i < s->seats; ++i) {
    seki_rec& k = s->seki[i];
    k.ryu_tenpai = kokusi_tenpai_chk(&k) || titoi_tenpai_chk(&k) || mentu_tenpai_chk(&k);
    k.ten_after = k.ten;
  }
  s->ryu_result = s->seki[s->seat_map[s->oya]].ryu_tenpai ? 1 : 2;
  int32_t pay[SEKI_MAX];
  ryu_pay(s, pay);
  for (int i = 0; i < s->seats; ++i) {
    seki_rec& k = s->seki[i];
    k.ten_after = k.ten_after_ryu = k.ten + pay[i];
    // A score of exactly 0 also counts, and this result replaces the dealer's 1 or 2, so ryu_end
    // then adds no honba.
    if (k.ten_after < 1) s->ryu_result = 3;
  }
}

void ryu_end() {
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) s->seki[i].ten = s->seki[i].ten_after;
  if (s->ryu_result == 1) ++s->honba;
  ++s->hands_played;
}
