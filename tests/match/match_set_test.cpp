// The match set-up from a save over the parameter data built from data/.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/gameflag.h"
#include "match/match_set.h"
#include "techniques/game_para.h"
#include "rules/game_rand.h"
#include "techniques/chr_list.h"
#include "techniques/para_dat.h"

namespace {

// Builds teams with the match set-up calls and checks the globals they fill: team_set, mj_rule and
// the game flags. The fixture loads the parameter tables once for the suite, then gives each test
// new-game records with character 1 as the current hero. team_a_set builds from the hero's save
// and party, team_b_set from an opponent and a difficulty, and the two match_set calls add the
// rules and flags for a whole table. Some expected numbers come from the parameter functions
// themselves, so those checks follow the data when it changes.
constexpr int kHero = 1;

class MatchSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

  void SetUp() override {
    // The flag buffer outlives a test, so it is created once and later tests just clear it.
    if (!gameflag.buf) gameflag_init();
    gameflag_clear();
    chr_rec_init_all();
    for (int c = 1; c <= ROSTER_NUM; ++c) chr_rec_newgame(c);
    gameflag_set_i32(GF_HERO_CUR, kHero);
    // The random state is global. Saving it here and putting it back in TearDown keeps a test that
    // seeds it from changing the draws of later tests.
    saved_ = game_rand_state_get();
  }
  void TearDown() override {
    game_rand_state_set(saved_);
    std::memset(team_set, 0, sizeof team_set);
    gameflag_clear();
  }

  // A partner number of 0 stands for an empty place, so party(0, 0, 0) leaves the hero alone and
  // party(3, 0, 5) has a gap.
  static void party(int p1, int p2, int p3) {
    party_set* ps = party_get(kHero);
    ps->init = 1;
    ps->hero = kHero;
    ps->pato[0] = p1, ps->pato[1] = p2, ps->pato[2] = p3;
  }
  // Looks at the raw bytes, so one stale field anywhere in the team, its members included, makes
  // the result false.
  static bool cleared(const mjbtlteam& t) {
    const auto* p = reinterpret_cast<const uint8_t*>(&t);
    for (size_t i = 0; i < sizeof t; ++i)
      if (p[i]) return false;
    return true;
  }
  static std::vector<uint32_t> members(const mjbtlteam& t) {
    std::vector<uint32_t> v;
    for (int k = 0; k < t.member_num; ++k) v.push_back(t.member[k].chr_id);
    return v;
  }

  game_rand_state saved_{};
};

TEST_F(MatchSet, TwoSeatsFromTheSaveAtEveryDifficulty) {
  // Rows are indexed by difficulty. One CLV is worth 500 gauge, so a starting gauge of 500 gives
  // CLV 1 and 1500 gives CLV 3.
  struct { uint32_t clv_max, gauge, clv; } want[4] = {{5, 0, 0}, {5, 0, 0}, {7, 500, 1}, {9, 1500, 3}};
  for (int d = 0; d < 4; ++d) {
    SCOPED_TRACE(d);
    gameflag_set_i32(GF_DIFFICULTY, d);
    // Stale values go in first on every pass; the set-up must turn the rank into -1 and the win
    // flag into 0.
    gameflag_set_i32(GF_VS4_RANK, 7);
    gameflag_set_i32(GF_WIN_FLAG, 1);
    party(0, 0, 0);
    match_set_vs2(kHero, 5);
    EXPECT_EQ(mj_rule.seats, 2u);
    EXPECT_EQ(mj_rule.mode, 1u);
    EXPECT_EQ(mj_rule.bgm_now, 2u);
    EXPECT_EQ(mj_rule.bgm, 2u);
    EXPECT_EQ(mj_rule.bgm_riti, 4u);
    EXPECT_EQ(gameflag_i32(GF_VS_MATCH), 1);
    EXPECT_EQ(gameflag_i32(GF_WIN_FLAG), 0);
    EXPECT_EQ(gameflag_i32(GF_VS4_RANK), -1);

    const mjbtlteam& a = team_set[TEAM_A];
    EXPECT_STREQ(a.name, "チームＡ");
    EXPECT_EQ(a.cpu_flag, 0u);
    EXPECT_EQ(a.in_use, 1u);
    EXPECT_EQ(members(a), std::vector<uint32_t>{kHero});
    EXPECT_EQ(a.ten, chr_rec_get(kHero)->party_sum[PARA_TEN]);
    EXPECT_GT(a.ten, 0);
    EXPECT_EQ(a.form_row, 1u);

    const mjbtlteam& b = team_set[TEAM_B];
    EXPECT_STREQ(b.name, "チームＢ");
    EXPECT_EQ(b.cpu_flag, 1u);
    EXPECT_EQ(b.member_num, 1);
    EXPECT_EQ(b.member_num2, 1);
    EXPECT_EQ(b.ten, para_chr_ten(5, d));
    EXPECT_EQ(b.cpu_level, uint32_t(para_chr_level(5, d)));
    EXPECT_EQ(b.win_bonus, 2u * uint32_t(para_chr_bonus(5, d))) << "no win yet against this opponent";
    const btl_member& m = b.member[0];
    EXPECT_EQ(m.chr_id, 5u);
    EXPECT_EQ(m.clv_max, want[d].clv_max);
    EXPECT_EQ(m.gauge, want[d].gauge);
    EXPECT_EQ(m.clv, want[d].clv);
    EXPECT_GT(m.waza_num, 0u);
    EXPECT_GT(m.sp_max, 0u);
    // A two-seat match uses two of the four teams; the other two must hold nothing but zero bytes.
    EXPECT_TRUE(cleared(team_set[TEAM_C]));
    EXPECT_TRUE(cleared(team_set[TEAM_D]));
  }
}

