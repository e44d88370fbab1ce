/*
 * Builds WAV and Ogg files in memory, plays them through VexaSound and checks the mixed samples.
 * The chosen module folder decides whether the outside library loads: with it Ogg plays, without
 * it PCM WAV alone does. Playback advances only when a test pulls frames, so positions and ends of
 * sounds are exact. Each sound occupies a numbered slot in GameSound, and the fixture checks after
 * Release that no sound buffer is left.
 */
#include "framework/GameSound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/GameFile.h"
#include "framework/pack_fixture.h"
#include "mkdata/music.h"

namespace fs = std::filesystem;

namespace {

// Writes the low byte first, as WAV files need: 16 becomes 16, 0, 0, 0.
void put32(std::vector<uint8_t>& v, uint32_t n) {
  for (int i = 0; i < 4; i++) v.push_back(uint8_t(n >> (8 * i)));
}

// A 44,100 Hz 16-bit stereo WAV whose odd-sized "LIST" chunk comes before "data".
std::vector<uint8_t> make_wav(const std::vector<int16_t>& samples, uint16_t tag = 1) {
  // The RIFF size stays 0, so a reader has to find its way by the sizes of the chunks.
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put32(v, 16);
  const uint8_t fmt[16] = {uint8_t(tag), 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
  v.insert(v.end(), fmt, fmt + 16);
  v.insert(v.end(), {'L', 'I', 'S', 'T'});
  // The size says 3 while 4 bytes follow. A reader that does not round up to even would look for
  // "data" one byte too early.
  put32(v, 3);
  v.insert(v.end(), {'a', 'b', 'c', 0});  // padded to even
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put32(v, uint32_t(samples.size() * 2));
  // The samples are copied in the machine's byte order, which matches WAV on a little-endian
  // machine.
  const auto* p = reinterpret_cast<const uint8_t*>(samples.data());
  v.insert(v.end(), p, p + samples.size() * 2);
  return v;
}

// Encodes frames of a 441 Hz tone as mono Ogg Vorbis.
std::vector<uint8_t> make_ogg(int frames) {
  std::vector<float> tone(static_cast<size_t>(frames));
  // At 441 Hz and 44,100 frames a second, one period is exactly 100 frames, with peaks at half of
  // full scale.
  for (int i = 0; i < frames; i++) tone[size_t(i)] = 0.5f * float(std::sin(2 * M_PI * 441 * i / 44100.0));
  std::vector<uint8_t> out;
  std::string err;
  EXPECT_TRUE(qmtool::ogg_image(tone, 44100, out, err)) << err;
  return out;
}

// Pulling is what moves playback on. A frame is two 16-bit samples, so out[0] is the left sample
// of the first frame.
std::vector<int16_t> pull(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  EXPECT_TRUE(dsound_pull(out.data(), frames));
  return out;
}

// The sound part started in a folder with or without the library.
class Sound : public ::testing::Test {
 protected:
  // `library` (without the game's own) is written as the folder's Ayame.so.
  void start(bool with_library, const char* library = "") {
    setenv("QM_HEADLESS", "1", 1);
    // Set before Initialize, so that nothing but pull consumes sound from the beginning.
    dsound_pull_only(true);
    std::memset(sys_save, 0, sizeof sys_save);
    // The process id keeps test runs at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("qm_snd_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    if (*library) write("Ayame.so", std::vector<uint8_t>(library, library + std::strlen(library)));
    g_app_state.module_folder = with_library ? QM_GAME_DIR : dir_.string();
    // A failed assertion leaves start but not the test that called it, which goes on with its next
    // line.
    ASSERT_TRUE(GameSound::Initialize());
    ASSERT_EQ(GameSound::AyameLoaded(), with_library);
  }
  // One test also calls this by hand between rounds, so it has to work more than once for a single
  // fixture. The empty check on dir_ covers a test that never called start.
  void TearDown() override {
    GameSound::Release();
    dsound_pull_only(false);
    EXPECT_EQ(dsound_buffer_count(), 0);
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    g_app_state.module_folder.clear();
  }
  // Returns the full path. The file stream makes no folders, so a subfolder in the name must exist
  // already.
  std::string write(const char* name, const std::vector<uint8_t>& bytes) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }
  fs::path dir_;
};

TEST_F(Sound, WavWithOddChunkPlaysAtTheGainOfItsVolume) {
  start(false);
  std::vector<int16_t> s = {30000, -30000, 1234, -1234, 32767, -32768, 5, -5};
  int slot = VexaSound::CreateFromFile(write("a.wav", make_wav(s)).c_str());
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(GameSound::slots[slot].name, (dir_ / "a.wav").c_str());
  VexaSound::SetVolume(slot, 50);
  VexaSound::Play(slot);
  EXPECT_TRUE(VexaSound::IsPlaying(slot));
  auto out = pull(4);
  // Volume 50 is -2500 hundredths of a decibel, a gain of about 0.056, so 30000 comes out near
  // 1687. The tolerance of 1 allows for rounding.
  double gain = std::pow(10.0, -2500 / 2000.0);
  for (size_t i = 0; i < s.size(); i++) EXPECT_NEAR(out[i], s[i] * gain, 1.0) << i;
  // The eight samples are four frames, all consumed above; one more pull lets the buffer notice
  // its end.
  pull(1);
  EXPECT_FALSE(VexaSound::IsPlaying(slot));
}

// Sounds open through the file layer: loose by a name in another letter
// case and with the game's separator, and as entries of an archive, both
// through the WAV path and through the outside library (Ogg).
TEST_F(Sound, FilesComeFromArchivesAndByNamesInAnyCase) {
  for (bool library : {false, true}) {
    start(library);
    std::vector<int16_t> s = {20000, -20000, 20000, -20000};
    std::vector<uint8_t> wav = make_wav(s), ogg = make_ogg(4410);
    fs::create_directories(dir_ / "Se");
    write("Se/Loose.WAV", wav);
    write("sounds.pack", pack_fixture::make_pack({{"bgm\\tune.ogg", ogg}, {"se\\packed.wav", wav}}));
    ASSERT_TRUE(GameFile::OpenPack("", (dir_ / "sounds.pack").c_str()));
    struct Case {
      const char* name;
      bool plays;
    };
    // Loose names resolve in the program folder, which is the scratch
    // folder only in the round without the library.
    const Case cases[] = {{"se\\loose.wav", !library}, {"SE\\PACKED.WAV", true}, {"Bgm/Tune.Ogg", library},
                          {"se\\missing.wav", false}};
    for (const Case& c : cases) {
      int slot = VexaSound::CreateFromFile(c.name);
      EXPECT_EQ(slot >= 0, c.plays) << c.name << " library " << library;
      if (slot < 0) continue;
      VexaSound::Play(slot);
      auto out = pull(64);
      // The WAV is two frames long, so most of the 64 frames are silent and one nonzero sample is
      // enough.
      EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; })) << c.name;
      VexaSound::Release(slot);
    }
    // The archive is closed and the sound part released, so the next round starts both afresh with
    // the other module folder.
    GameFile::CloseAll();
    GameFile::MarkSlotsClosed();
    GameSound::Release();
  }
}

