// Seat, team, member and technique lookups over the client's seat list, and
// the member gauge operations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match/seat_lookup.h"
#include "rules/game_rand.h"

namespace {

// Checks that lookups go by id, so a copied record finds the same seat as the original. open()
// builds teams, seat objects and hands and links them through the global mj_client and the current
// round state; the tests then change counts, pointers or ids and look again. The slot id leads to
// the rest: it is the player id, and the team, member and technique ids derive from it. The gauge
// test at the end needs none of this and works on single member records.
constexpr uint32_t kSlots[] = {71, 72, 73, 74};

// A client with two or four registered seats: every team copy carries the
// registration ids of its slot, and each seat object's hand is the seat
// record with the slot id as player id.
class Client : public ::testing::Test {
 protected:
  // Held by pointer, so the addresses given to mj_client stay good when the vectors grow.
  std::vector<std::unique_ptr<mjbtlteam>> teams;
  std::vector<std::unique_ptr<mjgamechr>> chrs;
  game_rand_state saved{};

  void SetUp() override {
    saved = game_rand_state_get();
    rk3_sys_alloc();
  }
  void TearDown() override {
    // The list holds pointers to the fixture's objects, whose hands lie in the round state, so it
    // is emptied before that state is freed.
    mj_client = {};
    team_list = {};
    rk3_sys_free();
    game_rand_state_set(saved);
  }

