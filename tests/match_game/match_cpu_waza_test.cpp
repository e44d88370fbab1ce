// Two-seat matches through the match driver in which the computer
// opponent's first member holds one technique of the game's parameter data
// and the computer player, run by the driver's decision handlers, chooses
// and uses it: a technique that acts on the discard goes out with the tile
// it acts on and is paid and applied once that tile lies in the river; a
// starting hand that the player breaks at the deal is restored by the
// opponent's technique of the second choice after the deal. Tiles and
// points hold at every state.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "../techniques/game_para.h"
#include "match/seat_lookup.h"
#include "match/ser_rule.h"
#include "match_game/match_screen.h"
#include "techniques/btl_member.h"

namespace {

struct cpu_case {
  const char* name;
  int waza_id;  // the computer member's technique
  int code;     // an effect code put in place of the data's (0: the data's; no technique there has it)
  int breaker;  // the player's deal-time technique that breaks the opponent's starting hand (0: none)
  std::vector<uint32_t> seeds;
};

void PrintTo(const cpu_case& c, std::ostream* os) { *os << c.name; }

// The tiles of a hand, in order, without the empty slots.
std::vector<pai> tiles_of(const pai* hand) {
  std::vector<pai> v;
  for (int i = 0; i < HAND_SLOTS; ++i)
    if (hand[i]) v.push_back(hand[i]);
  std::sort(v.begin(), v.end());
  return v;
}

class MatchCpuWaza : public MatchScreen, public ::testing::WithParamInterface<cpu_case> {
 public:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

 protected:
  // The first member holds the technique, with the SP of a long match and a
  // gauge that refills at every own draw (the test line-up's members have
  // no charge power of their own).
  static void arm(mjbtlteam& t, int id, int code) {
    btl_member& b = t.member[0];
    b.waza_num = 0;
    b.sp = b.sp_max = 999;
    b.clv = b.clv_max = 5;
    b.gauge = 5 * CLV_GAUGE;
    b.member_val[PARA_CHARGE] = 5 * CLV_GAUGE;
    waza_rec_add(&b, id, 1);
    for (uint32_t j = 0; j < b.waza_num; ++j) {
      waza_rec& w = b.waza[j];
      w.member_id = b.member_id, w.team_id = b.team_id;
      w.inst_id = waza_inst_id_of(b.member_id, int(j));
      w.mask = ~0u;
      if (code) w.code = uint16_t(code), w.kind = uint16_t(waza_kind_get(code));
    }
  }

  void started() override {
    const cpu_case& c = GetParam();
    cpu = nullptr;
    for (uint32_t k = 0; k < ser_tbl->team_num; ++k) {
      mjbtlteam& t = ser_tbl->team[k];
      if (t.cpu_flag) {
        arm(t, c.waza_id, c.code);
        cpu = &t;
      } else if (c.breaker) {
        arm(t, c.breaker, 0);
      }
    }
    // The clients' copies of the teams follow the server's.
    ASSERT_NE(cpu, nullptr);
    ASSERT_EQ(cpu->member[0].waza_num, 1u) << "the technique is in the parameter data";
    code = cpu->member[0].waza[0].code;
    uses = 0, last = 0;
  }

  // The computer's seat: the server's record, and the client's copy that its
  // decision handlers work on.
  const seki_rec* cpu_hand() const { return mng_hand_of_team(cpu); }
  const seki_rec* cpu_client_hand() const {
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (mj_client.chr[i]->team && mj_client.chr[i]->team->cpu_flag) return mj_client.chr[i]->hand;
    return nullptr;
  }
  // The tile of the seat's last river entry (0: none).
  static pai last_discard(const seki_rec* h) {
    const rk3_sys& s = ser_tbl->sys;
    for (int i = s.kawa_num - 1; i >= 0; --i)
      if (s.kawa[i].seat == h->seat) return s.kawa[i].hai;
    return 0;
  }

  void watch() override {
    if (!ser_tbl || !cpu) return;
    const uint32_t now = cpu->waza.waza_use[GetParam().waza_id];
    if (now > uses) pays += int(now - uses);
    uses = now;
    const uint32_t st = ser_tbl->stat;
    if (st == last) return;
    last = st;
    const seki_rec* h = cpu_hand();
    ASSERT_NE(h, nullptr);
    switch (st) {
      case 152: {
        // The frame the computer's discard came in: the server has made it,
        // the client's copy still holds the tile the computer chose.
        const seki_rec* ch = cpu_client_hand();
        ASSERT_NE(ch, nullptr);
        chosen = ch->sel_pai;
        break;
      }
      case 155:  // the technique of the discard has been applied
        ++applied;
        if (code == 102) {
          EXPECT_EQ(h->list1_num, 1) << "the bomb list holds one tile";
          EXPECT_EQ(h->list1_hai[0], last_discard(h)) << "the bomb is the tile the computer discarded";
          EXPECT_EQ(h->list1_hai[0], chosen) << "the tile it chose is the tile it discarded";
        }
        if (code == 88 && last_discard(h) != chosen) ++changed;
        break;
      case 102:  // the technique of the second choice after the deal is paid
        before = tiles_of(h->tehai);
        break;
      case 104: {  // and applied
        ++applied;
        bool broken = false;
        for (uint8_t m : h->brk_mark) broken = broken || m;
        if (!broken) break;
        EXPECT_EQ(tiles_of(h->tehai), tiles_of(h->tehai_cp1)) << "the starting hand before the break is back";
        if (before != tiles_of(h->tehai)) ++changed;
        break;
      }
      default:
        break;
    }
  }

  mjbtlteam* cpu = nullptr;  // the server's computer team
  int code = 0;
  uint32_t uses = 0, last = 0;
  pai chosen = 0;
  std::vector<pai> before;
  int pays = 0, applied = 0, changed = 0;
};

TEST_P(MatchCpuWaza, TheComputerPaysAndAppliesIt) {
  const cpu_case& c = GetParam();
  player.waza_id = c.breaker;
  for (uint32_t seed : c.seeds) {
    SCOPED_TRACE(seed);
    match_log log;
    play(2, seed, log);
    if (HasFatalFailure()) return;
    std::printf("%s seed %u: %d hands; %d paid, %d applied, %d changed\n", c.name, seed, log.hands, pays, applied,
                changed);
  }
  EXPECT_GT(pays, 0) << "the computer used the technique";
  EXPECT_EQ(applied, pays) << "every use was applied";
  if (code == 88 || c.breaker) {
    EXPECT_GT(changed, 0) << "the technique changed the tiles it acts on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Opponent, MatchCpuWaza,
    ::testing::Values(cpu_case{"discard_bomb", 139, 0, 0, {1, 2, 3}}, cpu_case{"discard_change", 139, 88, 0, {1, 2, 3}},
                      cpu_case{"revived_deal", 168, 0, 84, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
