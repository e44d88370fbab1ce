// The start of a match over the message layer, end to end in one process:
// joins, start, registrations and the full state, with and without lost
// messages.
#include <set>
#include <tuple>

#include "match/pkt_fixture.h"

namespace {

// Runs clients and a server against each other through pkt_start_up, then starts the first hand
// and waits until the full state is applied. A loss function installed in pkt_loss sees messages
// on both ways and swallows chosen ones by returning true, so completion then depends on
// resending. The counter and the set below are globals because the loss functions are plain
// functions without state of their own; the test resets them at the start of each case.
int lost = 0;
std::set<std::tuple<uint32_t, uint32_t, int>> seen;

// Loses the first copy of every message type on one way, per client.
bool lose_first(const uint8_t* m, int to_server, int way) {
  if (to_server != way) return false;
  pkt_head h = pkt_head_get(m);
  // The key holds type, client and class but not the direction. A repeated key has been lost once
  // already and goes through, so a resent copy arrives.
  if (!seen.insert({h.type, h.addr.client_id[3], h.addr.cls}).second) return false;
  ++lost;
  return true;
}
bool lose_first_to_client(const uint8_t* m, uint32_t, int to_server) { return lose_first(m, to_server, 0); }
bool lose_first_to_server(const uint8_t* m, uint32_t, int to_server) { return lose_first(m, to_server, 1); }
// Passing to_server as its own way makes the direction test succeed for both directions.
bool lose_first_both(const uint8_t* m, uint32_t, int to_server) { return lose_first(m, to_server, to_server); }

struct join_case {
  const char* name;
  uint32_t mode, teams;
  pkt_loss_fn loss;
};

class JoinTest : public PktTest, public ::testing::WithParamInterface<join_case> {};

TEST_P(JoinTest, SeatsJoinRegisterAndReceiveTheFullState) {
  const join_case& c = GetParam();
  lost = 0;
  seen.clear();
  pkt_loss = c.loss;
  rk3_sys* client_sys = rk3();

  ASSERT_EQ(pkt_start_up(c.mode, c.teams), 1);
  EXPECT_EQ(mj_pkt_stat_get(), 15u);
  EXPECT_EQ(ser_tbl->entry_num, c.teams);
  for (uint32_t k = 0; k < c.teams; ++k) {
    SCOPED_TRACE(k);
    const uint32_t id = ser_slot_ids[k];
    EXPECT_EQ(team_set[k].pks, uint32_t(PKS_ENTRY));
    EXPECT_EQ(team_set[k].seat, int32_t(k));
    EXPECT_EQ(mj_client.pkt[k]->pkt->addr.slot_id, id);
    const mjbtlteam& t = ser_tbl->team[k];
    EXPECT_EQ(ser_tbl->team_slot[k], &ser->slot[k]);
    EXPECT_EQ(t.seat, int32_t(k));
    EXPECT_EQ(t.player_id, id);
    EXPECT_EQ(t.team_id, id + 3840);
    // Ids are offsets from the slot id: for slot 71 the team is 3911, member 0 is 327 and member 1
    // is 583. A technique adds 65536 times its index plus one, so index 2 of member 1 is 583 +
    // 196608 = 197191.
    EXPECT_EQ(t.member[0].member_id, id + 256);
    EXPECT_EQ(t.member[3].team_id, id + 3840);
    EXPECT_EQ(t.member[1].waza[2].inst_id, id + 512 + 3 * 65536);
    EXPECT_EQ(t.member[1].spare[1].inst_id, id + 512 + 0x6F0000);
    EXPECT_STREQ(t.name, team_set[k].name);
    EXPECT_EQ(ser->slot[k].con, uint32_t(CON_ENTRY_DONE));
  }

  ser_kyoku_first(0, 1);
  // Server and client finish separately, so both conditions are needed. step_until also returns at
  // its step limit, which is why the state is asserted next.
  step_until([] { return ser_tbl->stat == 26 && mj_full_applied; });
  ASSERT_EQ(ser_tbl->stat, 26u);
  ASSERT_EQ(mj_client.chr_num, int32_t(c.teams));
  EXPECT_EQ(rk3(), client_sys) << "the client's round state stays current";
  EXPECT_EQ(rk3()->seats_reg, c.teams);
  for (uint32_t k = 0; k < c.teams; ++k) {
    SCOPED_TRACE(k);
    const mjgamechr* o = mj_client.chr[k];
    EXPECT_EQ(o->seat, int32_t(k));
    EXPECT_EQ(o->own, k == 0 ? 1 : 0);
    EXPECT_EQ(o->team->team_id, ser_slot_ids[k] + 3840);
    EXPECT_EQ(o->addr.slot_id, ser_slot_ids[k]);
    ASSERT_NE(o->hand, nullptr);
    EXPECT_EQ(uint32_t(o->hand->player_id), ser_slot_ids[k]);
    EXPECT_EQ(o->hand->ten, team_set[k].ten);
    EXPECT_EQ(mj_client.pkt[k]->chr, o);
    EXPECT_EQ(ser->slot[k].con, uint32_t(CON_PLAY));
  }
  // The slot after the last seat must be free; a resent join taken for a new client would have
  // filled it.
  EXPECT_EQ(ser->slot[c.teams].in_use, 0u);
  if (c.loss) {
    // Guards against a filter that matched nothing, which would let the case pass without a single
    // resend.
    EXPECT_GT(lost, 0) << "the case lost messages and still completed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, JoinTest,
    ::testing::Values(join_case{"two", 1, 2, nullptr}, join_case{"four", 2, 4, nullptr},
                      join_case{"two_lose_first_to_client", 1, 2, lose_first_to_client},
                      join_case{"four_lose_first_to_client", 2, 4, lose_first_to_client},
                      join_case{"four_lose_first_to_server", 2, 4, lose_first_to_server},
                      join_case{"four_lose_first_both_ways", 2, 4, lose_first_both},
                      join_case{"two_lose_first_both_ways", 1, 2, lose_first_both}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
