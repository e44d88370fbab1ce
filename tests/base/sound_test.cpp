// The sound channels over the null sink: a small archive of WAV effects and
// voices and WAV music files in a fresh game folder (the outside library
// absent, so every volume can be read off its buffer), and the data set the
// build wrote, played through the outside library.
#include "base/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/data_fixture.h"
#include "base/filectrl.h"
#include "base/mem.h"
#include "base/sys_save.h"
#include "framework/FrameClock.h"
#include "framework/GameSound.h"
#include "mkdata/archive_write.h"
#include "mkdata/sounds.h"
#include "platform/wav.h"
#include "sound_tables.h"

namespace {

// One second of sound, so tone_wav(kRate) lasts a second and tone_wav(100) is over within a single
// frame of the game.
constexpr int kRate = 44100;

// The samples hold one constant level because the tests using it look at length, position and
// volume, not at what is heard.
std::vector<uint8_t> tone_wav(int frames) {
  return qmtool::wav_image(std::vector<float>(size_t(frames), 0.5f), kRate);
}

// Clearing the whole save first also turns SYS_SAVE_RUN_INACTIVE off. Volumes are stored in tenths
// of full, so 8 means 80 percent.
void defaults() {
  std::memset(sys_save, 0, sizeof sys_save);
  sys_save_set_i32(SYS_SAVE_BGM_VOL, 6);
  sys_save_set_i32(SYS_SAVE_VOICE_VOL, 10);
  sys_save_set_i32(SYS_SAVE_SE_VOL, 8);
  sys_save[SYS_SAVE_VOICE_ON] = sys_save[SYS_SAVE_BGM_ON] = sys_save[SYS_SAVE_SE_ON] = 1;
}

void channels_init() {
  bgm_init();
  se_init();
  voice_init();
  std::snprintf(bgm_dir, sizeof bgm_dir, "bgm");
}

// The mix is interleaved stereo, hence two samples for each frame. In pull-only mode this call is
// what moves playback on, so a test decides exactly how far every sound has got.
void pull(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  ASSERT_TRUE(dsound_pull(out.data(), frames));
}

LONG volume_of(int32_t slot) {
  // Attenuations run from -10000 to 0, so a failed GetVolume leaves a 1 that no expected value can
  // match.
  LONG v = 1;
  GameSound::slots[slot].buffers[0]->GetVolume(&v);
  return v;
}

// The result is in bytes of the source sound, not frames: the test tones are 16-bit mono, so 1000
// frames played read as 2000.
DWORD position_of(int32_t slot) {
  DWORD play = 0;
  GameSound::slots[slot].buffers[0]->GetCurrentPosition(&play, nullptr);
  return play;
}

int used_effects() {
  int n = 0;
  for (const se_ch& c : se_chs) n += c.used != 0;
  return n;
}

void ctrl_all() {
  se_ctrl();
  bgm_ctrl();
  voice_ctrl();
}

class SoundChannels : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    setenv("QM_HEADLESS", "1", 1);
    dsound_pull_only(true);
    defaults();
    g_app_state.active = true;
    g_app_state.module_folder = dir_.string();  // no outside library here
    g_frame_clock.frames_per_second = 60;
    // The archive and its boot list have to be on disk before cls_filectrl_boot runs below.
    write_data();
    ASSERT_TRUE(GameSound::Initialize());
    ASSERT_FALSE(GameSound::AyameLoaded());
    cls_filectrl_init();
    ASSERT_EQ(cls_filectrl_boot(), 0);
    channels_init();
    // Taken last, so that memory held by the file layer counts as the baseline and only what the
    // sounds allocate later shows as a difference.
    mem_before_ = mem_count();
  }
  void TearDown() override {
    se_free_all();
    bgm_free_all();
    voice_free_all();
    // Comes before the count because images preloaded by sys_se_load sit in se_bufs, not in a
    // channel, and must be given back by then too. The count in turn comes before
    // cls_filectrl_reset, since the baseline was taken with the file layer running.
    se_init();
    EXPECT_EQ(mem_count(), mem_before_);  // every sound buffer went back
    cls_filectrl_reset();
    GameSound::Release();
    dsound_pull_only(false);
    EXPECT_EQ(dsound_buffer_count(), 0);
    g_app_state.module_folder.clear();
    GameFolderTest::TearDown();
  }
  static void write_data() {
    qmtool::ArchiveWriter arc;
    std::string err;
    // Found by its label but not a WAV, which separates the failure of a bad sound from that of a
    // missing one.
    const std::vector<uint8_t> junk(64, 7);
    const std::pair<const char*, std::vector<uint8_t>> entries[] = {
        {"SEID_SYS_OK", tone_wav(100)},    {"SEID_SYS_SEL", tone_wav(100)}, {"SEID_T_SHORT", tone_wav(100)},
        {"SEID_T_LONG", tone_wav(kRate)},  {"SEID_MA_TEN", tone_wav(100)},  {"SEID_T_BAD", junk},
        {"VID_T_1", tone_wav(100)},        {"VID_T_LONG", tone_wav(kRate)}, {"VID_T_BAD", junk},
    };
    for (const auto& [label, data] : entries) ASSERT_TRUE(arc.add(label, data, err)) << err;
    ASSERT_TRUE(arc.write("QM_T.DAT", err)) << err;
    // The boot list names the archives, one to a line with CR LF endings.
    write("QM_BOOT.DAT", std::string("QM_T.DAT\r\n"));
    std::filesystem::create_directories("bgm");
    write("bgm/a.wav", tone_wav(kRate / 2));
    write("bgm/qm_vs2.ogg", tone_wav(kRate));  // the music table's name, WAV inside
  }
  uint32_t mem_before_ = 0;
};

