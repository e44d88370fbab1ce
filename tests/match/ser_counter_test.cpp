// Reaction techniques at the server's counter checks, driven through the
// round state machine: after a riichi, a concealed kan, a pon, a ron and a
// tsumo the technique the reaction road finds is applied at once, its
// message is shown, the action is nullified and the machine goes on along
// the counter's road (or back to the hand's start for the rewind).
#include <cstring>
#include <ostream>
#include <set>
#include <string>

#include "match/ser_fixture.h"
#include "rules/kawa.h"
#include "rules/naki.h"
#include "rules/yama.h"
#include "techniques/btl_member.h"
#include "techniques/game_para.h"
#include "techniques/kouka_set.h"

namespace {

class SerCounter : public SerTest {
 public:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

 protected:
  void SetUp() override {
    SerTest::SetUp();
    deal(1, 2);
    a = mng_team_turn();
    ASSERT_NE(a, nullptr);
    o = mng_aite_team(a);
    ASSERT_NE(o, nullptr);
  }

  // The parameter data's technique as the next one of the team's first
  // member, in the record its registration numbered.
  waza_rec& give(mjbtlteam* t, int id, uint32_t cnt) {
    btl_member& m = t->member[0];
    btl_member row{};
    waza_rec_add(&row, id, 1);
    EXPECT_EQ(row.waza_num, 1u) << "technique " << id << " is in the parameter data";
    waza_rec& w = m.waza[m.waza_num++];
    const uint32_t member_id = w.member_id, team_id = w.team_id, inst_id = w.inst_id;
    w = row.waza[0];
    w.member_id = member_id, w.team_id = team_id, w.inst_id = inst_id;
    w.mask = ~0u;
    t->waza.kouka_cnt[id] = cnt;
    return w;
  }

  static seki_rec& hand(mjbtlteam* t) { return *mng_hand_of_team(t); }
  // The client's copy of a team, which the screen shows and which answers.
  static mjbtlteam* copy_of(const mjbtlteam* t) {
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (mj_client.chr[i]->team->player_id == t->player_id) return mj_client.chr[i]->team;
    return nullptr;
  }

  // Steps the machine, reporting every display shown, until the stat is
  // reached; every stat passed is kept.
  bool run_to(uint32_t target, int limit = 60) {
    for (int n = 0; n < limit; ++n) {
      if (ser_tbl->stat == target) return true;
      passed.insert(ser_tbl->stat);
      ser_stat_main();
      if (kari.mode == uint32_t(KARI_DRAW)) act_sta_draw(kari.draw_stat);
    }
    return ser_tbl->stat == target;
  }

  // The turn seat discards its first tile, declaring riichi, as branch 162 does.
  void riichi() {
    seki_rec& h = hand(a);
    h.sel_pai = h.tehai[0];
    h.riti_req = 1;
    mng_sute();
    ASSERT_EQ(h.riti, 1);
  }

  // Four copies of one kind into the turn seat's hand, each swapped with a
  // tile of the hand through the wall so that every tile keeps one place;
  // then its concealed kan is the chosen call.
  void ankan_chosen() {
    ASSERT_TRUE(rk3_sys_push(&sys()));
    seki_rec& h = hand(a);
    int k = 1;
    while (k <= PAI_KINDS && !(movable(h, k, 0) && movable(h, k, 1) && movable(h, k, 2) && movable(h, k, 3))) ++k;
    ASSERT_LE(k, PAI_KINDS);
    for (int c = 0, slot = 0; c < 4; ++c) {
      const pai x = pai_make(k, c);
      if (holds(h, x)) continue;
      while (pai_kind(h.tehai[slot]) == k) ++slot;
      ASSERT_EQ(yama_swap(x, h.tehai[slot]), 1);
      h.tehai[slot++] = x;
    }
    ASSERT_GT(ankan_chk(&h), 0);
    h.opt_sel = h.opt[0];
    rk3_sys_pop();
  }
  static bool holds(const seki_rec& h, pai x) {
    for (pai t : h.tehai)
      if (t == x) return true;
    return false;
  }
  // The copy is in the seat's hand or hidden in the wall.
  bool movable(const seki_rec& h, int kind, int copy) {
    const pai x = pai_make(kind, copy);
    if (holds(h, x)) return true;
    for (const yama_cell& y : sys().yama)
      if (y.hai == x) return y.state == YAMA_HIDDEN && !dora_hai_shown(x);
    return false;
  }

  mjbtlteam* a = nullptr;  // the team whose action is answered
  mjbtlteam* o = nullptr;  // its opponent
  std::set<uint32_t> passed;
};

TEST_F(SerCounter, NoReactionLetsTheRiichiStand) {
  give(o, 146, 0);
  ser_tbl->stat = 175;
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 181u);
  EXPECT_EQ(o->waza.mes.present, 0u);
  EXPECT_EQ(ser_tbl->jump_stat, 0u);
}

