// Two-seat matches in which the human team's first member holds one
// technique of the game's parameter data and the player uses it through the
// windows wherever it is offered usable, by its own row or through the
// technique list: exchanged tiles marked at the cursor with their partners
// picked in the river, the tile the opponent must let go picked among the
// kinds, a discard that keeps a scoring wait, own tiles marked at the deal,
// a discard for the free draw or with the technique, a tile of the opponent
// forbidden, a riichi technique, the opponent's discard picked in its hand;
// and the guard against the opponent's riichi and tsumo win, armed by a
// second technique of the member, which undoes the riichi or the win.
// Every use is paid once, its effect shows its text in the prompt window,
// and tiles and points hold at every state.
#include <cstring>
#include <string>
#include <vector>

#include "../techniques/game_para.h"
#include "base/layer_lines.h"
#include "match/seat_lookup.h"
#include "match/ser_rule.h"
#include "match_game/match_screen.h"
#include "presentation/ma_info.h"
#include "techniques/btl_member.h"
#include "techniques/waza_chk.h"

namespace {

struct tech_case {
  const char* name;
  int waza_id;
  bool via_list;  // through the row that opens the technique list
  bool tiles;     // the technique takes tiles the player marks or picks
  std::vector<uint32_t> seeds;
  int code = 0;               // an effect code put in place of the data's (no technique there has it)
  int waza_id2 = 0;           // a second technique of the same member
  std::vector<int> guards{};  // guard window kinds that must come up and be answered by a technique
};

class MatchTechnique : public MatchScreen, public ::testing::WithParamInterface<tech_case> {
 public:
  static void SetUpTestSuite() { game_para_load(); }
  static void TearDownTestSuite() { para_dat_free(); }

 protected:
  // The human's team.
  static bool human(const mjbtlteam& t) { return t.cpu_flag == 0; }

  static void arm(mjbtlteam& t, const tech_case& c) {
    btl_member& b = t.member[0];
    b.waza_num = 0;
    b.sp = b.sp_max = 200;
    b.clv = b.clv_max = 5;
    b.gauge = 5 * CLV_GAUGE;
    // The test line-up's members have no charge power: a spent gauge never
    // refills. A guard costs the gauge of CLV 5 with the technique that
    // arms it, so the guards' member refills it at every own draw and holds
    // the SP of a long match, to be able to arm the guard again and again.
    if (!c.guards.empty()) b.sp = b.sp_max = 999, b.member_val[PARA_CHARGE] = 5 * CLV_GAUGE;
    waza_rec_add(&b, c.waza_id, 1);
    if (c.waza_id2) waza_rec_add(&b, c.waza_id2, 1);
    for (uint32_t j = 0; j < b.waza_num; ++j) {
      waza_rec& w = b.waza[j];
      w.member_id = b.member_id, w.team_id = b.team_id;
      w.inst_id = waza_inst_id_of(b.member_id, int(j));
      w.mask = ~0u;
      if (c.code) w.code = uint16_t(c.code), w.kind = uint16_t(waza_kind_get(c.code));
    }
  }

  void started() override {
    const tech_case& c = GetParam();
    for (uint32_t k = 0; k < ser_tbl->team_num; ++k)
      if (human(ser_tbl->team[k])) arm(ser_tbl->team[k], c), server = &ser_tbl->team[k];
    // The clients' copies of the teams follow the server's.
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->member[0].waza_num, c.waza_id2 ? 2u : 1u) << "the techniques are in the parameter data";
    for (uint32_t& u : uses) u = 0;
    sp = server->member[0].sp;
    guarded = 0;
  }

  // After every frame: a use counted on the server costs the member the
  // technique's SP once, and the effect's text, as the client received it,
  // comes up in the prompt window before the next use.
  void watch() override {
    if (!ser_tbl || !server) return;
    const btl_member& m = server->member[0];
    for (uint32_t j = 0; j < m.waza_num && j < 2; ++j) {
      const waza_rec& w = m.waza[j];
      const uint32_t now = server->waza.waza_use[w.waza_id];
      if (now > uses[j]) {
        EXPECT_EQ(now, uses[j] + 1) << "one payment per use";
        const uint32_t cost = w.free_flag == 1 ? 0 : w.req[REQ_SP] < sp ? w.req[REQ_SP] : sp;
        EXPECT_EQ(sp - m.sp, cost) << "the SP cost of technique " << w.waza_id << " is taken once";
        EXPECT_FALSE(text_due) << "the previous use showed its effect";
        ++pays;
        text_due = true;
        if (!GetParam().guards.empty() && w.waza_id == GetParam().waza_id) guard_paid();
      }
      uses[j] = now;
    }
    sp = m.sp;
    // Both read without their line ends: the window lays the text out anew.
    const std::string shown = text_without_line_ends(ma_info_cur ? ma_info_cur->text : "");
    const mjgamechr* own = mj_client.chr_num > 0 ? mj_client.chr[0] : nullptr;
    const std::string effect = text_without_line_ends(own && own->team ? own->team->waza.mes.text : "");
    if (text_due && !shown.empty() && effect.compare(0, shown.size(), shown) == 0) {
      text_due = false;
      ++texts;
    }
    aftermath();
  }

