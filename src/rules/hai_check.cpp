/*
 * Builds, from one pass over the wall, the seats and the piles, a table that gives each tile byte
 * at most one place, then checks the cross-references against it. check_wall, check_seats and
 * check_piles fill the tables in the shared checker. check_river_marks and check_owner only read
 * them, so they must run after the other three. The first fault ends the run: fail writes its text
 * and returns false, which hai_check passes on as 0.
 */
#include "rules/hai_check.h"

#include <cstdio>
#include <cstring>

#include "rules/kawa.h"
#include "rules/rk3_sys.h"
#include "rules/yama.h"

namespace {

enum place_kind : uint8_t { PL_NONE, PL_WALL, PL_HAND, PL_MELD, PL_RIVER, PL_BRK };

struct place {
  uint8_t kind;
  uint8_t seat;
  uint8_t idx;
};

// The tables are indexed by the raw tile byte, so a byte must pass valid before it is entered in
// them. An entry of -1 in cell or river means none, because 0 is a real index.
struct checker {
  const rk3_sys* s;
  int seats;
  place at[256];      // the one place of each tile byte
  int16_t cell[256];  // the wall cell holding it
  int16_t river[256]; // its first river entry
  char* why;
  size_t why_size;
};

bool valid(pai x) { return pai_kind(x) >= 1 && pai_kind(x) <= PAI_KINDS; }

void name_tile(char* out, size_t n, pai x) {
  const char* name = valid(x) ? pai_lname_tbl[pai_kind(x)] : "?????";
  std::snprintf(out, n, "tile 0x%02X (%.5s copy %d)", x, name, pai_copy(x));
}

void name_place(char* out, size_t n, place p) {
  switch (p.kind) {
    case PL_WALL: std::snprintf(out, n, "wall cell %d", p.idx); break;
    case PL_HAND: std::snprintf(out, n, "seat %d hand slot %d", p.seat, p.idx); break;
    case PL_MELD: std::snprintf(out, n, "seat %d meld %d", p.seat, p.idx); break;
    case PL_RIVER: std::snprintf(out, n, "river entry %d", p.idx); break;
    case PL_BRK: std::snprintf(out, n, "destroyed entry %d", p.idx); break;
    default: std::snprintf(out, n, "no place"); break;
  }
}

// Returns false even when no text is wanted, so a caller can report and leave in one statement.
// With x = 0 the tile name is left out, and a place of kind PL_NONE is not printed.
bool fail(checker& c, pai x, const char* what, place a = {}, place b = {}) {
  if (!c.why || c.why_size == 0) return false;
  char t[48] = "", pa[40], pb[40];
  if (x != 0) name_tile(t, sizeof t, x);
  name_place(pa, sizeof pa, a);
  name_place(pb, sizeof pb, b);
  if (b.kind != PL_NONE)
    std::snprintf(c.why, c.why_size, "%s%s%s: %s and %s", t, *t ? " " : "", what, pa, pb);
  else if (a.kind != PL_NONE)
    std::snprintf(c.why, c.why_size, "%s%s%s: %s", t, *t ? " " : "", what, pa);
  else
    std::snprintf(c.why, c.why_size, "%s%s%s", t, *t ? " " : "", what);
  return false;
}

// Claims the tile for one place. A second claim fails and leaves the first in the table, so the
// message can name both.
bool put(checker& c, pai x, place p) {
  if (!valid(x)) return fail(c, x, "is not a tile", p);
  if (c.at[x].kind != PL_NONE) return fail(c, x, "is in two places", c.at[x], p);
  c.at[x] = p;
  return true;
}

// A taken cell without an owner is accepted only as one of the turned indicators, which this looks
// up by cell index.
bool shown_cell(const rk3_sys* s, int i) {
  for (int n = 0; n < s->dora_num && n < DORA_MAX; ++n)
    if (dora_cell(n) == i) return true;
  return false;
}

// Every cell holds a distinct tile; state and owner agree with each other.
bool check_wall(checker& c) {
  for (int i = 0; i < YAMA_CELLS; ++i) {
    const yama_cell& y = c.s->yama[i];
    place p{PL_WALL, 0, uint8_t(i)};
    if (y.state != YAMA_HIDDEN && y.state != YAMA_TAKEN) return fail(c, 0, "empty or unknown wall state", p);
    if (!valid(y.hai)) return fail(c, y.hai, "is not a tile", p);
    // Duplicates within the wall need their own table, since a cell with an owner never enters its
    // tile in at.
    if (c.cell[y.hai] >= 0) return fail(c, y.hai, "is in two wall cells", {PL_WALL, 0, uint8_t(c.cell[y.hai])}, p);
    c.cell[y.hai] = int16_t(i);
    bool open = y.owner == NONE_OWNER;
    if (y.state == YAMA_HIDDEN && !open) return fail(c, y.hai, "lies hidden but has an owner", p);
    if (y.state == YAMA_TAKEN && open && !shown_cell(c.s, i)) return fail(c, y.hai, "is shown outside the indicators", p);
    if (y.state == YAMA_TAKEN && !open && y.owner >= c.seats) return fail(c, y.hai, "was taken by no seat in play", p);
    // Only a cell without an owner claims its tile here. A tile taken by a seat must be claimed
    // later by a hand, a meld, the river or the destroyed list, or check_owner reports it missing.
    if (open && !put(c, y.hai, p)) return false;
  }
  return true;
}

bool check_seats(checker& c) {
  for (int k = 0; k < c.seats; ++k) {
    const seki_rec& r = c.s->seki[k];
    for (int j = 0; j < HAND_SLOTS; ++j)
      if (r.tehai[j] != 0 && !put(c, r.tehai[j], {PL_HAND, uint8_t(k), uint8_t(j)})) return false;
    int melds = r.naki_num < 0 ? 0 : r.naki_num > 4 ? 4 : r.naki_num;
    for (int m = 0; m < melds; ++m)
      for (pai t : r.naki[m].hai)
        if (t != 0 && !put(c, t, {PL_MELD, uint8_t(k), uint8_t(m)})) return false;
  }
  return true;
}

bool check_piles(checker& c) {
  // Both counts are checked before the loops use them as bounds; check_river_marks relies on this
  // too.
  if (c.s->kawa_num < 0 || c.s->kawa_num > KAWA_MAX) return fail(c, 0, "river count out of range");
  if (c.s->destroyed_num < 0 || c.s->destroyed_num > DESTROYED_MAX) return fail(c, 0, "destroyed count out of range");
  for (int i = 0; i < c.s->kawa_num; ++i) {
    const kawa_rec& e = c.s->kawa[i];
    place p{PL_RIVER, e.seat, uint8_t(i)};
    if (!valid(e.hai)) return fail(c, e.hai, "is not a tile", p);
    if (c.river[e.hai] >= 0) return fail(c, e.hai, "is in two river entries", {PL_RIVER, 0, uint8_t(c.river[e.hai])}, p);
    c.river[e.hai] = int16_t(i);
    // A called or destroyed entry is recorded in river, where called_from finds it, but does not
    // claim the tile, which now belongs to the caller or the destroyed list.
    bool lying = !kawa_st_taken(kawa_st(e)) && !(e.status & KAWA_BRK);
    if (lying && !put(c, e.hai, p)) return false;
  }
  for (int i = 0; i < c.s->destroyed_num; ++i)
    if (!put(c, c.s->destroyed[i], {PL_BRK, 0, uint8_t(i)})) return false;
  return true;
}

// The tile was discarded by `from` and called by `to`.
bool called_from(const checker& c, pai x, int from, int to) {
  int r = c.river[x];
  if (r < 0) return false;
  const kawa_rec& e = c.s->kawa[r];
  return kawa_st_taken(kawa_st(e)) && e.seat == from && e.naki_seat == to;
}

// Expects a tile whose wall cell is known. For example, a tile taken by seat 2 that lies in a meld
// of seat 0 passes only if its river entry was discarded by seat 2 and called by seat 0.
bool check_owner(checker& c, pai x) {
  const yama_cell& y = c.s->yama[c.cell[x]];
  place p = c.at[x];
  if (p.kind == PL_NONE) return fail(c, x, "is missing; its wall cell", {PL_WALL, 0, uint8_t(c.cell[x])});
  if (y.owner == NONE_OWNER || p.kind == PL_BRK) return true;
  if (p.kind == PL_RIVER) {
    if (c.s->kawa[p.idx].seat == y.owner) return true;
  } else if (p.seat == y.owner || called_from(c, x, y.owner, p.seat)) {
    return true;
  }
  return fail(c, x, "lies away from the seat that took it", {PL_WALL, 0, uint8_t(c.cell[x])}, p);
}

bool check_river_marks(checker& c) {
  for (int i = 0; i < c.s->kawa_num; ++i) {
    const kawa_rec& e = c.s->kawa[i];
    place here{PL_RIVER, e.seat, uint8_t(i)};
    place p = c.at[e.hai];
    // The destroyed mark is tested first, so an entry both called and destroyed must be in the
    // destroyed list, not with the caller.
    if (e.status & KAWA_BRK) {
      if (p.kind != PL_BRK) return fail(c, e.hai, "is marked destroyed but not in the destroyed list", here, p);
    } else if (kawa_st_taken(kawa_st(e))) {
      bool with_caller = (p.kind == PL_HAND || p.kind == PL_MELD) && p.seat == e.naki_seat;
      if (!with_caller) return fail(c, e.hai, "was called but is not with the caller", here, p);
    }
  }
  return true;
}

}  // namespace

int hai_check(char* why, size_t why_size) {
  checker c;
  std::memset(&c, 0, sizeof c);
  // Bytes of 0xFF make each int16_t -1, while the zeroed at table already reads as PL_NONE.
  std::memset(c.cell, 0xFF, sizeof c.cell);
  std::memset(c.river, 0xFF, sizeof c.river);
  c.s = rk3();
  c.why = why;
  c.why_size = why_size;
  if (why && why_size) why[0] = 0;
  if (!c.s) return fail(c, 0, "no round state");
  c.seats = c.s->seats < 0 ? 0 : c.s->seats > SEKI_MAX ? SEKI_MAX : c.s->seats;
  if (!check_wall(c) || !check_seats(c) || !check_piles(c) || !check_river_marks(c)) return 0;
  for (int i = 0; i < YAMA_CELLS; ++i)
    if (!check_owner(c, c.s->yama[i].hai)) return 0;
  return 1;
}