TEST_F(SoundChannels, SystemEffectsPlayPreloadedOrLoadEveryTime) {
  sys_se_load();
  int records = 0;
  // A record counts as used even when its label was not found and its data stayed null, so the
  // total does not depend on what the archive holds.
  for (const se_buf& b : se_bufs) records += b.used != 0;
  EXPECT_EQ(records, 21);
  EXPECT_NE(se_bufs[0].data, nullptr);  // number 1, the first preloaded
  EXPECT_EQ(se_bufs[0].index, SE_SYS_SEL);
  EXPECT_EQ(se_bufs[1].data, nullptr);  // number 3: not in these archives

  sys_se_play(SE_SYS_SEL);
  ASSERT_TRUE(se_chs[0].used);
  EXPECT_EQ(se_chs[0].data, nullptr);  // the preloaded image is played, not copied
  EXPECT_TRUE(VexaSound::IsPlaying(se_chs[0].slot));
  EXPECT_EQ(volume_of(se_chs[0].slot), GameSound::VolumeToAttenuation(80));

  // SE_SYS_OK is not among the preloaded effects, so each play loads its own copy, which the
  // channel then owns.
  sys_se_play(SE_SYS_OK);
  sys_se_play(SE_SYS_OK);
  ASSERT_NE(se_chs[1].data, nullptr);
  EXPECT_STREQ(mem_find(se_chs[1].data)->tag, "SEID_SYS_OK");
  EXPECT_NE(se_chs[2].data, se_chs[1].data);  // loaded again
  sys_se_play(SE_SYS_CANCEL);  // a preloaded record without data plays nothing
  // This and the next call try the numbers just outside both ends of the effect table.
  sys_se_play(-1);
  sys_se_play(kSysSeEffects);
  sys_save[SYS_SAVE_SE_ON] = 0;
  sys_se_play(SE_SYS_SEL);
  sys_se_play(SE_SYS_OK);
  // One preloaded play and two loaded ones; none of the refused calls took a channel.
  EXPECT_EQ(used_effects(), 3);

  // One frame more than the 100 the effects last, so all three have ended when se_ctrl looks for
  // channels to free.
  pull(101);
  se_ctrl();
  EXPECT_EQ(used_effects(), 0);
}

TEST_F(SoundChannels, EndedEffectsAreFreedButLoopsPlayOn) {
  se_ch* once = se_play("SEID_T_SHORT", 0);
  // The second argument 1 makes the effect loop; for bgmset the same value means play once.
  se_ch* loop = se_play("SEID_T_SHORT", 1);
  ASSERT_TRUE(once && loop);
  // Two and a half times the length of the tone: the single play is over and the loop is in its
  // third pass.
  pull(250);
  se_ctrl();
  EXPECT_FALSE(once->used);
  EXPECT_EQ(once->slot, -1);
  EXPECT_EQ(once->data, nullptr);
  EXPECT_TRUE(loop->used);
  EXPECT_TRUE(VexaSound::IsPlaying(loop->slot));
  se_free(loop);
  se_free(loop);  // twice: nothing
  se_free(nullptr);
  EXPECT_EQ(used_effects(), 0);
}

