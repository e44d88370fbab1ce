// A table of seats with their seat objects and computer team copies bound
// to it, registered as the client's seat list, for the computer player tests.
#pragma once
#include <cstring>

#include "match/cpu.h"
#include "rules/table_hands.h"

class CpuTable : public HandTable {
 protected:
  void open(int mode, int dealer = 0, int32_t ten = 25000) {
    HandTable::open(mode, dealer, ten);
    mj_client = {};
    for (int i = 0; i < rk3()->seats; ++i) {
      mjgamechr& c = chr_[i];
      c = {};
      team_[i] = {};
      team_[i].cpu_flag = 1;
      team_[i].naki_style = NAKI_OFF;
      team_[i].team_id = team_id_of(uint32_t(i + 1));
      c.seat = c.pos = i;
      c.team = &team_[i];
      c.hand = &seat(i);
      c.sel_slot = -1;
      mj_client.chr[mj_client.chr_num++] = &c;
    }
  }
  void TearDown() override {
    mj_client = {};
    HandTable::TearDown();
  }

  mjgamechr& chr(int i) { return chr_[i]; }
  // The seat may see the other hands, so danger tiles count.
  void view_on(int i) { team_[i].waza.kouka_slot[30] = 100; }
  int kind_at(int i, int slot) { return pai_kind(seat(i).tehai[slot]); }

  mjgamechr chr_[SEKI_MAX]{};
  static inline mjbtlteam team_[SEKI_MAX];
};
