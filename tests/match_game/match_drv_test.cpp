// Whole two- and four-seat matches played through the screen to the final
// standings in the save.
#include <string>
#include <vector>

#include "match_game/match_screen.h"

namespace {

struct drv_case {
  const char* name;
  uint32_t seats;
  std::vector<uint32_t> seeds;  // one whole match each
};

class MatchDrvTest : public MatchScreen, public ::testing::WithParamInterface<drv_case> {};

// Each table plays its matches one after the other; over them the player
// must have done every kind of answer through the screen.
TEST_P(MatchDrvTest, PlaysToTheFinalStandings) {
  const drv_case& c = GetParam();
  for (uint32_t seed : c.seeds) {
    SCOPED_TRACE(seed);
    match_log log;
    play(c.seats, seed, log);
    if (HasFatalFailure()) return;
    EXPECT_GE(log.hands, int(c.seats));
    EXPECT_GT(log.wins, 0);
    EXPECT_EQ(player.deals, log.hands) << "every deal was started from its window";
    std::printf("%s seed %u: %d hands, %d wins; the player so far: %d discards, %d riichi, %d call windows, "
                "%d calls, %d wins\n",
                c.name, seed, log.hands, log.wins, player.discards, player.riti_rows, player.call_windows,
                player.calls, player.wins);
    player.deals = 0;
  }
  EXPECT_GT(player.discards, 0) << "hand slots were clicked";
  EXPECT_GT(player.riti_rows, 0) << "a riichi row was taken";
  EXPECT_GT(player.call_windows, 0) << "a call window was answered";
  EXPECT_GT(player.calls, 0) << "a call row was taken and its meld chosen";
  EXPECT_GT(player.wins, 0) << "a win was declared";
}

INSTANTIATE_TEST_SUITE_P(Tables, MatchDrvTest,
                         ::testing::Values(drv_case{"two", 2, {1, 77, 12}}, drv_case{"four", 4, {5, 901, 33}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KekaRank, CompetitionPlacesShareTies) {
  struct row {
    int n;
    int32_t ten[4], place[4];
  };
  const row rows[] = {
      {4, {30000, 30000, 20000, 20000}, {0, 0, 2, 2}},
      {4, {10000, 40000, 25000, 25000}, {3, 0, 1, 1}},
      {4, {25000, 25000, 25000, 25000}, {0, 0, 0, 0}},
      {4, {20000, 30000, 30000, 20000}, {2, 0, 0, 2}},
      {2, {-500, 50500, 1000000, 1000000}, {1, 0, 3, 3}},
      {2, {25000, 25000, 1000000, 1000000}, {0, 0, 3, 3}},
  };
  for (const row& r : rows) {
    int32_t place[4] = {3, 3, 3, 3};
    keka_rank(r.ten, place, r.n);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(place[k], r.place[k]) << r.ten[0] << " seat " << k;
  }
}

}  // namespace
