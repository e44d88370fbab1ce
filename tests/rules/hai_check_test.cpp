/*
 * Plays seeded hands and checks after each turn that the round still conserves its tiles, with
 * hai_check as the judge. Turns mix draws and discards with calls, wall swaps, destroyed tiles,
 * repairs and newly turned indicators, because such edits must keep hands, wall and river in step.
 * Further tests spoil a fresh round in one way per case and look for the words that name the
 * fault. All of it works on the one round state behind rk3(), which start sets up.
 */
#include "rules/hai_check.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "rules/hai_query.h"
#include "rules/hai_seen.h"
#include "table_fixture.h"

namespace {

using Conservation = Table;

// Returns the fault text, or an empty string when the check passes, so a failed comparison prints
// the reason.
std::string check_text() {
  char why[200];
  if (hai_check(why, sizeof why)) return "";
  return why;
}

// A technique exchange of a hand tile with a hidden wall tile: the hand tile
// takes over the wall cell and the new tile the hand's, so owners agree.
void swap_in(seki_rec& k, int slot, int cell) {
  pai a = k.tehai[slot], b = rk3()->yama[cell].hai;
  // An empty slot or a cell that is no longer hidden makes this a no-op. The hand changes only if
  // the wall swap succeeded, or the two would disagree.
  if (a == 0 || rk3()->yama[cell].state != YAMA_HIDDEN) return;
  if (yama_swap(a, b)) k.tehai[slot] = b;
}

// Finds the first seat, in index order, that could pon x: not the latest discarder, fewer than
// four melds, and at least two tiles of that kind. Returns -1 if there is none. The river must
// hold an entry, since the last one is read.
int pon_caller(pai x) {
  const rk3_sys* s = rk3();
  int discarder = s->kawa[s->kawa_num - 1].seat;
  for (int i = 0; i < s->seats; ++i) {
    if (i == discarder || s->seki[i].naki_num >= 4) continue;
    int n = 0;
    for (pai h : s->seki[i].tehai) n += h && pai_kind(h) == pai_kind(x);
    if (n >= 2) return i;
  }
  return -1;
}

pai any_tile(const seki_rec& k, std::mt19937& rng) {
  pai t[HAND_SLOTS];
  int n = 0;
  for (pai h : k.tehai)
    if (h) t[n++] = h;
  return n ? t[rng() % n] : 0;
}

// One turn of a seeded hand with calls and technique edits mixed in.
void play_turn(std::mt19937& rng) {
  rk3_sys* s = rk3();
  seki_rec& k = *turn_hand();
  ASSERT_EQ(tumo_set(&k), 1);
  // Half of the eight outcomes make an edit, the rest leave a plain turn.
  switch (rng() % 8) {
    case 0: swap_in(k, int(rng() % 14), int(rng() % YAMA_CELLS)); break;
    // Destroying a hand tile draws another one, so a drawable tile must be left after this turn's
    // own draw.
    case 1: if (s->drawn < s->drawable) tehai_brk_tumo(&k, any_tile(k, rng)); break;
    case 2: yama_repair(); break;
    case 3: dora_open(); break;
    default: break;
  }
  // Picked after the edits, because a swap or a destroyed tile may have changed the hand.
  pai x = any_tile(k, rng);
  ASSERT_EQ(sute_set(&k, x, !k.riti && rng() % 10 == 0), 1);
  tehai_sort(k.tehai);
  if (rng() % 6 == 0) kawa_hai_brk(x);
  int caller = pon_caller(x);
  // A discard that was just destroyed is not called.
  if (caller >= 0 && !(s->kawa[s->kawa_num - 1].status & KAWA_BRK) && rng() % 2 == 0) {
    Table::pon_by_hand(s->seki[caller]);
    sute_set(&s->seki[caller], any_tile(s->seki[caller], rng), 0);
    tehai_sort(s->seki[caller].tehai);
    // The turn jumps to the caller, so the step below passes it to the seat after the caller, not
    // after the discarder.
    s->turn = s->seki[caller].position;
  }
  s->turn = uint8_t((s->turn + 1) % s->seats);
}

}  // namespace