TEST_F(MatchSet, EveryOpponentBuildsATeam) {
  std::vector<int> opponents;
  // Both lists end with -1, which is not an opponent.
  for (int k = 0; vs_list[k] != -1; ++k) opponents.push_back(vs_list[k]);
  for (int k = 0; sp_list[k] != -1; ++k) opponents.push_back(sp_list[k]);
  for (int o : opponents)
    for (int d = 0; d < 4; ++d) {
      SCOPED_TRACE(std::to_string(o) + "/" + std::to_string(d));
      team_b_set(&team_set[TEAM_B], o, d);
      const mjbtlteam& b = team_set[TEAM_B];
      const int s = int(b.cpu_strength);
      // A higher strength gives a lower style: 0 and 1 give 2, 2 and 3 give 1, and from 4 on the
      // style is 0.
      EXPECT_EQ(b.naki_style, s < 2 ? 2u : s < 4 ? 1u : 0u);
      EXPECT_EQ(b.member_num, o < SP_ENTRY_FIRST ? 1 : 2);
      for (int k = 0; k < b.member_num; ++k) {
        EXPECT_NE(b.member[k].name[0], 0);
        EXPECT_LE(b.member[k].sp_max, 999u);
        EXPECT_EQ(b.member[k].member_val[PARA_TEN] % 100, 0u);
      }
    }
}

TEST_F(MatchSet, WinBonusDoublesOnlyForAFirstWinOverAnotherPerson) {
  gameflag_set_i32(GF_DIFFICULTY, 2);
  const uint32_t row = uint32_t(para_chr_bonus(5, 2));
  team_b_set(&team_set[TEAM_B], 5, 2);
  EXPECT_EQ(team_set[TEAM_B].win_bonus, 2 * row);
  // teki_win is a flat table with DIFF_SLOTS entries per opponent, so this marks one win over
  // opponent 5 at difficulty 2, the same difficulty the team is built with.
  chr_rec_get(kHero)->teki_win[5 * DIFF_SLOTS + 2] = 1;
  team_b_set(&team_set[TEAM_B], 5, 2);
  EXPECT_EQ(team_set[TEAM_B].win_bonus, row);
  gameflag_set_i32(GF_HERO_CUR, 2);  // 2 and 4 are one person
  team_b_set(&team_set[TEAM_B], 4, 2);
  // Hero 2 has a new-game record with no win over 4, yet the bonus is the plain row value, because
  // the doubling needs a different person.
  EXPECT_EQ(team_set[TEAM_B].win_bonus, uint32_t(para_chr_bonus(4, 2)));
}

