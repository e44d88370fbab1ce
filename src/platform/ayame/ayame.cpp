// The outside sound library. Every sound is decoded once, whole, into one
// buffer of the device given at start-up; Ogg Vorbis through libvorbisfile,
// WAV through the shared chunk walk.
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/ayame.h"
#include "platform/wav.h"

// C linkage keeps the names unmangled and default visibility exports them, so the entry points can
// be looked up by name at run time.
#define AYAME_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

IDirectSound* g_device = nullptr;
char g_error[512] = "";

void fail(const char* text) { std::snprintf(g_error, sizeof g_error, "%s", text); }

struct Sound : AyameInstance {
  IDirectSoundBuffer* buffer = nullptr;
  // Remembered so that a resume after a pause plays with the same loop flag.
  bool looping = false;
  bool paused = false;
};

struct MemoryFile {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// An fread over memory that hands out whole items only. With items of 4 bytes, 10 wanted and 30
// bytes left, it copies 28 and returns 7.
size_t mem_read(void* out, size_t size, size_t count, void* src) {
  auto* m = static_cast<MemoryFile*>(src);
  size_t want = size * count, left = m->size - m->pos;
  if (want > left) want = left - left % (size ? size : 1);
  std::memcpy(out, m->data + m->pos, want);
  m->pos += want;
  return size ? want / size : 0;
}
int mem_seek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<MemoryFile*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->size);
  ogg_int64_t to = base + off;
  // Keeping pos within 0..size means the remaining byte count in mem_read cannot wrap.
  if (to < 0 || to > ogg_int64_t(m->size)) return -1;
  m->pos = size_t(to);
  return 0;
}
long mem_tell(void* src) { return long(static_cast<MemoryFile*>(src)->pos); }

// Decodes a whole Ogg Vorbis image to 16-bit PCM of one or two channels.
bool decode_ogg(const uint8_t* data, uint32_t size, std::vector<uint8_t>* pcm, WAVEFORMATEX* fmt) {
  MemoryFile m{data, size, 0};
  OggVorbis_File vf;
  // No close callback: the image belongs to the caller, so ov_clear frees only the decoder's own
  // state.
  ov_callbacks cb{mem_read, mem_seek, nullptr, mem_tell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  bool ok = vi && (vi->channels == 1 || vi->channels == 2) && vi->rate >= 100 && vi->rate <= 200000;
  if (ok) {
    *fmt = WAVEFORMATEX{WAVE_FORMAT_PCM, WORD(vi->channels), DWORD(vi->rate), DWORD(vi->rate * vi->channels * 2),
                        WORD(vi->channels * 2), 16, 0};
    char chunk[8192];
    int section = 0;
    for (;;) {
      // The arguments ask for little-endian, 2-byte, signed samples, matching the format filled in
      // above. A call may return less than a full chunk; 0 is the end.
      long n = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &section);
      if (n == 0) break;
      if (n < 0) {
        ok = n == OV_HOLE;  // a gap in the stream is skipped, anything else fails
        if (!ok) break;
        continue;
      }
      pcm->insert(pcm->end(), chunk, chunk + n);
    }
  }
  ov_clear(&vf);
  return ok && !pcm->empty();
}

bool op_is_playing(AyameInstance* i) {
  DWORD st = 0;
  return static_cast<Sound*>(i)->buffer->GetStatus(&st) == DS_OK && (st & DSBSTATUS_PLAYING);
}
void start(Sound* s, bool loop) {
  // Play on a buffer that is already playing would not go back to the beginning, so it is stopped
  // and rewound first.
  s->buffer->Stop();
  s->buffer->SetCurrentPosition(0);
  s->looping = loop;
  s->paused = false;
  s->buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}