TEST_F(Conservation, HoldsThroughSeededHands) {
  for (int mode : {1, 2}) {
    for (uint32_t v = 1; v <= 40; ++v) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << v);
      // Each seed also varies the start arguments: mode 2 with seed 5 gives start(2, 1, 0, 1, 5).
      start(mode, v % 2, 1 - v % 2, int(v % (mode * 2)), uint16_t(v));
      std::mt19937 rng(v);
      ASSERT_EQ(check_text(), "");
      while (rk3()->drawn < rk3()->drawable) {
        play_turn(rng);
        ASSERT_EQ(check_text(), "") << "after draw " << rk3()->drawn;
      }
    }
  }
}

TEST_F(Conservation, HoldsThroughReplacementDraws) {
  start(1);
  for (int n = 0; n < 4; ++n) {
    // Seats 0 and 1 take turns, two replacement tiles each. The second time a seat still holds 14
    // tiles, so it discards first to make room.
    seki_rec& k = seat(n % 2);
    if (hand(k).size() == 14) sute_set(&k, k.tehai[0], 0);
    ASSERT_EQ(rinsyan_tumo(&k), 1);
    ASSERT_EQ(check_text(), "");
  }
}

TEST_F(Conservation, NamesTheFault) {
  struct Case {
    const char* name;
    void (*spoil)();
    // Fragments that must all occur in the message; the full wording is left open.
    std::vector<std::string> words;
  } cases[] = {
      {"duplicated in two hands", [] { seat(1).tehai[0] = seat(0).tehai[0]; },
       {"two places", "seat 0 hand slot 0", "seat 1 hand slot 0"}},
      {"missing", [] { seat(0).tehai[3] = 0; }, {"is missing", "wall cell"}},
      {"moved to another seat", [] { std::swap(seat(0).tehai[0], seat(1).tehai[0]); },
       {"lies away from the seat that took it"}},
      {"two wall cells", [] { rk3()->yama[100].hai = rk3()->yama[101].hai; }, {"two wall cells", "cell 100", "cell 101"}},
      {"not a tile", [] { seat(0).tehai[14] = 0x23; }, {"tile 0x23", "is not a tile", "seat 0 hand slot 14"}},
      {"hidden but owned", [] { rk3()->yama[90].owner = 0; }, {"lies hidden but has an owner", "wall cell 90"}},
      {"shown outside the indicators", [] { rk3()->yama[90].state = YAMA_TAKEN; }, {"shown outside"}},
      {"empty cell", [] { rk3()->yama[7].state = YAMA_EMPTY; }, {"wall cell 7"}},
      {"destroyed mark without list", [] {
         // A real draw and discard come first, so the river entry is sound apart from a destroyed
         // mark that the destroyed list does not back up.
         tumo_set(&seat(0));
         sute_set(&seat(0), seat(0).tehai[13], 0);
         rk3()->kawa[0].status |= KAWA_BRK;
       }, {"marked destroyed"}},
      {"called but not with the caller", [] {
         // The entry claims a pon by seat 1, yet no meld was made there.
         seki_rec& k = seat(0);
         tumo_set(&k);
         sute_set(&k, k.tehai[13], 0);
         rk3()->kawa[0].status = KAWA_PON;
         rk3()->kawa[0].naki_seat = 1;
       }, {"not with the caller"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1);
    c.spoil();
    std::string why = check_text();
    ASSERT_NE(why, "");
    for (const std::string& w : c.words) EXPECT_NE(why.find(w), std::string::npos) << why;
  }
}

TEST_F(Conservation, RefusesWithoutARoundState) {
  char why[200];
  // Confirms that the fixture opens no round by itself. A null buffer of size 0 must be accepted
  // too.
  ASSERT_EQ(rk3(), nullptr);
  EXPECT_EQ(hai_check(why, sizeof why), 0);
  EXPECT_STREQ(why, "no round state");
  EXPECT_EQ(hai_check(nullptr, 0), 0);
}
