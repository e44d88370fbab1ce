/*
 * Checks the current round-state record reached through rk3(): how a mode fixes the seat count,
 * how positions map to seat records and winds, what a new hand clears or keeps, and how other
 * records are pushed over it. Where the dealer matters, the order is rk3_sys_init, seki_set, oya,
 * then kyoku_init, because the winds and the first turn are derived from the values set before it.
 * The tests share the global sys_ctx, so the fixture empties it after each one.
 */
#include "rules/rk3_sys.h"

#include <gtest/gtest.h>

#include "base/mem.h"

namespace {

class RoundState : public ::testing::Test {
 protected:
  // Pushed levels point at records owned by the tests, so they are popped first and the allocated
  // record is current again when it is freed.
  void TearDown() override {
    while (sys_ctx.depth > 0) rk3_sys_pop();
    rk3_sys_free();
  }
};

// Reads the winds in position order through seat_map. Slots past the seat count stay 0, hence {0,
// 1, 0, 0} for two seats.
std::array<int, 4> winds_by_position() {
  std::array<int, 4> w{};
  for (int p = 0; p < rk3()->seats; ++p) w[p] = rk3()->seki[rk3()->seat_map[p]].kaze;
  return w;
}

}  // namespace

TEST_F(RoundState, InitAllocatesAndSetsTheSeatCount) {
  ASSERT_EQ(rk3(), nullptr);
  // Modes 0 and 3 still yield a record, but one with no seats.
  struct { int mode, seats; } cases[] = {{1, 2}, {2, 4}, {0, 0}, {3, 0}};
  for (auto c : cases) {
    rk3_sys_init(c.mode);
    ASSERT_NE(rk3(), nullptr);
    EXPECT_EQ(rk3()->seats, c.seats) << c.mode;
    EXPECT_EQ(rk3()->seats_cp, c.seats) << c.mode;
    EXPECT_EQ(rk3()->honba, 0);
    EXPECT_EQ(rk3()->seki[0].ten, 0);
  }
  const mem_rec* r = mem_find(rk3());
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->tag, "rk3_sys");
  EXPECT_EQ(r->size, sizeof(rk3_sys));
}

