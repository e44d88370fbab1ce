// Frames of a two-seat table with the human's windows open over it: the
// commands window with the explanation of the row under the pointer, and
// the free draw pick's tile grid with its prompt.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/input.h"
#include "base/render/screen_frame.h"
#include "match/cpu.h"
#include "presentation/hand_text.h"
#include "presentation/ma_info.h"
#include "presentation/ma_panel.h"
#include "presentation/ma_pic.h"
#include "presentation/selwin.h"
#include "rules/game_rand.h"
#include "rules/kawa.h"
#include "rules/yama.h"

namespace {

class SelwinFrame : public ScreenFrame {
 protected:
  mjbtlteam team[2]{};
  mjgamechr chr[2]{};
  game_rand_state saved{};

  void SetUp() override {
    ScreenFrame::SetUp();
    saved = game_rand_state_get();
    key_mode = 0;
    input_trg = input_rep = 0;
  }
  void TearDown() override {
    selwin_close();
    ma_info_close();
    for (mjgamechr& c : chr) chr_pic_free(&c);
    ma_sprite_free();
    dora_disp_sw = nokori_disp_sw = 0;
    mj_client = {};
    rk3_sys_free();
    game_rand_state_set(saved);
    ScreenFrame::TearDown();
  }

  // A dealt two-seat table a few turns in, the own seat holding a hand that
  // may declare riichi.
  void table() {
    open(1280, 720);
    two_seat_deal();
    rk3_sys& s = *rk3();
    ma_sprite_make();
    ASSERT_NE(ma_img[4], nullptr);
    mj_client.chr_num = 2;
    for (int i = 0; i < 2; ++i) {
      chr[i].seat = i, chr[i].pos = i, chr[i].sel_slot = -1;
      chr[i].team = &team[i];
      chr[i].hand = &s.seki[i];
      mj_client.chr[i] = &chr[i];
      s.seki[i].ten = 25000;
      chr_pic_load(&chr[i]);
    }
    for (int turn = 0; turn < 5; ++turn)
      for (int i = 0; i < 2; ++i) ASSERT_EQ(sute_set(&s.seki[i], s.seki[i].tehai[turn], 0), 1);
    hand_set(s.seki[0], "234567m345p11s78s9s");
    dora_disp_sw = nokori_disp_sw = 1;
    tehai_disp_all();
    ba_disp();
    panel_disp_all();
    sutehai_disp_all();
  }

  static void point(int x, int y) {
    mouse_x = x, mouse_y = y;
    hit_ctrl();
  }
};

TEST_F(SelwinFrame, TheCommandsWindowExplainsTheRowUnderThePointer) {
  table();
  tumo_waza_open(&chr[0]);
  ASSERT_NE(selwin_cur, nullptr);
  const selwin_row& r = selwin_cur->row[1];
  ASSERT_EQ(r.code, SW_CMD_RITI);
  ASSERT_EQ(r.state, SW_ST_OK);
  point(r.x + 40, r.y + 10);
  EXPECT_EQ(tumo_waza(), 0);
  EXPECT_EQ(selwin_cur->hover, 1);
  game_draw_frame();
  compare("match_commands");
}

TEST_F(SelwinFrame, TheFreeDrawShowsTheWallsKindsWithItsPrompt) {
  table();
  ma_info_tumo(2);
  static uint8_t pick[4];
  hai_grid_open(&chr[0], pick, 1, 10);
  ASSERT_NE(selwin_cur, nullptr);
  const selwin_row& r = selwin_cur->row[12];
  point(r.x + 15, r.y + 30);
  EXPECT_EQ(hai_grid_ctrl(), 0);
  game_draw_frame();
  compare("match_free_draw");
}

TEST_F(SelwinFrame, TechniqueRowsFollowTheCommandsWithTheirExplanation) {
  table();
  team[0].team_id = 0x101;
  team[0].member_num = 1;
  btl_member& m = team[0].member[0];
  m.member_id = 1, m.team_id = team[0].team_id, m.waza_num = 3;
  const char* names[3] = {"山の見通し", "牌の入れ替え", "封じの一手"};
  for (uint32_t i = 0; i < 3; ++i) {
    waza_rec& w = m.waza[i];
    w = {};
    w.team_id = team[0].team_id, w.member_id = 1, w.inst_id = 10 + i, w.waza_id = int16_t(30 + i);
    w.mask = 1, w.clv = 1 + i, w.sp = 20 * (i + 1);
    std::snprintf(w.name, sizeof w.name, "%s", names[i]);
  }
  team[0].waza.kouka_cnt[31] = 3;
  m.waza[2].pending = 2;
  tumo_waza_open(&chr[0]);
  ASSERT_NE(selwin_cur, nullptr);
  ASSERT_EQ(selwin_cur->rows, 8) << "the commands, the techniques and the row that opens the list";
  EXPECT_EQ(selwin_cur->row[7].code, SW_CMD_WAZA_LIST);
  const selwin_row& r = selwin_cur->row[6];
  ASSERT_EQ(r.type, SW_ROW_WAZA);
  EXPECT_EQ(r.state, SW_ST_BAN);
  EXPECT_EQ(selwin_cur->row[5].state, SW_ST_WAIT);
  point(r.x + 40, r.y + 10);
  EXPECT_EQ(tumo_waza(), 0);
  game_draw_frame();
  // The explanation panel's text (at 866, 190): the name on the first line
  // squeezed short of the seal, the seal from 280 on, the level and cost at
  // the foot of the panel.
  GfxPixels px = grab();
  auto ink = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = 190 + y0; y < 190 + y1; ++y)
      for (int x = 866 + x0; x < 866 + x1; ++x) {
        const uint32_t c = px.get(uint32_t(x), uint32_t(y));
        n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
      }
    return n;
  };
  EXPECT_GT(ink(0, 2, 100, 22), 40) << "the name";
  EXPECT_EQ(ink(262, 0, 278, 24), 0) << "the name ends before the seal";
  EXPECT_GT(ink(280, 2, 360, 22), 40) << "the seal";
  EXPECT_GT(ink(0, 166, 280, 186), 80) << "the level and the cost";
  EXPECT_EQ(ink(0, 26, 400, 160), 0) << "this technique has no text in the data";
  compare("match_waza_rows");
}

