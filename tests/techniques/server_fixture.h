// A two-seat match server state block with one-member teams, its round state
// current, for the tests of the technique effects and their upkeep.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "match/seat_lookup.h"
#include "match/ser_mng.h"
#include "mkdata/para_build.h"
#include "para_fixture.h"
#include "rules/game_rand.h"
#include "rules/rk3_sys.h"
#include "rules/yama.h"
#include "techniques/chr_rec.h"

class ServerTable : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = game_rand_state_get();
    game_rand_state s{};
    s.w0 = 11;
    s.w1 = 5;
    game_rand_state_set(s);
    tbl_ = std::make_unique<ser_table>();
    ser_tbl = tbl_.get();
    tbl_->mode = 1;
    tbl_->team_num = 2;
    for (int i = 0; i < 2; ++i) team_make(i);
    ASSERT_TRUE(rk3_sys_push(&tbl_->sys));
    rk3_sys_init(1);
    for (int i = 0; i < 2; ++i) {
      seat(i).seat = uint8_t(i);
      seat(i).player_id = int32_t(team(i).player_id);
      seat(i).ten = seat(i).ten_start = 25000;
    }
    seki_set(0, 1);
    kyoku_init();
  }
  void TearDown() override {
    rk3_sys_pop();
    team_list = {};
    ser_tbl = nullptr;
    game_rand_state_set(saved_);
    para_dat_free();
  }

  void team_make(int i) {
    mjbtlteam& t = tbl_->team[i];
    t.in_use = 1;
    t.seat = i;
    t.player_id = ser_slot_ids[i];
    t.team_id = team_id_of(t.player_id);
    std::snprintf(t.name, sizeof t.name, "%s", i == 0 ? "TEAM-A" : "TEAM-B");
    t.member_num = 1;
    member_ids(i, 0);
    std::snprintf(t.member[0].name, sizeof t.member[0].name, "%s", i == 0 ? "MA" : "MB");
  }
  // Gives member k of team i its registration ids and those of its techniques.
  void member_ids(int i, int k) {
    mjbtlteam& t = tbl_->team[i];
    btl_member& m = t.member[k];
    m.in_use = 1;
    m.team_id = t.team_id;
    m.member_id = member_id_of(t.player_id, k);
    for (uint32_t j = 0; j < m.waza_num && j < uint32_t(MEMBER_WAZA_MAX); ++j) {
      m.waza[j].team_id = m.team_id;
      m.waza[j].member_id = m.member_id;
      m.waza[j].inst_id = waza_inst_id_of(m.member_id, int(j));
    }
  }
  // Loads the game's own parameter data.
  static void real_data() {
    gameflag_fresh();
    std::vector<uint8_t> img;
    std::string err;
    ASSERT_TRUE(qmtool::build_para_dat(QM_DATA_DIR, img, err)) << err;
    ASSERT_EQ(para_dat_load_image(img.data(), uint32_t(img.size())), 1) << para_dat_error();
  }
  // Member k of team i becomes character `chr` of a new game wearing `item`
  // (0 none), built from the real data; its techniques keep their ids.
  void real_member(int i, int k, int chr, int item) {
    chr_rec* rec = chr_rec_get(chr);
    rec->id = chr;
    chr_rec_newgame(chr);
    rec->item_num = item ? 1 : 0;
    rec->item_id[0] = item;
    party_para_set(chr);
    btl_member_make(rec, &team(i).member[k]);
    member_ids(i, k);
  }
  // The real data, and each team's first member made from it (characters 1
  // and 2) without techniques.
  void real_teams() {
    real_data();
    for (int i = 0; i < 2; ++i) {
      real_member(i, 0, i + 1, 0);
      team(i).member[0].waza_num = 0;
    }
  }
  // A fresh hand: the wall shuffled, dealt, the indicator shown, seat 0 to draw.
  void deal() {
    yama_shuffle();
    haipai_deal();
    dora_open();
    tumo_set(&seat(0));
  }
  // A technique of the data for member 0 of team i, as its list entry j.
  waza_rec& give_waza(int i, int id, int variant = 0) {
    btl_member& m = team(i).member[0];
    waza_rec_add(&m, id, variant);
    member_ids(i, 0);
    return m.waza[m.waza_num - 1];
  }
  // Stores the record as the technique about to be applied.
  void pend(int i, const waza_rec& w) {
    team(i).waza.use.in_use = 1;
    team(i).waza.use.rec = w;
    tbl_->waza_pend = team(i).waza.use;
  }

  static mjbtlteam& team(int i) { return ser_tbl->team[i]; }
  static seki_rec& seat(int i) { return ser_tbl->sys.seki[i]; }

  std::unique_ptr<ser_table> tbl_;
  game_rand_state saved_{};
};
