// A two-seat table whose teams carry members with techniques from the game's
// own parameter data, registered as the client's seats, the lookups' teams
// and, on request, as the server's copies.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "base/gameflag.h"
#include "match/cpu_fixture.h"
#include "match/seat_lookup.h"
#include "match/ser_mng.h"
#include "game_para.h"
#include "techniques/para_dat.h"
#include "techniques/waza_chk.h"

class WazaTable : public CpuTable {
 public:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

 protected:
  void SetUp() override {
    CpuTable::SetUp();
    if (!gameflag.buf) gameflag_init();
    gameflag_clear();
    reopen();
  }
  // A fresh two-seat table with empty teams, registered for the lookups.
  void reopen() {
    open(1);
    for (int i = 0; i < 2; ++i) {
      team_[i].seat = i;
      team_[i].player_id = uint32_t(i + 1);
    }
    waza_team_entry(&team_[0], &team_[1], nullptr, nullptr, &seat(0), &seat(1), nullptr, nullptr);
  }
  void TearDown() override {
    ser_tbl = nullptr;
    team_list = {};
    CpuTable::TearDown();
  }

  // Member k of team i with the techniques at level lv, SP and gauge full,
  // CLV at its maximum of 5, in the form the first technique is made for.
  btl_member& member(int i, int k, std::initializer_list<int> ids, int lv = 1) {
    mjbtlteam& t = team_[i];
    btl_member& m = t.member[k];
    m = {};
    m.in_use = 1;
    m.team_id = t.team_id;
    m.member_id = member_id_of(uint32_t(i + 1), k);
    m.sp = m.sp_max = 200;
    m.clv = m.clv_max = 5;
    m.gauge = 5 * CLV_GAUGE;
    for (int id : ids) {
      waza_rec_add(&m, id, lv);
      EXPECT_EQ(m.waza[m.waza_num - 1].waza_id, id) << "technique " << id << " has a row";
    }
    for (uint32_t j = 0; j < m.waza_num; ++j) ids_set(m, m.waza[j], j);
    if (m.waza_num) m.slot_bit = uint32_t(__builtin_ctz(m.waza[0].mask | 0x80000000u));
    if (t.member_num <= k) t.member_num = k + 1;
    return m;
  }
  // A spare record of the member, with its own instance id.
  waza_rec& spare(btl_member& m, int n, int id) {
    btl_member tmp{};
    waza_rec_add(&tmp, id, 1);
    waza_rec& w = m.spare[n];
    w = tmp.waza[0];
    w.member_id = m.member_id;
    w.team_id = m.team_id;
    w.inst_id = n ? WAZA_SPARE2_ID + m.member_id : WAZA_SPARE1_ID + m.member_id;
    return w;
  }
  static void ids_set(const btl_member& m, waza_rec& w, uint32_t j) {
    w.member_id = m.member_id;
    w.team_id = m.team_id;
    w.inst_id = waza_inst_id_of(m.member_id, int(j));
  }

  // The server's copies of both teams, as they stand now.
  void server_copy() {
    srv_ = {};
    srv_.team_num = 2;
    srv_.team[0] = team_[0];
    srv_.team[1] = team_[1];
    ser_tbl = &srv_;
  }

  mjbtlteam& team(int i) { return team_[i]; }
  int use_chk(waza_rec& w, int i = 0) { return waza_use_chk(&w, &team_[i], &seat(i), &team_[1 - i], &seat(1 - i)); }

  static inline ser_table srv_;
};
