// A match server with its clients in one process, cleared before and after
// each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/mem.h"
#include "match/mj_pkt.h"
#include "match/ser_mng.h"
#include "match/ser_rule.h"
#include "match/match_cli.h"

class PktTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mem_base = mem_count();
    match_set_test();
    rk3_sys_alloc();
    ser_mng_init();
    // The match start steps the new server three times before anyone joins.
    for (int i = 0; i < 3; ++i) ser_mng_main();
  }
  void TearDown() override {
    pkt_loss = nullptr;
    mjgamechr_free_all();
    mjgamepkt_free_all();
    ser_mng_free();
    rk3_sys_free();
    mj_pkt_cur = nullptr;
    EXPECT_EQ(mem_count(), mem_base) << "every tracked block is released";
  }

  // Steps every client and the server until done() or the step limit.
  template <class Done>
  int step_until(Done done, int limit = 5000) {
    int n = 0;
    while (!done() && n < limit) {
      pkt_step_all();
      ++n;
    }
    return n;
  }

  uint32_t mem_base = 0;

 public:
  // A message built from a header and a payload length.
  static std::vector<uint8_t> msg(uint32_t len, uint32_t kind, uint32_t type, uint8_t cls, const pkt_addr* a = nullptr) {
    std::vector<uint8_t> m(len < PKT_HEAD ? PKT_HEAD : len);
    pkt_head h{};
    if (a) h.addr = *a;
    h.addr.two = PKT_ADDR_TWO;
    h.addr.cls = cls;
    h.kind = kind;
    h.type = type;
    std::memcpy(m.data(), &h, sizeof h);
    m.resize(len);
    return m;
  }
};