  void open(int seats, int members = 2) {
    rk3_sys_init(seats == 2 ? 1 : 2);
    for (int i = 0; i < seats; ++i) {
      const uint32_t s = kSlots[i];
      auto t = std::make_unique<mjbtlteam>();
      t->player_id = s;
      t->team_id = team_id_of(s);
      t->member_num = members;
      // Ids are filled for the whole arrays although member_num and waza_num cover just a part. A
      // lookup past the count therefore fails because of the count and not for lack of an id.
      for (int k = 0; k < TEAM_MEMBER_MAX; ++k) {
        btl_member& m = t->member[k];
        m.team_id = t->team_id;
        m.member_id = member_id_of(s, k);
        m.waza_num = 3;
        for (int j = 0; j < MEMBER_WAZA_MAX; ++j) waza_set(m.waza[j], m, waza_inst_id_of(m.member_id, j));
        waza_set(m.spare[0], m, m.member_id + WAZA_SPARE1_ID);
        waza_set(m.spare[1], m, m.member_id + WAZA_SPARE2_ID);
      }
      auto c = std::make_unique<mjgamechr>();
      c->seat = i;
      c->team = t.get();
      c->addr.slot_id = s;
      rk3()->seki[i].player_id = int32_t(s);
      c->hand = &rk3()->seki[i];
      mj_client.chr[i] = c.get();
      teams.push_back(std::move(t));
      chrs.push_back(std::move(c));
    }
    mj_client.chr_num = seats;
  }
  // A technique record names its team, its member and its own instance, which lets a copy be
  // traced back to its owner.
  static void waza_set(waza_rec& w, const btl_member& m, uint32_t inst) {
    w.team_id = m.team_id;
    w.member_id = m.member_id;
    w.inst_id = inst;
  }
  mjbtlteam* team(int i) { return teams[size_t(i)].get(); }
  mjgamechr* chr(int i) { return chrs[size_t(i)].get(); }
};

TEST_F(Client, TeamsAndMembersAreFoundByIdsNotByPointers) {
  open(4);
  // A copy stands for the server's record of the same team.
  auto copy = std::make_unique<mjbtlteam>(*team(2));
  EXPECT_EQ(chr_of_team(copy.get()), chr(2));
  EXPECT_EQ(hand_of_team(copy.get()), &rk3()->seki[2]);
  EXPECT_EQ(team_of_member(&copy->member[1]), team(2));
  EXPECT_EQ(chr_of_member(&copy->member[1]), chr(2));
  EXPECT_EQ(member_no(&copy->member[1]), 1);
  EXPECT_EQ(member_get(team(3)->team_id, member_id_of(74, 0)), &team(3)->member[0]);
  EXPECT_EQ(member_find(member_id_of(72, 1)), &team(1)->member[1]);
  EXPECT_EQ(chr_of_hand(&rk3()->seki[1]), chr(1));

  // Only the first member count members are valid.
  EXPECT_EQ(member_find(member_id_of(72, 2)), nullptr);
  // With two members per team, member 3 has a proper id but lies past member_num, so its number is
  // -1.
  EXPECT_EQ(member_no(&team(1)->member[3]), -1);
  // The team id matches, the member id does not.
  btl_member stranger = team(1)->member[0];
  stranger.member_id = 12345;
  EXPECT_EQ(member_no(&stranger), -1);
  EXPECT_EQ(team_of_member(&stranger), nullptr);
  // A member id under another team's id is not that team's.
  EXPECT_EQ(member_get(team(0)->team_id, member_id_of(72, 0)), nullptr);

  // Null gives 0, which is also the number of the first member, and not the -1 of an unknown
  // member.
  EXPECT_EQ(member_no(nullptr), 0);
  EXPECT_EQ(chr_of_team(nullptr), nullptr);
  EXPECT_EQ(hand_of_team(nullptr), nullptr);
  EXPECT_EQ(chr_of_member(nullptr), nullptr);
  EXPECT_EQ(chr_of_hand(nullptr), nullptr);
  mjbtlteam unknown{};
  unknown.team_id = 99;
  EXPECT_EQ(chr_of_team(&unknown), nullptr);
}

TEST_F(Client, SeatsBeyondTheCountAreNotSearched) {
  open(4);
  mj_client.chr_num = 2;
  EXPECT_EQ(chr_of_team(team(2)), nullptr);
  EXPECT_EQ(member_find(member_id_of(73, 0)), nullptr);
  mj_client.chr_num = 40;  // a count beyond the list reads as the full list
  EXPECT_EQ(chr_of_team(team(3)), chr(3));
  // An empty place is skipped, and the search goes on to the seats behind it.
  mj_client.chr[1] = nullptr;
  EXPECT_EQ(member_find(member_id_of(72, 0)), nullptr);
  EXPECT_EQ(chr_of_team(team(3)), chr(3));
}

TEST_F(Client, TechniqueRecordsInTheListAndTheSpareRecords) {
  open(2);
  btl_member& m = team(1)->member[1];
  // Copied, so the match has to come from the ids and not from the address.
  const waza_rec listed = m.waza[2];
  EXPECT_EQ(member_of_waza(&listed), &m);
  EXPECT_EQ(member_of_waza(&m.spare[1]), &m);
  const waza_rec unlisted = m.waza[5];  // beyond the technique count
  EXPECT_EQ(member_of_waza(&unlisted), nullptr);
  EXPECT_EQ(member_of_waza(nullptr), nullptr);

  struct Case {
    int32_t flag;
    uint32_t inst;
    const waza_rec* want;
  };
  // A reference is four words: flag, team id, member id and technique id. Flag 0 means none, while
  // 1 and 2 both resolve. Index 9 lies past the three listed techniques and matches neither spare
  // record.
  const Case cases[] = {
      {1, waza_inst_id_of(m.member_id, 0), &m.waza[0]},
      {2, m.member_id + WAZA_SPARE2_ID, &m.spare[1]},
      {1, m.member_id + WAZA_SPARE1_ID, &m.spare[0]},
      {0, waza_inst_id_of(m.member_id, 0), nullptr},
      {1, waza_inst_id_of(m.member_id, 9), nullptr},
  };
  for (const Case& c : cases) {
    const int32_t ref[4] = {c.flag, int32_t(m.team_id), int32_t(m.member_id), int32_t(c.inst)};
    std::copy(ref, ref + 4, rk3()->waza_req_a);
    std::copy(ref, ref + 4, rk3()->waza_ref2);
    // The second reference names the first spare record throughout, so mixing up the two shows
    // wherever the first one points elsewhere.
    rk3()->waza_ref2[3] = int32_t(m.member_id + WAZA_SPARE1_ID);
    EXPECT_EQ(waza_ref_get(), c.want) << "inst " << c.inst;
    EXPECT_EQ(waza_ref2_get(), c.flag ? &m.spare[0] : nullptr);
  }
  rk3()->waza_req_a[1] = int32_t(team(0)->team_id);  // the member belongs to the other team
  EXPECT_EQ(waza_ref_get(), nullptr);
}

TEST_F(Client, OpponentOfATwoSeatMatch) {
  open(2);
  EXPECT_EQ(aite_team(team(0)), team(1));
  EXPECT_EQ(aite_chr(team(1)), chr(0));
  // Of the two teams, the one at seat 1 counts as the opponent, and so does a copy of it.
  EXPECT_EQ(aite_team_chk(team(1)), 1);
  EXPECT_EQ(aite_team_chk(team(0)), 0);
  auto copy = std::make_unique<mjbtlteam>(*team(1));
  EXPECT_EQ(aite_team_chk(copy.get()), 1);
  EXPECT_EQ(aite_team(nullptr), nullptr);
  // With one seat counted there is no second team to return.
  mj_client.chr_num = 1;
  EXPECT_EQ(aite_team(team(0)), nullptr);
  EXPECT_EQ(aite_team_chk(team(0)), 0);
}

TEST_F(Client, NoOpponentAtFourSeats) {
  open(4);
  EXPECT_EQ(aite_team(team(0)), nullptr);
  EXPECT_EQ(aite_chr(team(0)), nullptr);
  EXPECT_EQ(aite_team_chk(team(1)), 0);
}

TEST_F(Client, RandomOtherSeatIsNeverTheOwnTeam) {
  open(4);
  game_rand_state s{};
  s.w0 = 7;
  s.w1 = 99;
  // A fixed state makes the 200 draws the same on each run, so the counts below cannot fail by
  // chance.
  game_rand_state_set(s);
  int seen[4] = {};
  for (int i = 0; i < 200; ++i) {
    mjgamechr* c = chr_rnd_other(team(2));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c, chr(2));
    ++seen[c->seat];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[3], 0);
  // A seat without a team copy is passed over.
  chr(3)->team = nullptr;
  chr(0)->team = nullptr;
  // Seat 1 is the one candidate left, so repeated draws would show a choice that still counted the
  // seats without a team.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(chr_rnd_other(team(2)), chr(1));
  EXPECT_EQ(chr_rnd_other(nullptr), nullptr);
}

