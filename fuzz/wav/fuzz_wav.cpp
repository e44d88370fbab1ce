// The WAV chunk walk, and the mixer on whatever it accepts.
#include <cstdint>
#include <cstdlib>

#include "platform/dsound.h"
#include "platform/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IDirectSound8* ds = [] {
    setenv("QM_HEADLESS", "1", 1);
    dsound_pull_only(true);
    IDirectSound8* d = nullptr;
    DirectSoundCreate8(&d);
    d->Initialize(nullptr);
    return d;
  }();
  WAVEFORMATEX fmt;
  uint32_t bytes = 0;
  const uint8_t* pcm = wav_parse(data, uint32_t(size), &fmt, &bytes);
  if (!pcm) return 0;
  uint8_t sum = 0;
  for (uint32_t i = 0; i < bytes; i++) sum = uint8_t(sum ^ pcm[i]);  // every byte given must be readable
  asm volatile("" : : "r"(sum));
  IDirectSoundBuffer* b = wav_buffer_create(ds, fmt, pcm, bytes);
  if (!b) return 0;
  b->Play(0, 0, DSBPLAY_LOOPING);
  int16_t out[2 * 256];
  dsound_pull(out, 256);
  b->Release();
  return 0;
}
