// The save before and after a match: records, unlocks, announcements and
// rewards.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "progress_fixture.h"

namespace {

using Progress = ProgressFixture;

// Checks how a match result in the save becomes records, opened opponents, rewards and pending
// announcements. A test typically starts a game with new_game, puts counts or a play() result in
// the save, then either calls progress_check and reads the slots while they are pending, or calls
// announce(), which repeats the check after each applied slot until none is left. The tests work
// on one global save, so the order of these calls matters: after announce() the slots are empty.
// The last test chains the same steps over a whole chapter.
chr_rec* rec(int c) { return chr_rec_get(c); }

TEST_F(Progress, LossChangesOnlyTheLossRecord) {
  for (int start : {1, 10, 19}) {
    // The fixture's own SetUp runs once before the test body, so each starting hero needs it again
    // for a cleared save and the same random state.
    SetUp();
    new_game(start);
    gameflag_set_i32(GF_DIFFICULTY, 2);
    // Any news the new game raises is used up here, which keeps it out of the comparison below.
    announce();
    play(7, false);
    gameflag_set_i32(GF_WIN_FLAG, 1);  // a stale win flag does not count with a loss
    const auto before = snapshot();
    progress_check();
    std::vector<int> want = {GF_LOSE_FLAG, GF_NEWS_MARK,
                             rec_off(start, int(offsetof(chr_rec, teki_lose)) + 4 * (7 * DIFF_SLOTS + 2)),
                             rec_off(start, int(offsetof(chr_rec, teki_fought)) + 4 * 7)};
    // changed_words walks the save upwards and returns ascending offsets, so the expected ones are
    // sorted to match.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(changed_words(before), want) << start;
    EXPECT_EQ(rec(start)->teki_lose[7 * DIFF_SLOTS + 2], 1);
    EXPECT_EQ(gameflag_i32(GF_WIN_FLAG), 1);
  }
}

TEST_F(Progress, FourSeatMatchRecordsNothing) {
  for (int start : {2, 5, 15}) {
    SetUp();
    new_game(start);
    // A two-seat win comes first, so the records are not blank when the four-seat result is
    // checked. announce() then uses up its flag and news, leaving nothing pending at the snapshot.
    play(start == 2 ? 1 : 4, true);
    announce();
    // A four-seat match sets no result flag; only its seats and places are written.
    gameflag_set_i32(GF_VS4_CHR, start);
    gameflag_set_i32(GF_VS4_RANK, 1);
    const auto before = snapshot();
    progress_check();
    EXPECT_TRUE(changed_words(before).empty()) << start;
    EXPECT_TRUE(announce().empty()) << start;
  }
}

TEST_F(Progress, WinRecordsAndAnnouncesInOrder) {
  struct Case {
    int start, beaten;
    std::vector<int> new_teki;
  };
  const Case cases[] = {
      {1, 2, {4}}, {2, 1, {13}}, {5, 4, {6}}, {10, 11, {5}}, {15, 16, {19}}, {19, 4, {11}},
  };
  for (const Case& c : cases) {
    SetUp();
    new_game(c.start);
    *party_get(c.start) = party_set{2, 1, c.start, {3, 0, 0}, 0, {}};
    EXPECT_TRUE(announce().empty()) << c.start << ": a new game has no news";
    play(c.beaten, true, 100);
    // This check runs before announce() so that the news can be read while still pending. It also
    // clears the win flag, which keeps the checks inside announce() from counting the match again.
    progress_check();
    const chr_rec* h = rec(c.start);
    EXPECT_EQ(h->win_total, 1);
    EXPECT_EQ(h->win_diff[0], 1);
    EXPECT_EQ(h->teki_beaten[c.beaten * DIFF_SLOTS], 1);
    EXPECT_EQ(h->teki_win[c.beaten * DIFF_SLOTS], 1);
    EXPECT_EQ(h->teki_fought[c.beaten], 1);
    EXPECT_EQ(h->pato_state[c.beaten], 1);
    EXPECT_EQ(rec(3)->pato_win, 1);
    // A new hero holds 100 points and the award of 100 makes 200. The partner starts from 0 and
    // gets 40 percent of the award.
    EXPECT_EQ(h->point, 200u);
    EXPECT_EQ(rec(3)->point, 40u) << "a partner's share at EASY";
    EXPECT_EQ(h->affinity[3], 1);
    EXPECT_EQ(rec(3)->affinity[c.start], 1);
    EXPECT_EQ(rec(c.beaten)->hero_ok, 1);
    EXPECT_EQ(gameflag_i32(GF_WIN_FLAG), 0);
    EXPECT_EQ(gameflag_i32(GF_NEWS_MARK), 1);
    EXPECT_EQ(gameflag_i32(GF_INFO_HERO + 4), c.beaten) << "the beaten opponent becomes a hero";

    const auto seen = announce();
    EXPECT_EQ(of_kind(seen, GF_INFO_HERO), std::vector<int>{c.beaten}) << c.start;
    EXPECT_EQ(of_kind(seen, GF_INFO_NEW_TEKI), c.new_teki) << c.start;
    for (int o : c.new_teki) EXPECT_EQ(h->teki_state[o], TEKI_INFO);
    const auto items = of_kind(seen, GF_INFO_ITEM);
    // The award is drawn at random, so one item or none is accepted.
    ASSERT_LE(items.size(), 1u);
    for (int i : items) EXPECT_TRUE(item_slot_get(i)->owned && item_slot_get(i)->acquired);
    EXPECT_EQ(rec(c.beaten)->hero_state, HERO_STATE_KNOWN);
  }
}

TEST_F(Progress, OneNewsOfAKindPerCheck) {
  new_game(19);
  chr_rec_get(19)->teki_lose[4 * DIFF_SLOTS] = 5;  // opens 12, 13 and 16
  progress_check();
  EXPECT_EQ(gameflag_i32(GF_INFO_NEW_TEKI + 4), 12);
  // The slot holds one opponent. 12 stays until announce() applies it and empties the slot, and
  // only then can 13 and later 16 take its place.
  progress_check();
  EXPECT_EQ(gameflag_i32(GF_INFO_NEW_TEKI + 4), 12) << "a filled slot waits";
  EXPECT_EQ(of_kind(announce(), GF_INFO_NEW_TEKI), (std::vector<int>{12, 13, 16}));
}

TEST_F(Progress, WinClearsPendingNewsButKeepsTheStoryAndProgressSlots) {
  new_game(1);
  // A nonzero filler in each word tells the two outcomes apart: a cleared word reads 0, an
  // untouched one still reads 77.
  for (int off = GF_INFO_EVENT; off < GF_INFO_END; off += 4) gameflag_set_i32(off, 77);
  play(5, true);
  for (int i = 1; i < ITEM_ID_MAX; ++i) item_slot_get(i)->owned = 1;  // no award
  progress_check();
  for (int off = GF_INFO_CLEAR; off < GF_INFO_ALL_BEATEN; off += 4) EXPECT_EQ(gameflag_i32(off), 77) << off;
  EXPECT_EQ(gameflag_i32(GF_INFO_ITEM), 0);
  EXPECT_EQ(gameflag_i32(GF_INFO_EVENT), 0) << "the story-event table is empty";
  EXPECT_EQ(gameflag_i32(GF_INFO_HERO + 4), 5) << "refilled after the clear";
  EXPECT_EQ(gameflag_i32(GF_INFO_ALL_BEATEN), 0);
}

TEST_F(Progress, CountersAndPointsCap) {
  new_game(2);
  *party_get(2) = party_set{4, 1, 2, {5, 6, 7}, 0, {}};
  // The counters start at the cap and the hero's points 5 below it, so the award of 1000 has to
  // stop at the cap. Affinity is stored once per direction, so 7 towards 2 and 2 towards 7 are set
  // and checked separately.
  chr_rec* h = rec(2);
  h->win_total = POINT_CAP;
  h->teki_win[1 * DIFF_SLOTS] = POINT_CAP;
  rec(5)->pato_win = POINT_CAP;
  h->point = POINT_CAP - 5;
  rec(6)->point = POINT_CAP;
  rec(7)->affinity[2] = AFFINITY_MAX;
  h->affinity[7] = 99;
  play(1, true, 1000);
  progress_check();
  EXPECT_EQ(h->win_total, POINT_CAP);
  EXPECT_EQ(h->teki_win[1 * DIFF_SLOTS], POINT_CAP);
  EXPECT_EQ(rec(5)->pato_win, POINT_CAP);
  EXPECT_EQ(h->point, uint32_t(POINT_CAP));
  EXPECT_EQ(rec(6)->point, uint32_t(POINT_CAP));
  EXPECT_EQ(rec(7)->affinity[2], AFFINITY_MAX);
  EXPECT_EQ(h->affinity[7], AFFINITY_MAX);
  EXPECT_EQ(rec(5)->affinity[6], 1) << "partners grow closer too";
  bonus_pt_all(POINT_CAP);
  EXPECT_EQ(h->point, uint32_t(POINT_CAP));
}

// The partner sits in the second place with an empty one before it, so the award has to reach it
// past the gap.
TEST_F(Progress, PointsAward) {
  struct Case {
    int diff, n;
    bool hero_x2, pato_x2;
    uint32_t hero, pato;
  };
  // The partner's share is 40, 60, 80 and 100 percent at difficulties 0 to 3, fractions dropped: 1
  // point at 0 gives nothing, and 999 at 2 gives 1598 once the partner's item doubles it. The item
  // doubles its wearer's points only, so at 3 the hero's 50 become 100 while the partner gets 50.
  // A negative award changes nothing.
  const Case cases[] = {
      {0, 1, false, false, 1, 0},      {1, 1000, false, false, 1000, 600}, {2, 999, false, true, 999, 1598},
      {3, 50, true, false, 100, 50},   {4, 10, false, false, 10, 10},      {0, -5, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    new_game(10);
    *party_get(10) = party_set{2, 1, 10, {0, 11, 0}, 0, {}};
    // The hero's starting points are removed so that the expected values are the award alone.
    rec(10)->point = rec(11)->point = 0;
    if (c.hero_x2) rec(10)->item_num = 1, rec(10)->item_id[0] = ITEM_EXP_X2;
    if (c.pato_x2) rec(11)->item_num = 1, rec(11)->item_id[0] = ITEM_EXP_X2;
    gameflag_set_i32(GF_DIFFICULTY, c.diff);
    exp_add(c.n);
    EXPECT_EQ(rec(10)->point, c.hero) << c.diff << " " << c.n;
    EXPECT_EQ(rec(11)->point, c.pato) << c.diff << " " << c.n;
  }
}

TEST_F(Progress, ItemAwards) {
  new_game(1);
  // The opponent's own item is found first, whatever the chances.
  struct Case {
    int teki, diff;
    std::set<int> allowed;
  };
  const Case cases[] = {
      {9, 0, {35}}, {9, 3, {35}}, {12, 0, {22}}, {12, 2, {22, 28, 36}}, {43, 3, {39}},
  };
  for (const Case& c : cases)
    for (int seed = 0; seed < 40; ++seed) {
      game_rand_state st{};
      // The product wraps at 16 bits: seed 9 gives 71272, stored as 5736. As 7919 is odd, the
      // forty seeds still give forty different words.
      st.w0 = uint16_t(seed * 7919 + 1);
      game_rand_state_set(st);
      EXPECT_TRUE(c.allowed.count(item_get_chk(c.teki, c.diff))) << c.teki << " " << c.diff;
    }

  // Owned items never come again, and every award is a row open at the difficulty.
  for (int i : {8, 9, 10, 11, 1, 2, 22, 23}) item_slot_get(i)->owned = 1;
  std::set<int> got;
  // Difficulties 0 to 3 take turns, 100 draws each. Drawn items are not marked owned here, so they
  // can repeat, and the set keeps one of each.
  for (int k = 0; k < 400; ++k) {
    const int d = k % 4;
    const int i = item_get_chk(0, d);
    if (i == 0) continue;
    got.insert(i);
    EXPECT_FALSE(item_slot_get(i)->owned) << i;
    bool open = false;
    // A negative item ends the table. The results are joined with "or" because one open row is
    // enough, even if other rows for the item are closed.
    for (const item_award_row* r = item_award_tbl; r->item >= 0; ++r)
      open |= r->item == i && r->min_diff <= d && r->chance[d] > 0;
    EXPECT_TRUE(open) << i << " at " << d;
  }
  // Draws that return 0 skip the checks above, so this makes sure enough real awards went through
  // them.
  EXPECT_GT(got.size(), 5u);

  for (int i = 0; i < ITEM_ID_MAX; ++i) item_slot_get(i)->owned = 1;
  // With every item owned the search must also leave the generator untouched, or later random
  // results would shift.
  const game_rand_state before = game_rand_state_get();
  EXPECT_EQ(item_get_chk(9, 3), 0);
  const game_rand_state after = game_rand_state_get();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "no candidate, no draw";
}

TEST_F(Progress, AwakeningOfCharacterFive) {
  new_game(5);
  announce();
  std::vector<news> seen;
  // The check still gives 0 after two losses; the third loss is the one that brings the awakening.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(kakusei_waza_chk(), 0) << k;
    play(9, false);
    seen = announce();
    EXPECT_TRUE(seen.empty()) << "a loss ends its check";
  }
  // The next visit finds the awakening; the techniques are added once, owned.
  seen = announce();
  EXPECT_EQ(of_kind(seen, GF_INFO_KAKUSEI), std::vector<int>{KAKUSEI_CHR});
  const chr_rec* r = rec(5);
  const std::vector<int> ids(r->waza_id, r->waza_id + r->waza_num);
  EXPECT_EQ(std::vector<int>(ids.end() - 3, ids.end()), (std::vector<int>{52, 53, 54}));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 52), 1);
  EXPECT_EQ(r->waza_have[r->waza_num - 1], 1);
  EXPECT_EQ(kakusei_waza_chk(), 2);
  kakusei_waza_add();
  EXPECT_EQ(rec(5)->waza_num, int(ids.size())) << "nothing more once awakened";
}

