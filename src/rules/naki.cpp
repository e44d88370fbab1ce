/*
 * Works out which calls and wins a seat may make and carries out a chosen call. Option tests read
 * the last river entry or the seat's hand and write to the seat's own option list; some append
 * without clearing, so their callers clear first. The collectors walk the seats from the dealer
 * and keep only flags in the table's list. Making a call moves tiles from the hand to a meld,
 * re-sorts the hand, marks the river entry where a discard was taken, and hands over the turn
 * unless the kan is concealed.
 */
#include "rules/naki.h"

#include <cstring>

#include "rules/agari.h"
#include "rules/kawa.h"
#include "rules/riti.h"
#include "rules/yama.h"

namespace {

// Kind counts of the 14 used hand slots.
void kind_cnt14(const seki_rec* seat, uint8_t cnt[PAI_KINDS + 1]) {
  std::memset(cnt, 0, PAI_KINDS + 1);
  for (int i = 0; i < 14; ++i) {
    int k = pai_kind(seat->tehai[i]);
    if (k >= 1 && k <= PAI_KINDS) ++cnt[k];
  }
}

void opt_clear(seki_rec* seat) { seat->opt_num = 0; }

// A full list drops the option and gives 0, so callers can use the result as the number added.
int opt_add(seki_rec* seat, const naki_opt& o) {
  if (seat->opt_num < 0 || seat->opt_num >= SEKI_OPT_MAX) return 0;
  seat->opt[seat->opt_num++] = o;
  return 1;
}

const kawa_rec* last_sute() {
  rk3_sys* s = rk3();
  if (s->kawa_num <= 0 || s->kawa_num > KAWA_MAX) return nullptr;
  return &s->kawa[s->kawa_num - 1];
}

// The last discard when another seat threw it and it still lies in the river.
const kawa_rec* callable_sute(const seki_rec* seat) {
  const kawa_rec* e = last_sute();
  if (!e || e->seat == seat->seat) return nullptr;
  int st = kawa_st(*e);
  // Every taken status drops out here, so a discard that one seat has called cannot be called
  // again.
  if (st != KAWA_SUTE && st != KAWA_RITI) return nullptr;
  return e;
}

// The callable discard with the seat's kind counts, or null.
const kawa_rec* sute_cnt(const seki_rec* seat, uint8_t cnt[PAI_KINDS + 1]) {
  // cnt is filled only when an entry is returned, so callers must test the pointer before they
  // read a count.
  const kawa_rec* e = callable_sute(seat);
  if (e) kind_cnt14(seat, cnt);
  return e;
}

int live_left() { return rk3()->drawable - rk3()->drawn; }

int first_empty(const seki_rec* seat) {
  for (int i = 0; i < HAND_SLOTS; ++i)
    if (!seat->tehai[i]) return i;
  return -1;
}

// agari_chk with one tile put behind the hand, taken out again afterwards.
int agari_with(seki_rec* seat, pai x) {
  // In a sorted hand waiting for its tile, the first empty slot is the one a drawn tile would use.
  // A hand with no empty slot gives 0.
  int slot = first_empty(seat);
  if (slot < 0) return 0;
  seat->tehai[slot] = x;
  int ok = agari_chk(seat);
  seat->tehai[slot] = 0;
  return ok;
}

// The inverse of seat_map, from seat record to table position; a record not found there gives 0.
int position_of(int rec) {
  rk3_sys* s = rk3();
  for (int p = 0; p < s->seats; ++p)
    if (s->seat_map[p] == rec) return p;
  return 0;
}

// lo is the lowest kind of the run. For a called kind 5 with lo 4, the meld is a 4 from the hand,
// the discard, and a 6 from the hand. The caller must already have counted the two hand tiles.
int chi_add(seki_rec* seat, const kawa_rec& e, int lo) {
  int k = pai_kind(e.hai);
  naki_opt o{NAKI_CHI, e.seat, 3, e.hai, {0, 0, 0, 0}};
  for (int j = 0; j < 3; ++j) {
    int kj = lo + j;
    o.hai[j] = kj == k ? e.hai : tehai_kind_nth(seat, kj, 0);
  }
  return opt_add(seat, o);
}

}  // namespace

pai tehai_kind_nth(const seki_rec* seat, int kind, int n) {
  // n drops only on a slot of the right kind, because the tests before it cut the condition short.
  for (int i = 0; i < HAND_SLOTS; ++i)
    if (seat->tehai[i] && pai_kind(seat->tehai[i]) == kind && n-- == 0) return seat->tehai[i];
  return 0;
}