void op_play(AyameInstance* i, int32_t, int32_t) { start(static_cast<Sound*>(i), false); }
void op_play_loop(AyameInstance* i, int32_t, int32_t) { start(static_cast<Sound*>(i), true); }
void op_stop(AyameInstance* i) {
  auto* s = static_cast<Sound*>(i);
  s->buffer->Stop();
  s->buffer->SetCurrentPosition(0);
  // Without this, the next pause call would start the stopped sound again.
  s->paused = false;
}
// One call toggles between pause and resume. Stop leaves the play position where it is, so Play
// goes on from there; a sound that is neither paused nor playing is left alone.
void op_pause(AyameInstance* i) {
  auto* s = static_cast<Sound*>(i);
  if (s->paused) {
    s->paused = false;
    s->buffer->Play(0, 0, s->looping ? DSBPLAY_LOOPING : 0);
  } else if (op_is_playing(i)) {
    s->paused = true;
    s->buffer->Stop();
  }
}
void op_set_volume(AyameInstance* i, float v) {
  // The attenuation is in hundredths of a decibel and grows with the square of the distance from
  // 100: 90 gives -100 (1 dB down), 50 gives -2500 (25 dB down).
  LONG att = v >= 100.0f ? 0 : v <= 0.0f ? DSBVOLUME_MIN : LONG(-(100.0f - v) * (100.0f - v));
  static_cast<Sound*>(i)->buffer->SetVolume(att);
}
void op_reserved(AyameInstance*) {}
void op_release(AyameInstance* i) {
  auto* s = static_cast<Sound*>(i);
  s->buffer->Stop();
  s->buffer->Release();
  delete s;
}
constexpr AyameOps kOps = {op_is_playing, op_play,       op_play_loop, op_stop,
                           op_pause,      op_set_volume, op_reserved,  op_release};

AyameInstance* create(const uint8_t* data, uint32_t size) {
  if (!g_device) return fail("Ayame is not initialized"), nullptr;
  if (!data || size == 0) return fail("empty sound image"), nullptr;
  WAVEFORMATEX fmt{};
  uint32_t bytes = 0;
  std::vector<uint8_t> pcm;
  const uint8_t* samples = wav_parse(data, size, &fmt, &bytes);
  // A RIFF image that wav_parse refused gets its own error instead of being tried as Ogg. The
  // compared length is cut for images under 4 bytes.
  if (!samples && std::memcmp(data, "RIFF", size < 4 ? size : 4) == 0)
    return fail("unsupported WAV image"), nullptr;
  if (!samples) {
    if (!decode_ogg(data, size, &pcm, &fmt)) return fail("not an Ogg Vorbis or WAV image"), nullptr;
    samples = pcm.data();
    bytes = uint32_t(pcm.size());
  }
  IDirectSoundBuffer* b = wav_buffer_create(g_device, fmt, samples, bytes);
  if (!b) return fail("the sound device refused the buffer"), nullptr;
  auto* s = new (std::nothrow) Sound;
  // No Sound owns the buffer yet, so it must be released here.
  if (!s) return b->Release(), fail("out of memory"), nullptr;
  s->ops = &kOps;
  s->buffer = b;
  return s;
}

}  // namespace

AYAME_EXPORT uint8_t Ayame_Initialize(void*, IDirectSound** device, void*, void*) {
  if (!device || !*device) return fail("no sound device"), 0;
  g_device = *device;
  // The reference keeps the device alive until Ayame_Uninitialize gives it back.
  g_device->AddRef();
  return 1;
}

AYAME_EXPORT void Ayame_Uninitialize() {
  if (g_device) g_device->Release();
  g_device = nullptr;
}

AYAME_EXPORT AyameInstance* Ayame_CreateInstanceFromFileEx(const char* path, uint32_t offset, uint32_t size,
                                                           uint32_t) {
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return fail("cannot open the sound file"), nullptr;
  std::vector<uint8_t> image(size);
  // A range that runs past the end of the file gives a short read and fails.
  bool ok = std::fseek(f, long(offset), SEEK_SET) == 0 && std::fread(image.data(), 1, size, f) == size;
  std::fclose(f);
  if (!ok) return fail("cannot read the sound file range"), nullptr;
  return create(image.data(), size);
}

AYAME_EXPORT AyameInstance* Ayame_CreateInstanceFromMemory(const void* data, uint32_t size, uint32_t) {
  return create(static_cast<const uint8_t*>(data), size);
}

AYAME_EXPORT void Ayame_GetLastError(char* out, uint32_t size) {
  if (out && size) std::snprintf(out, size, "%s", g_error);
}