  static const seki_rec* opponent_hand(const mjbtlteam* t) { return mng_hand_of_team(mng_aite_team(t)); }

  // The guard was paid in the round phase of the opponent's riichi (6) or
  // tsumo win (14): its aftermath is due.
  void guard_paid() {
    const uint32_t ph = ser_tbl->phase;
    const seki_rec* oh = opponent_hand(server);
    if ((ph != 6 && ph != 14) || !oh) return;
    guarded = ph, ++guard_pays[ph];
    opp_ten = oh->ten, sticks = ser_tbl->sys.riti_sticks;
  }

  // The client's copy of a seat's record, which the screen draws.
  static const seki_rec* client_hand(const seki_rec* h) {
    for (int i = 0; i < mj_client.chr_num; ++i)
      if (const seki_rec* c = mj_client.chr[i]->hand; c && c->player_id == h->player_id) return c;
    return nullptr;
  }

  // What a guard left in the round once its effect is applied: the
  // opponent's riichi undone with its stick handed back, on the server and
  // on the screen by the effect's display; or its tsumo win turned back into
  // its discard with no tsumo on this draw.
  void aftermath() {
    if (!guarded) return;
    const uint32_t st = ser_tbl->stat;
    const seki_rec* oh = opponent_hand(server);
    ASSERT_NE(oh, nullptr);
    if (guarded == 6 && kari_mas_rec && kari_mas_rec->draw_stat == 178) {
      EXPECT_EQ(oh->riti, 0) << "the guarded riichi is undone";
      EXPECT_EQ(oh->ten, opp_ten + 1000) << "the riichi stick goes back to the declarer";
      EXPECT_EQ(ser_tbl->sys.riti_sticks, sticks - 1);
      const seki_rec* shown = client_hand(oh);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->riti, 0) << "the screen shows the riichi undone";
      EXPECT_EQ(shown->ten, oh->ten);
      ASSERT_NE(rk3(), &ser_tbl->sys);
      EXPECT_EQ(rk3()->riti_sticks, ser_tbl->sys.riti_sticks) << "the table shows the stick taken back";
      ++guard_held[6], guarded = 0;
    } else if (guarded == 6) {
      EXPECT_TRUE(st >= 166 && st <= 178) << "the guarded riichi's effect is displayed (stat " << st << ")";
      if (st > 178) guarded = 0;
    } else if (guarded == 14) {
      EXPECT_NE(st, 378u) << "the guarded tsumo does not win";
      EXPECT_NE(st, 26u) << "the guarded tsumo does not end the hand";
      if (st == 140) {
        EXPECT_EQ(oh->tumo_ban, 1) << "the guarded seat discards and may not win by tsumo on this draw";
        EXPECT_EQ(oh->ten, opp_ten);
        ++guard_held[14];
      }
      if (st == 140 || st == 378 || st == 26) guarded = 0;
    }
  }

  mjbtlteam* server = nullptr;
  uint32_t uses[2] = {}, sp = 0;
  bool text_due = false;
  int pays = 0, texts = 0;
  uint32_t guarded = 0;             // the round phase of a guard whose aftermath is due
  int32_t opp_ten = 0, sticks = 0;  // the opponent's points and the sticks when the guard was paid
  int guard_pays[16] = {}, guard_held[16] = {};
};

TEST_P(MatchTechnique, TheHumanUsesItThroughTheWindows) {
  const tech_case& c = GetParam();
  player.waza_id = c.waza_id;
  player.waza_id2 = c.waza_id2;
  player.via_list = c.via_list;
  for (uint32_t seed : c.seeds) {
    SCOPED_TRACE(seed);
    match_log log;
    server = nullptr;
    play(2, seed, log);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(text_due) << "the last use showed its effect";
    std::printf("%s seed %u: %d hands; %d technique rows, %d lists, %d tiles; %d paid, %d effect texts\n",
                c.name, seed, log.hands, player.waza_rows, player.list_rows, player.waza_tiles, pays, texts);
    for (int k : c.guards)
      std::printf("  guard window kind %d: %d came up, %d answered by the technique\n", k, player.opened[k],
                  player.waza_taken[k]);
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
  for (int k : c.guards) {
    EXPECT_GT(player.opened[k], 0) << "guard window kind " << k << " came up";
    EXPECT_EQ(player.waza_taken[k], player.opened[k])
        << "every guard window of kind " << k << " was answered by the technique's row";
    // Riichi guard (kind 23): round phase 6; tsumo guard (kind 22): 14.
    const int ph = k == 23 ? 6 : k == 22 ? 14 : 0;
    if (!ph) continue;
    EXPECT_EQ(guard_pays[ph], player.waza_taken[k]) << "every guard of kind " << k << " chosen is paid";
    EXPECT_EQ(guard_held[ph], guard_pays[ph]) << "every guard of kind " << k << " took effect";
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
                      tech_case{"opponent_discard", 15, false, true, {1, 77, 12}, 69},
                      tech_case{"guards", 174, false, false, {1, 77, 12}, 0, 172, {22, 23}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