TEST_F(SoundChannels, FullTableMissingOrBadEffectLeavesNothingBehind) {
  EXPECT_EQ(se_play("SEID_NONE", 0), nullptr);
  uint32_t before = mem_count();
  // The entry is loaded before it turns out to be unplayable, so the unchanged block count shows
  // that the loaded data was freed again.
  EXPECT_EQ(se_play("SEID_T_BAD", 0), nullptr);
  EXPECT_EQ(mem_count(), before);
  // Looping effects hold their channels, so the next play can fail only for want of a free one.
  // That failure must not leave a loaded image behind either.
  for (int i = 0; i < kSeChannels; i++) ASSERT_NE(se_play("SEID_T_LONG", 1), nullptr) << i;
  before = mem_count();
  EXPECT_EQ(se_play("SEID_T_LONG", 0), nullptr);
  EXPECT_EQ(mem_count(), before);
}

TEST_F(SoundChannels, SingleInstanceEffectAndThePointTick) {
  se_ten_loop();
  // The second call finds the tick already playing and takes no further channel.
  se_ten_loop();
  EXPECT_EQ(used_effects(), 1);
  ASSERT_NE(se_one, nullptr);
  pull(500);
  se_ctrl();
  EXPECT_TRUE(VexaSound::IsPlaying(se_one->slot));  // looped
  se_one_stop();
  EXPECT_EQ(se_one, nullptr);
  EXPECT_EQ(used_effects(), 0);

  se_play_one("SEID_T_SHORT");
  ASSERT_NE(se_one, nullptr);
  // Freeing the effect through the general se_free must clear se_one as well, or it would point at
  // a channel that another effect may take.
  se_free(se_one);
  EXPECT_EQ(se_one, nullptr);
  sys_save[SYS_SAVE_SE_ON] = 0;
  se_play_one("SEID_T_SHORT");
  se_ten_loop();
  EXPECT_EQ(se_one, nullptr);
  EXPECT_EQ(used_effects(), 0);
}

TEST_F(SoundChannels, VolumesFollowTheSettingsOnTheFrameAfterAChange) {
  se_ch* e = se_play("SEID_T_LONG", 0);
  bgmset("a.wav", 0);
  ASSERT_EQ(voice_play("VID_T_LONG"), 1);
  ASSERT_TRUE(e);
  int32_t music = bgm_chs[bgm_no].slot, voice = voice_now->slot;
  // The expected values follow minus the square of (100 - percent): 80 gives -(20 * 20) = -400, 60
  // gives -1600, 50 gives -2500 and 0 gives -10000, which is silence.
  EXPECT_EQ(volume_of(e->slot), -400);  // 8 -> 80
  EXPECT_EQ(volume_of(music), -1600);   // 6 -> 60
  EXPECT_EQ(volume_of(voice), 0);       // 10 -> 100
  sys_save_set_i32(SYS_SAVE_SE_VOL, 5);
  sys_save_set_i32(SYS_SAVE_BGM_VOL, 10);
  sys_save_set_i32(SYS_SAVE_VOICE_VOL, 0);
  ctrl_all();
  EXPECT_EQ(volume_of(e->slot), -400);  // nothing until the dialog says so
  // Each kind has its own flag. Its ctrl function applies the saved volume to sounds already
  // playing and then clears the flag, so the sum checked at the end is 0.
  se_kind.vol_chg = bgm_kind.vol_chg = voice_kind.vol_chg = 1;
  ctrl_all();
  EXPECT_EQ(volume_of(e->slot), -2500);
  EXPECT_EQ(volume_of(music), 0);
  EXPECT_EQ(volume_of(voice), -10000);
  EXPECT_EQ(se_kind.vol_chg + bgm_kind.vol_chg + voice_kind.vol_chg, 0);
}

