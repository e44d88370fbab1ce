// The scene machine from start-up to the title and through the title menu,
// on the game data, stepped frame by frame with scripted key input; the
// frame clock's measured rate sets the length of every frame.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/fade.h"
#include "base/gameflag.h"
#include "base/gfx_fixture.h"
#include "base/hit.h"
#include "base/input.h"
#include "base/sprite.h"
#include "base/sys_save.h"
#include "base/waku.h"
#include "techniques/chr_list.h"
#include "techniques/chr_rec.h"
#include "framework/FrameClock.h"
#include "frontend/chrsel.h"
#include "frontend/logo_title.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"
#include "match_game/match_player.h"

namespace {

class SceneTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    boot({std::string(QM_GAME_DATA_DIR) + "/QM_UI.DAT"}, true);
    hit_init();
    fade_init();
    g_frame_clock = FrameClock{};
    scene_no = scene_next = 0;
    play_time_cnt = 0;
    input_trg = input_rep = 0;
    key_mode = 1;
    logo = logo_work{};
    title = title_work{};
    trace_.clear();
  }
  void TearDown() override {
    if (entryfree) entryfree_call();
    for (waku_win& w : waku_tbl) waku_free(&w);
    GfxTest::TearDown();
  }
  // One frame in the run function's order, the scene recorded when it changes.
  void frame() {
    if (trace_.empty() || trace_.back() != scene_no) trace_.push_back(scene_no);
    scene_main();
    hit_ctrl();
    fade_ctrl();
    input_trg = input_rep = 0;
    if (trace_.back() != scene_no) trace_.push_back(scene_no);
  }
  // Frames until the title menu waits for a choice; false after too many.
  bool to_menu() {
    for (int i = 0; i < 400; ++i) {
      if (scene_no == SCENE_TITLE && title.step == 1010 && title.win && title.win->menu->selected >= 0) return true;
      frame();
    }
    return false;
  }
  // Moves the key cursor down to button n and decides.
  void choose(int n) {
    for (int i = 0; i < n; ++i) {
      input_rep = INPUT_DOWN;
      frame();
    }
    input_trg = INPUT_DECIDE;
    frame();
  }
  bool run_until_scene(int32_t scene, int frames = 400) {
    for (int i = 0; i < frames && scene_no != scene; ++i) frame();
    return scene_no == scene;
  }
  // From start-up to the title menu at a measured frame rate; the frames the
  // logo stays on.
  void start_up_check(int32_t fps, int logo_frames_expected) {
    g_frame_clock.frames_per_second = fps;
    int logo_frames = 0;
    for (int i = 0; i < 400 && !(scene_no == SCENE_TITLE && title.step == 1010); ++i) {
      if (scene_no == SCENE_LOGO) {
        ++logo_frames;
        ASSERT_NE(logo.sprite, nullptr);
        ASSERT_NE(logo.tex, nullptr) << "the logo picture is missing";
      }
      frame();
    }
    EXPECT_EQ(trace_, (std::vector<int32_t>{0, 1, 7, 2, 8, 2, 9, 14, 15, 16, 2, 17}));
    EXPECT_EQ(logo_frames, logo_frames_expected);
    EXPECT_EQ(logo.sprite, nullptr);
    EXPECT_EQ(logo.tex, nullptr);
    ASSERT_NE(title.tex, nullptr);
    EXPECT_EQ(title.sprite->visible, 1);
    ASSERT_NE(title.win, nullptr);
    EXPECT_EQ(title.win->menu->count, 3);
    for (sprite_rec* b : title.button) EXPECT_EQ(b->visible, 1) << "every choice is in view";
    EXPECT_EQ(save_slot, -1) << "no save exists";
    EXPECT_EQ(chrsel_ret, -1);
  }
  std::vector<int32_t> trace_;
};

TEST_F(SceneTest, StartUpShowsTheLogoThenTheTitleMenu) { start_up_check(60, 30); }

// At 30 frames a second the logo counts down 2 a frame.
TEST_F(SceneTest, TheLogoKeepsItsTimeAtAHalfFrameRate) { start_up_check(30, 15); }

TEST_F(SceneTest, NewGameSavesSlotOneAndPassesThroughTheSelectMode) {
  ASSERT_TRUE(to_menu());
  trace_.clear();
  choose(TITLE_BTN_NEW);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
  EXPECT_EQ(chrsel_no, 10);
  EXPECT_EQ(title.tex, nullptr) << "the scene-end list released the title";
  EXPECT_TRUE(std::filesystem::exists("QM_001.SAV"));
  EXPECT_EQ(save_slot, 1);
  EXPECT_EQ(gameflag_i32(GF_DIFFICULTY), 1);
  EXPECT_EQ(sys_save_i32(SYS_SAVE_LAST_SLOT), 1);
  EXPECT_EQ(trace_, (std::vector<int32_t>{17, 2, 25, 26, 27, 28, 29}));
}