TEST_F(Sound, VolumeScaleToAttenuation) {
  // The attenuation is -(100 - v) squared: 90 gives -100 and 10 gives -8100. Volumes outside 0 to
  // 100 are held at the ends, and 99.5 gives -0.25, which is cut to 0.
  const std::pair<float, LONG> cases[] = {{100, 0}, {90, -100}, {50, -2500}, {10, -8100},
                                          {0, -10000}, {150, 0}, {-5, -10000}, {99.5f, 0}};
  for (auto [v, want] : cases) EXPECT_EQ(GameSound::VolumeToAttenuation(v), want) << v;
}

TEST_F(Sound, SixtyFifthSoundGetsNoSlotAndReleaseFreesOne) {
  start(false);
  auto wav = make_wav({1, 1, 2, 2});
  // Slots are handed out from the lowest free number, so the index must equal i. That is also why
  // slot 10 comes back after its release.
  for (int i = 0; i < kSoundSlots; i++) ASSERT_EQ(VexaSound::CreateFromMemory(wav.data(), uint32_t(wav.size())), i);
  EXPECT_EQ(VexaSound::CreateFromMemory(wav.data(), uint32_t(wav.size())), -1);
  VexaSound::Release(-1);
  VexaSound::Release(10);
  VexaSound::Release(10);  // already free: nothing
  EXPECT_EQ(VexaSound::CreateFromMemory(wav.data(), uint32_t(wav.size())), 10);
  EXPECT_STREQ(GameSound::slots[10].name, "CreateFromMemory");
}