int tiichk(seki_rec* seat) {
  opt_clear(seat);
  rk3_sys* s = rk3();
  if (seat->waza_stop || seat->bans[BAN_NAKI] || seat->bans[BAN_CHI] || seat->riti) return 0;
  if (!last_sute() || live_left() <= 0) return 0;
  uint8_t cnt[PAI_KINDS + 1];
  const kawa_rec* e = sute_cnt(seat, cnt);
  if (!e || s->seats <= 0) return 0;
  // Only the seat after the discarder may chi: with four seats, a discard from kaze 3 can be taken
  // by kaze 0 alone.
  if (seat->kaze != (s->seki[e->seat].kaze + 1) % s->seats) return 0;
  int k = pai_kind(e->hai);
  // The table bits also keep the count indexes in range: kind 1 has only bit 4, so cnt[k - 2] is
  // not read for it.
  int pos = pai_chi_tbl[k];
  int added = 0;
  if ((pos & 4) && cnt[k + 1] && cnt[k + 2]) added |= chi_add(seat, *e, k);
  if ((pos & 2) && cnt[k - 1] && cnt[k + 1]) added |= chi_add(seat, *e, k - 1);
  if ((pos & 1) && cnt[k - 2] && cnt[k - 1]) added |= chi_add(seat, *e, k - 2);
  return added;
}

int pon_opt(seki_rec* seat) {
  opt_clear(seat);
  if (seat->waza_stop || seat->bans[BAN_NAKI] || seat->bans[BAN_PON] || seat->riti) return 0;
  if (!last_sute() || live_left() <= 0) return 0;
  uint8_t cnt[PAI_KINDS + 1];
  const kawa_rec* e = sute_cnt(seat, cnt);
  int k = e ? pai_kind(e->hai) : 0;
  if (!e || cnt[k] < 2) return 0;
  naki_opt o{NAKI_PON, e->seat, 3, e->hai,
             {e->hai, tehai_kind_nth(seat, k, 0), tehai_kind_nth(seat, k, 1), 0}};
  return opt_add(seat, o);
}

int minkan_opt(seki_rec* seat) {
  // The list is not cleared here, so a caller that wants only the open kan must empty it first.
  if (!last_sute() || seat->bans[BAN_NAKI] || seat->bans[BAN_MINKAN]) return 0;
  if (seat->waza_stop || seat->riti || !rinsyan_kano()) return 0;
  uint8_t cnt[PAI_KINDS + 1];
  const kawa_rec* e = sute_cnt(seat, cnt);
  int k = e ? pai_kind(e->hai) : 0;
  if (!e || cnt[k] < 3) return 0;
  naki_opt o{NAKI_MINKAN, e->seat, 4, e->hai,
             {tehai_kind_nth(seat, k, 0), tehai_kind_nth(seat, k, 1), tehai_kind_nth(seat, k, 2), e->hai}};
  return opt_add(seat, o);
}

int kakan_opt(seki_rec* seat) {
  if (seat->bans[BAN_NAKI] || seat->bans[BAN_MINKAN] || seat->waza_stop) return 0;
  // Only the tile in the drawn slot can extend a pon; a matching tile elsewhere in the hand is not
  // offered.
  int d = tumo_slot(seat);
  if (d < 0 || d >= HAND_SLOTS || !seat->tehai[d] || seat->naki_num <= 0) return 0;
  if (!rinsyan_kano()) return 0;
  pai x = seat->tehai[d];
  for (int i = 0; i < seat->naki_num && i < 4; ++i) {
    const naki_opt& m = seat->naki[i];
    if (m.type != NAKI_PON || pai_kind(m.hai[0]) != pai_kind(x)) continue;
    naki_opt o{NAKI_KAKAN, seat->seat, 4, x, {m.hai[0], m.hai[1], m.hai[2], x}};
    return opt_add(seat, o);
  }
  return 0;
}

int ankan_opt(seki_rec* seat) {
  if (seat->waza_stop || seat->bans[BAN_NAKI] || seat->bans[BAN_ANKAN]) return 0;
  if (!rinsyan_kano()) return 0;
  uint8_t cnt[PAI_KINDS + 1];
  kind_cnt14(seat, cnt);
  int added = 0;
  for (int k = 1; k <= PAI_KINDS; ++k) {
    if (cnt[k] < 4) continue;
    naki_opt o{NAKI_ANKAN, 0, 4, 0, {0, 0, 0, 0}};
    for (int n = 0; n < 4; ++n) o.hai[n] = tehai_kind_nth(seat, k, n);
    added += opt_add(seat, o);
  }
  // The riichi filter rewrites the whole list, which is why ankan_chk runs this before kakan_opt
  // appends to it.
  if (seat->riti) return riti_ankan_chk(seat);
  return added;
}