// A two-member team: each technique row carries the face of the member
// whose technique it is, and a riichi technique the riichi mark over it.
TEST_F(SelwinFrame, TechniqueRowsShowWhoseTechniqueEachIs) {
  table();
  team[0].team_id = 0x101;
  team[0].member_num = 2;
  const char* names[2][2] = {{"山の見通し", "気合のリーチ"}, {"牌の入れ替え", "封じの一手"}};
  for (uint32_t k = 0; k < 2; ++k) {
    btl_member& m = team[0].member[k];
    m.member_id = 1 + k, m.team_id = team[0].team_id, m.chr_id = 1 + 4 * k, m.slot_bit = k, m.waza_num = 2;
    for (uint32_t i = 0; i < 2; ++i) {
      waza_rec& w = m.waza[i];
      w = {};
      w.team_id = team[0].team_id, w.member_id = m.member_id, w.inst_id = 10 + 2 * k + i;
      w.waza_id = int16_t(30 + 2 * k + i), w.mask = 1u << k, w.clv = 1, w.sp = 10;
      std::snprintf(w.name, sizeof w.name, "%s", names[k][i]);
    }
  }
  team[0].member[0].waza[1].kind = 18;  // a riichi technique
  chr_pic_load(&chr[0]);  // the members' pictures
  panel_disp_all();
  tumo_waza_open(&chr[0]);
  ASSERT_NE(selwin_cur, nullptr);
  std::vector<const selwin_row*> rows;
  for (int i = 0; i < selwin_cur->rows; ++i)
    if (selwin_cur->row[i].type == SW_ROW_WAZA) rows.push_back(&selwin_cur->row[i]);
  ASSERT_EQ(rows.size(), 4u);
  for (const selwin_row* r : rows) {
    SCOPED_TRACE(r->waza->name);
    ASSERT_NE(r->face, nullptr);
    EXPECT_TRUE(r->face->visible) << "every technique row shows its member's face";
    EXPECT_EQ(r->face->x, r->x + 1);
    EXPECT_EQ(r->face->y, r->y + 2);
    EXPECT_EQ(r->face->width, 16);
    EXPECT_EQ(r->face->height, 16);
    EXPECT_EQ(r->label->x, r->x + 16) << "the label stands right of the face";
    EXPECT_EQ(bool(r->icon->visible), r->waza->kind == 18) << "only the riichi technique has the mark";
  }
  EXPECT_NE(rows[0]->face->tex, rows[2]->face->tex) << "the two members' faces differ";
  EXPECT_EQ(rows[0]->face->tex, rows[1]->face->tex);
  EXPECT_EQ(rows[1]->icon->x, rows[1]->x - 2);
  game_draw_frame();
  // The two members' faces read apart on the screen, and the riichi mark is red.
  GfxPixels px = grab();
  auto mean = [&](int x0, int y0) {
    int64_t s[3] = {};
    for (int y = y0; y < y0 + 16; ++y)
      for (int x = x0; x < x0 + 16; ++x) {
        const uint32_t c = px.get(uint32_t(x), uint32_t(y));
        s[0] += (c >> 16) & 0xFF, s[1] += (c >> 8) & 0xFF, s[2] += c & 0xFF;
      }
    return std::array<int, 3>{int(s[0] / 256), int(s[1] / 256), int(s[2] / 256)};
  };
  const auto a = mean(rows[0]->x + 1, rows[0]->y + 2), b = mean(rows[2]->x + 1, rows[2]->y + 2);
  EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 30) << "faces alike";
  const auto riti = mean(rows[1]->x - 2, rows[1]->y + 2);
  EXPECT_GT(riti[0], riti[1] + 60) << "the riichi mark";
  compare("match_waza_faces");
}