TEST_F(Sound, PauseKeepsThePositionAndStopRewinds) {
  start(false);
  std::vector<int16_t> s;
  // Frame i holds the value 100 * i, so a pulled sample tells the play position.
  for (int i = 0; i < 100; i++) s.insert(s.end(), {int16_t(i * 100), int16_t(i * 100)});
  auto wav = make_wav(s);
  int slot = VexaSound::CreateFromMemory(wav.data(), uint32_t(wav.size()));
  VexaSound::PlayLoop(slot);
  pull(30);
  VexaSound::Pause(slot);
  EXPECT_FALSE(VexaSound::IsPlaying(slot));
  // Thirty frames of 4 bytes each put the saved position at byte 120.
  EXPECT_EQ(GameSound::slots[slot].saved_cursor, 30u * 4);
  EXPECT_EQ(pull(5)[0], 0);  // silent while paused
  // A second Pause resumes. The next sample is 3000, frame 30, so the five silent frames did not
  // move the position. Another 69 frames reach the end at frame 99, and the loop starts again at
  // 0.
  VexaSound::Pause(slot);
  EXPECT_EQ(pull(1)[0], 3000);
  pull(69);
  EXPECT_EQ(pull(1)[0], 0);  // looped back to the start
  EXPECT_TRUE(VexaSound::IsPlaying(slot));

  VexaSound::Pause(slot);
  VexaSound::Stop(slot);
  EXPECT_EQ(GameSound::slots[slot].paused, 0);
  EXPECT_EQ(GameSound::slots[slot].loop, 1);  // a stop keeps the loop mode
  VexaSound::Play(slot);
  EXPECT_EQ(pull(1)[0], 0);
}

// Without the library, or with a file by its name that is no library, the
// game says once on stderr that it goes on with WAV sound only.
TEST_F(Sound, WithoutTheLibraryOnlyPcmWavPlays) {
  for (const char* lib : {"", "not a shared object"}) {
    SCOPED_TRACE(*lib ? "a damaged library" : "no library");
    // Capture starts before start, since the message is written while the library is being loaded.
    testing::internal::CaptureStderr();
    start(false, lib);
    auto wav = make_wav({1, 2, 3, 4});
    const int slot = VexaSound::CreateFromMemory(wav.data(), uint32_t(wav.size()));
    EXPECT_GE(slot, 0);
    VexaSound::ReleaseSlot(slot);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "Ayame.so could not be loaded";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    // Searches again from one character past the first hit, so a second message would be found.
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "said once: " << err;
    EXPECT_NE(err.find((dir_ / "Ayame.so").string()), std::string::npos) << err;
    EXPECT_NE(err.find("WAV sound only"), std::string::npos) << err;
    TearDown();
  }
  start(false);
  // Ogg data, a WAV with format tag 2 and a missing file each fail with -1. Slot 0 being free
  // afterwards shows that none of them kept its slot.
  auto ogg = make_ogg(4410);
  EXPECT_EQ(VexaSound::CreateFromFile(write("m.ogg", ogg).c_str()), -1);
  EXPECT_EQ(VexaSound::CreateFromMemory(ogg.data(), uint32_t(ogg.size())), -1);
  auto adpcm = make_wav({1, 1}, 2);
  EXPECT_EQ(VexaSound::CreateFromMemory(adpcm.data(), uint32_t(adpcm.size())), -1);
  EXPECT_EQ(VexaSound::CreateFromFile((dir_ / "missing.wav").c_str()), -1);
  EXPECT_EQ(GameSound::FindFreeSlot(), 0);  // every failure gave its slot back
}

TEST_F(Sound, LibraryPlaysOggToItsEndAndWavToo) {
  start(true);
  EXPECT_EQ(GameSound::ayame_result, 1);
  int ogg = VexaSound::CreateFromFile(write("m.ogg", make_ogg(4410)).c_str());
  ASSERT_GE(ogg, 0);
  ASSERT_NE(GameSound::slots[ogg].instance, nullptr);
  VexaSound::Play(ogg);
  EXPECT_TRUE(VexaSound::IsPlaying(ogg));
  auto out = pull(2205);
  int loud = 0;
  // Peaks are near 16383, so roughly two thirds of the 4410 samples pulled should pass 8000. The
  // bound of 500 leaves wide room for loss in the encoding.
  for (int16_t v : out) loud += std::abs(v) > 8000;
  EXPECT_GT(loud, 500);  // the tone is there
  // The second half of the 4410 frames reaches the end, and a sound started with Play then stops
  // by itself.
  pull(2205);
  EXPECT_FALSE(VexaSound::IsPlaying(ogg));

  auto wav = make_wav({4000, 4000, 4000, 4000});
  int w = VexaSound::CreateFromMemory(wav.data(), uint32_t(wav.size()));
  ASSERT_GE(w, 0);
  VexaSound::Play(w);
  // At the volume a new sound starts with, the sample comes through unchanged.
  EXPECT_EQ(pull(1)[0], 4000);
  std::vector<uint8_t> junk(100, 7);
  EXPECT_EQ(VexaSound::CreateFromMemory(junk.data(), uint32_t(junk.size())), -1);
}

// The fixture's start is left out on purpose: the calls must fail quietly, with no slot given and
// no crash.
TEST_F(Sound, NotStartedCreatesNothing) {
  EXPECT_EQ(VexaSound::CreateFromMemory("RIFF", 4), -1);
  EXPECT_FALSE(VexaSound::IsPlaying(0));
  VexaSound::Play(0);
}

}  // namespace
