// Numbering, acknowledgement and resending of match messages, and the
// refusal of damaged ones.
#include "match/pkt_fixture.h"

namespace {

using PktMsg = PktTest;

// Drives the client sessions and the server by hand and looks into their buffers between steps. A
// client's mj_pkt has send and receive slots indexed by message kind: mj_pkt_update consumes what
// was received and writes the acknowledgement, while ser_mng_main or ser_recv_all does the
// server's half. pkt_step_all runs both ends, and tpkt_add and rbuf2_add put a handmade message
// straight in front of the server or a client. Later tests build on PktStarted, where two seats
// have joined and been started but not registered.
pkt_head recv_head(const mj_pkt* p, int kind) { return pkt_head_get(p->recv[kind].msg); }
pkt_head send_head(const mj_pkt* p, int kind) { return pkt_head_get(p->send[kind].msg); }

TEST_F(PktMsg, JoinIsNumberedAnsweredAndAcknowledged) {
  mj_pkt* p = mjgamepkt_add(0, &team_set[0])->pkt;
  mj_pkt_join_send(p);
  EXPECT_EQ(p->state, uint32_t(SES_JOINING));
  pkt_head j = send_head(p, KIND_CLI_DATA);
  EXPECT_EQ(j.type, uint32_t(PKT_JOIN));
  EXPECT_EQ(j.addr.cli_seq, PKT_SEQ_FIRST);
  // tail holds the offset of the trailer, which is the message length less PKT_TAIL.
  EXPECT_EQ(j.tail, LEN_JOIN - PKT_TAIL);
  EXPECT_EQ(p->send[0].msg[0], p->send[0].msg[LEN_JOIN - PKT_TAIL]) << "the marker is repeated at the trailer";

  pkt_step_all();  // the join reaches the server, which answers at once
  // After one step the reply waits in the receive slot and the session has not acted on it, so its
  // header can be read before mj_pkt_update consumes it.
  ASSERT_TRUE(p->recv[KIND_SER_DATA].in_use);
  pkt_head r = recv_head(p, KIND_SER_DATA);
  EXPECT_EQ(r.type, uint32_t(PKT_JOIN_ANS));
  EXPECT_EQ(r.addr.ser_seq, SER_SEQ_FIRST);
  EXPECT_EQ(r.addr.cli_seq, 0u);
  // The payload starts right behind the header, and its first word is the slot id the client takes
  // over below.
  EXPECT_EQ(pkt_u32(p->recv[KIND_SER_DATA].msg, PKT_HEAD), 71u);
  EXPECT_EQ(ser->slot[0].con, uint32_t(CON_JOINED));

  // One update takes the slot id from the reply, frees the join and writes the acknowledgement.
  mj_pkt_update(p);
  EXPECT_EQ(p->state, uint32_t(SES_JOINED));
  EXPECT_EQ(p->addr.slot_id, 71u);
  EXPECT_FALSE(p->send[KIND_CLI_DATA].in_use) << "the join is freed by its reply";
  ASSERT_TRUE(p->send[KIND_CLI_ACK].in_use);
  pkt_head a = send_head(p, KIND_CLI_ACK);
  EXPECT_EQ(a.type, uint32_t(PKT_JOIN_ANS));
  EXPECT_EQ(a.kind, uint32_t(KIND_CLI_ACK));
  EXPECT_EQ(a.addr.cls, CLS_CLI_ACK);
  EXPECT_EQ(a.addr.ser_seq, SER_SEQ_FIRST) << "the acknowledgement echoes the server's number";

  ser_mng_main();  // the acknowledgement arrives: ready
  EXPECT_EQ(ser->slot[0].con, uint32_t(CON_READY));
  ser_mng_main();  // a connection check goes out
  ASSERT_TRUE(p->recv[KIND_SER_DATA].in_use);
  pkt_head c = recv_head(p, KIND_SER_DATA);
  EXPECT_EQ(c.type, uint32_t(PKT_C_CHK));
  EXPECT_EQ(c.addr.ser_seq, SER_SEQ_FIRST + 1);
  mj_pkt_update(p);
  EXPECT_EQ(p->state, uint32_t(SES_READY));
}

// Records the step numbers at which messages of one type were offered, and loses them.
int step_no = 0;
uint32_t watch_type = 0;
// 1 watches messages on their way to the server, 0 those to a client.
int watch_way = 0;
std::vector<int> offers;
// Returning true loses the message, so the sender gets no answer and has to offer it again.
// Messages of other types or on the other way pass.
bool lose_watched(const uint8_t* m, uint32_t, int to_server) {
  if (to_server != watch_way || pkt_head_get(m).type != watch_type) return false;
  offers.push_back(step_no);
  return true;
}

struct resend_case {
  const char* name;
  int to_server;
  uint32_t type;
  std::vector<int> steps;
};

class Resend : public PktTest, public ::testing::WithParamInterface<resend_case> {};

// The client repeats its join after 60 steps (1, 61, 121) and the server its reply after 61 (1,
// 62, 123). At those periods the next offers would fall on steps 181 and 184, so 130 steps give
// exactly three in both cases.
TEST_P(Resend, AnUnacknowledgedMessageIsOfferedAgainOnItsPeriod) {
  const resend_case& c = GetParam();
  watch_type = c.type;
  watch_way = c.to_server;
  offers.clear();
  pkt_loss = lose_watched;
  mj_pkt* p = mjgamepkt_add(0, &team_set[0])->pkt;
  // This just fills the send slot; the first offer is made by step 1.
  mj_pkt_join_send(p);
  for (step_no = 1; step_no <= 130; ++step_no) pkt_step_all();
  EXPECT_EQ(offers, c.steps);
  pkt_loss = nullptr;
  step_until([p] { return p->state == SES_READY; });
  EXPECT_EQ(p->state, uint32_t(SES_READY)) << "the join completes once nothing is lost";
  // In the reply case the server has already given out a slot when repeated joins reach it, so it
  // has to recognise the client.
  EXPECT_EQ(ser->join_num, 1u) << "a join offered again keeps its slot";
}

INSTANTIATE_TEST_SUITE_P(Tables, Resend,
                         ::testing::Values(resend_case{"client_join", 1, PKT_JOIN, {1, 61, 121}},
                                           resend_case{"server_join_reply", 0, PKT_JOIN_ANS, {1, 62, 123}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two seats joined and started; the server waits for their registrations.
class PktStarted : public PktTest {
 protected:
  // The second seat joins after the first is ready, which ties slot 0 to seat 0 and slot 1 to seat
  // 1. The server fields and the start request are then set directly, before ser_team_init. The
  // final wait ends when the client's match state is 10, with no registration sent yet.
  void SetUp() override {
    PktTest::SetUp();
    for (int s = 0; s < 2; ++s) {
      mj_pkt* p = mjgamepkt_add(s, &team_set[s])->pkt;
      mj_pkt_join_send(p);
      step_until([p] { return p->state == SES_READY; });
    }
    ser->mode = 1;
    ser->team_num = 2;
    ser_tbl->start_req = SER_START_REQ;
    ser_team_init(1, 2);
    mj_pkt_cur = mj_client.pkt[0]->pkt;
    step_until([] { return mj_pkt_stat_get() == 10; });
    p0 = mj_client.pkt[0]->pkt;
  }
  // Borrowed from the client list; the session is freed in the base TearDown.
  mj_pkt* p0 = nullptr;
};

// Index 0 counts starts sent to the clients, index 1 the answers sent back.
uint32_t watched_n[2];
// Counts without losing anything, since it returns false. The class is compared because a start
// and its answer have the same type.
bool count_starts(const uint8_t* m, uint32_t, int to_server) {
  pkt_head h = pkt_head_get(m);
  if (h.type == PKT_START && (to_server ? h.addr.cls == CLS_ACK10 : h.addr.cls == CLS_DATA)) ++watched_n[to_server];
  return false;
}

TEST_F(PktStarted, StartIsSentAgainAndAnsweredWithClassFiveWhileTheSlotIsStarting) {
  watched_n[0] = watched_n[1] = 0;
  pkt_loss = count_starts;
  for (int i = 0; i < 20; ++i) pkt_step_all();
  EXPECT_EQ(ser->slot[0].con, uint32_t(CON_START));
  EXPECT_GE(watched_n[0], 8u);
  EXPECT_GE(watched_n[1], 8u);
  // The counts are unsigned, so more answers than starts would fail too: 8 - 9 wraps to
  // 4294967295. The margin of 2 leaves room for a start whose answer is still to come.
  EXPECT_LE(watched_n[0] - watched_n[1], 2u) << "every start is answered";
  EXPECT_EQ(p0->state, uint32_t(SES_STARTED));
}

TEST_F(PktStarted, AConnectionCheckFreesEverythingTheClientHolds) {
  // The registration stays in the send slot, because no step runs before the update below.
  mj_pkt_team_send(p0, &team_set[0], 0);
  ASSERT_TRUE(p0->send[KIND_CLI_DATA].in_use);
  pkt_head held{};
  // A handmade header is enough to make the session write an acknowledgement; no message has to
  // arrive for it.
  held.type = PKT_ENTRY_ACK;
  held.addr.two = PKT_ADDR_TWO;
  mj_pkt_ack_send(p0, held);
  ASSERT_TRUE(p0->send[KIND_CLI_ACK].in_use) << "an acknowledgement not yet delivered";
  // Empties the receive slots, so the check has a free one to go into and mj_pkt_update finds
  // nothing else.
  pkt_recv_purge(p0, PKT_ADDR_TWO, 0);
  uint8_t chk[LEN_PLAIN];
  // Slot 0's address is used so that the delivery finds client 0.
  pkt_head_set(&ser->slot[0].addr, chk, sizeof chk, PKT_C_CHK);
  rbuf2_add(chk, sizeof chk);
  mj_pkt_update(p0);
  EXPECT_FALSE(p0->send[KIND_CLI_DATA].in_use) << "the registration is gone";
  ASSERT_TRUE(p0->send[KIND_CLI_ACK].in_use);
  EXPECT_EQ(send_head(p0, KIND_CLI_ACK).type, uint32_t(PKT_C_CHK)) << "only the check's acknowledgement is left";
  EXPECT_EQ(p0->state, uint32_t(SES_READY));
}

TEST_F(PktStarted, RegistrationGivesTeamIndexSeatAndIds) {
  for (int s = 0; s < 2; ++s) {
    mj_pkt_team_send(mj_client.pkt[s]->pkt, &team_set[s], s);
    // Waiting here before the next seat registers keeps the order, so the teams are entered one at
    // a time.
    step_until([s] { return team_set[s].pks == PKS_ENTRY; });
  }
  EXPECT_EQ(mj_client.pkt[1]->pkt->team_index, 1);
  // The slot ids are 71 and 72, so the teams are 71 + 3840 = 3911 and 72 + 3840 = 3912, and the
  // first member is 71 + 256 = 327.
  EXPECT_EQ(ser_tbl->team[0].team_id, 3911u);
  EXPECT_EQ(ser_tbl->team[0].member[0].member_id, 327u);
  EXPECT_EQ(ser_tbl->team[1].team_id, 3912u);
  EXPECT_EQ(ser_tbl->entry_num, 2u);
  // The last registration moves the match on; client and server both reach state 15.
  step_until([] { return mj_pkt_stat_get() == 15; });
  EXPECT_EQ(ser_tbl->stat, 15u);
}

TEST_F(PktStarted, AServerAcknowledgementMarksTheClientMessageAndStopsItsResend) {
  uint8_t m[LEN_PLAIN];
  mj_pkt_head_set(p0, m, sizeof m, PKT_DRAW_END);
  pkt_u32_set(m, PKT_HEAD, 44);
  // Drops whatever the session still holds, so the message checked below is the new one.
  pkt_send_purge(p0, PKT_ADDR_TWO, 0);
  mj_pkt_send(p0, m, sizeof m);
  // This step carries the message to the server, which stores 44; the next one brings the
  // acknowledgement back.
  pkt_step_all();
  EXPECT_EQ(ser->slot[0].draw_done, 44u);
  pkt_step_all();
  EXPECT_EQ(p0->send[KIND_CLI_DATA].ack, 1u);
  // A static local can be used by the lambda below without a capture. The separate assignment
  // resets it if the test runs again in the same process.
  static int offers;
  offers = 0;
  pkt_loss = [](const uint8_t* msg, uint32_t, int to_server) {
    pkt_head h = pkt_head_get(msg);
    offers += to_server && h.type == PKT_DRAW_END && h.addr.cls == CLS_DATA;
    return false;
  };
  // An unacknowledged join is offered again after 60 steps, so 130 steps leave room for two
  // repeats.
  for (int i = 0; i < 130; ++i) pkt_step_all();
  EXPECT_EQ(offers, 0);
  EXPECT_TRUE(p0->send[KIND_CLI_DATA].in_use) << "held, acknowledged, until something frees it";
}

TEST_F(PktStarted, RecordsSentBackReplaceTheServerCopiesByPlayerId) {
  for (int s = 0; s < 2; ++s) {
    mj_pkt_team_send(mj_client.pkt[s]->pkt, &team_set[s], s);
    step_until([s] { return team_set[s].pks == PKS_ENTRY; });
  }
  static uint8_t up[LEN_TEAM_UP];
  mj_pkt* p1 = mj_client.pkt[1]->pkt;
  mj_pkt_head_set(p1, up, LEN_TEAM_UP, PKT_TEAM_UP);
  // Starts from the server's own copy, so the player id matches and ten is the one difference.
  mjbtlteam t = ser_tbl->team[1];
  t.ten = 12345;
  std::memcpy(up + PKT_HEAD, &t, sizeof t);
  // Goes straight into the server's input; ser_recv_all then handles it without a full step.
  tpkt_add(up, LEN_TEAM_UP);
  ser_recv_all();
  EXPECT_EQ(ser_tbl->team[1].ten, 12345);
  EXPECT_EQ(ser_tbl->team[0].ten, team_set[0].ten);

  // Static storage starts as zeros, so the team places not filled below carry player id 0 and
  // match neither registered team.
  static uint8_t act[ACT_TEAM + TEAM_MAX * TEAM_IMG];
  mj_pkt_head_set(p1, act, sizeof act, PKT_ACT_END);
  pkt_u32_set(act, PKT_HEAD, 141);
  rk3_sys sys{};
  sys.honba = 3;
  std::memcpy(act + ACT_SYS, &sys, sizeof sys);
  t = ser_tbl->team[0];
  t.ten = 777;
  std::memcpy(act + ACT_TEAM + TEAM_IMG, &t, sizeof t);  // any team slot, matched by id
  tpkt_add(act, sizeof act);
  ser_recv_all();
  // The result is kept on the sender's slot, while the team record goes to the team with the same
  // player id, even though that team belongs to the other client.
  EXPECT_EQ(ser->slot[1].act_res, 141u);
  EXPECT_EQ(ser_tbl->sys.honba, 3);
  EXPECT_EQ(ser_tbl->team[0].ten, 777);
  EXPECT_EQ(ser_tbl->team[1].ten, 12345);
}

// Registrations the state block cannot hold.
struct entry_case {
  const char* name;
  // The team index asked for; -1 asks for the next one, which is entries_before.
  int32_t index;
  uint32_t entries_before;
};

class EntryRefused : public PktStarted, public ::testing::WithParamInterface<entry_case> {};

TEST_P(EntryRefused, NoTeamIsWrittenAndNoReplyGoesOut) {
  const entry_case& c = GetParam();
  // Setting the count by hand makes the -1 case find four teams taken, so its next index would be
  // 4, one past the last.
  ser_tbl->entry_num = c.entries_before;
  std::vector<uint8_t> before(sizeof ser_tbl->team);
  // A byte copy of the whole team array shows a write to a wrong team as well as to the requested
  // one.
  std::memcpy(before.data(), ser_tbl->team, before.size());
  static uint8_t m[LEN_ENTRY];
  mj_pkt_head_set(p0, m, LEN_ENTRY, PKT_ENTRY);
  pkt_u32_set(m, ENTRY_INDEX, uint32_t(c.index));
  tpkt_add(m, LEN_ENTRY);
  ser_mng_main();
  EXPECT_EQ(ser_tbl->entry_num, c.entries_before);
  EXPECT_EQ(std::memcmp(before.data(), ser_tbl->team, before.size()), 0);
  EXPECT_EQ(tpkt2_find(&ser->slot[0].addr, PKT_ENTRY_ANS), nullptr);
  EXPECT_EQ(ser->in_num, 0u) << "the message is consumed";
}

INSTANTIATE_TEST_SUITE_P(Tables, EntryRefused,
                         ::testing::Values(entry_case{"index_four", 4, 0}, entry_case{"index_huge", 0x7FFFFFFF, 0},
                                           entry_case{"next_index_past_four", -1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Messages too short for their payload, to either end.
struct damaged_case {
  const char* name;
  int to_server;
  uint32_t type;
  // At least PKT_HEAD, because a full header is copied into the buffer.
  uint32_t len;
};

class Damaged : public PktStarted, public ::testing::WithParamInterface<damaged_case> {};

TEST_P(Damaged, IsRefusedWithoutBeingActedOn) {
  const damaged_case& c = GetParam();
  // Let the start settle so that neither end holds anything.
  pkt_recv_purge(p0, PKT_ADDR_TWO, 0);
  pkt_send_purge(p0, PKT_ADDR_TWO, 0);
  // Drops the starts the server still holds, so that an out_num of 0 can show that no reply was
  // made.
  ser_free_type(nullptr, PKT_START);
  ser_slot before = ser->slot[0];
  mj_pkt session = *p0;
  uint32_t seq = ser->seq;
  // The payload is non-zero filler, so a handler that used it would leave a visible change.
  std::vector<uint8_t> m(c.len, 0xA5);
  if (c.to_server) {
    std::vector<uint8_t> h = msg(PKT_HEAD, KIND_CLI_DATA, c.type, CLS_DATA, &p0->addr);
    std::memcpy(m.data(), h.data(), PKT_HEAD);
    tpkt_add(m.data(), c.len);
    ser_recv_all();
    EXPECT_EQ(ser->in_num, 0u);
    EXPECT_EQ(ser->out_num, 0u) << "no reply and no acknowledgement";
    EXPECT_EQ(std::memcmp(&before, &ser->slot[0], sizeof before), 0);
    EXPECT_EQ(ser->seq, seq);
  } else {
    std::vector<uint8_t> h = msg(PKT_HEAD, KIND_SER_DATA, c.type, CLS_DATA, &ser->slot[0].addr);
    std::memcpy(m.data(), h.data(), PKT_HEAD);
    rbuf2_add(m.data(), c.len);
    // Delivery accepts the short message; the refusal happens in mj_pkt_update, which has to free
    // the slot all the same.
    ASSERT_TRUE(p0->recv[KIND_SER_DATA].in_use);
    mj_pkt_update(p0);
    EXPECT_FALSE(p0->recv[KIND_SER_DATA].in_use) << "the slot is free for the next message";
    EXPECT_FALSE(p0->send[KIND_CLI_ACK].in_use) << "nothing acknowledged";
    EXPECT_EQ(p0->state, session.state);
    EXPECT_EQ(p0->addr.slot_id, session.addr.slot_id);
    EXPECT_EQ(p0->team_index, session.team_index);
    EXPECT_EQ(mj_client.chr_num, 0);
  }
}

// The lengths stop short of a needed field: ENTRY_INDEX + 3 leaves three of the four index bytes,
// PKT_HEAD + 7 is one byte short of two words, and ACT_TEAM + 3 * TEAM_IMG has room for three team
// records.
INSTANTIATE_TEST_SUITE_P(
    Tables, Damaged,
    ::testing::Values(damaged_case{"entry_without_index", 1, PKT_ENTRY, ENTRY_INDEX + 3},
                      damaged_case{"round_state_upload", 1, PKT_SYS_UP, LEN_SYS_UP - 1},
                      damaged_case{"display_done", 1, PKT_DRAW_END, PKT_HEAD + 3},
                      damaged_case{"decision_result", 1, PKT_ACT_END, ACT_TEAM + 3 * TEAM_IMG},
                      damaged_case{"team_update", 1, PKT_TEAM_UP, LEN_TEAM_UP - 1},
                      damaged_case{"join_reply", 0, PKT_JOIN_ANS, PKT_HEAD + 7},
                      damaged_case{"registration_reply", 0, PKT_ENTRY_ANS, PKT_HEAD + 2},
                      damaged_case{"full_state", 0, PKT_FULL, FULL_ADDR + 127},
                      damaged_case{"hand_start_state", 0, PKT_KYOKU, FULL_TEAM},
                      damaged_case{"decision_request", 0, PKT_ACT, ACT_TEAM}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PktStarted, DeliveriesToNoClientOrAnUnknownSenderKindAreDropped) {
  pkt_recv_purge(p0, PKT_ADDR_TWO, 0);
  std::vector<uint8_t> m = msg(LEN_PLAIN, KIND_SER_DATA, PKT_C_CHK, CLS_DATA, &ser->slot[0].addr);
  // Neither client has 9 in this id byte, so the delivery has nowhere to go.
  reinterpret_cast<pkt_head*>(m.data())->addr.client_id[3] = 9;
  rbuf2_add(m.data(), LEN_PLAIN);
  // The kind picks the receive slot, so an unknown one has to be dropped before it is used as an
  // index.
  m = msg(LEN_PLAIN, 4, PKT_C_CHK, CLS_DATA, &ser->slot[0].addr);
  rbuf2_add(m.data(), LEN_PLAIN);
  rbuf2_add(m.data(), PKT_HEAD - 1);
  for (const pkt_slot& s : p0->recv) EXPECT_FALSE(s.in_use);
}

}  // namespace
