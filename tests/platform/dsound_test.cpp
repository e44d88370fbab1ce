/*
 * Exercises a software DirectSound mixer and a WAV parser without sound hardware. Most mixer tests
 * fill PCM buffers, play them and pull mixed 16-bit stereo frames by hand, so results depend on
 * frame counts instead of elapsed time; one leaves pulling off and moves a virtual clock. The
 * parser tests assemble RIFF images in memory, some of them damaged, and check the returned
 * pointer together with the reported length.
 */
#include "platform/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/wav.h"

namespace {

class Mixer : public ::testing::Test {
 protected:
  // Headless mode and pull mode are set before the device exists; the last assertion confirms that
  // the null sink is in use.
  void SetUp() override {
    setenv("QM_HEADLESS", "1", 1);
    dsound_pull_only(true);
    ASSERT_EQ(DirectSoundCreate8(&ds_), DS_OK);
    ASSERT_EQ(ds_->Initialize(nullptr), DS_OK);
    ASSERT_TRUE(dsound_null_sink());
  }
  // The buffer count must be back at zero here, so a test has to release each buffer it makes.
  void TearDown() override {
    dsound_pull_only(false);
    ds_->Release();
    EXPECT_EQ(dsound_buffer_count(), 0);
  }
  // The caller owns the returned buffer. Volume and pan need their control flags at creation. For
  // 44100 Hz stereo 16-bit the header gets 176400 bytes per second and 4 bytes per frame.
  IDirectSoundBuffer* make(const std::vector<uint8_t>& bytes, WORD channels, WORD bits, DWORD rate) {
    WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, rate * channels * bits / 8, WORD(channels * bits / 8), bits, 0};
    DSBUFFERDESC d{sizeof d, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN, DWORD(bytes.size()), 0, &f};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    void* p;
    DWORD n;
    // With DSBLOCK_ENTIREBUFFER the byte count of 0 is ignored, and n comes back as the whole
    // buffer size.
    EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memcpy(p, bytes.data(), n);
    b->Unlock(p, n, nullptr, 0);
    return b;
  }
  static std::vector<uint8_t> stereo16(const std::vector<int16_t>& s) {
    std::vector<uint8_t> out(s.size() * 2);
    std::memcpy(out.data(), s.data(), out.size());
    return out;
  }
  // Each call continues where the last one stopped and returns two interleaved samples per frame,
  // left first.
  std::vector<int16_t> pull(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    EXPECT_TRUE(dsound_pull(out.data(), frames));
    return out;
  }
  IDirectSound8* ds_ = nullptr;
};

TEST_F(Mixer, AppliesVolumeInHundredthsOfADecibelAndPan) {
  std::vector<int16_t> s = {20000, -20000, 12345, -7, 32767, -32768, 100, 200};
  IDirectSoundBuffer* b = make(stereo16(s), 2, 16, 44100);
  ASSERT_EQ(b->SetVolume(-2500), DS_OK);
  b->Play(0, 0, 0);
  auto out = pull(4);
  // -2500 is -25 dB, a gain of about 0.0562, so 20000 becomes about 1125. The tolerance of 1
  // leaves the rounding open.
  double g = std::pow(10.0, -2500 / 2000.0);
  for (size_t i = 0; i < s.size(); i++) EXPECT_NEAR(out[i], s[i] * g, 1.0) << i;

  b->SetVolume(0);
  b->SetPan(DSBPAN_LEFT);  // right side silent
  b->SetCurrentPosition(0);
  b->Play(0, 0, 0);
  out = pull(1);
  EXPECT_EQ(out[0], 20000);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  b->Release();
}

