// Decision points, the candidate lists and the computer's weighted pick, on
// members built from the game's own parameter data.
#include <functional>

#include "rules/game_rand.h"
#include "techniques/waza_cpu.h"
#include "techniques/waza_set.h"
#include "waza_fixture.h"

namespace {

// Follows the computer's technique choice stage by stage on a two-seat table: which decision point
// admits a technique, how the candidate list is built, how the weighted pick runs through it, and
// how the pick is stored as the technique in use. The stages share the global waza_cand_list, the
// random generator and ser_tbl. Tests therefore set up members, call server_copy(), then build(),
// and may rewrite the list's priorities, chances or phase before chk_waza() reads it. The last
// tests call the computer's own conditions directly, with neither list nor server copy.
class WazaCpu : public WazaTable {
 protected:
  // Team 0 at the discard with a ready concealed hand (riichi is allowed).
  void SetUp() override {
    // The base call opens the table, so the hands are set after it.
    WazaTable::SetUp();
    // The ready hand waits on 1m and 4m, completing 23m; the opponent's hand below has no two
    // tiles that connect.
    set_hand(0, "123m456p789s11z23m");
    set_hand(1, "147m258p369s1234z");
  }
  int build(int phase) { return waza_list(phase, &team(0), &seat(0), &team(1), &seat(1)); }
  static std::vector<int> listed() {
    // Reads whatever the last build left in the global list, so it can also show a list that is
    // out of date.
    std::vector<int> ids;
    for (int i = 0; i < waza_cand_list.num; ++i) ids.push_back(waza_cand_list.cand[i].rec->waza_id);
    return ids;
  }
  // Gives every candidate of the list that priority and chance.
  static void cand_all(int pri, int rate) {
    // Overwrites what the build computed, so it has to be called after build() and again after the
    // next one.
    for (int i = 0; i < waza_cand_list.num; ++i) {
      waza_cand_list.cand[i].pri = pri;
      waza_cand_list.cand[i].rate = rate;
    }
  }
  // The generator after n draws from the current state.
  static game_rand_state after(int n) {
    // The state is put back before returning, so the caller can run the real pick from the same
    // point and compare.
    const game_rand_state keep = game_rand_state_get();
    for (int i = 0; i < n; ++i) game_rand();
    const game_rand_state s = game_rand_state_get();
    game_rand_state_set(keep);
    return s;
  }
  static bool same(const game_rand_state& a, const game_rand_state& b) {
    // The r100 part of the state is not compared, so a difference there goes unnoticed.
    return a.w0 == b.w0 && a.w1 == b.w1 && a.w2 == b.w2 && a.w3 == b.w3 && a.n == b.n;
  }
};

TEST_F(WazaCpu, DecisionPointsAdmitTheirTimingGroups) {
  btl_member& m = member(0, 0, {1, 7, 5, 2, 84, 168, 174});
  struct Case {
    int phase;
    std::vector<int> ids;
  };
  // heal (group 6), hand exchange (4), riichi (7), tile view (1), draw (5),
  // the second deal-time choice (18), a guard admitted only by its counter.
  const Case cases[] = {
      {WP_HAIPAI, {7, 2, 84}}, {WP_SUTE, {1, 5, 2}}, {WP_SEL3, {2}},   {WP_RITI, {5}},  {WP_GRD_RON, {}},
      {WP_GRD_KAN, {}},        {WP_HAIPAI1, {7}},    {WP_SEL17, {84}}, {WP_OPEN, {}},   {WP_HAIPAI2, {168}},
      {WP_GRD_TUMO, {}},       {4, {}},              {0, {}},
  };
  // The ids are collected in slot order, not sorted, which is why the discard expects 1, 5, 2.
  for (const Case& c : cases) {
    std::vector<int> got;
    for (uint32_t j = 0; j < m.waza_num; ++j)
      if (waza_timing_chk(c.phase, &m.waza[j], &team(0))) got.push_back(m.waza[j].waza_id);
    EXPECT_EQ(got, c.ids) << "phase " << c.phase;
  }
  // The guard once its counter runs, at the guard points only.
  use_chk(m.waza[6]);
  // The counter that opens the guard sits at index 172, while the technique in slot 6 has id 174.
  team(0).waza.kouka_cnt[172] = 2;
  for (int phase : {13, 14, 22, 23}) EXPECT_EQ(waza_timing_chk(phase, &m.waza[6], &team(0)), 1) << phase;
  for (int phase : {1, 2, 15, 18}) EXPECT_EQ(waza_timing_chk(phase, &m.waza[6], &team(0)), 0) << phase;
  // The same phase admitted the guard just above; without a team there is no counter to look at
  // and the answer is 0.
  EXPECT_EQ(waza_timing_chk(22, &m.waza[6], nullptr), 0);
}

TEST_F(WazaCpu, ListHoldsUsableTechniquesWithPriorityAndChance) {
  btl_member& a = member(0, 0, {1, 7, 5});
  btl_member& b = member(0, 1, {2});
  // The spare carries id 1 as well, yet the list shows that id once, from member a.
  spare(b, 0, 1);
  // Copies both teams by value, so later changes to a and b do not reach ser_tbl; the use flag
  // further down is written into the copy itself.
  server_copy();
  EXPECT_EQ(build(WP_SUTE), 3);
  EXPECT_EQ(listed(), (std::vector<int>{1, 5, 2}));
  const waza_cand& c = waza_cand_list.cand[0];
  EXPECT_EQ(c.pri, 10 - 6);
  EXPECT_EQ(c.rate, 40);
  EXPECT_EQ(c.member, &a);
  EXPECT_EQ(c.hand, &seat(0));
  EXPECT_EQ(c.aite_hand, &seat(1));
  seat(1).riti = 1;
  build(WP_SUTE);
  // Entry 2 is technique id 2, whose chance of 30 gains 10 from the opponent's riichi.
  EXPECT_EQ(waza_cand_list.cand[2].rate, 30 + 10) << "bonus while the opponent is in riichi";
  seat(0).riti = 1;
  build(WP_SUTE);
  EXPECT_EQ(waza_cand_list.cand[0].rate, 20) << "the riichi chance";
  seat(0).riti = seat(1).riti = 0;

  // Barring member b takes out its id 2 and leaves the two of member a, but only once the list is
  // rebuilt.
  b.bar[1] = 1;
  EXPECT_EQ(listed().size(), 3u) << "the earlier list stays until a build";
  EXPECT_EQ(build(WP_SUTE), 2);
  b.bar[1] = 0;
  // Member b keeps its full SP, so its id 2 is the one candidate left.
  a.sp = 0;
  EXPECT_EQ(build(WP_SUTE), 1) << "the heal and the riichi technique cost SP";
  a.sp = 200;
  ser_tbl->team[0].waza.turn_use = 1;
  EXPECT_EQ(build(WP_SUTE), 0) << "the server's copy has used a technique";
  EXPECT_EQ(add_waza(WP_SUTE, &team(0), &seat(0), &team(1), &seat(1)), 3) << "the server's own checks skip that test";
  ser_tbl = nullptr;
  EXPECT_EQ(build(WP_SUTE), 0);
}

TEST_F(WazaCpu, GuardPointsKeepTheListWhileATechniqueIsInUse) {
  member(0, 0, {1, 2});
  server_copy();
  build(WP_SUTE);
  team(0).waza.use.in_use = 1;
  // With a technique in use the build at a guard point answers 0 without touching the entries: the
  // two from the discard stay and only the phase changes. grd_chk_waza, in contrast, empties the
  // list.
  EXPECT_EQ(build(WP_GRD_RON), 0);
  EXPECT_EQ(waza_cand_list.num, 2);
  EXPECT_EQ(waza_cand_list.phase, WP_GRD_RON);
  EXPECT_EQ(grd_chk_waza(&team(0), &seat(0), &team(1), &seat(1)), 0);
  EXPECT_EQ(waza_cand_list.num, 0);
  team(0).waza.use.in_use = 0;
  build(WP_SUTE);
  // Nothing is in use now, but ids 1 and 2 are not admitted at guard points, so the discard list
  // is replaced by an empty one.
  EXPECT_EQ(grd_chk_waza(&team(0), &seat(0), &team(1), &seat(1)), 0);
  EXPECT_EQ(waza_cand_list.num, 0);
  team(0).member_num = 0;
  EXPECT_EQ(build(WP_SUTE), 0);
}

TEST_F(WazaCpu, PickDrawsOneStartPerPriorityAndOneRollPerEntry) {
  member(0, 0, {2});
  server_copy();
  ASSERT_EQ(build(WP_SUTE), 1);
  // With a chance of 1 a roll from 0 to 99 passes only when it is 0.
  cand_all(0, 1);
  // A state whose roll for the only entry (the second draw) fails.
  for (uint16_t v = 1;; ++v) {
    seed(v);
    const game_rand_state s = game_rand_state_get();
    // The first draw belongs to the start position of priority 0; the roll for the entry is the
    // one after it.
    game_rand();
    const int roll = game_rand() % 100;
    game_rand_state_set(s);
    if (roll >= 1) break;
  }
  const game_rand_state s = game_rand_state_get();
  EXPECT_EQ(chk_waza(), nullptr) << "at the discard a failed roll is final";
  game_rand_state_set(s);
  // Priorities 0 to 19 take one start draw each and the single entry takes one roll: 20 + 1 = 21,
  // even though nothing is picked.
  const game_rand_state one_pass = after(21);
  chk_waza();
  EXPECT_TRUE(same(game_rand_state_get(), one_pass));
  // Before the deal the second pass takes the first entry that passes.
  game_rand_state_set(s);
  // The failed first pass costs 21 draws and the second two more, since it stops at the entry it
  // takes instead of going through the remaining priorities.
  const game_rand_state two = after(23);
  waza_cand_list.phase = WP_HAIPAI;
  EXPECT_EQ(chk_waza(), waza_cand_list.cand[0].rec);
  EXPECT_TRUE(same(game_rand_state_get(), two));
}

TEST_F(WazaCpu, NeverPickedOutsideThePrioritiesOrWithoutChance) {
  member(0, 0, {2, 5});
  server_copy();
  ASSERT_EQ(build(WP_SUTE), 2);
  waza_cand_list.phase = WP_HAIPAI;  // two passes
  // Priorities 20 and -1 lie just outside the range 0 to 19; chances 0 and -5 must fail in the
  // second pass too.
  const struct { int pri, rate; } cases[] = {{20, 100}, {-1, 100}, {0, 0}, {5, -5}};
  for (const auto& c : cases) {
    cand_all(c.pri, c.rate);
    // The generator is not reseeded, so the repeats try different starts and rolls.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(chk_waza(), nullptr) << c.pri << " " << c.rate;
  }
  cand_all(19, 100);
  EXPECT_NE(chk_waza(), nullptr);
  // At chance 100 no roll can fail, so priority alone decides and 2 goes before 3, although its
  // entry is later in the list.
  waza_cand_list.cand[0].pri = 3;
  waza_cand_list.cand[1].pri = 2;
  EXPECT_EQ(chk_waza(), waza_cand_list.cand[1].rec) << "the lower number first";
}

TEST_F(WazaCpu, ComputerWaitsLeaveOnlyRiichiTechniquesAtTheDiscard) {
  member(0, 0, {2, 5});
  server_copy();
  ASSERT_EQ(build(WP_SUTE), 2);
  // Equal priority and certain rolls leave both ids open to the pick, so ten results of 5 in a row
  // mean that id 2 is held back.
  cand_all(0, 100);
  mjbtlteam& t = team(0);
  t.waza.cpu_wait[2] = 1;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(chk_waza()->waza_id, 5);
  t.waza.cpu_wait[2] = 0;
  t.waza.cpu_wait_team = 2;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(chk_waza()->waza_id, 5);
  // The team wait spares the riichi technique, its own per-id wait does not; with both running
  // nothing is left to pick.
  t.waza.cpu_wait[5] = 1;
  EXPECT_EQ(chk_waza(), nullptr);
  // At the riichi point a team wait alone does not hold a technique back.
  waza_cand_list.phase = WP_RITI;
  // Id 5 still has its own wait here, while id 2 is under the team wait alone.
  EXPECT_NE(chk_waza(), nullptr);
  // Before the deal the per-id wait still counts.
  waza_cand_list.phase = WP_HAIPAI;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(chk_waza()->waza_id, 2);
}

TEST_F(WazaCpu, FourSeatTablesNeverChoose) {
  member(0, 0, {1});
  server_copy();
  // The unchanged generator state shows that the refusal comes before any draw is made.
  rk3()->mode = 2;
  const game_rand_state s = game_rand_state_get();
  EXPECT_EQ(cpu_waza_phase(&team(0), WP_SUTE), 0);
  EXPECT_TRUE(same(game_rand_state_get(), s));
  EXPECT_EQ(team(0).waza.use.in_use, 0u);
}

TEST_F(WazaCpu, ChoiceSetsTheTechniqueInUse) {
  btl_member& m = member(0, 0, {2});
  // A chance of 100 keeps the expected result independent of the generator; it is set before
  // server_copy() so that both copies agree.
  m.waza[0].cpu_rate = 100;
  server_copy();
  mjbtlteam& t = team(0);
  // Garbage bytes tell fields that are really reset apart from fields that merely happened to be
  // zero.
  std::memset(&t.waza.work, 0x5A, sizeof t.waza.work);
  std::memset(&t.waza.mes, 0x5A, sizeof t.waza.mes);
  t.waza.use.target_member = 9;
  ASSERT_EQ(cpu_waza_phase(&t, WP_SUTE), 1);
  EXPECT_EQ(t.waza.use.in_use, 1u);
  EXPECT_EQ(t.waza.use.req_b, 0u);
  EXPECT_EQ(t.waza.use.rec.inst_id, m.waza[0].inst_id);
  EXPECT_EQ(t.waza.use.target_team, 0u);
  EXPECT_EQ(t.waza.use.target_member, 0u);
  // Strengths restart at 100, not at 0, so clearing the block with zeroes would not be enough.
  for (uint32_t s : t.waza.work.str) EXPECT_EQ(s, 100u);
  EXPECT_EQ(t.waza.work.disp[100], 0);
  EXPECT_EQ(t.waza.mes.present, 0u);
  EXPECT_EQ(t.waza.mes.text[0], 0);
  // The computer's pick left the target team at 0; a target team passed in is stored by its
  // team_id.
  cc_set_waza(&m.waza[0], &t, &team(1), 0);
  EXPECT_EQ(t.waza.use.target_team, team(1).team_id);
}

// The computer's own conditions, case by case; uses are the per-id counts
// of the hand.
struct JoukenCase {
  const char* what;
  int id;
  // Runs after the table is reset and the member is built, so it may alter the record, the
  // counters or the seats.
  std::function<void(mjbtlteam&)> set;
  int ok;
};

TEST_F(WazaCpu, OwnConditionsByFamilyCodeAndId) {
  // The inner lambda captures by value because it is called long after uses() has returned.
  auto uses = [](int id, uint32_t n) { return [=](mjbtlteam& t) { t.waza.waza_use[id] = n; }; };
  auto none = [](mjbtlteam&) {};
  // For rules no technique of the data reaches with its own code.
  auto recode = [](int code) {
    // Code and kind are changed together, as a kind left over from the old code would lead to
    // another family's rule.
    return [=](mjbtlteam& t) {
      t.member[0].waza[0].code = uint16_t(code);
      t.member[0].waza[0].kind = uint16_t(waza_kind_get(code));
    };
  };
  // Several cases sit on either side of a limit. With 25000 starting points id 63 passes at 6250,
  // a quarter, and fails at 6251; id 102 passes at 12500, half, and fails at 12501. Draw family 14
  // passes after 2 uses and fails after 3.
  const JoukenCase cases[] = {
      {"hand exchange", 7, none, 1},
      {"draw family 14 uses", 4, uses(4, 2), 1},
      {"draw family 14 spent", 4, uses(4, 3), 0},
      {"family 13 never", 1, recode(25), 0},
      {"family 15 once", 6, uses(6, 1), 0},
      {"riichi technique when ready", 5, none, 1},
      {"riichi technique in riichi", 5, [](mjbtlteam&) { seat(0).riti = 1; }, 0},
      {"riichi technique unready", 5, [](mjbtlteam&) { seat(0).tehai[0] = 0; }, 0},
      {"family 19 counter runs", 19, [](mjbtlteam& t) { t.waza.kouka_cnt[19] = 1; }, 0},
      {"family 21 bonus low", 46, uses(46, 4), 1},
      {"family 21 bonus high", 46, [](mjbtlteam& t) { t.waza.jk_bonus[JK_TENPAI] = 50; t.waza.waza_use[46] = 1; }, 0},
      {"family 22 in riichi", 8, [](mjbtlteam& t) { seat(0).riti = 1; t.waza.waza_use[8] = 3; }, 1},
      {"family 22 again", 8, uses(8, 1), 0},
      {"code 42 in riichi", 142, [](mjbtlteam& t) { seat(0).riti = 1; t.waza.waza_use[142] = 4; }, 1},
      {"code 42 spent", 142, uses(142, 3), 0},
      {"code 76 in riichi", 119, [](mjbtlteam&) { seat(0).riti = 1; }, 0},
      {"code 92", 166, [](mjbtlteam&) { seat(0).riti = 1; }, 1},
      {"code 92 against riichi", 166, [](mjbtlteam&) { seat(0).riti = seat(1).riti = 1; }, 0},
      {"heal with SP full", 1, none, 0},
      {"heal with SP low", 1, [](mjbtlteam& t) { t.member[0].sp = 99; }, 1},
      {"code 79 before any discard", 101, none, 1},
      {"code 79 after one", 101, [](mjbtlteam&) { seat(1).sute_num = 1; }, 0},
      {"id 63 at seat 0", 63, [](mjbtlteam& t) { seat(0).ten = 0; t.seat = 0; }, 0},
      {"id 63 behind", 63, [](mjbtlteam& t) { seat(0).ten = 6250; t.seat = 1; }, 1},
      {"id 63 not behind", 63, [](mjbtlteam& t) { seat(0).ten = 6251; t.seat = 1; }, 0},
      {"id 102 half", 102, [](mjbtlteam&) { seat(0).ten = 12500; }, 1},
      {"id 102 more", 102, [](mjbtlteam&) { seat(0).ten = 12501; }, 0},
      {"id 84 no rivals", 84, recode(38), 0},
      {"id 84 two rivals", 84,
       [&](mjbtlteam& t) {
         recode(38)(t);
         // The loop gives both opponents chr_id 3, for which the case above expects 0.
         team(1).member[0].chr_id = 2;
         team(1).member[1].chr_id = 4;
       },
       1},
  };
  for (const JoukenCase& c : cases) {
    reopen();
    set_hand(0, "123m456p789s11z23m");
    set_hand(1, "147m258p369s1234z");
    for (int i = 0; i < 2; ++i) {
      // Clears use counts and effect counters that the previous case may have set.
      team(i).waza = {};
      seat(i).ten = seat(i).ten_start = 25000;
    }
    team(1).member_num = 2;
    team(1).member[0].chr_id = team(1).member[1].chr_id = 3;
    // w refers to the team's own slot, so what c.set changes in the record is seen by the call
    // below.
    waza_rec& w = member(0, 0, {c.id}).waza[0];
    c.set(team(0));
    EXPECT_EQ(cpu_waza_jouken(&w, &team(0), &seat(0), &team(1), &seat(1)), c.ok) << c.what;
  }
}

TEST_F(WazaCpu, DoraCountingFamilyRollsAgainstSp) {
  waza_rec& w = member(0, 0, {29}).waza[0];  // family 11
  mjbtlteam& t = team(0);
  t.seat = 0;
  gameflag_set_i32(GF_DIFFICULTY, 2);
  t.member[0].sp = 200;  // ratio 100: every roll passes
  EXPECT_EQ(cpu_waza_jouken(&w, &t, &seat(0), &team(1), &seat(1)), 1);
  // Ratio 0 fails the roll. SP stays at 0 for the next two passes, which must therefore come from
  // the second dora indicator and from the easiest level.
  t.member[0].sp = 0;
  EXPECT_EQ(cpu_waza_jouken(&w, &t, &seat(0), &team(1), &seat(1)), 0);
  rk3()->dora_num = 2;
  EXPECT_EQ(cpu_waza_jouken(&w, &t, &seat(0), &team(1), &seat(1)), 1);
  rk3()->dora_num = 1;
  t.seat = 1;
  gameflag_set_i32(GF_DIFFICULTY, 0);
  EXPECT_EQ(cpu_waza_jouken(&w, &t, &seat(0), &team(1), &seat(1)), 1) << "easiest, away from seat 0";
  // One earlier use blocks the technique even under the settings that passed just before.
  t.waza.waza_use[29] = 1;
  EXPECT_EQ(cpu_waza_jouken(&w, &t, &seat(0), &team(1), &seat(1)), 0);
  t.waza.waza_use[29] = 0;
  // A maximum of 0 must not end up as a divisor.
  t.member[0].sp_max = 0;  // no SP room: the ratio is 0
  gameflag_set_i32(GF_DIFFICULTY, 3);
  EXPECT_EQ(cpu_waza_jouken(&w, &t, &seat(0), &team(1), &seat(1)), 0);
}

}  // namespace
