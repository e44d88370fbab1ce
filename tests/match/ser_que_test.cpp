// The server's queues, slots and the backup of its state block.
#include "match/pkt_fixture.h"

namespace {

using SerQue = PktTest;

// The type doubles as the message's mark: tests queue different types and read them back to tell
// which message sits where. The slot id in the address tells one client from another.
std::vector<uint8_t> plain(uint32_t type, uint32_t slot_id = 71) {
  pkt_addr a{};
  a.slot_id = slot_id;
  return PktTest::msg(LEN_PLAIN, KIND_CLI_DATA, type, CLS_DATA, &a);
}

// The position must hold an entry, because a hole in the list is a null pointer and would be
// dereferenced here.
uint32_t listed_type(uint32_t pos) { return pkt_head_get(ser->in_list[pos]->msg).type; }

TEST_F(SerQue, AFullInboundQueueDropsTheMessageAndChangesNothing) {
  for (uint32_t i = 0; i < SER_QUE_MAX; ++i) tpkt_add(plain(100 + i).data(), LEN_PLAIN);
  ASSERT_EQ(ser->in_num, uint32_t(SER_QUE_MAX));
  // Counted once the queue is full, so an equal count after the refused message shows that no
  // memory block was left allocated for it.
  uint32_t blocks = mem_count();
  tpkt_add(plain(99).data(), LEN_PLAIN);
  EXPECT_EQ(ser->in_num, uint32_t(SER_QUE_MAX));
  EXPECT_EQ(mem_count(), blocks);
  for (uint32_t i = 0; i < SER_QUE_MAX; ++i) EXPECT_EQ(listed_type(i), 100 + i);
}

TEST_F(SerQue, ListPositionsAreReusedAndTheCountResetsWhenEmpty) {
  for (uint32_t t : {100u, 101u, 102u}) tpkt_add(plain(t).data(), LEN_PLAIN);
  // The count is the end of the used positions and not the number of messages, so a walk over the
  // list has to skip nulls. Here 100, 101, 102 becomes 100, null, 102 and then 100, 103, 102.
  tpkt_del(ser->in_list[1]);
  EXPECT_EQ(ser->in_num, 3u) << "a hole keeps the count";
  tpkt_add(plain(103).data(), LEN_PLAIN);
  EXPECT_EQ(listed_type(1), 103u) << "the first null position is taken";
  // Emptying positions 0 and 1 leaves the count at 3, and it drops to 0 only when position 2, the
  // last message held, goes too. Message 104 then starts again at position 0.
  tpkt_del(ser->in_list[0]);
  tpkt_del(ser->in_list[1]);
  EXPECT_EQ(ser->in_num, 3u);
  tpkt_del(ser->in_list[2]);
  EXPECT_EQ(ser->in_num, 0u) << "the last deletion resets the count";
  tpkt_add(plain(104).data(), LEN_PLAIN);
  EXPECT_EQ(ser->in_num, 1u);
  EXPECT_EQ(listed_type(0), 104u);
}

TEST_F(SerQue, PurgeAndFindKeepToTheTypeAndTheClient) {
  // Both clients queue the same two types, so a purge that ignored the type or the client would
  // remove a message that is expected to stay.
  for (uint32_t id : {71u, 72u}) {
    tpkt2_add(plain(1, id).data(), LEN_PLAIN);
    tpkt2_add(plain(10, id).data(), LEN_PLAIN);
  }
  pkt_addr a71{}, a72{};
  a71.slot_id = 71;
  a72.slot_id = 72;
  // With an address the purge takes one type of one client, which leaves 71/10, 72/1 and 72/10.
  // The null address further down takes the type from every client, which leaves 72/1.
  tpkt2_purge(&a71, 1);
  EXPECT_EQ(tpkt2_find(&a71, 1), nullptr);
  EXPECT_NE(tpkt2_find(&a71, 10), nullptr);
  EXPECT_NE(tpkt2_find(&a72, 1), nullptr);
  tpkt2_purge(nullptr, 10);
  EXPECT_EQ(tpkt2_find(&a72, 10), nullptr);
  EXPECT_NE(tpkt2_find(&a72, 1), nullptr);
}

TEST_F(SerQue, MessagesShorterThanAHeaderAreRefused) {
  auto m = plain(100);
  // One byte short of a header, then no length at all, then a null pointer with a good length:
  // each must return before the message is read.
  tpkt_add(m.data(), PKT_HEAD - 1);
  tpkt2_add(m.data(), 0);
  tpkt_add(nullptr, LEN_PLAIN);
  EXPECT_EQ(ser->in_num, 0u);
  EXPECT_EQ(ser->out_num, 0u);
}

TEST_F(SerQue, SlotsHaveTheirPresetIdsAndUnknownIdsDoNothing) {
  EXPECT_EQ(ser->state, SER_STATE_NEW);
  EXPECT_EQ(ser->seq, SER_SEQ_FIRST);
  const uint32_t ids[SER_SLOT_MAX] = {71, 72, 73, 74, 75, 76, 77, 78, 289, 833, 1377, 1633, 529, 1073, 1617, 2161};
  for (int i = 0; i < SER_SLOT_MAX; ++i) {
    EXPECT_EQ(ser->slot[i].slot_id, ids[i]);
    EXPECT_EQ(ser->slot[i].con, uint32_t(CON_FREE));
  }
  pkt_addr a{};
  // One below the first preset id, so no slot matches and the three setters return 0.
  a.slot_id = 70;
  EXPECT_EQ(slot_sta_set(&a, CON_READY), 0);
  EXPECT_EQ(slot_draw_set(&a, 44), 0);
  EXPECT_EQ(slot_act_set(&a, 140), 0);
  a.slot_id = 2161;
  // Set to a nonzero value first, so that the zero checked below can only come from the state
  // change.
  ser->slot[15].ack = PKT_FULL;
  EXPECT_EQ(slot_sta_set(&a, CON_PLAY), 1);
  EXPECT_EQ(ser->slot[15].con, uint32_t(CON_PLAY));
  EXPECT_EQ(ser->slot[15].ack, 0u) << "a state change clears the acknowledged state";
}

TEST_F(SerQue, BlocksCarryTheirTags) {
  // The join must be sent, carried over and received before the table is built, since its rows
  // read through the first outbound entry and the client's send buffer.
  mj_pkt* p = mjgamepkt_add(0, &team_set[0])->pkt;
  mj_pkt_join_send(p);
  mj_pkt_update(p);
  ser_recv_all();
  struct {
    const void* block;
    const char* tag;
  } rows[] = {{ser, "ser_mng"},          {ser->send_buf, "msrt"},       {ser->in_ent, "-----"},
              {ser->out_ent, "-----"},   {ser->out_list[0]->msg, "tpkt2"}, {p, "mj_pkt"},
              {p->send[0].msg, "r_xbuf"}};
  for (const auto& r : rows) {
    ASSERT_NE(mem_find(r.block), nullptr) << r.tag;
    EXPECT_STREQ(mem_find(r.block)->tag, r.tag);
  }
  tpkt_add(plain(100).data(), LEN_PLAIN);
  EXPECT_STREQ(mem_find(ser->in_list[0]->msg)->tag, "tpkt");
  tpkt2_send();
  EXPECT_STREQ(mem_find(p->recv[KIND_SER_DATA].msg)->tag, "rbuf2");
}

TEST_F(SerQue, JoinsBeyondTheSixteenSlotsWaitInTheQueue) {
  // One join more than there are slots. The id byte runs from 1 to 17, so that each join comes
  // from a client of its own.
  for (int i = 0; i < SER_SLOT_MAX + 1; ++i) {
    auto m = msg(LEN_JOIN, KIND_CLI_DATA, PKT_JOIN, CLS_DATA);
    // The header is a copy, so the changed id reaches the message only through the copy back
    // below.
    pkt_head h = pkt_head_get(m.data());
    h.addr.client_id[3] = uint8_t(i + 1);
    h.addr.client_id[4] = 0xEE;  // no client of this process answers
    std::memcpy(m.data(), &h, sizeof h);
    tpkt_add(m.data(), LEN_JOIN);
  }
  ser_mng_main();
  EXPECT_EQ(ser->join_num, uint32_t(SER_SLOT_MAX));
  // The inbound count may include holes, so the entries that are not null are counted instead.
  uint32_t waiting = 0;
  for (uint32_t i = 0; i < ser->in_num; ++i) waiting += ser->in_list[i] != nullptr;
  EXPECT_EQ(waiting, 1u) << "the seventeenth join stays queued";
  ser_mng_main();
  EXPECT_EQ(ser->join_num, uint32_t(SER_SLOT_MAX));
}

// One function does both jobs: without a request it saves the table, and with restore_req set it
// copies the saved table back and clears the request. The backup stays intact, so it could be
// restored again.
TEST_F(SerQue, ARestoreReturnsTheStateBlockToTheLastHandStart) {
  ser_team_init(1, 2);
  ser_tbl->stat = 26;
  ser_tbl->team[1].ten = 31000;
  ser_tbl->sys.honba = 2;
  ser_tbl->react_team = 3911;
  ser_hand_backup();
  std::vector<uint8_t> at_start(sizeof(ser_table));
  std::memcpy(at_start.data(), ser_tbl, sizeof(ser_table));

  // The changes are spread over the stat, two teams, a member, the round state and the reaction
  // mark, so a restore of only some parts would fail the byte comparison.
  ser_tbl->stat = 396;
  ser_tbl->team[1].ten = 1000;
  ser_tbl->team[0].member[2].sp = 77;
  ser_tbl->sys.honba = 5;
  ser_tbl->react_team = 0;
  ser->restore_req = 1;
  ser_hand_backup();
  EXPECT_EQ(ser->restore_req, 0u);
  EXPECT_EQ(std::memcmp(ser_tbl, at_start.data(), sizeof(ser_table)), 0);
  EXPECT_EQ(std::memcmp(&ser->backup, at_start.data(), sizeof(ser_table)), 0);
}

}  // namespace