int minkan_chk(seki_rec* seat) {
  opt_clear(seat);
  return minkan_opt(seat);
}

int ankan_chk(seki_rec* seat) {
  opt_clear(seat);
  ankan_opt(seat);
  kakan_opt(seat);
  return seat->opt_num > 0;
}

int chankan_chk(seki_rec* seat) {
  rk3_sys* s = rk3();
  if (seat->bans[BAN_AGARI] || !last_sute() || !s->kakan_mark) return 0;
  for (int i = 0; i < seat->naki_num && i < 4; ++i)
    if (pai_kind(seat->naki[i].hai[0]) == pai_kind(s->kakan_pai)) return 0;
  // Raised before the trial and left set on success, until naki_kan_clear lowers it; a failed
  // trial lowers it at once.
  seat->chankan = 1;
  if (agari_with(seat, s->kakan_pai)) return 1;
  seat->chankan = 0;
  return 0;
}

int ron_chk(seki_rec* seat) {
  if (seat->bans[BAN_RON] || seat->bans[BAN_AGARI] || !last_sute()) return 0;
  // State 1 still allows a ron; the bar starts once ron_pass_advance has turned it into 2.
  if (seat->ron_pass >= 2) return 0;
  const kawa_rec* e = callable_sute(seat);
  if (!e || !agari_with(seat, e->hai)) return 0;
  // Furiten: a tile of the seat's own river, called away or not, would win.
  kawa_rec own[KAWA_MAX];
  int n = kawa_get(seat, own);
  for (int i = 0; i < n; ++i)
    if (agari_with(seat, own[i].hai)) return 0;
  return 1;
}

int tumo_agari_chk(seki_rec* seat) {
  if (seat->bans[BAN_TUMO] || seat->bans[BAN_AGARI] || seat->tumo_ban) return 0;
  return agari_chk(seat);
}

namespace {

void opt_table_reset() {
  rk3_sys* s = rk3();
  s->opt_cursor = 0;
  s->opt_num = 0;
  for (int i = 0; i < 4; ++i) s->opt_seat[i] = NONE_SEAT;
}

void opt_table_add(int rec, int pos, int flags) {
  rk3_sys* s = rk3();
  if (s->opt_num >= 4) return;
  s->opt_seat[s->opt_num] = rec;
  s->opt_pos[s->opt_num] = pos;
  s->opt_flag[s->opt_num] = flags;
  ++s->opt_num;
}

}  // namespace

// With the dealer at position 2 of four, the order is 2, 3, 0, 1. Each test wipes the options of
// the one before, so afterwards a seat's own list holds at most the open kan, and chi or pon
// details need their test run again.
void naki_opt_all() {
  opt_table_reset();
  const kawa_rec* e = last_sute();
  if (!e) return;
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) {
    int p = (s->oya + i) % s->seats;
    int r = s->seat_map[p];
    if (r == e->seat) continue;
    seki_rec* k = &s->seki[r];
    int flags = 0;
    if (ron_chk(k)) flags |= NAKI_F_RON;
    if (tiichk(k)) flags |= NAKI_F_CHI;
    if (pon_opt(k)) flags |= NAKI_F_PON;
    opt_clear(k);
    if (minkan_opt(k)) flags |= NAKI_F_MINKAN;
    if (flags) opt_table_add(r, p, flags);
  }
}

void chankan_opt_all() {
  opt_table_reset();
  rk3_sys* s = rk3();
  // naki_set gives the turn to the seat that added the kan, so skipping the turn's seat keeps it
  // from robbing itself.
  int turn_rec = s->seat_map[s->turn];
  for (int i = 0; i < s->seats; ++i) {
    int p = (s->oya + i) % s->seats;
    int r = s->seat_map[p];
    if (r != turn_rec && chankan_chk(&s->seki[r])) opt_table_add(r, p, NAKI_F_CHANKAN);
  }
}

int naki_kano_chk(seki_rec* seat, const uint32_t* kouka_slot) {
  // The gate is tested before any list is cleared, so a refused seat keeps its options. Ron is not
  // among the flags.
  if (!seat || !kouka_slot || !kouka_slot[KOUKA_SLOT_NAKI_KANO]) return 0;
  int flags = 0;
  if (tiichk(seat)) flags |= NAKI_F_CHI;
  if (pon_opt(seat)) flags |= NAKI_F_PON;
  opt_clear(seat);
  if (minkan_opt(seat)) flags |= NAKI_F_MINKAN;
  return flags;
}

