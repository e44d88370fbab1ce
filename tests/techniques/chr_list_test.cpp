// Character lists, win counts and the pairing rules.
#include <vector>

#include "para_fixture.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

namespace {

// The tests here check who may be listed, paired or counted as beaten, working on character
// records and game flags that the fixture provides. This helper turns a list call into a vector of
// exactly the count it returned, so a closing 0 in the buffer is not seen. make_hero and win write
// straight into the records, and the checks then read them back through the list, count and party
// functions.
std::vector<int32_t> listed(int (*fn)(int32_t*)) {
  int32_t out[CHR_LIST_MAX] = {};
  const int n = fn(out);
  return std::vector<int32_t>(out, out + n);
}

void make_hero(int id) { chr_rec_get(id)->hero_ok = 1; }

// Wins lie in one flat row per hero, indexed by opponent and then difficulty; repeated calls add
// up.
void win(int hero, int opp, int d, int n = 1) { chr_rec_get(hero)->teki_win[opp * DIFF_SLOTS + d] += n; }

TEST(SameChr, Pairs) {
  struct Case {
    // Both results read 1 for a pair that is allowed and 0 for one that is refused, so same is 0
    // when the two are the same person.
    int a, b, same, vs;
  };
  const Case cases[] = {
      {2, 4, 0, 0},   {4, 2, 0, 0},   {14, 21, 0, 0}, {18, 17, 0, 0}, {5, 5, 0, 0},
      {3, 9, 1, 1},   {2, 14, 1, 1},  {4, 40, 0, 0},  // entry 40 holds character 2
      {3, 40, 1, 0},  {40, 40, 1, 0}, {21, 40, 1, 0}, {18, 49, 0, 0},  // entry 49 holds 17
      {3, 41, 1, 0},  {1, 60, 1, 0},  // an entry with no members matches nobody
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_chr_chk(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(pair_chk_vs(c.a, c.b), c.vs) << c.a << " " << c.b;
  }
}

TEST_F(CharFixture, Lists) {
  EXPECT_EQ(listed(vs_list_get).size(), 19u);
  const auto all = listed(chr_list_all);
  ASSERT_EQ(all.size(), 31u);
  EXPECT_EQ(all[18], 20);
  EXPECT_EQ(all[19], 40);
  // The 19 versus characters come first, then the 12 special entries 40 to 51, which makes 31.
  EXPECT_EQ(all[30], 51);
  EXPECT_TRUE(listed(hero_list_get).empty());

  for (int id : {3, 2, 18}) make_hero(id);  // 18 is not on the versus list
  // The order is that of the list, not the order in which heroes were opened.
  EXPECT_EQ(listed(hero_list_get), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(listed(stat_chr_list), (std::vector<int32_t>{2, 3}));
  // Left without initial values, so the 0 checked below must have been written by the call.
  int32_t out[CHR_LIST_MAX];
  EXPECT_EQ(pato_list_get(9, out), 2);
  EXPECT_EQ(out[2], 0) << "hero lists end with a 0";
  EXPECT_EQ(listed(hero_list_story), (std::vector<int32_t>{2, 3, 18}));
  make_hero(17);
  EXPECT_EQ(listed(hero_list_story), (std::vector<int32_t>{2, 3, 17, 18, 18}));
  chr_rec_get(18)->hero_ok = 0;
  // Entry 18 appears once for its own record and once more through 17, so closing 18 still leaves
  // one.
  EXPECT_EQ(listed(hero_list_story), (std::vector<int32_t>{2, 3, 17, 18}));
}

TEST_F(CharFixture, WinCounts) {
  win(1, 9, 0);
  win(1, 9, 4, 2);
  win(5, 9, 2, 3);
  win(40, 9, 2, 50);  // a special entry as hero is not on the versus list
  EXPECT_EQ(win_count(1, 9, 0), 1);
  EXPECT_EQ(win_count(1, 9, -1), 3);
  EXPECT_EQ(win_count(-1, 9, 2), 3);
  // A hero of -1 sums over the versus list and a difficulty of -1 over all slots: 1 + 2 + 3 = 6,
  // without the 50 wins of entry 40.
  EXPECT_EQ(win_count(-1, 9, -1), 6);
  EXPECT_EQ(win_count(1, 500, 0), 0);
  EXPECT_EQ(win_count(1, 9, 7), 0);
  win(1, 12, 1);
  EXPECT_EQ(teki_count(1), 2);
  EXPECT_EQ(teki_count(5), 1);
  // Opponents are counted once however many heroes beat them: 9 fell to both 1 and 5, yet 9 and 12
  // make 2.
  EXPECT_EQ(teki_count(-1), 2);
  EXPECT_EQ(teki_count(40), 1) << "a given hero counts its own wins";
}

TEST_F(CharFixture, AllBeaten) {
  EXPECT_EQ(vs_all_beaten(0), 0);
  // Each opponent loses to the next character on the list, the last to the first, so the check has
  // to pool the wins of different heroes.
  for (int k = 0; vs_list[k] != -1; ++k) win(vs_list[(k + 1) % 19], vs_list[k], 1);
  EXPECT_EQ(vs_all_beaten(1), 1);
  EXPECT_EQ(vs_all_beaten(0), 0);
  for (int e = 40; e <= 51; ++e) win(1, e, 3);
  EXPECT_EQ(sp_all_beaten(3), 1);
  chr_rec_get(1)->teki_win[51 * DIFF_SLOTS + 3] = 0;
  EXPECT_EQ(sp_all_beaten(3), 0);
}

TEST_F(CharFixture, PartyAdd) {
  party_set* ps = party_get(1);
  *ps = {2, 1, 1, {6, 0, 0}, 0, {}};
  struct Case {
    int hero, c, want;
  };
  const Case cases[] = {
      {1, 1, 0},  {1, 6, 0},  {1, 7, 1},  {1, 0, 0},  // 0 matches an empty partner slot
      {2, 4, 0},  {2, 1, 0},  // the set's hero is taken too
      {3, 42, 0}, {3, 41, 1}, {2, 40, 0}, {4, 40, 0},  // 40 holds 2, 4's other form
      {9, 47, 1}, {17, 49, 0},
      {7, 14, 1},  // same-person pairs are tested against the hero only
  };
  for (const Case& c : cases) EXPECT_EQ(party_add_chk(c.hero, c.c), c.want) << c.hero << " " << c.c;
  ps->pato[1] = 21;
  // 14 and 21 are the same person, yet 14 may still join beside partner 21, because the hero here
  // is 7.
  EXPECT_EQ(party_add_chk(7, 14), 1);
}

TEST_F(CharFixture, SelectScreenCheck) {
  party_set* ps = party_get(3);
  *ps = {2, 1, 3, {2, 0, 0}, 0, {}};
  vssel_kind = 0;
  EXPECT_EQ(pair_chk_sel(3, 40), 1);
  EXPECT_EQ(pair_chk_sel(3, 49), 0);
  vssel_kind = 1;  // the special list also keeps the first partner off the other side
  EXPECT_EQ(pair_chk_sel(3, 40), 0);
  EXPECT_EQ(pair_chk_sel(3, 41), 1);
  // A global that outlives the test, so it is put back for those that follow.
  vssel_kind = 0;
}

TEST_F(CharFixture, GameMode) {
  EXPECT_EQ(game_mode_get(), 1);
  gameflag_set_u8(GF_STORY_STAGE, 2);
  EXPECT_EQ(game_mode_get(), 2);
  // Cleared so that the next result of 2 comes from GF_SP_OPEN alone.
  gameflag_set_u8(GF_STORY_STAGE, 0);
  gameflag_set_u8(GF_SP_OPEN, 1);
  EXPECT_EQ(game_mode_get(), 2);
  gameflag_set_u8(GF_EXPERT_OPEN, 1);
  EXPECT_EQ(game_mode_get(), 3);
}

TEST_F(CharFixture, PartySetSelector) {
  EXPECT_EQ(reinterpret_cast<uint8_t*>(party_get(1)), gameflag.buf + GF_PARTY_SET0);
  gameflag_set_i32(GF_PARTY_SEL, 1);
  // The selector switches to a second block of sets 44 bytes further on in the flag buffer.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(party_get(1)), gameflag.buf + GF_PARTY_SET0 + 44);
  EXPECT_EQ(party_get(128), nullptr);
}

}  // namespace