TEST_F(SoundChannels, MusicLoopsAndSwitchesOnOneChannel) {
  bgmset("a.wav", 0);
  EXPECT_EQ(bgm_no, 0);
  ASSERT_TRUE(bgm_chs[0].used);
  EXPECT_EQ(bgm_now.ch, 0);
  EXPECT_STREQ(bgm_name, "a.wav");
  EXPECT_EQ(bgm_play_chk("a.wav"), 1);
  EXPECT_EQ(bgm_play_chk("A.WAV"), 0);  // exact
  pull(kRate);  // twice its length
  bgm_ctrl();
  EXPECT_TRUE(VexaSound::IsPlaying(bgm_chs[0].slot));

  bgmset("qm_vs2.ogg", 0);
  // Switching from one piece to another reuses the channel; only bgm_stop with music playing moves
  // bgm_no on.
  EXPECT_EQ(bgm_no, 0);
  EXPECT_TRUE(bgm_chs[0].used);
  EXPECT_EQ(dsound_buffer_count(), 1);  // the first music was released
  EXPECT_EQ(bgm_play_chk("a.wav"), 0);
  bgm_stop();
  EXPECT_EQ(bgm_no, 1);
  EXPECT_EQ(bgm_now.ch, -1);
  EXPECT_STREQ(bgm_name, "");
  EXPECT_EQ(dsound_buffer_count(), 0);
  bgm_stop();  // nothing plays: the channel stays
  EXPECT_EQ(bgm_no, 1);
  bgmset("a.wav", 1);  // once
  EXPECT_TRUE(bgm_chs[1].used);
  // The piece lasts half a second, so a full second is well past its end, and without the loop it
  // falls silent by itself.
  pull(kRate);
  EXPECT_FALSE(VexaSound::IsPlaying(bgm_chs[1].slot));
}

TEST_F(SoundChannels, NumberedMusicRestartsOnlyWhenAsked) {
  bgm_set_no(2);
  int32_t slot = bgm_chs[0].slot;
  ASSERT_GE(slot, 0);
  pull(1000);
  // The checking variant compares the name with what plays and leaves the same piece alone, while
  // bgm_set_no starts it from the beginning.
  bgm_set_no_chk(2);
  EXPECT_EQ(position_of(bgm_chs[0].slot), 2000u);  // plays on
  bgm_set_no(2);
  EXPECT_EQ(position_of(bgm_chs[0].slot), 0u);  // started again
  // Numbers outside the music table change nothing, so the name of piece 2 is still there
  // afterwards.
  bgm_set_no(6);
  bgm_set_no(-1);
  bgm_set_no_chk(6);
  EXPECT_STREQ(bgm_name, "qm_vs2.ogg");
  // A file that does not open still leaves its name in the channel.
  bgm_set_no_chk(0);
  EXPECT_FALSE(bgm_chs[0].used);
  EXPECT_EQ(bgm_play_chk(kBgmFiles[0]), 1);
  EXPECT_STREQ(bgm_last, kBgmFiles[0]);
}

TEST_F(SoundChannels, MusicOffOnlyRecordsTheName) {
  sys_save[SYS_SAVE_BGM_ON] = 0;
  bgmset("a.wav", 0);
  EXPECT_FALSE(bgm_chs[0].used);
  // bgm_last keeps the request even with music off, while the channel's own name stays unset, so
  // bgm_play_chk answers 0.
  EXPECT_STREQ(bgm_last, "a.wav");
  EXPECT_EQ(bgm_now.ch, -1);
  EXPECT_EQ(bgm_play_chk("a.wav"), 0);
  EXPECT_EQ(dsound_buffer_count(), 0);
}

TEST_F(SoundChannels, FadeOutFallsLinearlyThenStops) {
  bgmset("a.wav", 0);
  int32_t slot = bgm_chs[0].slot;
  bgm_fade_out();
  // The fade advances by calls of bgm_ctrl, not by sound played, so nothing is pulled here. It
  // starts at 1920 and loses 16 a call, reaching 0 after 120 calls, two seconds at 60 frames a
  // second.
  for (int frame = 1; frame <= 120; frame++) {
    bgm_ctrl();
    // The share left is scaled by the music setting of 60 percent: at frame 60, 960 of 1920 is
    // left, which makes 50 * 0.6 = 30.
    float v = float(1920 - 16 * frame) * 100.0f / 1920.0f * 0.6f;
    EXPECT_NEAR(volume_of(slot), GameSound::VolumeToAttenuation(v), 2) << frame;
  }
  EXPECT_TRUE(bgm_chs[0].used);  // silent but not yet stopped
  EXPECT_EQ(volume_of(slot), -10000);
  bgm_ctrl();
  EXPECT_FALSE(bgm_chs[0].used);
  EXPECT_EQ(bgm_no, 1);
}