// Technique rows of a member under a bar are green whatever their state:
// dark while the first bar counter runs (also with the second), bright
// while only the second does; a free member's sealed row stays magenta.
TEST_F(SelwinFrame, TechniqueRowsOfABarredMemberShowTheirBar) {
  table();
  using rgb = std::array<int, 3>;
  const rgb dark{64, 128, 64}, bright{64, 255, 64}, grey{128, 128, 128}, magenta{255, 0, 255};
  struct row_case {
    int member;
    uint32_t bar0, bar1;
    int32_t pending;
    const char* name;
    rgb colour;
  } cases[] = {
      {0, 3, 0, 0, "山の見通し", dark},   {1, 0, 2, 0, "牌の入れ替え", bright},
      {1, 0, 2, 2, "封じの一手", bright},  // sealed as well
      {2, 4, 5, 0, "流れの読み", dark},   {3, 0, 0, 2, "待ちの一手", magenta},
  };
  team[0].team_id = 0x101;
  team[0].member_num = 4;
  for (const row_case& c : cases) {
    btl_member& m = team[0].member[c.member];
    m.member_id = uint32_t(1 + c.member), m.team_id = team[0].team_id, m.slot_bit = uint32_t(c.member);
    m.bar[0] = c.bar0, m.bar[1] = c.bar1;
    waza_rec& w = m.waza[m.waza_num++];
    w = {};
    w.team_id = team[0].team_id, w.member_id = m.member_id, w.inst_id = uint32_t(10 + (&c - cases));
    w.waza_id = int16_t(30 + (&c - cases)), w.mask = 1u << c.member, w.clv = 1, w.sp = 10, w.pending = c.pending;
    std::snprintf(w.name, sizeof w.name, "%s", c.name);
  }
  tumo_waza_open(&chr[0]);
  ASSERT_NE(selwin_cur, nullptr);
  std::vector<const selwin_row*> rows;
  for (int i = 0; i < selwin_cur->rows; ++i)
    if (selwin_cur->row[i].type == SW_ROW_WAZA) rows.push_back(&selwin_cur->row[i]);
  ASSERT_EQ(rows.size(), std::size(cases));
  game_draw_frame();
  GfxPixels px = grab();
  // Pixels of a row's label near a colour: its text drawn in that colour.
  auto near = [&](const selwin_row& r, const rgb& c) {
    int n = 0;
    for (int y = r.y; y < r.y + selwin_cur->ch; ++y)
      for (int x = r.x + 16; x < r.x + selwin_cur->cw; ++x) {
        const uint32_t p = px.get(uint32_t(x), uint32_t(y));
        n += std::abs(int((p >> 16) & 0xFF) - c[0]) + std::abs(int((p >> 8) & 0xFF) - c[1]) +
                 std::abs(int(p & 0xFF) - c[2]) <= 24;
      }
    return n;
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_EQ(rows[i]->waza->name, std::string(cases[i].name));
    EXPECT_GT(near(*rows[i], cases[i].colour), 40) << "the label in its colour";
    for (const rgb& other : {dark, bright, grey, magenta})
      if (other != cases[i].colour) {
        EXPECT_LT(near(*rows[i], other), 5) << "and in no other";
      }
  }
  compare("match_waza_bars");
}

