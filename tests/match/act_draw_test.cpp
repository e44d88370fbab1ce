// The draw of a computer seat: a free draw left by a technique takes the
// tile the steering picks with the ready-hand and improving luck raised for
// that one draw, and leaves the team's rates as they were.
#include <set>

#include "match/act_hdl.h"
#include "techniques/jk_rate.h"
#include "techniques/steer_fixture.h"
#include "techniques/tumo_sel.h"

namespace {

class CpuDraw : public SteerTable {};

TEST_F(CpuDraw, AFreeDrawTakesAWinningTileWithRaisedLuck) {
  const std::set<int> waits = {hand::kinds("1s").at(0), hand::kinds("4s").at(0)};
  int plain = 0, free = 0;
  for (int with_free = 0; with_free < 2; ++with_free)
    for (uint16_t v = 1; v <= 60; ++v) {
      SCOPED_TRACE(testing::Message() << "seed " << v << (with_free ? " free draw" : ""));
      table(v, "123m456m789p11z23s");  // waits 1s and 4s, a tsumo wins
      rates(0, 0, 0);
      team_[0]->cpu_flag = 1;
      w().free_sel = uint32_t(with_free);
      ASSERT_EQ(act_tumo(chr(), 1), 1);
      (with_free ? free : plain) += waits.count(pai_kind(next_tile())) > 0;
      EXPECT_EQ(w().free_sel, 0u) << "the free draw is used up";
      EXPECT_EQ(w().jk_rate[JK_TENPAI], 0) << "the raised luck is for that draw only";
      EXPECT_EQ(w().jk_rate[JK_TUMO], 0);
      EXPECT_EQ(w().jk_rate[JK_HAIPAI], 0);
      EXPECT_EQ(w().tumo_keep, 0u);
      expect_consistent();
    }
  EXPECT_LT(plain, 15) << "without luck a winning tile comes now and then";
  EXPECT_EQ(free, 60) << "the free draw's raised ready-hand luck always finds a winning tile";
}

}  // namespace