TEST_F(SoundChannels, VoicesEndAreStoppedAndReplaced) {
  EXPECT_EQ(voice_end_chk(), 1);
  ASSERT_EQ(voice_play("VID_T_1"), 1);
  EXPECT_EQ(voice_end_chk(), 0);
  uint32_t with_one = mem_count();
  pull(150);
  // The end is noticed here, not while mixing: voice_ctrl releases the channel but leaves the data
  // block for the next voice_play to free.
  voice_ctrl();
  EXPECT_EQ(voice_end_chk(), 1);
  EXPECT_FALSE(voice_chs[0].used);
  EXPECT_NE(voice_chs[0].data, nullptr);  // kept until the channel is used again
  EXPECT_EQ(mem_count(), with_one);
  ASSERT_EQ(voice_play("VID_T_LONG"), 1);
  // One block was freed and one allocated, so the count is the same as with the first voice alone.
  EXPECT_EQ(mem_count(), with_one);  // the ended voice's data went
  voice_stop();
  EXPECT_EQ(voice_end_chk(), 1);
  EXPECT_EQ(voice_no, 1);
  EXPECT_EQ(dsound_buffer_count(), 0);

  EXPECT_EQ(voice_play("VID_T_BAD"), 0);
  EXPECT_EQ(voice_end_chk(), 1);
  // A failed play still points voice_now at the channel it tried, so a non-null voice_now does not
  // mean that a voice is playing; voice_end_chk tells that.
  EXPECT_EQ(voice_now, &voice_chs[1]);
  EXPECT_EQ(voice_play("VID_NONE"), 0);
  sys_save[SYS_SAVE_VOICE_ON] = 0;
  EXPECT_EQ(voice_play("VID_T_1"), 0);
  EXPECT_EQ(voice_chs[1].data, nullptr);
}

TEST_F(SoundChannels, DeactivationPausesEveryKindAndReactivationResumes) {
  for (int32_t run_inactive : {0, 1}) {
    sys_save_set_i32(SYS_SAVE_RUN_INACTIVE, run_inactive);
    se_ch* e = se_play("SEID_T_LONG", 0);
    bgmset("a.wav", 0);
    ASSERT_EQ(voice_play("VID_T_LONG"), 1);
    int32_t slots[3] = {e->slot, bgm_chs[bgm_no].slot, voice_now->slot};
    ctrl_all();
    pull(100);
    g_app_state.active = false;
    ctrl_all();
    for (int32_t s : slots) EXPECT_EQ(VexaSound::IsPlaying(s), run_inactive == 1) << s;
    // Moves time on while inactive: paused sounds must stand still, and those allowed to run in
    // the background must advance.
    pull(100);
    // A paused buffer reports that it is not playing, just like an ended one, so the ctrl
    // functions must not free channels while the game is inactive.
    ctrl_all();  // still inactive: nothing is freed
    EXPECT_TRUE(e->used && bgm_chs[bgm_no].used && voice_now->used);
    g_app_state.active = true;
    ctrl_all();
    for (int32_t s : slots) {
      EXPECT_TRUE(VexaSound::IsPlaying(s)) << s;
      // With 100 frames before and 100 during the inactive time, a paused sound is at 100 * 2 =
      // 200 bytes and a running one at 200 * 2 = 400.
      EXPECT_EQ(position_of(s), run_inactive ? 400u : 200u) << s;  // 2 bytes a frame
    }
    se_free(e);
    bgm_stop();
    voice_stop();
  }
}

TEST_F(SoundChannels, SoundsStartedInTheFrameAfterDeactivationPlayOnAfterReactivation) {
  se_ch* old_effect = se_play("SEID_T_LONG", 0);
  ASSERT_TRUE(old_effect);
  ctrl_all();
  g_app_state.active = false;
  ctrl_all();  // the last full frame: its scene starts new sounds
  // The pause has already been applied when these sounds start, so on return the controls meet one
  // paused effect beside two sounds that never were, and all three must end up playing.
  se_ch* new_effect = se_play("SEID_T_LONG", 0);
  bgmset("a.wav", 0);
  ASSERT_TRUE(new_effect && bgm_chs[0].used);
  g_app_state.active = true;
  ctrl_all();
  EXPECT_TRUE(VexaSound::IsPlaying(old_effect->slot));
  EXPECT_TRUE(VexaSound::IsPlaying(new_effect->slot));
  EXPECT_TRUE(VexaSound::IsPlaying(bgm_chs[0].slot));
}

