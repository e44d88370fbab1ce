// A shuffled table with plain teams for the starting-hand generation.
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "match/mjbtlteam.h"
#include "rules/table_fixture.h"
#include "rules/yamamake.h"

class Gen : public Table {
 public:
  static inline mjbtlteam teams[SEKI_MAX];
  static constexpr uint32_t TECH_ID = 0x10047;

  // Two seats (mode 1) or four (mode 2), shuffled, pools built from the seed.
  static void begin(int mode, uint16_t v) {
    open(mode, 0, 1, 0, v);
    rand_pool_make(game_rand());
    rand100_make(game_rand());
    yama_shuffle();
    for (int i = 0; i < SEKI_MAX; ++i) {
      teams[i] = {};
      teams[i].seat = i;
      luck(teams[i], 0);
    }
  }

  static void luck(mjbtlteam& t, int g, int k = 50, int j = 50, int tr = 0) {
    t.waza.jk_rate[JK_HAIPAI] = g;
    t.waza.shape_rate[SHAPE_K] = k;
    t.waza.shape_rate[SHAPE_J] = j;
    t.waza.shape_rate[SHAPE_T] = tr;
  }

  // A starting technique with the effect code, stacking type and level.
  static void tech(mjbtlteam& t, int code, int type, int level) {
    t.member_num = 1;
    btl_member& m = t.member[0];
    m.waza_num = 1;
    waza_rec& w = m.waza[0];
    w = {};
    w.in_use = 1;
    w.inst_id = TECH_ID;
    w.code = uint16_t(code);
    w.variant = int16_t(level);
    w.para[WAZA_PARA_TUMI_TYPE] = type;
    t.waza.syo_waza = TECH_ID;
  }

  static std::vector<int> kinds(const pai* h, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(pai_kind(h[i]));
    std::sort(v.begin(), v.end());
    return v;
  }

  static int taken_total() {
    int n = 0;
    for (int k = 1; k <= PAI_KINDS; ++k) n += yamamake_work.taken[k];
    return n;
  }
};
