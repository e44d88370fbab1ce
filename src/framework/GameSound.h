// The sound device and the 64 sound slots. Every sound goes through the
// outside sound library when it loaded at start-up; otherwise only WAV
// (RIFF, PCM) plays, each sound in one buffer holding all of it.
#pragma once
#include "framework/GameFile.h"
#include <cstdint>
#include <cstdio>

#include "platform/ayame.h"
#include "platform/dsound.h"

inline constexpr int kSoundSlots = 64;
inline constexpr int kSoundSlotBuffers = 32;

// The file a sound is created from: the bytes [offset, offset + size) of
// path. Open only while the sound is being created.
struct SoundStream {
  FileStream* file;  // through the file layer: a loose file or an archive entry
  char path[260];    // the host path of the loose file or of the archive
  uint32_t offset;
  uint32_t size;
};

struct SoundSlot {
  uint8_t used;
  int32_t refs;
  char name[260];
  IDirectSoundBuffer* buffers[kSoundSlotBuffers];
  uint32_t buffer_count;
  uint32_t saved_cursor;
  uint8_t loop;
  uint8_t paused;
  SoundStream stream;
  AyameInstance* instance;
};

namespace GameSound {

extern IDirectSound8* sound8;
extern IDirectSound* sound;
extern IDirectSoundBuffer* primary;
extern uint32_t slot_count;
extern SoundSlot* slots;
extern uint8_t ayame_result;  // what the library's start returned

bool Initialize();  // true when the device started
bool Started();
void Release();
bool LoadAyame();
bool AyameLoaded();
void LogCaps();
void ReportCaps(FILE* report);
int FindFreeSlot();
const uint8_t* ParseWave(const uint8_t* image, uint32_t size, WAVEFORMATEX* format, uint32_t* data_size);
bool CreateBuffer(IDirectSoundBuffer** out, const uint8_t* image, uint32_t size);
// The attenuation in hundredths of a decibel for a volume 0..100.
LONG VolumeToAttenuation(float v);

}  // namespace GameSound

namespace VexaSound {

int CreateFromFile(const char* name);
int CreateFromMemory(const void* data, uint32_t size);
bool IsPlaying(int slot);
void Play(int slot);
void PlayLoop(int slot);
void Stop(int slot);
void Pause(int slot);
void SetVolume(int slot, float v);
void Release(int slot);
bool ReleaseSlot(int slot);

}  // namespace VexaSound
