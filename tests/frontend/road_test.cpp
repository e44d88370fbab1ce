// The road a player takes, through the platform's scripted mouse: title,
// new game on the save screen, the first hero, the versus list with its
// detail panel, a whole match and back into the select mode, then the same
// slot continued. Every screen on the way is drawn and looked at: no
// blank block where a picture should be. QM_ROAD_SHOTS names a folder to
// keep the frames in.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "base/mes_dat.h"
#include "frontend/evt.h"
#include "framework/Game3D.h"
#include "framework/GameInput.h"
#include "platform/dinput.h"
#include "match_game/match_player.h"
#include "scene_fixture.h"
#include "techniques/progress.h"

namespace {

class RoadTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The character pictures and the message window's picture too.
    boot({std::string(QM_GAME_DATA_DIR) + "/QM_CHR.DAT"});
    start_quads();
    fade_init();
    g_frame_clock.frames_per_second = 60;
    input_script_begin();
    ASSERT_TRUE(GameInput::Initialize());
    input_init();
  }
  void TearDown() override {
    GameInput::Release();
    input_script_end();
    GameInput::mouse_state = MouseState{};
    SceneTest::TearDown();
  }
  // One frame of the run function with the scripted devices, drawn as the
  // run function draws every frame; the match's own frames, which this test
  // does not look at, only step the fade.
  void step() {
    GameInput::Update();
    GameInput::UpdatePadHistory();
    input_ctrl();
    scene_main();
    hit_ctrl();
    if (scene_no == SCENE_MATCH) fade_ctrl();
    else game_draw_frame();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void move(int x, int y) {
    input_script_mouse(x, y);
    steps(2);
  }
  void click(int x, int y) {
    move(x, y);
    input_script_button(VK_LBUTTON, true);
    step();
    input_script_button(VK_LBUTTON, false);
    step();
  }
  template <class Cond>
  bool until(Cond c, int frames = 600) {
    for (int i = 0; i < frames && !c(); ++i) step();
    return c();
  }
  // The frame as drawn, checked for a blank block of 32 x 32 pure white.
  void look(const char* name) {
    step();
    const GfxPixels px = read_back();
    const uint32_t w = px.width, h = px.height;
    ASSERT_GT(w, 0u);
    if (const char* dir = std::getenv("QM_ROAD_SHOTS")) gfx_save_png(px, (std::string(dir) + "/" + name + ".png").c_str());
    // Columns of white runs at least 32 tall, then 32 such columns side by side.
    std::vector<uint32_t> run(w, 0);
    for (uint32_t y = 0; y < h; ++y) {
      uint32_t wide = 0;
      for (uint32_t x = 0; x < w; ++x) {
        run[x] = (px.get(x, y) & 0xFFFFFF) == 0xFFFFFF ? run[x] + 1 : 0;
        wide = run[x] >= 32 ? wide + 1 : 0;
        ASSERT_LT(wide, 32u) << name << ": a blank block ending at " << x << "," << y;
      }
    }
  }
  static int32_t save_word(const std::vector<uint8_t>& save, size_t off) {
    int32_t v = 0;
    std::memcpy(&v, save.data() + off, 4);
    return v;
  }
  // The title menu, then a slot on the save or load screen by its panel.
  void title_to_slot(int32_t button_y, int32_t slot, bool notice) {
    ASSERT_TRUE(until([] { return scene_no == SCENE_TITLE && title.step == 1010; }));
    look(notice ? "title" : "title_again");
    click(1050, button_y);
    ASSERT_TRUE(until([] { return saveload_work != nullptr; }, 10));
    if (notice) {
      look("save_notice");
      click(640, 340);
      EXPECT_EQ(saveload_state, 0) << "decide closes the notice";
    }
    move((slot - 1) % 2 * 640 + 320, (slot - 1) / 2 * 320 + 200);
    look(notice ? "save_slots" : "load_slots");
    click((slot - 1) % 2 * 640 + 320, (slot - 1) / 2 * 320 + 200);
  }
  void first_hero() {
    ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 12 && newchr_step == 111; }));
    look("first_hero_help");
    click(640, 360);
    EXPECT_EQ(newchr_step, 0) << "decide closes the help";
    move(37 + 128, 87 + 21);
    ASSERT_EQ(newchr_hovered(), 1);
    look("first_hero");
    click(37 + 128, 87 + 21);
  }
};

