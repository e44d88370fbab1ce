// Software mix of many whole-sound buffers into 44,100 Hz stereo, as the
// audio callback does for every block.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/dsound.h"
#include "platform/wav.h"

static void BM_MixVoices(benchmark::State& state) {
  setenv("QM_HEADLESS", "1", 1);
  dsound_pull_only(true);
  IDirectSound8* ds = nullptr;
  DirectSoundCreate8(&ds);
  ds->Initialize(nullptr);
  std::vector<uint8_t> pcm(44100 * 4);
  for (size_t i = 0; i < pcm.size(); i++) pcm[i] = uint8_t(i * 7);
  std::vector<IDirectSoundBuffer*> voices;
  for (int i = 0; i < state.range(0); i++) {
    // Half at the output rate, half resampled from 22,050 Hz.
    DWORD rate = i % 2 ? 22050 : 44100;
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
    IDirectSoundBuffer* b = wav_buffer_create(ds, f, pcm.data(), uint32_t(pcm.size()));
    b->SetVolume(-600);
    b->Play(0, 0, DSBPLAY_LOOPING);
    voices.push_back(b);
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    dsound_pull(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
  for (auto* b : voices) b->Release();
  ds->Release();
}
BENCHMARK(BM_MixVoices)->Arg(1)->Arg(8)->Arg(64);
