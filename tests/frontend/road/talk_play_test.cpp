// The conversations of the game data played by the event player the way the
// versus screen plays them, with the platform's scripted mouse: a first
// meeting, a rivalry and a special match drawn with both characters on
// screen (QM_ROAD_SHOTS keeps the frames), and the backlog showing a voiced
// page and playing its voice again, pulled from the null sound sink.
#include <cstdlib>
#include <string>
#include <vector>

#include "base/gameflag.h"
#include "base/hit.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/GameSound.h"
#include "frontend/chrsel.h"
#include "platform/dsound.h"
#include "script_fixture.h"

namespace {

class TalkPlay : public ScriptRoadTest {
 protected:
  void middle() {
    input_script_button(VK_MBUTTON, true);
    play();
    input_script_button(VK_MBUTTON, false);
    play();
  }
  // Starts script n as the versus screen does and plays until `pages` pages
  // were shown and the last is complete.
  void open(int32_t n, int pages) {
    evt_log_clear();
    evt_open(n);
    waiting_ = false;
    for (int p = 0; p < pages; ++p) {
      if (p) press(640, 300);
      for (int i = 0; i < 600 && !(waiting_ && evt.page_shown && mes_end_chk() && mes_log_count == p + 1); ++i) play();
      ASSERT_EQ(mes_log_count, p + 1) << "script " << n;
    }
  }
  // Both characters' pictures are up: the two layers hold the talk pictures of their codes.
  void both_shown(const char* left, const char* right) {
    ASSERT_NE(evt.layer_spr[1], nullptr);
    ASSERT_NE(evt.layer_spr[2], nullptr);
    EXPECT_TRUE(evt.layer_spr[1]->visible) << left;
    EXPECT_TRUE(evt.layer_spr[2]->visible) << right;
    ASSERT_NE(evt.layer_tex[1], nullptr);
    ASSERT_NE(evt.layer_tex[2], nullptr);
    EXPECT_EQ(std::string(evt.layer_tex[1]->name), std::string("CID_CHR_TALK_L_") + left);
    EXPECT_EQ(std::string(evt.layer_tex[2]->name), std::string("CID_CHR_TALK_R_") + right);
  }
};

TEST_F(TalkPlay, AFirstMeetingARivalryAndASpecialMatchShowBothCharacters) {
  open(vssel_talk_key(1, 3), 1);  // ソラ meets ミオ
  both_shown("SORA", "MIOR");
  look_drawn("talk_first_meeting");
  evt_end();
  open(vssel_talk_key(1, 15), 3);  // ソラ and her rival ツバサ, the third page
  both_shown("SORA", "TUBA");
  look_drawn("talk_rivals");
  evt_end();
  open(vssel_talk_key(1, 40), 1);  // the special match of ソラ＆リク: their pair picture
  EXPECT_TRUE(evt.right);
  ASSERT_NE(evt.layer_tex[1], nullptr);
  EXPECT_STREQ(evt.layer_tex[1]->name, "CID_CHR_STAND_SP01");
  look_drawn("talk_special_pair");
  evt_end();
  open(vssel_talk_key(1, 40), 4);  // after the fade: the two side by side
  both_shown("SORA", "RIKU");
  look_drawn("talk_special");
}

TEST_F(TalkPlay, TheBacklogShowsAVoicedPageAndPlaysItsVoiceAgain) {
  setenv("QM_HEADLESS", "1", 1);
  dsound_pull_only(true);
  g_app_state.module_folder = QM_GAME_DATA_DIR;
  ASSERT_TRUE(GameSound::Initialize());
  sys_save[SYS_SAVE_VOICE_ON] = 1;
  sys_save_set_i32(SYS_SAVE_VOICE_VOL, 100);
  std::vector<int16_t> out(2 * 4410);
  auto loudness = [&] {
    int64_t sum = 0;
    for (int k = 0; k < 10; ++k) {
      EXPECT_TRUE(dsound_pull(out.data(), 4410));
      for (int16_t s : out) sum += s < 0 ? -s : s;
    }
    return sum;
  };

  open(vssel_talk_key(1, 3), 2);
  EXPECT_TRUE(evt_voice_chk()) << "the page's voice started with it";
  voice_stop();
  loudness();  // what was still in the mix
  EXPECT_EQ(loudness(), 0) << "quiet before the backlog";

  middle();
  ASSERT_TRUE(mes_log.open);
  mes_log_copy* c = mes_log_find(mes_log_count - 1);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->rec.voice, "VID_EV_MIOR_033_02");
  EXPECT_EQ(c->rec.mes_spr->color[1], 192) << "a voiced row is tinted";
  look_drawn("talk_backlog");
  // The newest page is the second row; decide on it plays its voice again.
  press(640, 18 + 112 * 1 + 56);
  EXPECT_GT(c->rec.voice_handle, 0);
  EXPECT_GT(loudness(), 100000) << "the voice is heard";

  GameSound::Release();
  dsound_pull_only(false);
}

}  // namespace