TEST_F(SelwinFrame, TheTechniqueListShowsTheTeamsTechniquesInTwoColumns) {
  table();
  team[0].team_id = 0x101;
  team[0].member_num = 1;
  btl_member& m = team[0].member[0];
  m.member_id = 1, m.team_id = team[0].team_id;
  const char* names[] = {"山の見通し", "牌の入れ替え", "封じの一手", "二枚の交換", "流れの読み",
                         "河の拾い上げ", "待ちの一手", "積み込みの極意", "危険の察知", "相手の封印",
                         "運の引き寄せ", "最後の一手", "点棒の守り", "配牌の選択", "山の組み替え",
                         "光の一打"};
  m.waza_num = uint32_t(std::size(names));
  for (uint32_t i = 0; i < m.waza_num; ++i) {
    waza_rec& w = m.waza[i];
    w = {};
    w.team_id = team[0].team_id, w.member_id = 1, w.inst_id = 10 + i, w.waza_id = int16_t(30 + i);
    w.mask = 1, w.clv = 1 + i % 5, w.sp = 10 * (i + 1);
    std::snprintf(w.name, sizeof w.name, "%s", names[i]);
  }
  m.waza[3].pending = 2;
  waza_list_open(&chr[0], 2);
  ASSERT_NE(selwin_cur, nullptr);
  ASSERT_EQ(selwin_cur->rows, int(m.waza_num));
  const selwin_row& r = selwin_cur->row[15];
  EXPECT_GT(r.x, selwin_cur->row[0].x) << "the rows beyond the first column's go to the second";
  point(r.x + 40, r.y + 10);
  EXPECT_EQ(waza_list_ctrl(), 0);
  EXPECT_EQ(selwin_cur->hover, 15);
  game_draw_frame();
  compare("match_waza_list");
}

TEST_F(SelwinFrame, MarkedTilesStandOutUnderTheMarkingPrompt) {
  table();
  chr[0].mark[2] = chr[0].mark[5] = 1;
  tehai_disp(&chr[0]);
  ma_info_open("自分の手牌から、いらない牌を最大２牌まで選べます！！（牌選択：左クリック＆ＥＮＴＥＲキー　最終決定：右クリック＆ＥＳＣキー）", 0);
  game_draw_frame();
  compare("match_marking");
}

// An effect message whose plain cut would open the second line with "！！":
// the character before the marks goes down with them.
TEST_F(SelwinFrame, APromptLineNeverOpensWithAClosingMark) {
  table();
  ma_info_open("アラシのゼ・カロンが真の姿で降臨した！！", 0);
  ASSERT_NE(ma_info_cur, nullptr);
  EXPECT_STREQ(ma_info_cur->text, "アラシのゼ・カロンが真の姿で降臨しCRた！！");
  game_draw_frame();
  compare("match_prompt_line_end");
}

// The exchange's second step: the marked own tile stays raised under the
// prompt while its partner is picked among the own river's tiles.
TEST_F(SelwinFrame, TheExchangePicksThePartnerInTheRiverUnderItsPrompt) {
  table();
  chr[0].mark[3] = 1;
  tehai_disp(&chr[0]);
  ma_info_open("まず、自分の牌から、いらない牌を最大２牌まで選んでください！！（牌選択：左クリック＆ＥＮＴＥＲキー　最終決定：右クリック＆ＥＳＣキー）", 0);
  static uint8_t pick[4];
  hai_grid_open(&chr[0], pick, 1, 6);
  ma_info_side();
  ASSERT_NE(selwin_cur, nullptr);
  ASSERT_EQ(selwin_cur->rows, 5) << "the five river tiles";
  const selwin_row& r = selwin_cur->row[1];
  point(r.x + 15, r.y + 30);
  EXPECT_EQ(hai_grid_ctrl(), 0);
  game_draw_frame();
  compare("match_exchange_river");
}

