// Whole matches refereed by the round state machine, with the computer
// player answering every seat: tiles and points hold after every display and
// decision, and every match reaches its final standings.
#include "match_game/match_play.h"

namespace {

struct match_case {
  const char* name;
  uint32_t mode, teams, seed;
};

class MatchPlayTest : public MatchPlay, public ::testing::WithParamInterface<match_case> {};

TEST_P(MatchPlayTest, PlaysToTheFinalStandings) {
  const match_case& c = GetParam();
  seed(c.seed);
  ASSERT_TRUE(start(c.mode, c.teams));
  ASSERT_TRUE(play()) << "stalled at stat " << ser_tbl->stat;
  if (HasFatalFailure()) return;
  EXPECT_EQ(ended, ser_tbl->stat);
  EXPECT_TRUE(ended == 401 || ended == 402);
  const rk3_sys& s = ser_tbl->sys;
  if (ended == 402) {
    EXPECT_GE(int(s.bakaze), 2);
  } else {
    EXPECT_EQ(mng_ten_end_chk(), 1);
  }
  int wins = 0, draws = 0;
  for (size_t h = 1; h < hands.size(); ++h) {
    SCOPED_TRACE(h);
    const hand_log& l = hands[h];
    wins += l.wins;
    draws += l.draws;
    EXPECT_EQ(l.wins + l.draws, 1) << "every hand ends once";
    if (l.wins) {
      EXPECT_GT(l.win_ten, 0) << "a win scores";
    }
    // An exhaustive draw goes to the next hand without the win's counters.
    if (l.draws) {
      EXPECT_FALSE(l.stats.count(387));
    }
  }
  EXPECT_GT(wins, 0);
  EXPECT_GE(hands.size(), size_t(c.teams) + 1) << "at least one round of dealers";
  std::printf("%s: %zu hands, %d wins, %d draws, end %u\n", c.name, hands.size() - 1, wins, draws, ended);
}

INSTANTIATE_TEST_SUITE_P(Tables, MatchPlayTest,
                         ::testing::Values(match_case{"two_a", 1, 2, 1}, match_case{"two_b", 1, 2, 77},
                                           match_case{"four_a", 2, 4, 5}, match_case{"four_b", 2, 4, 901},
                                           match_case{"two_c", 1, 2, 4242}, match_case{"four_c", 2, 4, 3849},
                                           match_case{"four_d", 2, 4, 3035}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
