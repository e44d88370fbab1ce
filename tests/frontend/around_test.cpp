// The results of a four-player match and the difficulty rows, set up from
// the save fields the match and the progression leave behind.
#include "scene_fixture.h"
#include "techniques/chr_list.h"

namespace {

class AroundTest : public SceneTest {
 protected:
  // The results over the select mode, for the places a match left by seat.
  void results(const int32_t (&place)[4]) {
    for (int s = 0; s < 4; ++s) {
      gameflag_set_i32(GF_VS4_CHR + 4 * s, s + 1);
      gameflag_set_i32(GF_VS4_RANK + 4 * s, place[s]);
    }
    chrsel_p4_back = 1;
    chrsel_ret = 4;  // as the four-player select leaves it for its match
    chrsel_change(15);
    chrsel_no = 15;
  }
};

TEST_F(AroundTest, ResultsShowTheFilledPlacesInOrderTiesBySeatAndNoEmptyEntry) {
  new_game_to_versus();
  const struct {
    int32_t place[4];
    std::vector<int32_t> seats;  // entries in order
  } cases[] = {
      {{2, 0, 3, 1}, {1, 3, 0, 2}},
      {{1, 0, 1, 3}, {1, 0, 2, 3}},    // a shared place: seat order
      {{0, -1, 2, 2}, {0, 2, 3}},      // a seat without a place is left out
      {{-1, -1, -1, -1}, {}},
  };
  for (const auto& c : cases) {
    results(c.place);
    EXPECT_EQ(chrsel_p4_back, 0) << "the set-up takes the request";
    std::vector<int32_t> seats;
    for (int e = 0; e < 4; ++e)
      if (keka_entry_seat(e) >= 0) seats.push_back(keka_entry_seat(e));
    EXPECT_EQ(seats, c.seats);
    // No voice: every entry shows on the next frame, then the screen waits.
    for (int i = 0; i < 12 && keka_step != 20; ++i) frame();
    EXPECT_EQ(keka_step, 20);
    EXPECT_EQ(keka_shown(), int32_t(c.seats.size())) << "only the filled entries are shown";
    input_trg = INPUT_DECIDE;
    frame();
    for (int i = 0; i < 100 && chrsel_no != 10; ++i) frame();
    EXPECT_EQ(keka_shown(), -1) << "released";
    for (int i = 0; i < 100 && !(chrsel_no == 4 && p4sel_work); ++i) frame();
    ASSERT_EQ(chrsel_no, 4) << "back in the four-player select " << gameflag_i32(GF_HERO_CUR) << " " << chrsel_ret << " " << seats.size();
  }
}

TEST_F(AroundTest, DifficultyRowsFollowTheStageAndThePlaceholderKeepsTheStampAway) {
  new_game_to_versus();
  chrsel_change(3);
  chrsel_no = 3;
  EXPECT_EQ(rank_rows_count(), 3);
  int32_t list[CHR_LIST_MAX * 2];
  const int n = rank_chr_list(list);
  EXPECT_EQ(n, 19) << "the versus list only";
  int unmet = 0;
  for (int i = 0; i < n; ++i) unmet += list[i] == 63;
  EXPECT_GT(unmet, 0) << "opponents not met yet show the placeholder";

  gameflag_set_u8(GF_EXPERT_OPEN, 1);
  chrsel_change(0);
  chrsel_change(3);
  EXPECT_EQ(rank_stage, 3);
  EXPECT_EQ(rank_rows_count(), 4) << "EXPERT opens a fourth row";
  EXPECT_EQ(rank_chr_list(list), 31) << "with the special matches";
  for (int i = 0; i < 31; ++i) EXPECT_NE(list[i], 63);
  chrsel_change(0);
}

}  // namespace