// Title, new game, the select mode, a versus opponent by mouse, the whole
// match and back into the select mode's versus list.
TEST_F(SceneTest, ANewGameReachesAVersusMatchAndComesBack) {
  ASSERT_TRUE(to_menu());
  choose(TITLE_BTN_NEW);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
  for (int i = 0; i < 100 && !(chrsel_no == 0 && vssel_work); ++i) frame();
  ASSERT_EQ(chrsel_no, 0) << "the first hero hands over to the versus list";
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  ASSERT_GT(hero, 0);
  ASSERT_NE(chrsel_ctx.menu, nullptr);
  EXPECT_EQ(chrsel_ctx.menu_lit, 0);

  // A new game has no opponent announced yet: one is, and the versus item
  // of the strip (fourth) rebuilds the list.
  int32_t opponent = 0;
  for (int k = 0; vs_list[k] >= 0 && !opponent; ++k)
    if (vs_list[k] > 0 && same_chr_chk(hero, vs_list[k])) opponent = vs_list[k];
  ASSERT_GT(opponent, 0);
  gameflag_set_i32(GF_TEKI_STATE + 4 * opponent, 1);
  key_mode = 0;
  mouse_x = 1 + 142 * 3 + 20;
  mouse_y = 700;
  frame();
  frame();
  EXPECT_EQ(chrsel_ctx.menu_hover, 0);
  input_trg = INPUT_DECIDE;
  frame();
  ASSERT_NE(vssel_work, nullptr);
  ASSERT_EQ(vssel_work->count, 1);

  mouse_x = 349 + 24;
  mouse_y = 616 + 24;
  frame();
  frame();
  EXPECT_EQ(vssel_work->hovered, opponent);
  input_trg = INPUT_DECIDE;
  frame();
  EXPECT_EQ(vssel_step, 1);
  EXPECT_EQ(gameflag_i32(GF_VS_TEKI), opponent);
  ASSERT_TRUE(run_until_scene(SCENE_MATCH));
  EXPECT_EQ(chrsel_ret, 0);
  EXPECT_EQ(chrsel_ptr, nullptr) << "the match start released the select mode";
  EXPECT_EQ(chr_rec_get(hero)->teki_play[DIFF_SLOTS * opponent + gameflag_i32(GF_DIFFICULTY)], 1);

  // The match is played at the mouse.
  match_player player;
  bool back = false;
  for (int i = 0; i < 200000 && !back; ++i) {
    const match_player::hand_state h = player.step();
    key_mode = 0;
    mouse_x = h.x, mouse_y = h.y;
    input_trg = (h.left ? INPUT_LBUTTON : 0) | (h.right ? INPUT_RBUTTON : 0);
    frame();
    back = scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work;
  }
  ASSERT_TRUE(back) << "the match ends in the versus list";
  EXPECT_EQ(chrsel_ctx.menu_lit, 0);
}

TEST_F(SceneTest, LoadOfAMissingSlotReturnsToTheMenu) {
  ASSERT_TRUE(to_menu());
  trace_.clear();
  choose(TITLE_BTN_LOAD);
  for (int i = 0; i < 10 && title.step != 1010; ++i) frame();
  EXPECT_EQ(title.step, 1010);
  EXPECT_EQ(trace_, (std::vector<int32_t>{17}));
  ASSERT_NE(title.win, nullptr);
  EXPECT_EQ(title.win->menu->active, 1);
  EXPECT_FALSE(std::filesystem::exists("QM_001.SAV"));
}

TEST_F(SceneTest, LoadOfAnExistingSlotLeavesTheTitle) {
  std::vector<uint8_t> save(kGameflagSize, 0);
  save[GF_DIFFICULTY] = 3;
  FILE* f = std::fopen("QM_001.SAV", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(save.data(), 1, save.size(), f);
  std::fclose(f);
  ASSERT_TRUE(to_menu());
  EXPECT_EQ(save_slot, 1) << "the title starts with the existing slot loaded";
  EXPECT_EQ(gameflag_i32(GF_DIFFICULTY), 3);
  gameflag_set_i32(GF_DIFFICULTY, 0);
  trace_.clear();
  choose(TITLE_BTN_LOAD);
  ASSERT_TRUE(run_until_scene(SCENE_CHRSEL_ENTER));
  EXPECT_EQ(trace_, (std::vector<int32_t>{17, 2, 25}));
  EXPECT_EQ(save_slot, 1);
  EXPECT_EQ(gameflag_i32(GF_DIFFICULTY), 3) << "the chosen slot was loaded again";
}

TEST_F(SceneTest, ExitAnsweredYesAsksToCloseAndRebuildsTheMenu) {
  ASSERT_TRUE(to_menu());
  HWND window = g_app_state.main_window;
  g_app_state.main_window = nullptr;  // the test's window stays open
  choose(TITLE_BTN_EXIT);
  EXPECT_EQ(title.request, TITLE_REQ_EXIT);
  EXPECT_EQ(title.step, 1020);
  frame();
  EXPECT_EQ(title.step, 1021);
  frame();
  frame();
  g_app_state.main_window = window;
  EXPECT_EQ(title.step, 1010);
  EXPECT_EQ(title.request, TITLE_REQ_NONE);
  EXPECT_EQ(scene_no, SCENE_TITLE);
}

TEST_F(SceneTest, TitleReturnFromAnySceneGoesBackThroughTheSlots) {
  ASSERT_TRUE(to_menu());
  trace_.clear();
  title_return();
  ASSERT_TRUE(to_menu());
  EXPECT_EQ(trace_, (std::vector<int32_t>{10, 2, 11, 14, 15, 16, 2, 17}));
}

TEST(PlayTime, AddsTheMeasuredFrameInGameUnits) {
  struct Case {
    float delta;
    int32_t fps;
    uint32_t start, added;
  };
  const Case cases[] = {
      {1.0f / 60, 60, 0, 16},   {0.0f, 60, 0, 16},    {0.0f, 0, 0, 16},
      {0.0f, 10, 0, 80},        {0.0f, 30, 0, 32},    {0.0005f, 60, 0, 16},
      {0.5f, 60, 0, 480},       {-1.0f, 60, 0, 16},   {1.0f / 60, 60, kPlayTimeMax - 4, 4},
      {0.0f, 60, kPlayTimeMax, 0},
  };
  for (const Case& c : cases) {
    g_frame_clock = FrameClock{};
    g_frame_clock.frame_delta = c.delta;
    g_frame_clock.frames_per_second = c.fps;
    play_time_cnt = c.start;
    play_time_step();
    EXPECT_EQ(play_time_cnt - c.start, c.added) << c.delta << " s at " << c.fps;
  }
  g_frame_clock = FrameClock{};
}

}  // namespace

