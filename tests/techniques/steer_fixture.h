// A two-seat table with stacked hands and a seat object over seat 0, for the
// draw steering and the hand edits that use it.
#pragma once
#include <cstring>
#include <memory>

#include "match/mjgamechr.h"
#include "rules/game_rand.h"
#include "rules/table_hands.h"

class SteerTable : public HandTable {
 protected:
  void SetUp() override {
    HandTable::SetUp();
    for (int i = 0; i < 2; ++i) {
      team_[i] = std::make_unique<mjbtlteam>();
      std::memset(team_[i].get(), 0, sizeof(mjbtlteam));
      chr_[i] = std::make_unique<mjgamechr>();
      std::memset(chr_[i].get(), 0, sizeof(mjgamechr));
      chr_[i]->team = team_[i].get();
    }
  }

  // A shuffled two-seat wall from seed v, the two hands stacked and dealt;
  // the pool is built from the same seed.
  void table(uint16_t v, const char* h0, const char* h1 = "2468m2468p2468s1z") {
    Table::open(1, 0, 1, 0, v);
    yama_shuffle();
    rk3()->drawable = DRAWABLE_2;
    std::memset(used_, 0, sizeof used_);
    stack(0, h0);
    stack(1, h1);
    deal();
    rand_pool_make(uint16_t(v * 13 + 5));
    for (int i = 0; i < 2; ++i) chr_[i]->hand = &seat(i);
  }

  team_waza_blk& w(int i = 0) { return team_[i]->waza; }
  mjgamechr* chr(int i = 0) { return chr_[i].get(); }

  void rates(int improving, int riti1, int ready, int i = 0) {
    w(i).jk_rate[JK_TENPAI] = improving;
    w(i).jk_rate[JK_RITI1] = riti1;
    w(i).jk_rate[JK_TUMO] = ready;
  }

  static pai next_tile() { return rk3()->yama[yama_at(rk3()->yama_ptr, 0)].hai; }
  static int pool_index() { return game_rand_state_get().pool.index; }

  std::unique_ptr<mjbtlteam> team_[2];
  std::unique_ptr<mjgamechr> chr_[2];
};