TEST_F(Client, RandomOtherSeatWithOneTeamOnly) {
  open(2);
  chr(1)->team = team(0);  // both seats show the same team
  // Candidates are told apart by team, not by seat, so none is left here and the call has to end
  // with null instead of drawing again.
  EXPECT_EQ(chr_rnd_other(team(0)), nullptr);
  mj_client.chr_num = 0;
  EXPECT_EQ(chr_rnd_other(team(0)), nullptr);
}

TEST_F(Client, CompactSeatListKeepsSeatsWithAHand) {
  open(4);
  chr(1)->hand = nullptr;
  // The stale count shows that chr_list_make counts afresh instead of adding to it.
  team_list.num = 4;
  chr_list_make();
  // Seats 0, 2 and 3 move up to places 0, 1 and 2, with teams and hands in step, and the last
  // place is null.
  ASSERT_EQ(team_list.num, 3);
  EXPECT_EQ(team_list.team[0], team(0));
  EXPECT_EQ(team_list.team[1], team(2));
  EXPECT_EQ(team_list.hand[1], &rk3()->seki[2]);
  EXPECT_EQ(team_list.team[2], team(3));
  EXPECT_EQ(team_list.team[3], nullptr);
  mj_client.chr_num = 2;
  chr_list_make();
  // Of the two counted seats, seat 1 has no hand, so just seat 0 is left.
  EXPECT_EQ(team_list.num, 1);
}

TEST(MemberGauge, ChargeAndFix) {
  struct Case {
    // The gauge changes by (power + bonus) x n / 100 and is held between 0 and clv_max x 500; CLV
    // is gauge / 500 rounded down. Gauge 400, power 30, bonus 10 and n 500 give 400 + 200 = 600
    // and CLV 1. Gauge 10, power 7 and n -500 give 10 - 35, held at 0, since the unsigned field
    // must not wrap.
    uint32_t gauge, clv_max, power, bonus;
    int n;
    uint32_t want_gauge, want_clv;
  };
  const Case cases[] = {
      {0, 10, 30, 0, 500, 150, 0},         // 30 x 500 / 100
      {4990, 10, 30, 0, 100, 5000, 10},    // clamped at the CLV maximum
      {5000, 10, 30, 0, 500, 5000, 10},    // at the maximum nothing moves
      {400, 10, 30, 10, 500, 600, 1},      // the dora charge bonus adds to the power
      {0, 10, 33, 0, 3, 0, 0},             // 0.99 truncates to nothing
      {1000, 3, 7, 0, -500, 965, 1},
      {10, 3, 7, 0, -500, 0, 0},           // never below 0
      {700, 0, 50, 0, 500, 0, 0},
  };
  for (const Case& c : cases) {
    btl_member m{};
    m.gauge = c.gauge;
    m.clv_max = c.clv_max;
    m.member_val[PARA_CHARGE] = c.power;
    m.work[MEMBER_WORK_DORA_BONUS] = c.bonus;
    clv_charge(&m, c.n);
    EXPECT_EQ(m.gauge, c.want_gauge) << "gauge " << c.gauge << " n " << c.n;
    EXPECT_EQ(m.clv, c.want_clv) << "gauge " << c.gauge << " n " << c.n;
  }
  // The columns are gauge, CLV maximum, expected gauge and expected CLV. 9999 is cut to 5 x 500 =
  // 2500, while 1499 stays and gives 1499 / 500 = 2.
  const uint32_t fix[][4] = {{9999, 5, 2500, 5}, {1499, 5, 1499, 2}, {0, 5, 0, 0}};
  for (const auto& f : fix) {
    btl_member m{};
    m.gauge = f[0];
    m.clv_max = f[1];
    // A wrong CLV goes in first, so the result has to be worked out from the gauge.
    m.clv = 77;
    clv_fix(&m);
    EXPECT_EQ(m.gauge, f[2]);
    EXPECT_EQ(m.clv, f[3]);
  }
  // Both calls have to accept null; returning without a crash is the whole check.
  clv_fix(nullptr);
  clv_charge(nullptr, 500);
}

}  // namespace