TEST_F(Progress, HeroProgressAndFiftyWins) {
  new_game(15);
  // 19 wins are one short of the first mark, and the partner win below brings the total to 20.
  // Wins against different opponents and at different difficulties add up, so the later 80 make
  // 100.
  rec(15)->teki_win[4 * DIFF_SLOTS + 1] = 19;
  EXPECT_EQ(hero_progress_chk(15), 0);
  rec(15)->pato_win = 1;  // partner wins count towards the total
  EXPECT_EQ(hero_progress_chk(15), MARK_CLV_A);
  // Applying the announcement would set this mark; here it is set by hand so that the next check
  // can move on to the following one.
  rec(15)->mark[MARK_CLV_A] = 1;
  rec(15)->teki_win[6 * DIFF_SLOTS] = 80;
  EXPECT_EQ(hero_progress_chk(15), MARK_CLV_B);
  progress_check();
  EXPECT_EQ(gameflag_i32(GF_INFO_PROGRESS + 4), 15);
  EXPECT_EQ(gameflag_i32(GF_INFO_PROGRESS + 8), MARK_CLV_B);
  EXPECT_EQ(gameflag_i32(GF_INFO_WIN50 + 4), 15);
  EXPECT_EQ(gameflag_i32(GF_INFO_WIN50 + 8), MARK_PARA_CAP);
}