namespace {

class ChrselListTest : public SceneTest {
 protected:
  // Into the select mode of a new game, then sub-screen n.
  void open_list(int32_t n) {
    ASSERT_TRUE(to_menu());
    choose(TITLE_BTN_NEW);
    ASSERT_TRUE(run_until_scene(SCENE_CHRSEL));
    for (int i = 0; i < 100 && !(chrsel_no == 0 && vssel_work); ++i) frame();
    ASSERT_EQ(chrsel_no, 0);
    // A new game has won no one over yet: the versus list's first few join.
    for (int k = 0; k < 6 && vs_list[k] >= 0; ++k) chr_rec_get(vs_list[k])->hero_ok = 1;
    chr_rec_get(gameflag_i32(GF_HERO_CUR))->hero_ok = 1;
    chrsel_change(n);
    chrsel_no = n;
    ASSERT_NE(vssel_work, nullptr);
  }
  // A decide on the face of c, by mouse.
  void decide_on(int32_t c) {
    int i = 0;
    while (i < vssel_work->count && vssel_work->list[i] != c) ++i;
    ASSERT_LT(i, vssel_work->count);
    key_mode = 0;
    mouse_x = 349 + 48 * i + 24;
    mouse_y = 616 + 24;
    frame();
    frame();
    ASSERT_EQ(vssel_work->hovered, c);
    input_trg = INPUT_DECIDE;
    frame();
  }
  party_set* party() {
    return reinterpret_cast<party_set*>(cur_game + GF_PARTY_SET0 + (gameflag_i32(GF_PARTY_SEL) ? 44 : 0));
  }
};

TEST_F(ChrselListTest, APartnerIsTakenAndASecondDecideGivesItBack) {
  open_list(9);
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  int32_t pato = 0;
  for (int i = 0; i < vssel_work->count && !pato; ++i)
    if (pair_chk_vs(hero, vssel_work->list[i])) pato = vssel_work->list[i];
  ASSERT_GT(pato, 0);
  decide_on(pato);
  EXPECT_EQ(party()->pato[0], pato);
  EXPECT_EQ(party()->num, 2);
  EXPECT_EQ(party()->init, 2);
  decide_on(pato);
  EXPECT_EQ(party()->pato[0], 0);
  EXPECT_EQ(party()->num, 1);
  decide_on(hero);  // the hero is no partner of itself
  EXPECT_EQ(party()->pato[0], 0);
  EXPECT_EQ(vssel_step, 0) << "the lists of people never start a match";
}

TEST_F(ChrselListTest, TheCurrentHeroIsRefusedAndANewHeroKeepsAFittingPartner) {
  open_list(8);
  const int32_t hero = gameflag_i32(GF_HERO_CUR);
  decide_on(hero);
  EXPECT_EQ(gameflag_i32(GF_HERO_CUR), hero);
  int32_t other = 0, pato = 0;
  for (int i = 0; i < vssel_work->count; ++i) {
    const int32_t c = vssel_work->list[i];
    if (!other && c != hero && pair_chk_vs(hero, c)) other = c;
    else if (other && !pato && c != hero && pair_chk_vs(hero, c) && pair_chk_vs(other, c)) pato = c;
  }
  ASSERT_GT(pato, 0);
  party()->pato[0] = pato;
  party()->num = party()->init = 2;
  decide_on(other);
  EXPECT_EQ(gameflag_i32(GF_HERO_CUR), other);
  EXPECT_EQ(party()->hero, other);
  EXPECT_EQ(party()->pato[0], pato);
  EXPECT_EQ(party()->num, 2);
}

}  // namespace
