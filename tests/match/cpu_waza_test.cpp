// The computer's tile choices for exchanging techniques.
#include "match/cpu_waza.h"

#include <algorithm>

#include "match/cpu_fixture.h"
#include "rules/kawa.h"

namespace {

// Runs the computer's exchange choice for seat 0 on hands and rivers set by each test, with at
// most n pairs asked for. Both buffers are zeroed before every call, so a tile found in them comes
// from that call. Entry i of river is the tile to take back and entry i of out the hand tile given
// for it.
class CpuWaza : public CpuTable {
 protected:
  void SetUp() override { open(1); }
  int call(int n) {
    std::fill(std::begin(river), std::end(river), pai(0));
    std::fill(std::begin(out), std::end(out), pai(0));
    return cpu_waza_hai(&chr(0), n, river, out);
  }
  pai river[68]{}, out[68]{};
};

// The fourteen tiles already form four runs and a pair, so the 5m in the river is left alone and
// the targets stay at -1.
TEST_F(CpuWaza, ASeatThatCanTsumoNowTakesNoExchange) {
  set_hand(0, "123m456p789s11z234m");
  push_kawa(0, tile("5m"));
  EXPECT_EQ(call(3), 0);
  EXPECT_EQ(chr(0).waza_tgt[0], -1);
  EXPECT_EQ(chr(0).waza_tgt[2], -1);
  EXPECT_EQ(cpu_river_hai(&chr(0), 13), 0);
}

// The target index counts the seat's own entries, the called 1m included and the opponent's 1m
// not: 1m is 0, 7z is 1, 4m is 2.
TEST_F(CpuWaza, AReadyHandTakesItsWaitBackFromItsOwnRiver) {
  set_hand(0, "123m456p789s11z23m9p");  // 9p out leaves 1m-4m
  push_kawa(0, tile("1m"), KAWA_PON);   // taken by a call: unusable
  push_kawa(1, tile("1m"));             // the opponent's river
  push_kawa(0, tile("7z"));
  const pai want = tile("4m");
  push_kawa(0, want);
  ASSERT_EQ(call(3), 1);
  EXPECT_EQ(river[0], want);
  EXPECT_EQ(out[0], seat(0).tehai[13]);
  EXPECT_EQ(chr(0).waza_tgt[0], 0);
  EXPECT_EQ(chr(0).waza_tgt[1], 2) << "index among the own river's entries";
  EXPECT_EQ(chr(0).waza_tgt[2], 13);
  EXPECT_EQ(chr(0).sel_slot, -1);
}

// The second hand is the one that takes 2m in the search test below, so here the riichi flag is
// what stops it.
TEST_F(CpuWaza, ReadyHandWithoutItsWaitInTheRiverAndRiichiWithoutKeepGetNothing) {
  set_hand(0, "123m456p789s11z23m9p");
  push_kawa(0, tile("7z"));
  EXPECT_EQ(call(3), 0);
  set_hand(0, "22m1z4z9s5p7p456s789m9p");
  push_kawa(0, tile("2m"));
  seat(0).riti = 1;
  EXPECT_EQ(call(3), 0);
}

// 2m makes the pair a triplet and 6p fills 5p-7p; the destroyed 8p would fill 7p-9p but is
// skipped. The out buffer holds all three isolated tiles although only two pairs are returned.
TEST_F(CpuWaza, SearchPairsWantedRiverTilesWithIsolatedHandTiles) {
  set_hand(0, "22m1z4z9s5p7p456s789m9p");
  const pai m2 = tile("2m"), p6 = tile("6p");
  push_kawa(0, tile("3z"));
  push_kawa(0, p6);
  push_kawa(0, m2);
  push_kawa(0, tile("8p"), KAWA_SUTE | KAWA_BRK);  // destroyed
  ASSERT_EQ(call(5), 2);
  EXPECT_EQ(river[0], m2) << "a pair that can only grow comes first";
  EXPECT_EQ(river[1], p6);
  std::vector<int> given = {pai_kind(out[0]), pai_kind(out[1]), pai_kind(out[2])};
  std::sort(given.begin(), given.end());
  EXPECT_EQ(given, (std::vector<int>{hand::kinds("9s").at(0), 28, 31}));
  EXPECT_EQ(call(1), 1);
}

// Slots 1 and 12 are the second 1m and the 5p; the mark set on slot 5 beforehand must be cleared.
TEST_F(CpuWaza, UnneededTilesKeepOneOfEveryTerminalInAnOrphanHand) {
  set_hand(0, "1m1m9m1p9p1s9s1z2z3z4z5z5p");
  chr(0).mark[5] = 1;
  EXPECT_EQ(cpu_iranai_sel(&chr(0), 3), 0) << "only two candidates";
  for (int s = 0; s < MARK_SLOTS; ++s) EXPECT_EQ(chr(0).mark[s], s == 1 || s == 12) << s;
}

// Slots 0 to 7 hold the shapes and 8 to 12 the five singles. The result is not the number of
// marks: 0 comes back with two slots marked.
TEST_F(CpuWaza, UnneededTilesAreSinglesNotShapes) {
  set_hand(0, "123m456p78s1z3z9p5s5z");
  ASSERT_EQ(cpu_iranai_sel(&chr(0), 2), 0);
  int marked = 0;
  for (int s = 0; s < 13; ++s) {
    if (!chr(0).mark[s]) continue;
    ++marked;
    EXPECT_GE(s, 8) << "runs and the partial run stay";
  }
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(cpu_iranai_sel(&chr(0), 5), 1);
}

}  // namespace
