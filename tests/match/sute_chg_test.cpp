// The discard change on stacked two-seat tables registered with a server
// table and the client's seat list.
#include <memory>

#include "cpu_fixture.h"
#include "match/ser_mng.h"
#include "match/sute_chg.h"
#include "techniques/tumo_sel.h"

namespace {

// Deals two stacked hands, registers both seats' teams in a fresh server table and lets sute_chg
// swap the tile seat 0 has chosen to discard. sel_pai names that tile going in and, after a
// successful call, its replacement in the hand. The tests vary the random state or take tiles out
// of the wall through the yama owners, then check which kinds may come and when the call returns
// 0.
class SuteChg : public CpuTable {
 protected:
  void deal_two(const char* h0, const char* h1) {
    open(1);
    stack(0, h0);
    stack(1, h1);
    deal();
    tbl_ = std::make_unique<ser_table>();
    tbl_->team_num = 2;
    for (int i = 0; i < 2; ++i) tbl_->team[i].team_id = team_[i].team_id;
    ser_tbl = tbl_.get();
  }
  void TearDown() override {
    // Cleared while tbl_ still owns the table, so the base teardown does not see the table through
    // the global.
    ser_tbl = nullptr;
    CpuTable::TearDown();
  }
  std::unique_ptr<ser_table> tbl_;
};

TEST_F(SuteChg, NewTileIsNeitherHeldNorAWaitOfTheOtherTeam) {
  int changed = 0;
  for (uint16_t v = 1; v <= 40; ++v) {
    SCOPED_TRACE(v);
    // Seat 1 waits on 5s and 8s.
    deal_two("1234m2345p3456s1z", "236j203r865h22x65n");
    rand_pool_make(v);
    for (int n = 0; n < v; ++n) game_rand();
    seki_rec& k = seat(0);
    // The index wraps over the 13 tiles: v = 13 picks slot 0 and v = 14 slot 1.
    k.sel_pai = k.tehai[v % 13];
    if (!sute_chg(&k, &team_[0])) continue;
    ++changed;
    const int got = pai_kind(k.sel_pai);
    int held = 0;
    for (pai h : k.tehai) held += pai_kind(h) == got;
    EXPECT_EQ(held, 1) << "only the changed tile is of its kind";
    EXPECT_NE(got, hand::kinds("5s").at(0));
    EXPECT_NE(got, hand::kinds("8s").at(0));
    EXPECT_GE(slot_of(k, k.sel_pai), 0);
    expect_consistent();
  }
  // A return of 0 skips the checks in the loop, so this count keeps a refusal from passing
  // unnoticed.
  EXPECT_EQ(changed, 40);
}

// Only 5s, 8s and 9m are left in the wall; seat 1 waits on the first two.
TEST_F(SuteChg, WaitsOfTheOtherTeamAreNeverGiven) {
  // 8s is the telling kind: seat 0 already holds a 5s in 3456s, but only seat 1's wait rules out
  // 8s.
  const int keep[3] = {hand::kinds("5s").at(0), hand::kinds("8s").at(0), hand::kinds("9m").at(0)};
  for (uint16_t v = 1; v <= 12; ++v) {
    deal_two("1234m2345p3456s1z", "236j203r865h22x65n");
    for (yama_cell& y : rk3()->yama) {
      const int k = pai_kind(y.hai);
      if (y.owner == NONE_OWNER && k != keep[0] && k != keep[1] && k != keep[2]) y.owner = 1;
    }
    for (int n = 0; n < v * 5; ++n) game_rand();
    seki_rec& k = seat(0);
    k.sel_pai = k.tehai[0];
    ASSERT_EQ(sute_chg(&k, &team_[0]), 1);
    EXPECT_EQ(pai_kind(k.sel_pai), keep[2]) << "seed " << v;
  }
}

TEST_F(SuteChg, NothingToGiveLeavesTheChosenTile) {
  deal_two("1234m2345p3456s1z", "236j203r865h22x65n");
  seki_rec& k = seat(0);
  k.sel_pai = k.tehai[3];
  for (yama_cell& y : rk3()->yama)
    if (y.owner == NONE_OWNER) y.owner = 1;  // every wall tile gone
  // Taken after the wall is emptied, so the comparison covers the call alone.
  const auto before = snapshot();
  EXPECT_EQ(sute_chg(&k, &team_[0]), 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(SuteChg, TileNotInTheHandIsRefused) {
  deal_two("1234m2345p3456s1z", "236j203r865h22x65n");
  seki_rec& k = seat(0);
  k.sel_pai = seat(1).tehai[0];
  const auto before = snapshot();
  EXPECT_EQ(sute_chg(&k, &team_[0]), 0);
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
