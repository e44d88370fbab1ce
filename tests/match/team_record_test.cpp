// Team set-up records and the default line-up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "match/mjbtlteam.h"

namespace {

// Checks how team records are filled, how the default line-up is built from them, how registration
// ids are derived and how effect codes map to request indexes. team_entry_set packs the given
// names into the front of the member array and counts them, while match_set_test writes the global
// rule and team records. Expected results sit in tables of rows that each test walks through.
TEST(TeamEntry, FilledMembersAreAlwaysTheFirstOnes) {
  struct Case {
    const char *m1, *m2, *m3, *m4;
    int num;
    const char* names[4];
  };
  // Empty and null names are both passed over without a gap: "a", "", "c", "" gives member_num 2
  // with "c" in member[1].
  const Case cases[] = {
      {"a", "", "c", "", 2, {"a", "c", "", ""}},
      {"", nullptr, "", "d", 1, {"d", "", "", ""}},
      {"", "", "", "", 0, {"", "", "", ""}},
      {"a", "b", "c", "d", 4, {"a", "b", "c", "d"}},
  };
  auto team = std::make_unique<mjbtlteam>();
  for (const Case& c : cases) {
    // Clears the previous row's names, so the empty strings expected in unused slots do not depend
    // on the row before.
    std::memset(team.get(), 0, sizeof *team);
    team_entry_set(team.get(), 1, 12345, "T", c.m1, c.m2, c.m3, c.m4);
    EXPECT_EQ(team->in_use, 1u);
    EXPECT_EQ(team->cpu_flag, 1u);
    EXPECT_EQ(team->ten, 12345);
    EXPECT_STREQ(team->name, "T");
    ASSERT_EQ(team->member_num, c.num);
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(team->member[k].name, c.names[k]) << "member " << k;
  }
}

TEST(TeamEntry, RefilledRecordStartsCountingAgainAndNamesStayTerminated) {
  auto team = std::make_unique<mjbtlteam>();
  team_entry_set(team.get(), 0, 1, "first", "a", "b", "c", "d");
  const std::string long_name(100, 'x');
  // The same record drops from four members to one, and both 100-character names are cut to leave
  // room for the terminator.
  team_entry_set(team.get(), 0, 1, long_name.c_str(), long_name.c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(team->member_num, 1);
  EXPECT_EQ(std::strlen(team->name), size_t(TEAM_NAME_MAX - 1));
  EXPECT_EQ(std::strlen(team->member[0].name), size_t(MEMBER_NAME_MAX - 1));
  // A null record must simply be tolerated; the test passes if the call returns.
  team_entry_set(nullptr, 0, 0, "x", "a", nullptr, nullptr, nullptr);
}

TEST(MatchSetTest, DefaultFourSeatLineUp) {
  // Non-zero filler makes the zeros expected below proof that match_set_test wrote or cleared
  // those fields.
  std::memset(&mj_rule, 0xAB, sizeof mj_rule);
  std::memset(team_set, 0xCD, sizeof team_set);
  match_set_test();
  EXPECT_EQ(mj_rule.seats, 4u);
  EXPECT_EQ(mj_rule.mode, 2u);
  EXPECT_EQ(mj_rule.skip, 0u);
  EXPECT_EQ(mj_rule.bgm, 0u);
  EXPECT_EQ(mj_rule.work[1], 0u);

  struct Row {
    const char* name;
    uint32_t cpu;
    int32_t ten;
    int num;
    const char* members[4];
  };
  // Shift-JIS bytes of the full-width names.
  const Row rows[] = {
      {"チームＡ", 0, 25000, 4, {"Ａ１", "Ａ２", "Ａ３", "Ａ４"}},
      {"チームＢ", 1, 30000, 2, {"Ｂ１", "Ｂ２", "", ""}},
      {"チームＣ", 1, 40000, 1, {"Ｃ１", "", "", ""}},
      {"チームＤ", 1, 50000, 1, {"Ｄ１", "", "", ""}},
  };
  // Four full-width characters take two bytes each in Shift-JIS; the same name in UTF-8 would be
  // 12 bytes, so this catches a wrongly encoded source.
  EXPECT_EQ(std::strlen(rows[0].name), 8u);
  EXPECT_EQ(uint8_t(rows[0].members[0][0]), 0x82);
  for (int t = 0; t < TEAM_MAX; ++t) {
    const mjbtlteam& team = team_set[t];
    const Row& r = rows[t];
    EXPECT_EQ(team.in_use, 1u);
    EXPECT_STREQ(team.name, r.name);
    EXPECT_EQ(team.cpu_flag, r.cpu);
    EXPECT_EQ(team.ten, r.ten);
    EXPECT_EQ(team.member_num, r.num);
    for (int k = 0; k < TEAM_MEMBER_MAX; ++k) EXPECT_STREQ(team.member[k].name, r.members[k]);
    // Everything else was cleared.
    EXPECT_EQ(team.pks, 0u);
    EXPECT_EQ(team.team_id, 0u);
    EXPECT_EQ(team.waza.kouka_slot[KSLOT_CHI], 0u);
  }
}

TEST(RegistrationIds, UniqueAcrossTheMatch) {
  // The four teams of a match register from the server's first slots
  // (ids 71..74); every id of a team, its members and their technique
  // records differs from every other id of the match.
  std::set<uint32_t> ids;
  // Counts every insertion, duplicates included, for comparison with the size of the set.
  size_t n = 0;
  for (uint32_t slot = 71; slot <= 74; ++slot) {
    ids.insert(team_id_of(slot));
    ++n;
    for (int k = 0; k < TEAM_MEMBER_MAX; ++k) {
      const uint32_t m = member_id_of(slot, k);
      ids.insert(m);
      ids.insert(m + WAZA_SPARE1_ID);
      ids.insert(m + WAZA_SPARE2_ID);
      n += 3;
      for (int j = 0; j < MEMBER_WAZA_MAX; ++j, ++n) ids.insert(waza_inst_id_of(m, j));
    }
  }
  // The set drops repeats, so a single clash between any two ids makes it smaller than n.
  EXPECT_EQ(ids.size(), n);
  EXPECT_EQ(team_id_of(2), 3842u);
  EXPECT_EQ(member_id_of(2, 1), 514u);
  // Record index 2 adds 3 * 65536 to the member id, one step more than the index, so even record 0
  // differs from its member.
  EXPECT_EQ(waza_inst_id_of(514, 2), 514u + 3 * 65536);
}

TEST(TumoReq, EffectCodesName14Words) {
  // Codes 36, 55 and 63 lie directly beside named ones, so a lookup that accepted a whole range of
  // codes would fail here.
  const int cases[][2] = {{34, TREQ_34}, {35, TREQ_35}, {41, TREQ_41}, {40, TREQ_40}, {56, TREQ_56},
                          {62, TREQ_62}, {59, TREQ_59}, {36, -1},     {55, -1},     {63, -1}};
  for (const auto& c : cases) EXPECT_EQ(tumo_req_index(c[0]), c[1]) << "code " << c[0];
  // TREQ_X2 has to stay the last index; an entry added after it breaks this.
  EXPECT_EQ(TREQ_X2 + 1, TUMO_REQ_NUM);
}

}  // namespace