// At difficulty 3 some opponents get another character number: 14 becomes 21 and 17 becomes 18,
// while 17 at difficulty 2 stays 17. slot_bit is checked beside the number because a replacement
// alone does not set it: 21 has 0 and 18 has 1.
TEST_F(MatchSet, ExpertPlaysTheStrongForms) {
  team_b_set(&team_set[TEAM_B], 14, 3);
  EXPECT_EQ(team_set[TEAM_B].member[0].chr_id, 21u);
  EXPECT_EQ(team_set[TEAM_B].member[0].slot_bit, 0u);
  team_b_set(&team_set[TEAM_B], 17, 3);
  EXPECT_EQ(team_set[TEAM_B].member[0].chr_id, 18u);
  EXPECT_EQ(team_set[TEAM_B].member[0].slot_bit, 1u);
  team_b_set(&team_set[TEAM_B], 17, 2);
  EXPECT_EQ(team_set[TEAM_B].member[0].chr_id, 17u);
  EXPECT_EQ(team_set[TEAM_B].member[0].slot_bit, 0u);
  // A special pairing of 3 and 17 at EXPERT.
  team_b_set(&team_set[TEAM_B], 49, 3);
  EXPECT_EQ(members(team_set[TEAM_B]), (std::vector<uint32_t>{3, 18}));
  // Member 3 keeps its number and still gets slot_bit 1, so the number alone does not tell which
  // form is in play.
  EXPECT_EQ(team_set[TEAM_B].member[0].slot_bit, 1u);
  EXPECT_EQ(team_set[TEAM_B].member[1].slot_bit, 1u);
}

// team_a_set writes the closed-up order back to the saved party as well: 3, 0, 5 becomes 3, 5, 0.
// The member list starts with the hero, followed by the partners in their old order.
TEST_F(MatchSet, PartyWithGapsIsCompacted) {
  party(3, 0, 5);
  team_a_set(&team_set[TEAM_A], kHero);
  const party_set* ps = party_get(kHero);
  EXPECT_EQ(ps->hero, kHero);
  EXPECT_EQ(ps->pato[0], 3);
  EXPECT_EQ(ps->pato[1], 5);
  EXPECT_EQ(ps->pato[2], 0);
  EXPECT_EQ(members(team_set[TEAM_A]), (std::vector<uint32_t>{kHero, 3, 5}));
  EXPECT_EQ(team_set[TEAM_A].member_num2, 3);
  // Three members take the formation from form[2], the entry at the member count minus one.
  EXPECT_EQ(team_set[TEAM_A].form_row, uint32_t(ps->form[2]));
  EXPECT_EQ(team_set[TEAM_A].ten, chr_rec_get(kHero)->party_sum[PARA_TEN]);
}

TEST_F(MatchSet, StartingClvItemFillsTheGaugeUpToTheMaximum) {
  chr_rec_get(kHero)->mark[MARK_CLV_A] = 1;  // CLV maximum 6
  item_slot* slot = item_slot_get(ITEM_CLV_10);
  slot->owned = 1;
  slot->wearer = kHero;
  // The wearer is set directly in the item slot, so item_owner_set has to bring the owner data up
  // to date before the team is built.
  item_owner_set();
  party(0, 0, 0);
  team_a_set(&team_set[TEAM_A], kHero);
  const btl_member& m = team_set[TEAM_A].member[0];
  EXPECT_EQ(m.clv_max, 6u);
  // A maximum of 6 at 500 gauge per CLV gives 6 x 500 = 3000, so the gauge ends exactly at the
  // limit.
  EXPECT_EQ(m.gauge, 3000u);
  EXPECT_EQ(m.clv, 6u);
  // Without the item the gauge starts empty.
  slot->wearer = 0;
  item_owner_set();
  team_a_set(&team_set[TEAM_A], kHero);
  EXPECT_EQ(team_set[TEAM_A].member[0].gauge, 0u);
}