namespace {

// The meld an added kan extends: the last one holding the added tile's kind,
// else the last one that shares a tile byte with the option.
int kakan_target(const seki_rec* seat, pai x, const naki_opt* o) {
  int n = seat->naki_num < 4 ? seat->naki_num : 4;
  for (int i = n - 1; i >= 0; --i)
    for (int j = 0; j < 3; ++j)
      if (pai_kind(seat->naki[i].hai[j]) == pai_kind(x)) return i;
  for (int j = 0; j < 3; ++j)
    for (int i = n - 1; i >= 0; --i)
      if (seat->naki[i].hai[j] == o->hai[j]) return i;
  return -1;
}

// Bytes not in the hand, such as the called discard, simply match nothing. Sorting then closes the
// gaps so that tumo_slot stays right: from 14 tiles a concealed kan leaves slots 0 to 9 filled,
// and slot 10 is free for the next draw.
void tehai_remove(seki_rec* seat, const naki_opt& m, int count) {
  if (count > 4) count = 4;
  for (int j = 0; j < count; ++j) {
    if (!m.hai[j]) continue;
    for (pai& h : seat->tehai)
      if (h == m.hai[j]) h = 0;
  }
  tehai_sort(seat->tehai);
}

// The river entry of the called discard: taken by the caller.
void kawa_take(const seki_rec* seat, int type) {
  rk3_sys* s = rk3();
  if (s->kawa_num <= 0 || s->kawa_num > KAWA_MAX) return;
  kawa_rec& e = s->kawa[s->kawa_num - 1];
  int base = type == NAKI_CHI ? KAWA_CHI : type == NAKI_PON ? KAWA_PON : KAWA_MINKAN;
  // The offset is 6, which turns 3, 4 and 5 into 9, 10 and 11, so the entry still shows that it
  // was the riichi tile.
  if (kawa_st(e) == KAWA_RITI) base += KAWA_RITI_CHI - KAWA_CHI;
  e.naki_seat = seat->seat;
  e.status = uint8_t((e.status & KAWA_BRK) | base);
}

// Any call ends the first turn and ippatsu for all seats; writi_ok goes too, except after a
// concealed kan.
void first_turn_clear(bool writi) {
  rk3_sys* s = rk3();
  for (int i = 0; i < s->seats; ++i) {
    s->seki[i].first_turn = 0;
    s->seki[i].ippatsu = 0;
    if (writi) s->seki[i].writi_ok = 0;
  }
}

}  // namespace

void naki_set(seki_rec* seat, const naki_opt* o) {
  rk3_sys* s = rk3();
  bool kakan = o->type == NAKI_KAKAN;
  // An added kan reuses a meld and so is allowed with four; other calls need a free entry. All
  // refusals come before the first change to the seat.
  if (kakan ? seat->naki_num < 1 || seat->naki_num > 4 : seat->naki_num >= 4) return;
  int target = -1;
  pai x = 0;
  if (kakan) {
    int d = tumo_slot(seat);
    x = d >= 0 && d < HAND_SLOTS ? seat->tehai[d] : 0;
    target = x ? kakan_target(seat, x, o) : -1;
    if (target < 0) return;
  }
  if (o->type != NAKI_ANKAN) seat->tumo = 0;
  // The copy must be taken before tehai_remove, so that it holds the hand as it was before the
  // call.
  std::memcpy(seat->tehai_naki, seat->tehai, sizeof seat->tehai);
  if (kakan) {
    naki_opt& m = seat->naki[target];
    m.type = NAKI_KAKAN;
    m.hai[3] = x;
    s->kakan_mark = 1;
    s->kakan_pai = x;
    // The pon's three tiles left the hand earlier, so only x is removed, and count must be 4 for
    // the loop to reach it.
    tehai_remove(seat, m, o->count);
  } else {
    seat->naki[seat->naki_num] = *o;
    s->kakan_mark = 0;
    tehai_remove(seat, *o, o->count);
  }
  // A concealed kan leaves the turn, the river and naki_made alone.
  if (o->type == NAKI_ANKAN) {
    ++seat->naki_num;
    first_turn_clear(false);
    return;
  }
  if (!kakan) {
    kawa_take(seat, o->type);
    ++seat->naki_num;
  }
  // turn holds a table position, not a seat record index, hence the conversion.
  s->turn = uint8_t(position_of(seat->seat));
  s->naki_made = 1;
  first_turn_clear(true);
}

void naki_kan_clear() {
  rk3_sys* s = rk3();
  // chankan_chk refuses once the mark is 0, so clear it only after the other seats have been
  // asked.
  s->kakan_mark = 0;
  s->kakan_pai = 0;
  for (int i = 0; i < s->seats; ++i) s->seki[i].chankan = 0;
}