TEST_F(Progress, AllBeatenCountsOwnWinsOnly) {
  new_game(1);
  int32_t all[CHR_LIST_MAX];
  const int n = chr_list_all(all);
  for (int k = 0; k < n; ++k) rec(3)->teki_win[all[k] * DIFF_SLOTS + 2] = 1;
  EXPECT_EQ(hero_all_beaten(1, 2), 0) << "another hero's wins";
  // A nonzero same_chr_chk picks the entries that have to be beaten. Those where it gives 0 get no
  // win here, and the result must still be complete.
  for (int k = 0; k < n; ++k)
    if (same_chr_chk(1, all[k])) rec(1)->teki_win[all[k] * DIFF_SLOTS + 2] = 1;
  EXPECT_EQ(hero_all_beaten(1, 2), 1) << "itself and entry 40 (holding 1) are not counted";
  // Each difficulty is judged on its own: wins at 2 do not stand in for wins at 1.
  EXPECT_EQ(hero_all_beaten(1, 1), 0);
  progress_check();
  EXPECT_EQ(gameflag_i32(GF_INFO_ALL_BEATEN + 4), 1);
  EXPECT_EQ(gameflag_i32(GF_INFO_ALL_BEATEN + 8), MARK_ALL_HARD);
}

TEST_F(Progress, BonusesComeOneAtATimeInTableOrder) {
  new_game(1);
  // Character 2 is not a hero in this game, yet its wins at difficulty 3 meet the conditions,
  // since bonuses look at the save's wins and not at the current hero's.
  for (int k = 0; sp_list[k] != -1; ++k) rec(2)->teki_win[sp_list[k] * DIFF_SLOTS + 3] = 1;
  EXPECT_EQ(bonus_chk_2(), 1);
  EXPECT_EQ(bonus_chk_4(), 1);
  EXPECT_EQ(bonus_chk_5(), 0);
  EXPECT_EQ(bonus_chk_33(), 1);
  // Three bonuses are due at once but share one slot. Applying each sets its own flag byte, so the
  // next check moves on to the next: 2, then 4, then 33, which pays 20000 points.
  const auto seen = announce();
  EXPECT_EQ(of_kind(seen, GF_INFO_BONUS), (std::vector<int>{2, 4, 33}));
  EXPECT_EQ(gameflag_u8(GF_EXPERT_OPEN), 1);
  EXPECT_EQ(gameflag_u8(GF_CAP_RAISE_B), 1);
  EXPECT_EQ(gameflag_u8(GF_SP_BONUS_PAID + 3), 1);
  EXPECT_EQ(rec(1)->point, 100u + 20000u) << "heroes of the versus list get the points";
  EXPECT_EQ(rec(2)->point, 0u) << "not a hero";
}

