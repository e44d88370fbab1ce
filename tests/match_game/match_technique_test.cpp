// Two-seat matches in which the human team's first member holds one
// technique of the game's parameter data and the player uses it through the
// windows wherever it is offered usable, by its own row or through the
// technique list: exchanged tiles marked at the cursor with their partners
// picked in the river, the tile the opponent must let go picked among the
// kinds, a discard that keeps a scoring wait, own tiles marked at the deal,
// a discard for the free draw or with the technique, a tile of the opponent
// forbidden, a riichi technique, the opponent's discard picked in its hand.
// Every use is paid once, its effect shows its text in the prompt window,
// and tiles and points hold at every state.
#include <cstring>
#include <string>
#include <vector>

#include "../techniques/game_para.h"
#include "match_game/match_screen.h"
#include "presentation/ma_info.h"
#include "match/seat_lookup.h"
#include "techniques/btl_member.h"
#include "techniques/waza_chk.h"

namespace {

struct tech_case {
  const char* name;
  int waza_id;
  bool via_list;  // through the row that opens the technique list
  bool tiles;     // the technique takes tiles the player marks or picks
  std::vector<uint32_t> seeds;
  int code = 0;  // an effect code put in place of the data's (no technique there has it)
};

class MatchTechnique : public MatchScreen, public ::testing::WithParamInterface<tech_case> {
 public:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

 protected:
  // The human's team.
  static bool human(const mjbtlteam& t) { return t.cpu_flag == 0; }

  static void arm(mjbtlteam& t, int id, int code) {
    btl_member& b = t.member[0];
    b.waza_num = 0;
    b.sp = b.sp_max = 200;
    b.clv = b.clv_max = 5;
    b.gauge = 5 * CLV_GAUGE;
    waza_rec_add(&b, id, 1);
    for (uint32_t j = 0; j < b.waza_num; ++j) {
      waza_rec& w = b.waza[j];
      w.member_id = b.member_id, w.team_id = b.team_id;
      w.inst_id = waza_inst_id_of(b.member_id, int(j));
      w.mask = ~0u;
      if (code) w.code = uint16_t(code), w.kind = uint16_t(waza_kind_get(code));
    }
  }

  void started() override {
    const int id = GetParam().waza_id, code = GetParam().code;
    for (uint32_t k = 0; k < ser_tbl->team_num; ++k)
      if (human(ser_tbl->team[k])) arm(ser_tbl->team[k], id, code), server = &ser_tbl->team[k];
    // The clients' copies of the teams follow the server's.
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->member[0].waza_num, 1u) << "technique " << id << " is in the parameter data";
    uses = 0, sp = server->member[0].sp;
  }

  // After every frame: a use counted on the server costs the member the
  // technique's SP once, and the effect's text, as the client received it,
  // comes up in the prompt window before the next use.
  void watch() override {
    if (!ser_tbl || !server) return;
    const btl_member& m = server->member[0];
    const waza_rec& w = m.waza[0];
    const uint32_t now = server->waza.waza_use[w.waza_id];
    if (now > uses) {
      EXPECT_EQ(now, uses + 1) << "one payment per use";
      const uint32_t cost = w.free_flag == 1 ? 0 : w.req[REQ_SP] < sp ? w.req[REQ_SP] : sp;
      EXPECT_EQ(sp - m.sp, cost) << "the SP cost is taken once";
      EXPECT_FALSE(text_due) << "the previous use showed its effect";
      ++pays;
      text_due = true;
    }
    uses = now, sp = m.sp;
    const char* shown = ma_info_cur ? ma_info_cur->text : "";
    const mjgamechr* own = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
    const char* effect = own && own->team ? own->team->waza.mes.text : "";
    if (text_due && shown[0] && effect[0] && std::strncmp(effect, shown, std::strlen(shown)) == 0) {
      text_due = false;
      ++texts;
    }
  }

  mjbtlteam* server = nullptr;
  uint32_t uses = 0, sp = 0;
  bool text_due = false;
  int pays = 0, texts = 0;
};

TEST_P(MatchTechnique, TheHumanUsesItThroughTheWindows) {
  const tech_case& c = GetParam();
  player.waza_id = c.waza_id;
  player.via_list = c.via_list;
  for (uint32_t seed : c.seeds) {
    SCOPED_TRACE(seed);
    match_log log;
    server = nullptr;
    play(2, seed, log);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(text_due) << "the last use showed its effect";
    std::printf("%s seed %u: %d hands; %d technique rows, %d lists, %d tiles; %d paid, %d effect texts\n", c.name,
                seed, log.hands, player.waza_rows, player.list_rows, player.waza_tiles, pays, texts);
  }
  EXPECT_GT(pays, 0) << "the technique was used";
  EXPECT_LE(pays, player.waza_rows) << "every use was chosen in a window";
  EXPECT_EQ(texts, pays);
  if (c.via_list) {
    EXPECT_GT(player.list_rows, 0);
  }
  if (c.tiles) {
    EXPECT_GE(player.waza_tiles, pays) << "its tiles were taken through the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, MatchTechnique,
    ::testing::Values(tech_case{"exchange", 18, false, true, {1, 77, 12}},
                      tech_case{"exchange_list", 122, true, true, {1, 77, 12}},
                      tech_case{"opponent_tile", 47, false, true, {1, 77, 12}},
                      tech_case{"scoring_wait", 9, false, false, {2, 3, 4}},
                      tech_case{"deal_marking", 7, false, true, {1, 77, 12}},
                      tech_case{"deal_marking_list", 27, true, true, {1, 77, 12}},
                      tech_case{"free_draw", 6, false, false, {1, 77, 12}},
                      tech_case{"technique_discard", 139, false, false, {1, 77, 12}},
                      tech_case{"hand_tiles", 190, false, true, {1, 77, 12}},
                      tech_case{"riichi_technique", 5, false, false, {1, 77, 12}},
                      tech_case{"opponent_discard", 15, false, true, {1, 77, 12}, 69}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