// The data set the build wrote, through the outside library.
class BuiltSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    setenv("QM_HEADLESS", "1", 1);
    dsound_pull_only(true);
    defaults();
    g_app_state.module_folder = QM_GAME_DATA_DIR;
    ASSERT_TRUE(GameSound::Initialize());
    ASSERT_TRUE(GameSound::AyameLoaded());
    // The file layer and the music open their files by relative names, so the data folder has to
    // be current before the boot below. TearDown goes back to the old one.
    std::filesystem::current_path(QM_GAME_DATA_DIR);
    cls_filectrl_init();
    ASSERT_EQ(cls_filectrl_boot(), 0);
    channels_init();
  }
  void TearDown() override {
    se_free_all();
    bgm_free_all();
    voice_free_all();
    se_init();
    cls_filectrl_reset();
    GameSound::Release();
    dsound_pull_only(false);
    g_app_state.module_folder.clear();
    std::filesystem::current_path(old_);
  }
  // Peak of the next frames of the mix.
  static int peak(int frames) {
    // Pulling also moves playback on, so some callers use this just to let time pass and ignore
    // the result.
    std::vector<int16_t> out(size_t(frames) * 2);
    EXPECT_TRUE(dsound_pull(out.data(), frames));
    int p = 0;
    for (int16_t v : out) p = std::max(p, std::abs(int(v)));
    return p;
  }
  std::filesystem::path old_;
};

TEST_F(BuiltSounds, EverySystemEffectIsAPlayableWave) {
  for (int n = 0; n < kSysSeCount; n++) {
    uint32_t size = 0;
    void* data = cls_filectrl_load_label_size(kSysSeLabels[n], &size);
    // The caller owns the loaded block, which is why each round ends with mem_free.
    ASSERT_NE(data, nullptr) << kSysSeLabels[n];
    WAVEFORMATEX fmt{};
    uint32_t bytes = 0;
    EXPECT_NE(wav_parse(static_cast<uint8_t*>(data), size, &fmt, &bytes), nullptr) << kSysSeLabels[n];
    EXPECT_EQ(fmt.nSamplesPerSec, 44100u);
    EXPECT_GT(bytes, 441u * 2) << kSysSeLabels[n];  // at least 10 ms
    mem_free(data);
  }
  EXPECT_EQ(cls_filectrl_label_chk("SEID_EX_TUMO"), 1);
  sys_se_load();
  for (const se_buf& b : se_bufs) {
    if (b.used) {
      EXPECT_NE(b.data, nullptr) << b.index;
    }
  }
  sys_se_play(SE_MA_SUTETA);
  EXPECT_GT(peak(441), 3000);
}

TEST_F(BuiltSounds, EveryPieceOfMusicPlaysAndLoops) {
  for (int n = 0; n < kBgmCount; n++) {
    bgm_set_no(n);
    ASSERT_TRUE(bgm_chs[bgm_no].used) << kBgmFiles[n];
    EXPECT_GT(peak(kRate / 2), 2000) << kBgmFiles[n];
  }
  // The last piece, past its end (four bars at 156 beats a minute).
  peak(7 * kRate);
  // Sixteen beats at 156 a minute take about 6.2 seconds and 7.5 have been played by now, so a
  // piece that still plays must have looped.
  bgm_ctrl();
  EXPECT_TRUE(VexaSound::IsPlaying(bgm_chs[bgm_no].slot));
  EXPECT_GT(peak(kRate / 2), 2000);
}

TEST_F(BuiltSounds, TheYakuCallsSpeakInEachOfTheFourVoices) {
  for (int set = 1; set <= 4; ++set) {
    char label[32];
    // Set 1 gives VID_MJ_SYS_01_014, 17 characters, which fits the buffer.
    std::snprintf(label, sizeof label, "VID_MJ_SYS_%02d_%03d", set, 14);  // riichi
    ASSERT_EQ(voice_play(label), 1) << label;
    EXPECT_GT(peak(kRate / 2), 2000) << label;
    int quarters = 0;
    // voice_end_chk changes only after voice_ctrl has seen the end, so both are needed in each
    // round. The limit of 16 quarter seconds keeps a voice that never ends from hanging the test.
    for (; quarters < 16 && !voice_end_chk(); ++quarters) {
      peak(kRate / 4);
      voice_ctrl();
    }
    EXPECT_LT(quarters, 16) << label << " is a short call";
  }
}

}  // namespace
