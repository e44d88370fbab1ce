// The WAV chunk walk, and the mixer on whatever it accepts.
#include <cstdint>
#include <cstdlib>

#include "platform/dsound.h"
#include "platform/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IDirectSound8* ds = [] {
    setenv("QM_HEADLESS", "1", 1);
    IDirectSound8* d = nullptr;
    DirectSoundCreate8(&d);
    d->Initialize(nullptr);
    return d;
  }();
  WAVEFORMATEX fmt;
  uint32_t bytes = 0;
  const uint8_t* pcm = wav_parse(data, uint32_t(size), &fmt, &bytes);
  if (!pcm) return 0;
  volatile uint8_t sink = 0;
  for (uint32_t i = 0; i < bytes; i++) sink ^= pcm[i];  // every byte given must be readable
  DSBUFFERDESC desc{sizeof desc, DSBCAPS_CTRLVOLUME, bytes, 0, &fmt};
  IDirectSoundBuffer* b = nullptr;
  if (ds->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK) return 0;
  void* p;
  DWORD n;
  if (b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) == DS_OK)
    for (DWORD i = 0; i < n; i++) static_cast<uint8_t*>(p)[i] = pcm[i];
  b->Play(0, 0, DSBPLAY_LOOPING);
  int16_t out[2 * 256];
  dsound_pull(out, 256);
  b->Release();
  return 0;
}
