// A table of two or four seats on a fresh round state with a fixed random
// state, shared by the wall, river and visibility tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/game_rand.h"
#include "rules/hai_check.h"
#include "rules/kawa.h"
#include "rules/rk3_sys.h"
#include "rules/yama.h"

class Table : public ::testing::Test {
 public:
  void SetUp() override { saved_ = game_rand_state_get(); }
  void TearDown() override {
    while (sys_ctx.depth > 0) rk3_sys_pop();
    rk3_sys_free();
    game_rand_state_set(saved_);
  }

  static void seed(uint16_t v) {
    game_rand_state s{};
    s.w0 = v;
    s.w1 = uint16_t(v * 7 + 3);
    s.w2 = uint16_t(v ^ 0x5A5A);
    s.w3 = uint16_t(v * 31 + 1);
    game_rand_state_set(s);
  }

  // mode 1 two seats, 2 four seats; (a, b) as seki_set takes them.
  static void open(int mode, int a = 0, int b = 1, int dealer = 0, uint16_t v = 1) {
    seed(v);
    rk3_sys_init(mode);
    for (int i = 0; i < SEKI_MAX; ++i) rk3()->seki[i].seat = uint8_t(i);
    seki_set(a, b);
    rk3()->oya = uint8_t(dealer);
    kyoku_init();
  }

  // Shuffle, deal and turn the first indicator, as the referee does.
  static void start(int mode, int a = 0, int b = 1, int dealer = 0, uint16_t v = 1) {
    open(mode, a, b, dealer, v);
    yama_shuffle();
    haipai_deal();
    dora_open();
  }

  static seki_rec& seat(int i) { return rk3()->seki[i]; }

  // The seat draws and discards the drawn tile; returns that tile.
  static pai draw_discard(seki_rec& k) {
    tumo_set(&k);
    pai x = k.tehai[13];
    sute_set(&k, x, 0);
    return x;
  }

  static int cell_of(pai x) {
    for (int i = 0; i < YAMA_CELLS; ++i)
      if (rk3()->yama[i].hai == x) return i;
    return -1;
  }

  static std::vector<pai> hand(const seki_rec& k) {
    std::vector<pai> v;
    for (pai h : k.tehai)
      if (h) v.push_back(h);
    return v;
  }

  static int slot_of(const seki_rec& k, pai x) {
    for (int j = 0; j < HAND_SLOTS; ++j)
      if (k.tehai[j] == x) return j;
    return -1;
  }

  // The state a pon leaves (the call itself is built elsewhere): the last
  // discard and two hand tiles of its kind form the meld, the river entry
  // is marked taken by the caller.
  static void pon_by_hand(seki_rec& caller) {
    rk3_sys* s = rk3();
    kawa_rec& e = s->kawa[s->kawa_num - 1];
    naki_opt o{NAKI_PON, e.seat, 3, e.hai, {e.hai, 0, 0, 0}};
    int got = 0;
    for (pai& h : caller.tehai)
      if (got < 2 && h && pai_kind(h) == pai_kind(e.hai)) {
        o.hai[1 + got++] = h;
        h = 0;
      }
    ASSERT_EQ(got, 2);
    tehai_sort(caller.tehai);
    caller.naki[caller.naki_num++] = o;
    e.status = KAWA_PON;
    e.naki_seat = caller.seat;
  }

  static void expect_consistent() {
    char why[200];
    EXPECT_EQ(hai_check(why, sizeof why), 1) << why;
  }

  static std::vector<uint8_t> snapshot() {
    const auto* p = reinterpret_cast<const uint8_t*>(rk3());
    return std::vector<uint8_t>(p, p + sizeof(rk3_sys));
  }

  game_rand_state saved_{};
};