// The rewind of the opponent's time bomb answers a riichi: the hand is
// played again from its start, teams included.
TEST_F(SerCounter, TheRewindRestoresTheHandsStart) {
  give(o, 146, 3);
  ser_tbl->stat = 26;
  ser_stat_main();  // the hand's start keeps its state
  kari = {};
  const seki_rec start = hand(a);
  const int32_t sticks = sys().riti_sticks;
  riichi();
  o->waza.kouka_cnt[146] = 2;
  ser_tbl->phase = 6;
  ser_tbl->stat = 175;
  ser_stat_main();
  EXPECT_EQ(ser_tbl->stat, 176u);
  EXPECT_EQ(ser_tbl->jump_stat, 396u);
  EXPECT_EQ(std::string(o->waza.mes.text), "この局の開始まで戻す！！");
  ser_stat_main();
  ASSERT_NE(copy_of(o), nullptr);
  EXPECT_EQ(std::string(copy_of(o)->waza.mes.text), o->waza.mes.text) << "the message goes to the screen";
  EXPECT_EQ(kari.draw_stat, 176u);

  ASSERT_TRUE(run_to(35));
  EXPECT_TRUE(passed.count(396) && passed.count(399)) << "the hand ends at once";
  EXPECT_FALSE(passed.count(387) || passed.count(394)) << "the hand counters stay";
  const seki_rec& now = hand(a);
  EXPECT_EQ(now.riti, 0);
  EXPECT_EQ(now.ten, start.ten);
  EXPECT_EQ(std::memcmp(now.tehai, start.tehai, sizeof start.tehai), 0);
  EXPECT_EQ(sys().riti_sticks, sticks);
  EXPECT_EQ(o->waza.kouka_cnt[146], 3u) << "as at the hand's start";
  EXPECT_EQ(ser_tbl->jump_stat, 0u);
}

// Every counter road: the reacting record is applied, its message shown,
// the action nullified, and the machine goes on along the road.
struct road_case {
  const char* name;
  int id;                // the reacting technique
  bool own;              // of the acting team itself, else of its opponent
  uint32_t cnt;          // its effect counter
  uint32_t stat, shown;  // where the road is entered and the counter's message display
  const char* text;      // the action named in the owner's message
  bool dora_off;
  uint32_t then;  // where the road leads
};

void PrintTo(const road_case& c, std::ostream* os) { *os << c.name; }

class CounterRoad : public SerCounter, public ::testing::WithParamInterface<road_case> {};

TEST_P(CounterRoad, AppliesWhatTheReactionFound) {
  const road_case& c = GetParam();
  mjbtlteam* owner = c.own ? a : o;
  give(owner, c.id, c.cnt).para[KP_SP_PCT] = 30;  // the penalty on the team that acted
  for (int k = 0; k < team_member_num(a); ++k) a->member[k].sp = a->member[k].sp_max = 100;
  seki_rec& ah = hand(a);
  seki_rec& oh = hand(o);
  if (c.stat == 187) {
    ankan_chosen();
  } else if (c.stat == 296) {
    ser_tbl->phase = 9;
    sys().caller = ah.position;
  } else if (c.stat == 347) {
    // The opponent's bombed discard, won on.
    ASSERT_TRUE(rk3_sys_push(&sys()));
    sute_set(&oh, oh.tehai[0], 0);
    rk3_sys_pop();
    oh.list1_num = 1;
    oh.list1_hai[0] = sys().kawa[sys().kawa_num - 1].hai;
    ser_tbl->phase = 13;
    sys().winner = ah.position;
  } else {
    riichi();
    ser_tbl->phase = 14;
  }
  ser_tbl->stat = c.stat;
  ASSERT_TRUE(run_to(c.shown)) << "at stat " << ser_tbl->stat;
  ASSERT_NE(owner->waza.mes.present, 0u) << "the counter wrote its message";
  const std::string text = owner->waza.mes.text;
  EXPECT_NE(text.find(std::string(owner->member[0].name) + c.text), std::string::npos) << text;
  EXPECT_EQ(a->waza.nullified, 1u);
  EXPECT_EQ(sys().dora_off, c.dora_off ? 1 : 0);
  for (int k = 0; k < team_member_num(a); ++k) EXPECT_EQ(a->member[k].sp, 70u) << "member " << k;
  // A bomb ends with its bomb list.
  if (c.id >= WAZA_BOMB_FIRST) {
    EXPECT_EQ(owner->waza.kouka_cnt[c.id], 0u);
    EXPECT_EQ(hand(owner).list1_num, 0);
  }
  if (c.stat == 187) {
    EXPECT_EQ(ah.naki_num, 0) << "the concealed kan is undone";
  }
  ser_stat_main();
  ASSERT_NE(copy_of(owner), nullptr);
  EXPECT_EQ(std::string(copy_of(owner)->waza.mes.text), text) << "the message goes to the screen";
  ASSERT_TRUE(run_to(c.then)) << "at stat " << ser_tbl->stat;
  EXPECT_EQ(ah.naki_num, 0) << "no call was made";
  EXPECT_FALSE(passed.count(378)) << "no win";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, CounterRoad,
    ::testing::Values(road_case{"kan", 140, false, 2, 187, 202, "は相手のカンを無効化した！！CR", true, 140},
                      road_case{"pon", 41, false, 2, 296, 297, "は相手のポンを無効化した！！CR", false, 257},
                      road_case{"ron", 139, false, 0, 347, 348, "は相手のロンを無効化した！！CR", false, 257},
                      road_case{"tsumo", 140, true, 1, 369, 370, "はツモを無効化した！！CR", true, 140}),
    [](const auto& info) { return std::string(info.param.name); });

// The computer's tsumo in riichi answered by its own dora bomb: once the
// bomb has gone off the declared win goes through instead of being
// answered again and again.
TEST_F(SerCounter, ABombGoesOffOnce) {
  give(a, 140, 1);
  riichi();
  ser_tbl->stat = 139;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(run_to(140));
    ser_stat_main();
    act_sta_end(copy_of(a), 356);
    ser_stat_main();
    ASSERT_EQ(ser_tbl->stat, 356u) << "the tsumo is declared";
    ASSERT_TRUE(run_to(round == 0 ? 370 : 375)) << "at stat " << ser_tbl->stat;
  }
}

}  // namespace
