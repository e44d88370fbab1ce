// Two-seat matches whose teams carry techniques of the game's own parameter
// data: the server offers techniques at the deal and after riichi, kans,
// calls and wins, answers with reaction techniques and pays for what is
// used; tiles and points stay whole throughout.
#include <cstdio>

#include "../techniques/game_para.h"
#include "match/seat_lookup.h"
#include "match_play.h"

namespace {

struct waza_case {
  const char* name;
  uint32_t seed;
  int first_id;  // the members take the techniques from this id on
  bool used;     // at least one technique is paid for
};

struct waza_tally {
  int asks = 0, reactions = 0, pays = 0;
};

class MatchWaza : public MatchPlay, public ::testing::WithParamInterface<waza_case> {
 public:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

 protected:
  // Every member of both teams, the server's copies and the clients', gets
  // techniques from first_id on, with SP and gauge full.
  static void arm(int first_id) {
    for (uint32_t k = 0; k < ser_tbl->team_num; ++k) arm_team(ser_tbl->team[k], first_id);
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (mj_client.chr[i]->team) arm_team(*mj_client.chr[i]->team, first_id);
  }
  static void arm_team(mjbtlteam& t, int first_id) {
    int id = first_id;
    {
      for (int m = 0; m < team_member_num(&t); ++m) {
        btl_member& b = t.member[m];
        b.waza_num = 0;
        b.sp = b.sp_max = 200;
        b.clv = b.clv_max = 5;
        b.gauge = 5 * CLV_GAUGE;
        for (int n = 0; n < 64 && b.waza_num < 6; ++n, id = id % 400 + 1) waza_rec_add(&b, id, 1);
        for (uint32_t j = 0; j < b.waza_num; ++j) {
          waza_rec& w = b.waza[j];
          w.member_id = b.member_id;
          w.team_id = b.team_id;
          w.inst_id = waza_inst_id_of(b.member_id, int(j));
          w.mask = ~0u;
        }
      }
    }
  }
};

waza_tally tally(const std::vector<hand_log>& hands) {
  static const uint32_t ask[] = {67, 99, 165, 191, 221, 262, 286, 310, 337, 359};
  static const uint32_t react[] = {176, 202, 232, 273, 297, 321, 348, 370};
  static const uint32_t pay[] = {70, 86, 102};
  waza_tally t;
  for (const hand_log& h : hands) {
    for (uint32_t s : ask) t.asks += int(h.stats.count(s));
    for (uint32_t s : react) t.reactions += int(h.stats.count(s));
    for (uint32_t s : pay) t.pays += int(h.stats.count(s));
  }
  return t;
}

TEST_P(MatchWaza, OffersTechniquesAndKeepsTilesAndPoints) {
  const waza_case& c = GetParam();
  seed(c.seed);
  ASSERT_TRUE(start(1, 2));
  arm(c.first_id);
  ASSERT_TRUE(play()) << "stalled at stat " << ser_tbl->stat;
  if (HasFatalFailure()) return;
  EXPECT_TRUE(ended == 401 || ended == 402);
  const waza_tally t = tally(hands);
  std::printf("%s: %d hands, %d technique offers, %d paid, %d reactions\n", c.name, int(hands.size()) - 1, t.asks,
              t.pays, t.reactions);
  if (c.used) { EXPECT_GT(t.pays, 0); }
  RecordProperty("technique_offers", t.asks);
  RecordProperty("technique_pays", t.pays);
  RecordProperty("reactions", t.reactions);
}

INSTANTIATE_TEST_SUITE_P(TwoSeats, MatchWaza,
                         ::testing::Values(waza_case{"low_ids", 11, 1, true}, waza_case{"mid_ids", 29, 100, true},
                                           waza_case{"high_ids", 503, 200, false},
                                           waza_case{"top_ids", 7, 300, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