TEST_F(RoundState, SeatMapWindsAndDealer) {
  struct Case {
    // dealer is a position and dealer_record the record seated there, map[dealer]. The expected
    // wind is (position - dealer) modulo the seats: with dealer 2 of four, position 0 has wind 2
    // and position 3 has wind 1.
    int mode, a, b, dealer;
    std::array<int, 4> map, winds;
    int dealer_record;
  } cases[] = {
      {2, 0, 1, 0, {0, 1, 2, 3}, {0, 1, 2, 3}, 0},
      {2, 1, 0, 0, {1, 0, 2, 3}, {0, 1, 2, 3}, 1},
      {2, 0, 1, 2, {0, 1, 2, 3}, {2, 3, 0, 1}, 2},
      {2, 1, 0, 3, {1, 0, 2, 3}, {1, 2, 3, 0}, 3},
      {1, 0, 1, 0, {0, 1, 2, 3}, {0, 1, 0, 0}, 0},
      {1, 1, 0, 1, {1, 0, 2, 3}, {1, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    rk3_sys_init(c.mode);
    seki_set(c.a, c.b);
    rk3()->oya = uint8_t(c.dealer);
    kyoku_init();
    std::array<int, 4> map{rk3()->seat_map[0], rk3()->seat_map[1], rk3()->seat_map[2], rk3()->seat_map[3]};
    EXPECT_EQ(map, c.map);
    EXPECT_EQ(winds_by_position(), c.winds) << "mode " << c.mode << " dealer " << c.dealer;
    // oya_flag is 0 for the dealer and 1 for everyone else.
    for (int i = 0; i < rk3()->seats; ++i)
      EXPECT_EQ(rk3()->seki[i].oya_flag, i == c.dealer_record ? 0 : 1) << "record " << i;
    EXPECT_EQ(turn_hand(), &rk3()->seki[c.dealer_record]);
    EXPECT_EQ(rk3()->seki[0].position, c.a);
    EXPECT_EQ(rk3()->seki[1].position, c.b);
  }
}

TEST_F(RoundState, KyokuInitResetsTheHandAndKeepsWhatLasts) {
  rk3_sys_init(2);
  seki_set(0, 1);
  rk3_sys* s = rk3();
  seki_rec& k = s->seki[2];
  k.tehai[0] = 5;
  k.ten = 25000;
  k.own_sticks = 1;
  k.riti = 1;
  k.ippatsu = 1;
  k.first_turn = 0;
  k.writi_ok = 0;
  k.mark_num = 3;
  k.mark_hai[0] = 7;
  k.opt_num = 2;
  k.bans[BAN_RON] = 1;
  k.sute_total = 9;
  k.brk_mark[1] = 1;
  k.tehai_cp1[0] = 9;
  k.kekka.ten = 8000;
  s->kawa_num = 3;
  s->kawa[0].hai = 0x11;
  s->destroyed_num = 2;
  s->destroyed[0] = 0x22;
  s->yama[10].hai = 0x33;
  s->winner = 1;
  s->dora_num = 2;
  s->ura_flag[1] = 1;
  s->honba = 2;
  s->riti_sticks = 1;

  kyoku_init();
  EXPECT_EQ(k.tehai[0], 0);
  EXPECT_EQ(k.riti, 0);
  EXPECT_EQ(k.ippatsu, 0);
  EXPECT_EQ(k.first_turn, 1);
  EXPECT_EQ(k.writi_ok, 1);
  EXPECT_EQ(k.mark_num, 0);
  EXPECT_EQ(k.kekka.ten, 0);
  // The river is emptied by its count alone: kawa[0] still holds 0x11 below, so entries from
  // kawa_num on are stale. destroyed and mark_hai work the same way.
  EXPECT_EQ(s->kawa_num, 0);
  EXPECT_EQ(s->destroyed_num, 0);
  EXPECT_EQ(s->yama[10].hai, 0);
  EXPECT_EQ(s->winner, NONE_POS);
  EXPECT_EQ(s->caller, NONE_POS);
  EXPECT_EQ(s->opt_cursor, NONE_POS);
  EXPECT_EQ(s->dora_num, 0);
  EXPECT_EQ(s->ura_flag[1], 0);
  // Kept across hands.
  EXPECT_EQ(k.ten, 25000);
  EXPECT_EQ(k.own_sticks, 1);
  EXPECT_EQ(k.mark_hai[0], 7);
  EXPECT_EQ(k.opt_num, 2);
  EXPECT_EQ(k.bans[BAN_RON], 1);
  EXPECT_EQ(k.sute_total, 9);
  EXPECT_EQ(k.brk_mark[1], 1);
  EXPECT_EQ(k.tehai_cp1[0], 9);
  EXPECT_EQ(s->kawa[0].hai, 0x11);
  EXPECT_EQ(s->destroyed[0], 0x22);
  EXPECT_EQ(s->honba, 2);
  EXPECT_EQ(s->riti_sticks, 1);
}

TEST_F(RoundState, LookupsReturnNullForNone) {
  rk3_sys_init(2);
  seki_set(1, 0);
  EXPECT_EQ(naki_hand(), nullptr);
  EXPECT_EQ(agari_hand(), nullptr);
  EXPECT_EQ(sute_hand(), nullptr);
  // caller and winner are positions, not record indexes: after seki_set(1, 0), position 0 finds
  // record 1 and position 1 finds record 0.
  rk3()->caller = 0;
  rk3()->winner = 1;
  rk3()->kawa_num = 1;
  rk3()->kawa[0].seat = 3;
  EXPECT_EQ(naki_hand(), &rk3()->seki[1]);
  EXPECT_EQ(agari_hand(), &rk3()->seki[0]);
  EXPECT_EQ(sute_hand(), &rk3()->seki[3]);
}

TEST_F(RoundState, ContextStackPushPopAndFree) {
  rk3_sys_alloc();
  rk3_sys* client = rk3();
  rk3_sys a{}, b{};
  ASSERT_TRUE(rk3_sys_push(&a));
  ASSERT_TRUE(rk3_sys_push(&b));
  rk3_sys_pop();
  EXPECT_EQ(rk3(), &a);
  rk3_sys_pop();
  EXPECT_EQ(rk3(), client);
  rk3_sys_pop();  // empty stack: nothing changes
  EXPECT_EQ(rk3(), client);
  EXPECT_EQ(sys_ctx.depth, 0);

  // Free with one level pushed releases the record that was pushed.
  ASSERT_TRUE(rk3_sys_push(&a));
  // Counted after the push, so the drop of one is the allocated client; a lives on the test's
  // stack.
  uint32_t live = mem_count();
  rk3_sys_free();
  EXPECT_EQ(rk3(), nullptr);
  EXPECT_EQ(sys_ctx.depth, 0);
  EXPECT_EQ(mem_count(), live - 1);
  EXPECT_EQ(mem_find(client), nullptr);
  rk3_sys_free();  // nothing current: only clears the pointer
  EXPECT_EQ(rk3(), nullptr);
}

TEST_F(RoundState, PushBeyondTheDepthIsRefused) {
  rk3_sys_alloc();
  rk3_sys* client = rk3();
  static rk3_sys levels[SYS_CTX_DEPTH + 1];
  for (int i = 0; i < SYS_CTX_DEPTH; ++i) ASSERT_TRUE(rk3_sys_push(&levels[i]));
  // A refused push changes neither the current record nor the depth, so SYS_CTX_DEPTH pops lead
  // back to the client.
  EXPECT_FALSE(rk3_sys_push(&levels[SYS_CTX_DEPTH]));
  EXPECT_EQ(rk3(), &levels[SYS_CTX_DEPTH - 1]);
  EXPECT_EQ(sys_ctx.depth, SYS_CTX_DEPTH);
  for (int i = 0; i < SYS_CTX_DEPTH; ++i) rk3_sys_pop();
  EXPECT_EQ(rk3(), client);
}