// The tile the opponent must let go, picked among every kind.
TEST_F(SelwinFrame, TheOpponentsTileIsPickedAmongEveryKind) {
  table();
  ma_info_open("相手に捨てさせる牌を選んでください。相手が持っていれば捨ててくれます。", 1);
  static uint8_t pick[4];
  hai_grid_open(&chr[0], pick, 1, 11);
  ASSERT_NE(selwin_cur, nullptr);
  ASSERT_EQ(selwin_cur->rows, 34);
  const selwin_row& r = selwin_cur->row[30];
  point(r.x + 15, r.y + 30);
  EXPECT_EQ(hai_grid_ctrl(), 0);
  game_draw_frame();
  compare("match_opponent_tile");
}

// A tile the opponent may not let go, picked among its hand: the tiles the
// team does not see show their backs.
TEST_F(SelwinFrame, TheOpponentsHandShowsItsBacksToPickFrom) {
  table();
  team[0].team_id = 1, team[1].team_id = 2;
  tehai_sort(rk3()->seki[1].tehai);  // as the opponent's hand stands in play
  ma_info_hai(1);
  static uint8_t pick[4];
  hai_grid_open(&chr[0], pick, 1, 25);
  ASSERT_NE(selwin_cur, nullptr);
  ASSERT_EQ(selwin_cur->rows, 8) << "a cell for each tile the opponent holds";
  EXPECT_EQ(selwin_cur->row[0].hai, 0) << "unseen";
  EXPECT_EQ(selwin_cur->row[0].hai_real, rk3()->seki[1].tehai[0]);
  const selwin_row& r = selwin_cur->row[5];
  point(r.x + 15, r.y + 30);
  EXPECT_EQ(hai_grid_ctrl(), 0);
  game_draw_frame();
  compare("match_opponent_hand");
}

}  // namespace

// A two-seat match played at the mouse, drawn frame by frame; with
// QM_PLAY_SHOTS=DIR the frames of the cursor over a tile and of the
// commands window under the pointer are written there to be looked at.
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/sys_save.h"
#include "frontend/scene.h"
#include "match/match_drv.h"
#include "match_game/match_at_mouse.h"
#include "match_game/match_seed.h"
#include "platform/d3dx_image.h"

namespace {

class PlayedMatchFrame : public ScreenFrame {
 protected:
  void TearDown() override {
    input_trg = 0;
    match_free();
    gameflag_set_buf(nullptr);
    ScreenFrame::TearDown();
  }
  void shot(const char* name) {
    const char* dir = std::getenv("QM_PLAY_SHOTS");
    if (!dir || !*dir) return;
    GfxPixels px = grab();
    EXPECT_TRUE(gfx_save_png(px, (std::string(dir) + "/" + name).c_str())) << name;
  }
  std::vector<uint8_t> save;
};

TEST_F(PlayedMatchFrame, TheCursorAndTheCommandsWindowShowInAPlayedMatch) {
  open(1280, 720);
  save.assign(size_t(kGameflagSize), 0);
  gameflag_set_buf(save.data());
  for (int i = SYS_SAVE_MJ_AUTO_DISCARD; i <= SYS_SAVE_MJ_AUTO_LAST; ++i) sys_save[i] = 1;
  match_set_test();
  mj_rule.seats = 2, mj_rule.mode = 1, mj_rule.bgm = 2, mj_rule.bgm_riti = 4;
  for (int k = 2; k < TEAM_MAX; ++k) team_set[k] = {};
  match_seed(1);
  scene_no = SCENE_MATCH;
  match_init();
  match_player player;
  bool cursor = false, commands = false;
  fade_init();
  for (int f = 0; f < 100000 && (scene_no == SCENE_MATCH || scene_no == SCENE_FADE_WAIT) && !(cursor && commands);
       ++f) {
    fade_ctrl();
    if (scene_no == SCENE_FADE_WAIT) {
      if (fade_ended) scene_no = scene_next;
      continue;
    }
    match_frame_at_mouse(player);
    input_trg = 0;
    const bool on_tile = haisel_cur && mj_client.chr_num > 0 && mj_client.chr[0]->sel_slot >= 0;
    const bool on_row = selwin_cur && selwin_cur->kind == 2 && selwin_cur->hover >= 0;
    if ((on_tile && !cursor) || (on_row && !commands)) {
      game_draw_frame();
      shot(on_tile ? "match_play_cursor.png" : "match_play_commands.png");
      (on_tile ? cursor : commands) = true;
    }
  }
  EXPECT_TRUE(cursor) << "the cursor stood over a tile";
  EXPECT_TRUE(commands) << "the commands window had a row under the pointer";
}

}  // namespace
