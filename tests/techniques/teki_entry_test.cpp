// Opponents opened chapter by chapter for each starting hero.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/tsv_rows.h"
#include "progress_fixture.h"

namespace {

using TekiEntry = ProgressFixture;

// The scan starts at 1, so character 0 cannot show up here, and the numbers come out ascending.
// The expected lists below must be written in ascending order too, as they are compared element by
// element.
std::vector<int> states_at(int hero, int state) {
  std::vector<int> v;
  for (int o = 1; o < CHR_REC_NUM; ++o)
    if (chr_rec_get(hero)->teki_state[o] == state) v.push_back(o);
  return v;
}

// Each opponent owns DIFF_SLOTS counters in a row; wins go to the first of them and losses to the
// second. Both helpers add to what is there and touch nothing but the record, so no opponent opens
// until teki_new_entry() runs.
void win_rec(int hero, int teki, int n = 1) { chr_rec_get(hero)->teki_win[teki * DIFF_SLOTS] += n; }
void lose_rec(int hero, int teki, int n) { chr_rec_get(hero)->teki_lose[teki * DIFF_SLOTS + 1] += n; }

TEST_F(TekiEntry, OpeningSetArrivesAnnounced) {
  struct Case {
    int hero;
    std::vector<int> open;
  };
  const Case cases[] = {
      {1, {1, 2, 5, 7}},     {2, {1, 2, 5, 10, 15, 19}}, {5, {4, 5, 7, 8}},
      {10, {10, 11, 12, 13}}, {15, {6, 11, 15, 16}},      {19, {4, 6, 7, 8, 19}},
  };
  for (const Case& c : cases) {
    // The fixture is set up again for every case, so that one hero's openings do not count towards
    // the next one's.
    SetUp();
    new_game(c.hero);
    EXPECT_EQ(states_at(c.hero, TEKI_INFO), c.open) << c.hero;
    EXPECT_TRUE(states_at(c.hero, TEKI_NEW).empty()) << c.hero;
    for (int o : c.open) EXPECT_EQ(global_state(o), TEKI_INFO) << c.hero << " " << o;
    EXPECT_EQ(chr_rec_get(c.hero)->hero_state, HERO_STATE_KNOWN);
  }
}

TEST_F(TekiEntry, ChapterRulesOpenForTheStartingHero) {
  struct Case {
    const char* what;
    int start;
    void (*setup)();
    std::vector<int> opened;  // new (state 1) for the starting hero
  };
  // Each row fills a record and names what that alone opens. In the row with start 10, three wins
  // by hero 5 over 3 are enough, so the rules also read records other than the starting hero's.
  const Case cases[] = {
      {"losses alone", 19, [] { lose_rec(19, 4, 5); }, {12, 13, 16}},
      {"one beaten", 1, [] { win_rec(1, 2); }, {4}},
      {"a named opponent beaten", 2, [] { win_rec(2, 5); }, {8}},
      {"beaten by another hero", 15, [] { win_rec(7, 16); }, {19}},
      {"both of a pair beaten", 5, [] { win_rec(5, 15), win_rec(5, 16); }, {6, 19}},
      {"wins of another character", 10, [] { win_rec(5, 3, 3); }, {4, 6, 7, 8}},
      {"ten wins", 5, [] { win_rec(5, 3, 10); }, {10, 11, 12, 13}},
      {"wins against an opponent off the count set", 1, [] { win_rec(1, 40, 10); }, {6, 8}},
  };
  for (const Case& c : cases) {
    SetUp();
    new_game(c.start);
    c.setup();
    teki_new_entry(c.start);
    EXPECT_EQ(states_at(c.start, TEKI_NEW), c.opened) << c.what;
    for (int o : c.opened) EXPECT_EQ(global_state(o), TEKI_NEW) << c.what;
    // The record still meets the rule on the second call, so this snapshot shows that an opponent
    // already opened is left alone.
    const auto again = snapshot();
    teki_new_entry(c.start);
    EXPECT_TRUE(changed_words(again).empty()) << c.what << ": a rule firing again changes nothing";
  }
}

TEST_F(TekiEntry, AnotherHeroGetsTheOpeningSetButRulesServeTheStartingHero) {
  new_game(1);
  win_rec(1, 2);
  // Hero 7 has to be marked as available by hand, otherwise the call would do nothing, as hero 8
  // shows below. The win lies in hero 1's record, so 4 opens there although the call names 7.
  chr_rec_get(7)->hero_ok = 1;
  teki_new_entry(7);
  EXPECT_EQ(states_at(7, TEKI_INFO), (std::vector<int>{1, 2, 5, 7}));
  EXPECT_TRUE(states_at(7, TEKI_NEW).empty());
  EXPECT_EQ(states_at(1, TEKI_NEW), std::vector<int>{4});

  chr_rec_get(8)->hero_ok = 0;
  const auto before = snapshot();
  teki_new_entry(8);
  EXPECT_TRUE(changed_words(before).empty()) << "not a hero";
}

TEST_F(TekiEntry, AllBeatenOnlyAdvancesTheStory) {
  new_game(1);
  // vs_list ends with -1. The wins are booked on hero 2 while 1 is the starting hero, so a win by
  // another hero counts as well.
  for (int k = 0; vs_list[k] != -1; ++k) win_rec(2, vs_list[k]);
  const auto before = snapshot();
  teki_new_entry(1);
  EXPECT_EQ(gameflag_u8(GF_STORY_STAGE), 1);
  EXPECT_EQ(changed_words(before), std::vector<int>{GF_STORY_STAGE}) << "nothing opens";
  gameflag_set_u8(GF_STORY_STAGE, 2);
  teki_new_entry(1);
  EXPECT_EQ(gameflag_u8(GF_STORY_STAGE), 2) << "only 0 becomes 1";
}

// The rows of a table under data/.
std::vector<std::vector<std::string>> tsv(const std::string& path) { return tsv_rows(std::string(QM_DATA_DIR) + "/" + path); }

// The conversation before a starting hero's first matches may not speak of a
// past between the two: the conversation tables mark every such pairing as a
// first meeting, and these are the opponents the new game opens.
TEST_F(TekiEntry, TheConversationTablesKnowEachStartingHerosFirstOpponents) {
  std::map<int, std::string> code;
  for (const auto& r : tsv("chr/chr_names.tsv"))
    if (r.size() > 1) code[std::stoi(r[0])] = r[1];
  std::set<std::pair<std::string, std::string>> first;
  for (const auto& r : tsv("talk/ties.tsv"))
    if (r.size() >= 3 && r[0] == "first") first.insert({r[1], r[2]});
  ASSERT_FALSE(first.empty());
  std::set<std::pair<std::string, std::string>> opened;
  for (int hero : {1, 2, 5, 10, 15, 19}) {
    SetUp();
    new_game(hero);
    for (int o : states_at(hero, TEKI_INFO))
      if (o != hero) opened.insert({code[hero], code[o]});
  }
  // The sets must match both ways: a row of the table without an opened pairing fails just like an
  // opened pairing without a row. Pairs are ordered, hero first.
  EXPECT_EQ(opened, first);
}

TEST_F(TekiEntry, UnknownStartingHeroOpensNothing) {
  new_game(3);
  lose_rec(3, 4, 50);
  teki_new_entry(3);
  for (int o = 0; o < CHR_REC_NUM; ++o) ASSERT_EQ(global_state(o), TEKI_HIDDEN) << o;
}

}  // namespace