TEST_F(Mixer, OneShotStopsAtItsEndAndLoopWraps) {
  IDirectSoundBuffer* b = make(stereo16({1000, 1000, 2000, 2000, 3000, 3000}), 2, 16, 44100);
  b->Play(0, 0, 0);
  auto out = pull(5);
  EXPECT_EQ((std::vector<int16_t>(out.begin(), out.begin() + 8)), (std::vector<int16_t>{1000, 1000, 2000, 2000, 3000, 3000, 0, 0}));
  // Seeded with values other than the expected ones, so the zeros below must have been written by
  // the calls.
  DWORD st = 1, pos = 9;
  b->GetStatus(&st);
  b->GetCurrentPosition(&pos, nullptr);
  EXPECT_EQ(st, 0u);
  EXPECT_EQ(pos, 0u);

  b->Play(0, 0, DSBPLAY_LOOPING);
  out = pull(4);
  EXPECT_EQ(out[6], 1000);  // the fourth frame is the first again
  b->GetStatus(&st);
  EXPECT_EQ(st, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  b->GetCurrentPosition(&pos, nullptr);
  // Four frames from a three-frame loop leave the cursor one 4-byte frame in.
  EXPECT_EQ(pos, 4u);
  b->Release();
}

// A looping buffer shorter than one output step (one frame at four times
// the output rate) keeps playing its only frame and reads nothing past it.
TEST_F(Mixer, LoopShorterThanOneStepStaysInsideTheBuffer) {
  // Against 44100 Hz output these rates step about 3.97 and 4.35 source frames, so taking the
  // one-frame length off once would still leave the position outside the buffer.
  for (DWORD rate : {175172u, 192000u}) {
    IDirectSoundBuffer* b = make(stereo16({1234, -4321}), 2, 16, rate);
    b->Play(0, 0, DSBPLAY_LOOPING);
    auto out = pull(64);
    for (size_t i = 0; i < out.size(); i += 2) {
      ASSERT_EQ(out[i], 1234) << rate << " frame " << i / 2;
      ASSERT_EQ(out[i + 1], -4321) << rate << " frame " << i / 2;
    }
    DWORD pos = 9;
    b->GetCurrentPosition(&pos, nullptr);
    EXPECT_EQ(pos, 0u);
    b->Release();
  }
}

TEST_F(Mixer, UnpulledNullSinkKeepsTimeWithTheClock) {
  // With pulling off, nothing but the clock can move playback; the virtual clock makes that exact.
  dsound_pull_only(false);
  clock_virtual_set(true);
  std::vector<int16_t> s(2 * 441, 100);  // 10 ms
  IDirectSoundBuffer* once = make(stereo16(s), 2, 16, 44100);
  IDirectSoundBuffer* loop = make(stereo16(s), 2, 16, 22050);  // 20 ms
  once->Play(0, 0, 0);
  loop->Play(0, 0, DSBPLAY_LOOPING);
  clock_virtual_advance(kCounterFrequency * 25 / 1000);  // 25 ms
  DWORD st = 0, pos = 0;
  once->GetStatus(&st);
  EXPECT_EQ(st, 0u);
  loop->GetStatus(&st);
  EXPECT_EQ(st, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  loop->GetCurrentPosition(&pos, nullptr);
  // 25 ms less one 20 ms turn is 5 ms, or about 110 of the 441 frames. The position is in bytes,
  // hence the division by 4.
  EXPECT_NEAR(double(pos) / 4, 441 * 0.25, 2.0);  // a quarter into its second turn
  // The clock setting is not part of the fixture, so it has to be put back here.
  clock_virtual_set(false);
  once->Release();
  loop->Release();
}

TEST_F(Mixer, ResamplesEightBitMonoWithLinearSteps) {
  // 22,050 Hz: every source frame spans two output frames.
  IDirectSoundBuffer* b = make({128 + 64, 128 - 64, 128, 128}, 1, 8, 22050);
  // Eight-bit samples are unsigned around 128: 192 means +64, which scales by 256 to 16384.
  b->Play(0, 0, 0);
  auto out = pull(4);
  EXPECT_EQ(out[0], 64 * 256);
  EXPECT_EQ(out[1], 64 * 256);  // mono feeds both sides
  EXPECT_EQ(out[2], 0);         // halfway between +64 and -64
  EXPECT_EQ(out[4], -64 * 256);
  b->Release();
}

TEST_F(Mixer, RefusesFormatsItCannotMix) {
  WAVEFORMATEX f{3, 2, 44100, 352800, 8, 32, 0};  // float samples
  DSBUFFERDESC d{sizeof d, 0, 64, 0, &f};
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
  // This format is acceptable, so the refusal comes from the zero size.
  f = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  d.dwBufferBytes = 0;
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
  EXPECT_EQ(b, nullptr);
}

// Writes little-endian chunk sizes and pads odd bodies with a byte the size does not count. The
// RIFF size stays zero, and cut removes bytes from the end after the sizes are written, so a
// header can promise more than is there.
std::vector<uint8_t> riff(std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> chunks,
                          int cut = 0) {
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (auto& [id, body] : chunks) {
    v.insert(v.end(), id, id + 4);
    uint32_t n = uint32_t(body.size());
    for (int i = 0; i < 4; i++) v.push_back(uint8_t(n >> (8 * i)));
    v.insert(v.end(), body.begin(), body.end());
    if (n & 1) v.push_back(0);
  }
  v.resize(v.size() - cut);
  return v;
}
const std::vector<uint8_t> kPcmFmt = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};

TEST(WavParse, WalksChunksAndRefusesWhatIsNotPcmWave) {
  WAVEFORMATEX f;
  uint32_t n = 99;
  // The three-byte LIST body is followed by a pad byte; a walk that forgot it would miss "data" by
  // one.
  auto odd = riff({{"fmt ", kPcmFmt}, {"LIST", {1, 2, 3}}, {"data", {9, 8, 7, 6}}});
  const uint8_t* d = wav_parse(odd.data(), uint32_t(odd.size()), &f, &n);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(d[0], 9);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);

  auto adpcm = kPcmFmt;
  adpcm[0] = 2;
  const std::vector<std::vector<uint8_t>> bad = {
      riff({{"fmt ", adpcm}, {"data", {1, 2}}}),  // not PCM
      riff({{"fmt ", kPcmFmt}}),                  // no data
      {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'},
      {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0},
  };
  for (const auto& img : bad) {
    EXPECT_EQ(wav_parse(img.data(), uint32_t(img.size()), &f, &n), nullptr);
    // A refusal must also clear the length, which still holds 4 from the good image on the first
    // pass.
    EXPECT_EQ(n, 0u);
  }
}

TEST(WavParse, CutsADataSizePastTheEndToTheBytesPresent) {
  auto img = riff({{"fmt ", kPcmFmt}, {"data", {1, 2, 3, 4, 5, 6, 7, 8}}}, 5);
  WAVEFORMATEX f;
  uint32_t n = 0;
  ASSERT_NE(wav_parse(img.data(), uint32_t(img.size()), &f, &n), nullptr);
  EXPECT_EQ(n, 3u);
  // A huge chunk before "data" ends the walk instead of wrapping around.
  auto huge = riff({{"fmt ", kPcmFmt}, {"junk", {0}}, {"data", {1, 2}}});
  // Offset 40 is the size field of "junk". With 0xFFFFFFFF there, a 32-bit sum from the body at 44
  // would wrap to 43.
  huge[12 + 8 + 16 + 4] = 0xFF, huge[12 + 8 + 16 + 5] = 0xFF, huge[12 + 8 + 16 + 6] = 0xFF,
  huge[12 + 8 + 16 + 7] = 0xFF;
  EXPECT_EQ(wav_parse(huge.data(), uint32_t(huge.size()), &f, &n), nullptr);
}

}  // namespace