TEST_F(RoadTest, ANewGameReachesAMatchAndComesBackThenContinues) {
  title_to_slot(430, 1, true);
  first_hero();
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));

  EXPECT_EQ(gameflag_i32(GF_HERO_CUR), 1);
  ASSERT_GT(vssel_work->count, 0) << "the first hero opened opponents";
  const std::vector<int32_t> list(vssel_work->list, vssel_work->list + vssel_work->count);
  look("versus_list");

  // The hero heads the list greyed; the first other face is the opponent.
  size_t at = 0;
  while (at < list.size() && !(same_chr_chk(1, list[at]) && party_add_chk(1, list[at]))) ++at;
  ASSERT_LT(at, list.size());
  const int32_t opponent = list[at];
  const int face_x = 349 + 48 * int(at) + 24;
  move(face_x, 616 + 24);
  ASSERT_EQ(vssel_work->hovered, opponent);
  EXPECT_TRUE(vssel_work->panel_bg->visible) << "the detail panel shows";
  EXPECT_TRUE(vssel_work->cell_spr[0][0]->visible) << "with the opponent's techniques";
  look("versus_detail");
  click(face_x, 616 + 24);

  // The conversation plays first, a page at a time over the opponent's picture.
  const int32_t talk = vssel_talk_key(gameflag_i32(GF_HERO_CUR), opponent);
  ASSERT_TRUE(until([] { return vssel_step == 11 && mes_end_chk(); }, 4000));
  ASSERT_GT(mes_log_count, 0);
  EXPECT_STREQ(mes_log_tbl[mes_log_count - 1], mes_line(talk, 1)) << "the first line is the page";
  look("conversation");
  // The middle button opens the backlog over the page; cancel closes it.
  input_script_button(VK_MBUTTON, true);
  step();
  input_script_button(VK_MBUTTON, false);
  step();
  EXPECT_TRUE(mes_log.open);
  look("conversation_backlog");
  input_script_button(VK_RBUTTON, true);
  step();
  input_script_button(VK_RBUTTON, false);
  step();
  EXPECT_FALSE(mes_log.open);
  // Decide turns the page; Ctrl skips the rest into the match.
  click(640, 300);
  ASSERT_TRUE(until([] { return vssel_step == 11 && mes_log_count == 2 && mes_end_chk(); }, 4000));
  EXPECT_STREQ(mes_log_tbl[1], mes_line(talk, 2));
  input_script_key(DIK_LCONTROL, true);
  ASSERT_TRUE(until([] { return scene_no == SCENE_MATCH; }, 4000));
  input_script_key(DIK_LCONTROL, false);
  EXPECT_EQ(mes_log_count, 3) << "every page was shown on the way";
  const int32_t d = gameflag_i32(GF_DIFFICULTY);

  // The human seat is played at the mouse; outside the match the button
  // goes on and off to take every screen on the way on, announcements
  // included.
  match_player player;
  bool shown = false;
  bool back = false;
  for (int i = 0; i < 200000 && !back; ++i) {
    if (scene_no == SCENE_MATCH) {
      const match_player::hand_state h = player.step();
      input_script_mouse(h.x, h.y);
      input_script_button(VK_LBUTTON, h.left);
      input_script_button(VK_RBUTTON, h.right);
    } else {
      input_script_button(VK_RBUTTON, false);
      input_script_button(VK_LBUTTON, i % 2 == 0);
    }
    step();
    if (!shown && scene_no == SCENE_CHRSEL && chrsel_no == 14 && info_step > 10 && i % 2 == 1) {
      input_script_button(VK_LBUTTON, false);
      look("announcement");
      shown = true;
    }
    back = scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work;
  }
  input_script_button(VK_LBUTTON, false);
  ASSERT_TRUE(back) << "the match ends in the versus list";
  look("versus_after");

  const std::vector<uint8_t> save = read("QM_001.SAV");
  ASSERT_EQ(save.size(), size_t(kGameflagSize));
  EXPECT_EQ(save_word(save, GF_HERO_CUR), 1);
  EXPECT_EQ(save_word(save, GF_HERO_START), 1);
  const size_t rec = GF_CHR_REC + sizeof(chr_rec) * 1;
  const size_t k = 4 * size_t(DIFF_SLOTS * opponent + d);
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_play) + k), 1) << "the play count";
  // A versus match is won or lost when a side's points run out.
  const int32_t lost = save_word(save, GF_VS4_POINT) < 1, won = save_word(save, GF_VS4_POINT + 4) < 1;
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_win) + k), won) << "the record";
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_lose) + k), lost) << "the record";
  EXPECT_EQ(save_word(save, GF_TEKI_STATE + 4 * size_t(opponent)), TEKI_FOUGHT);
  EXPECT_EQ(save_word(save, rec + offsetof(chr_rec, teki_state) + 4 * size_t(opponent)), TEKI_FOUGHT);

  // Back to the title and on with the same slot: the same opponents and more.
  const std::vector<int32_t> after(vssel_work->list, vssel_work->list + vssel_work->count);
  title_return();
  title_to_slot(490, 1, false);
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
  EXPECT_EQ(std::vector<int32_t>(vssel_work->list, vssel_work->list + vssel_work->count), after);
  for (int32_t c : list) EXPECT_NE(std::find(after.begin(), after.end(), c), after.end()) << c;
}

// The other screens of the select mode this road passes: an announcement
// box, the hero and partner lists with their parameter panels.
TEST_F(RoadTest, TheAnnouncementAndTheHeroAndPartnerListsAreDrawn) {
  title_to_slot(430, 2, true);
  first_hero();
  ASSERT_TRUE(until([] { return scene_no == SCENE_CHRSEL && chrsel_no == 0 && vssel_work; }));
  gameflag_set_i32(GF_INFO_ITEM, 1);
  gameflag_set_i32(GF_INFO_ITEM + 4, 3);
  chrsel_ret = 0;
  chrsel_change(14);
  chrsel_no = 14;
  ASSERT_TRUE(until([] { return info_step == 205; }, 10));
  look("announcement");
  click(640, 360);
  ASSERT_TRUE(until([] { return chrsel_no == 0; }, 100));
  EXPECT_EQ(item_slot_get(3)->owned, 1);
  for (const auto& [item, name] : {std::pair{781, "hero_list"}, std::pair{923, "partner_list"}}) {
    click(item, 705);
    ASSERT_TRUE(until([] { return vssel_work != nullptr; }, 10));
    move(349 + 24, 616 + 24);
    ASSERT_GT(vssel_work->hovered, 0);
    EXPECT_TRUE(vssel_work->para_label[0]->visible) << name << ": the parameters show";
    look(name);
  }
}

}  // namespace