// A whole chapter: the hero beats every opponent it is offered, lowest id
// first, with the announcements after every match, until the special
// matches open.
TEST_F(Progress, ChapterPlayedThrough) {
  new_game(1);
  std::vector<news> seen;
  // Stage 10 is written when bonus 1 is applied, which ends the chapter. The limit of 60 matches
  // keeps a stalled chapter from looping forever.
  for (int match = 0; match < 60 && gameflag_u8(GF_STORY_STAGE) != 10; ++match) {
    int h = gameflag_i32(GF_HERO_CUR), teki = 0;
    // Finds the first listed opponent without a recorded win that one of the four heroes can meet.
    // If none of them can, the search goes on to the next opponent.
    for (int k = 0; vs_list[k] != -1 && !teki; ++k) {
      const int o = vs_list[k];
      if (win_count(-1, o, -1) != 0) continue;
      // The versus screen offers what the hero's state shows; a hero cannot face itself.
      for (int c : {1, 2, 5, 7}) {
        if (rec(c)->hero_ok && rec(c)->teki_state[o] != TEKI_HIDDEN && pair_chk_vs(c, o)) {
          h = c;
          teki = o;
          break;
        }
      }
    }
    // No opponent found means the unlock chain broke before the chapter's end.
    ASSERT_NE(teki, 0) << "stuck after " << match << " matches";
    // play() takes the hero from the save, so the switch has to come first.
    hero_set(h);
    play(teki, true, 500);
    const auto step = announce();
    seen.insert(seen.end(), step.begin(), step.end());
  }
  const auto teki = of_kind(seen, GF_INFO_NEW_TEKI);
  EXPECT_EQ(std::set<int>(teki.begin(), teki.end()).size(), teki.size()) << "each opponent once";
  EXPECT_EQ(std::count(teki.begin(), teki.end(), 18), 0);
  // Gives an opponent's place in the order of announcement, so the comparisons below check which
  // one was opened earlier.
  auto pos = [&](int o) { return std::find(teki.begin(), teki.end(), o) - teki.begin(); };
  EXPECT_LT(pos(4), pos(8));
  EXPECT_LT(pos(8), pos(10));
  EXPECT_LT(pos(15), pos(19));
  EXPECT_LT(pos(19), pos(20));
  EXPECT_EQ(gameflag_u8(GF_STORY_STAGE), 10);
  EXPECT_EQ(gameflag_u8(GF_SP_OPEN), 2);
  const auto bonus = of_kind(seen, GF_INFO_BONUS);
  // The EASY bonus is found by the last win's check, before the screen turns the story stage.
  EXPECT_EQ(bonus, (std::vector<int>{20, 1}));
  // Applying bonus 1 opens the special entries as heroes and as opponents, but 18 must stay hidden
  // from them.
  for (int e = SP_ENTRY_FIRST; e <= SP_ENTRY_LAST; ++e) {
    EXPECT_EQ(rec(e)->hero_ok, 1);
    EXPECT_EQ(rec(e)->teki_state[1], TEKI_INFO);
    EXPECT_EQ(rec(e)->teki_state[18], TEKI_HIDDEN);
    EXPECT_EQ(global_state(e), TEKI_INFO);
  }
}

}  // namespace
