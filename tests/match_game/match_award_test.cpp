// The after-match award of whole two-seat matches through the match
// driver, every seat played by the computer: each hand the own seat wins
// grants its window's award, and the save holds their sum and the
// affinity gained with the partner afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "base/gameflag.h"
#include "match/ser_mng.h"
#include "match_game/match_frames.h"
#include "match_game/match_seed.h"
#include "presentation/ma_agari.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"

namespace {

class MatchAward : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    save.assign(size_t(kGameflagSize), 0);
    gameflag_set_buf(save.data());
    gameflag_set_i32(GF_HERO_CUR, 1);
    gameflag_set_i32(GF_DIFFICULTY, 3);
    *party_get(1) = {2, 1, 1, {6, 0, 0}, 0, {}};
    two_seat_table();
    team_set[0].cpu_flag = 1;  // the own seat plays itself
    match_seed(GetParam());
  }
  void TearDown() override {
    input_trg = 0;
    match_free();
    gameflag_set_buf(nullptr);
  }
  std::vector<uint8_t> save;
};

TEST_P(MatchAward, EveryWonHandsAwardIsInTheSave) {
  scene_no = 36;
  match_init();
  int64_t awarded = 0;
  int own_wins = 0;
  int32_t mode_before = 0;
  for (int f = 0; f < 400000 && match_frame(f); ++f) {
    const int32_t mode = agari_win ? agari_win->award_mode : 0;
    if (mode && !mode_before) {
      ++own_wins;
      awarded += agari_win->award + (mode == 2 ? agari_win->tobi_bonus : 0);
      const agari_kekka& k = agari_hand()->kekka;
      EXPECT_EQ(agari_win->award, (k.ten / 1000 + k.yaku_num) * 4) << "difficulty 3";
    }
    mode_before = mode;
  }
  ASSERT_EQ(scene_no, SCENE_CHRSEL_ENTER) << "the match reached its final standings";
  EXPECT_GT(own_wins, 0);
  EXPECT_EQ(int64_t(chr_rec_get(1)->point), awarded);
  EXPECT_EQ(int64_t(chr_rec_get(6)->point), awarded) << "the partner's share is whole at difficulty 3";
  EXPECT_EQ(chr_rec_get(1)->affinity[6], own_wins) << "one affinity point a won hand";
  EXPECT_EQ(chr_rec_get(6)->affinity[1], own_wins);
  std::printf("seed %u: %d own wins, %lld points\n", GetParam(), own_wins, static_cast<long long>(awarded));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MatchAward, ::testing::Values(1u, 77u));

}  // namespace
