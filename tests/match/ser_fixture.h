// A joined match with its first hand dealt on the server, for the rule
// wrapper and state machine tests.
#pragma once
#include "match/pkt_fixture.h"
#include "match/ser_rule.h"
#include "match/ser_stat.h"
#include "match/match_drv.h"
#include "match/ser_waza.h"

class SerTest : public PktTest {
 protected:
  void SetUp() override {
    PktTest::SetUp();
    kari = {};
    kari_mas_rec = &kari;
  }
  void TearDown() override {
    kari_mas_rec = nullptr;
    PktTest::TearDown();
  }
  // Joins the teams and deals the first hand on the server.
  void deal(uint32_t mode, uint32_t teams) {
    ASSERT_EQ(pkt_start_up(mode, teams), 1);
    ser_kyoku_first(0, 1);
    step_until([] { return ser_tbl->stat == 26 && mj_full_applied; });
    ASSERT_EQ(ser_tbl->stat, 26u);
    mng_jk_all();
    mng_kubari();
    mng_tehai_sort_all();
  }
  rk3_sys& sys() { return ser_tbl->sys; }
  seki_rec& turn_seat() { return sys().seki[sys().seat_map[sys().turn]]; }

  kari_mastert kari{};
};
