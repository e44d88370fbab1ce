// The computer's waits, danger tiles and work area.
#include <gtest/gtest.h>

#include "cpu_fixture.h"

namespace {

using CpuMachi = CpuTable;

std::vector<int> kinds_marked(const uint8_t* t) {
  std::vector<int> v;
  for (int k = 1; k <= PAI_KINDS; ++k)
    if (t[k]) v.push_back(k);
  return v;
}

TEST_F(CpuMachi, KeepReadyTableMarksTheSlotAndItsWinningKinds) {
  open(2);
  // Slot 12 is the 9s: discarding it leaves 4p-7p with tanyao; slot 6,
  // the 6s, leaves 789s and the same wait.
  set_hand(0, "234m456p678s22m5p9s6p");
  const auto before = snapshot();
  uint8_t t[CPU_KEEP_SIZE];
  cpu_machi_all(&seat(0), t);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(t[0], 1);
  for (int s = 0; s < 16; ++s) EXPECT_EQ(t[1 + s], s == 6 || s == 12 ? 1 : 0) << s;
  EXPECT_EQ(kinds_marked(t + CPU_KEEP_KINDS + 35 * 12), (std::vector<int>{22, 25}));
  EXPECT_EQ(kinds_marked(t + CPU_KEEP_KINDS + 35 * 6), (std::vector<int>{22, 25}));
}

TEST_F(CpuMachi, OwnWaitsUseEverySlotUnlessInRiichi) {
  open(2);
  set_hand(0, "234m456p678s22m5p9s6p");
  const auto before = snapshot();
  cpu_machi(&chr(0));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(kinds_marked(chr(0).cpu.machi), (std::vector<int>{22, 25}));
  seat(0).riti = 1;  // only the drawn tile, the 6p, may go
  cpu_machi(&chr(0));
  EXPECT_TRUE(kinds_marked(chr(0).cpu.machi).empty());
}

TEST_F(CpuMachi, OtherSeatsWaitsAreDangerOnlyWhileTheDefenceFlagIsSet) {
  open(2);
  set_hand(0, "123m456m789m1p2p3p4s");
  set_hand(1, "234m456p678s22m55p");
  const auto before = snapshot();
  atarihai(&chr(0));
  EXPECT_EQ(snapshot(), before);
  // 2m-5p on the pairs, and 5m as 222m 345m.
  EXPECT_EQ(kinds_marked(chr(0).cpu.danger[0]), (std::vector<int>{2, 5, 23}));
  const pai m2 = pai_make(2, 3);
  EXPECT_EQ(kiken_hai_chk(&chr(0), m2), 0);
  chr(0).cpu.defence = 1;
  EXPECT_EQ(kiken_hai_chk(&chr(0), m2), 1);
  EXPECT_EQ(kiken_hai_chk(&chr(0), pai_make(3, 0)), 0);
  chr(0).cpu.danger[3][3] = 1;  // every layer counts
  EXPECT_EQ(kiken_hai_chk(&chr(0), pai_make(3, 0)), 1);
}

TEST_F(CpuMachi, SlotDangerOfEmptySlots) {
  open(2);
  set_hand(0, "123m456m789m1p2p3p4s");  // 13 tiles: slot 13 is the empty drawn slot
  chr(0).cpu.defence = 1;
  chr(0).cpu.danger[0][0] = 1;
  EXPECT_EQ(kiken_slot_chk(&chr(0), 13), -1);
  EXPECT_EQ(kiken_slot_chk(&chr(0), 14), 1);  // an empty slot that is not the drawn slot tests tile 0
  chr(0).cpu.danger[0][0] = 0;
  EXPECT_EQ(kiken_slot_chk(&chr(0), 14), 0);
}

TEST_F(CpuMachi, ResetClearsTheAreaAndTheTablesAfterIt) {
  open(2);
  chr(0).cpu.aim = AIM_KOKUSI;
  chr(0).cpu.danger[2][5] = 1;
  chr(0).cpu.keep[576] = 1;
  chr(0).cpu_tbl[1][15] = 1;
  chr(0).cpu_word = 9;
  chr(0).sel_slot = 4;
  cpu_reset(&chr(0));
  const mjgamechr zero{};
  EXPECT_EQ(std::memcmp(&chr(0).cpu, &zero.cpu, sizeof zero.cpu), 0);
  EXPECT_EQ(chr(0).cpu_tbl[1][15], 0);
  EXPECT_EQ(chr(0).cpu_word, 0u);
  EXPECT_EQ(chr(0).sel_slot, 4);  // the chosen slot is the caller's
}

}  // namespace