TEST_F(MatchSet, OpponentRecordByDifficulty) {
  // Neither record is initialised here, so the fields checked below have to be written by
  // chr_rec_init.
  chr_rec rec;
  btl_member m;
  // The difficulty and level are passed in; the other columns are expected results. The tenpai
  // level equals the level passed in, while SP maximum and charge have levels of their own: level
  // 10 gives 5 and 8 at difficulty 1, but 5 and 10 at difficulty 3.
  struct { int d, level, sp, charge, recover, cost, gauge_cost; } cases[] = {
      {0, 9, 3, 4, 0, 0, 0}, {1, 10, 5, 8, 0, 0, 0}, {2, 7, 3, 7, 1, 1, 0}, {3, 10, 5, 10, 2, 2, 1},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.d);
    chr_rec_init(&rec, 5, c.d, &m, c.level, 4, 1, 2, 40);
    EXPECT_EQ(rec.para_lv[PARA_TENPAI], c.level);
    EXPECT_EQ(rec.para_lv[PARA_SPMAX], c.sp);
    EXPECT_EQ(rec.para_lv[PARA_CHARGE], c.charge);
    EXPECT_EQ(rec.cpu_mark, 1);
    int32_t list[16];
    EXPECT_EQ(rec.waza_num, chr_waza_def(5, list, c.d));
    for (int k = 0; k < rec.waza_num; ++k) EXPECT_EQ(rec.waza_lv[k], 4);
    // Partner block of the default two-member row; charge power keeps its value.
    EXPECT_EQ(rec.member_val[PARA_CHARGE], rec.value[PARA_CHARGE]);
    // Factors are percentages and the division drops the remainder, so a value of 150 with a
    // factor of 75 would give 112.
    EXPECT_EQ(rec.member_val[PARA_HAIPAI], rec.value[PARA_HAIPAI] * formation_tbl[4][1].factor[PARA_HAIPAI] / 100);
    EXPECT_EQ(int(rec.form_cnt[FORM_SP_RECOVER]), c.recover);
    EXPECT_EQ(int(rec.form_cnt[FORM_SP_COST]), c.cost);
    EXPECT_EQ(int(rec.form_cnt[FORM_GAUGE_COST]), c.gauge_cost);
    EXPECT_EQ(m.chr_id, 5u);
    EXPECT_EQ(m.in_use, 1u);
    EXPECT_EQ(m.waza_num, uint32_t(rec.waza_num));
  }
}

TEST_F(MatchSet, FourSeatsOneMemberEach) {
  game_rand_state st{};
  st.w0 = 11, st.w1 = 22, st.w2 = 33, st.w3 = 44;
  game_rand_state_set(st);
  uint32_t want[3];
  const int chance[3] = {25, 50, 33};
  // Predicts naki_style for the second to fourth seats: the low 16 bits of a draw modulo 100,
  // compared with that seat's chance. Low bits of 65535 give 35, which means 0 at chances 25 and
  // 33 but 1 at chance 50.
  for (int i = 0; i < 3; ++i) want[i] = (game_rand() & 0xFFFF) % 100 < uint32_t(chance[i]) ? 1 : 0;
  // Rewinding the state lets match_set_vs4 see the same three draws. An extra draw before them, or
  // another seat order, could change the styles.
  game_rand_state_set(st);
  // Set to 1 beforehand, so the 0 checked below proves that the four-seat set-up clears it.
  gameflag_set_i32(GF_VS_MATCH, 1);
  match_set_vs4(3, 6, 9, 12);
  EXPECT_EQ(mj_rule.seats, 4u);
  EXPECT_EQ(mj_rule.mode, 2u);
  EXPECT_EQ(mj_rule.bgm, 3u);
  EXPECT_EQ(mj_rule.bgm_riti, 5u);
  EXPECT_EQ(gameflag_i32(GF_VS_MATCH), 0);
  const char* names[4] = {"チームＡ", "チームＢ", "チームＣ", "チームＤ"};
  const int chr[4] = {3, 6, 9, 12};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const mjbtlteam& t = team_set[i];
    EXPECT_STREQ(t.name, names[i]);
    EXPECT_EQ(t.cpu_flag, i == 0 ? 0u : 1u);
    EXPECT_EQ(t.ten, 25000);
    EXPECT_EQ(t.team_chr, uint32_t(chr[i]));
    EXPECT_EQ(members(t), std::vector<uint32_t>{uint32_t(chr[i])});
    EXPECT_EQ(t.member[0].sp_max, 0u);
    EXPECT_EQ(t.member[0].waza_num, 0u);
    EXPECT_EQ(t.naki_style, i == 0 ? 0u : want[i - 1]);
    // The per-seat flags lie 4 apart, so seat 2 is read at GF_VS4_CHR + 8.
    EXPECT_EQ(gameflag_i32(GF_VS4_CHR + 4 * i), chr[i]);
    EXPECT_EQ(gameflag_i32(GF_VS4_RANK + 4 * i), -1);
  }
}

}  // namespace
