/*
 * Keeps a list of software sound buffers and mixes them, with any attached sources, into one
 * 16-bit stereo stream. The first device to call Initialize opens the output; from then on either
 * SDL's audio thread asks for frames through audio_callback, or the null sink moves the same
 * buffers along. One mutex, g_mix_lock, guards the two lists and the mixing. MixLock takes it and
 * first brings the null sink up to the present, so a status or position read is current. The mutex
 * is not recursive, so a source's Read must not call back into functions that take it.
 */
#include "platform/dsound.h"

#include "platform/clock.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int kOutRate = 44100;

class SoundBuffer;
std::mutex g_mix_lock;                 // the mixer thread against the game's calls
std::vector<SoundBuffer*> g_buffers;   // every secondary buffer alive
std::vector<MixerSource*> g_sources;   // sources read as they play
SDL_AudioDeviceID g_device = 0;
bool g_null_sink = true;
int g_devices_open = 0;                // device objects that called Initialize
// The null sink keeps time with the program's clock, so sounds end as they
// would on a device, unless a test drives it frame by frame with pulls.
bool g_pull_only = false;
DWORD g_sink_tick = 0;
uint64_t g_sink_rest = 0;  // thousandths of a frame carried to the next catch-up

void null_sink_catch_up();

// The mixer lock for the game's calls: the null sink first catches up.
class MixLock {
 public:
  MixLock() : lock_(g_mix_lock) { null_sink_catch_up(); }

 private:
  std::lock_guard<std::mutex> lock_;
};

// Turns hundredths of a decibel into an amplitude factor: -2000 gives 10^-1 = 0.1. The minimum,
// which the formula would make 0.00001, is cut to true silence.
float gain_of(LONG hundredths_db) {
  if (hundredths_db <= DSBVOLUME_MIN) return 0.0f;
  return std::pow(10.0f, float(hundredths_db) / 2000.0f);
}

class SoundBuffer final : public IDirectSoundBuffer {
 public:
  SoundBuffer(bool primary, DWORD bytes, const WAVEFORMATEX* f) : primary_(primary), data_(bytes) {
    if (f) format_ = *f;
  }
  DWORD AddRef() override { return DWORD(++refs_); }
  // The last reference takes the buffer off the mixer's list under the lock before deleting it, so
  // the audio thread cannot reach a freed buffer.
  DWORD Release() override {
    if (--refs_ > 0) return DWORD(refs_);
    {
      std::lock_guard<std::mutex> lock(g_mix_lock);
      g_buffers.erase(std::remove(g_buffers.begin(), g_buffers.end(), this), g_buffers.end());
    }
    delete this;
    return 0;
  }
  HRESULT GetStatus(DWORD* status) override {
    if (!status) return DSERR_INVALIDPARAM;
    MixLock lock;
    *status = (playing_ ? DSBSTATUS_PLAYING : 0) | (playing_ && looping_ ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
  }
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
    MixLock lock;
    DWORD p = DWORD(pos_ >> 32) * block();
    if (play) *play = p;
    if (write) *write = p;
    return DS_OK;
  }
  HRESULT SetCurrentPosition(DWORD play) override {
    if (primary_) return DSERR_INVALIDPARAM;
    MixLock lock;
    uint64_t frame = std::min<uint64_t>(play / block(), frames());
    pos_ = frame << 32;
    return DS_OK;
  }
  // Hands out a pointer straight into data_, so Unlock has nothing to copy back. The range does
  // not wrap round the end, which leaves the second part empty.
  HRESULT Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2, DWORD flags) override {
    if (primary_ || !p1 || !n1) return DSERR_INVALIDPARAM;
    if (flags & DSBLOCK_ENTIREBUFFER) offset = 0, bytes = DWORD(data_.size());
    if (offset > data_.size() || bytes > data_.size() - offset) return DSERR_INVALIDPARAM;
    *p1 = data_.data() + offset;
    *n1 = bytes;
    if (p2) *p2 = nullptr;
    if (n2) *n2 = 0;
    return DS_OK;
  }
  HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DS_OK; }
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    if (primary_) return DS_OK;
    // Catching up before playing_ is set keeps earlier time from being charged to the new sound.
    // pos_ is left alone, so Play after Stop resumes where it was.
    MixLock lock;
    playing_ = frames() > 0;
    looping_ = flags & DSBPLAY_LOOPING;
    return DS_OK;
  }
  HRESULT Stop() override {
    MixLock lock;
    playing_ = false;
    return DS_OK;
  }
  HRESULT SetVolume(LONG v) override {
    if (v < DSBVOLUME_MIN || v > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    MixLock lock;
    volume_ = v;
    return DS_OK;
  }
  HRESULT GetVolume(LONG* v) override { return v ? (*v = volume_, DS_OK) : DSERR_INVALIDPARAM; }
  HRESULT SetPan(LONG p) override {
    if (p < DSBPAN_LEFT || p > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    MixLock lock;
    pan_ = p;
    return DS_OK;
  }
  HRESULT GetPan(LONG* p) override { return p ? (*p = pan_, DS_OK) : DSERR_INVALIDPARAM; }
  HRESULT SetFormat(const WAVEFORMATEX* f) override {
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
    format_ = *f;
    return DS_OK;
  }
  HRESULT GetFormat(WAVEFORMATEX* f) override { return f ? (*f = format_, DS_OK) : DSERR_INVALIDPARAM; }

  // Adds this buffer's next frames into the stereo accumulator (mixer lock held).
  void mix(float* acc, int count);
  // Moves on by output frames without mixing them (mixer lock held).
  void skip(uint64_t count);

 private:
  // At least 1, because a primary buffer starts with a zeroed format and the result is used as a
  // divisor.
  DWORD block() const { return std::max<DWORD>(format_.nBlockAlign, 1); }
  uint64_t frames() const { return data_.size() / block(); }
  float sample(uint64_t frame, int channel) const;

  bool primary_;
  std::vector<uint8_t> data_;
  WAVEFORMATEX format_{};
  int refs_ = 1;
  bool playing_ = false, looping_ = false;
  LONG volume_ = 0, pan_ = 0;
  uint64_t pos_ = 0;  // frames, 32.32 fixed point
};

// Gives one channel on the 16-bit scale. Unsigned 8-bit data centres on 128, so 0 becomes -32768
// and 255 becomes 32512; mono gives the same sample for both channels.
float SoundBuffer::sample(uint64_t frame, int channel) const {
  const uint8_t* p = data_.data() + frame * block();
  int ch = format_.nChannels >= 2 ? channel : 0;
  if (format_.wBitsPerSample == 8) return float(int(p[ch]) - 128) * 256.0f;
  int16_t v;
  std::memcpy(&v, p + 2 * ch, 2);
  return float(v);
}

void SoundBuffer::mix(float* acc, int count) {
  uint64_t n = frames();
  if (!playing_ || !n || format_.nSamplesPerSec == 0) return;
  float g = gain_of(volume_);
  float gl = g * gain_of(pan_ > 0 ? -pan_ : 0), gr = g * gain_of(pan_ < 0 ? pan_ : 0);
  // Input frames per output frame in 32.32 fixed point: 22,050 Hz gives 0x80000000, half a frame,
  // so every second output sample is the midpoint of two neighbours.
  uint64_t step = (uint64_t(format_.nSamplesPerSec) << 32) / kOutRate;
  for (int i = 0; i < count; i++) {
    uint64_t f = pos_ >> 32;
    float t = float(pos_ & 0xFFFFFFFFu) / 4294967296.0f;
    // The neighbour to blend towards: a loop joins its last frame to its first, a one-shot holds
    // its last frame instead of reading past the data.
    uint64_t f2 = f + 1 < n ? f + 1 : (looping_ ? 0 : f);
    for (int c = 0; c < 2; c++) {
      float s = sample(f, c);
      if (t != 0.0f) s += (sample(f2, c) - s) * t;
      acc[2 * i + c] += s * (c ? gr : gl);
    }
    pos_ += step;
    if ((pos_ >> 32) >= n) {
      if (looping_) {
        pos_ %= n << 32;  // one output step may be longer than the whole buffer
      } else {
        playing_ = false;
        pos_ = 0;  // a finished sound plays again from its start
        return;
      }
    }
  }
}

// Reaches in one step the position mix would reach after count frames. The product needs 128 bits:
// at 44,100 Hz the step is 2^32, so 2^32 frames already overflow 64.
void SoundBuffer::skip(uint64_t count) {
  uint64_t n = frames();
  if (!playing_ || !n || format_.nSamplesPerSec == 0) return;
  using u128 = unsigned __int128;
  u128 step = (u128(format_.nSamplesPerSec) << 32) / kOutRate;
  u128 end = u128(n) << 32, p = u128(pos_) + step * count;
  if (p < end) {
    pos_ = uint64_t(p);
  } else if (looping_) {
    pos_ = uint64_t(p % end);
  } else {
    playing_ = false;
    pos_ = 0;
  }
}

// The null sink's time passes for the sources too: their frames are read
// and dropped.
void skip_sources(uint64_t frames) {
  if (g_sources.empty()) return;
  std::vector<int16_t> scratch(2 * 4096);
  for (MixerSource* s : g_sources)
    for (uint64_t left = frames; left > 0;) {
      int n = int(std::min<uint64_t>(left, 4096));
      // The source may block here until it has frames. A short count ends the catch-up for that
      // source, and the rest of the time is dropped for it.
      if (s->Read(scratch.data(), n, true) < n) break;
      left -= uint64_t(n);
    }
}

// Needs the mixer lock. Turns the milliseconds since the last call into frames and carries the
// remainder: 1 ms is 44,100 thousandths, so 44 frames with 100 left over, and ten such calls make
// 441 frames, not 440.
void null_sink_catch_up() {
  if (!g_null_sink || g_pull_only || g_devices_open == 0) return;
  DWORD now = GetTickCount();
  uint64_t thousandths = uint64_t(DWORD(now - g_sink_tick)) * kOutRate + g_sink_rest;
  g_sink_tick = now;
  g_sink_rest = thousandths % 1000;
  if (uint64_t frames = thousandths / 1000) {
    for (SoundBuffer* b : g_buffers) b->skip(frames);
    skip_sources(frames);
  }
}

void mix_locked(int16_t* out, int frames) {
  // Summing in float lets loud sounds exceed 16 bits until the final clamp: two samples of 20000
  // make 40000 and come out as 32767 instead of wrapping negative.
  std::vector<float> acc(size_t(frames) * 2, 0.0f);
  for (SoundBuffer* b : g_buffers) b->mix(acc.data(), frames);
  if (!g_sources.empty()) {
    std::vector<int16_t> in(size_t(frames) * 2);
    for (MixerSource* s : g_sources) {
      // Waiting is asked for just with the null sink; the audio thread has a deadline, so a source
      // that falls short adds silence there.
      int n = s->Read(in.data(), frames, g_null_sink);
      for (size_t i = 0; i < size_t(std::max(n, 0)) * 2; i++) acc[i] += float(in[i]);
    }
  }
  for (size_t i = 0; i < acc.size(); i++) {
    long v = std::lrint(acc[i]);
    out[i] = int16_t(std::clamp<long>(v, -32768, 32767));
  }
}

void SDLCALL audio_callback(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> lock(g_mix_lock);
  mix_locked(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool want_null_sink() {
  const char* h = std::getenv("QM_HEADLESS");
  if (h && *h && std::strcmp(h, "0") != 0) return true;
  const char* d = std::getenv("SDL_AUDIODRIVER");
  return d && std::strcmp(d, "dummy") == 0;
}

// Only the first open device does the work. The null sink is set up first, so each early return
// leaves a usable output.
void output_open() {
  if (g_devices_open++ > 0) return;
  g_null_sink = true;
  g_sink_tick = GetTickCount();
  g_sink_rest = 0;
  if (want_null_sink() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = kOutRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audio_callback;
  // The final 0 allows no format changes: SDL converts if the hardware differs, so the callback
  // can rely on the wanted format and have is not checked.
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  g_null_sink = false;
  SDL_PauseAudioDevice(g_device, 0);
}

// Call it without the mixer lock: closing the device waits for a running callback, which itself
// takes that lock.
void output_close() {
  if (g_devices_open == 0 || --g_devices_open > 0) return;
  if (g_device) {
    SDL_CloseAudioDevice(g_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_device = 0;
  }
  g_null_sink = true;
}

class SoundDevice final : public IDirectSound8 {
 public:
  DWORD AddRef() override { return DWORD(++refs_); }
  DWORD Release() override {
    if (--refs_ > 0) return DWORD(refs_);
    if (initialized_) output_close();
    delete this;
    return 0;
  }
  HRESULT QueryInterface(int iid, void** out) override {
    if (!out) return DSERR_INVALIDPARAM;
    if (iid != IID_IDirectSound && iid != IID_IDirectSound8) return DSERR_NOINTERFACE;
    *out = iid == IID_IDirectSound ? static_cast<void*>(static_cast<IDirectSound*>(this)) : this;
    AddRef();
    return DS_OK;
  }
  // Counts this device once however often it is called, and succeeds even with no audio hardware,
  // as output_open then stays on the null sink.
  HRESULT Initialize(const void*) override {
    if (!initialized_) output_open();
    initialized_ = true;
    return DS_OK;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    if (!initialized_) return DSERR_UNINITIALIZED;
    return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
  }
  HRESULT Compact() override { return initialized_ ? DS_OK : DSERR_UNINITIALIZED; }
  HRESULT GetCaps(DSCAPS* caps) override;
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void*) override;

 private:
  int refs_ = 1;
  bool initialized_ = false;
};

// Everything is mixed in software: no hardware buffers or memory to report.
HRESULT SoundDevice::GetCaps(DSCAPS* caps) {
  if (!initialized_) return DSERR_UNINITIALIZED;
  if (!caps) return DSERR_INVALIDPARAM;
  std::memset(caps, 0, sizeof *caps);
  caps->dwSize = sizeof *caps;
  caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT;
  caps->dwMinSecondarySampleRate = 100;
  caps->dwMaxSecondarySampleRate = 200000;
  caps->dwPrimaryBuffers = 1;
  return DS_OK;
}

// sample relies on the block size matching channels and bits, such as 2 * 16 / 8 = 4 for 16-bit
// stereo, to find its frames.
bool format_ok(const WAVEFORMATEX* f) {
  return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
         (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
         f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 && f->nSamplesPerSec >= 100 &&
         f->nSamplesPerSec <= 200000;
}

HRESULT SoundDevice::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void*) {
  if (!initialized_) return DSERR_UNINITIALIZED;
  if (!desc || !out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  // A primary buffer has no data and stays off g_buffers, so it is neither mixed nor counted by
  // dsound_buffer_count.
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    *out = new SoundBuffer(true, 0, nullptr);
    return DS_OK;
  }
  if (!format_ok(desc->lpwfxFormat)) return DSERR_BADFORMAT;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  auto* b = new SoundBuffer(false, desc->dwBufferBytes, desc->lpwfxFormat);
  std::lock_guard<std::mutex> lock(g_mix_lock);
  g_buffers.push_back(b);
  *out = b;
  return DS_OK;
}

}  // namespace

HRESULT DirectSoundCreate8(IDirectSound8** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = new SoundDevice;
  return DS_OK;
}

bool dsound_null_sink() { return g_null_sink; }

void dsound_pull_only(bool on) {
  std::lock_guard<std::mutex> lock(g_mix_lock);
  // The tick stood still in pull mode, so the clock restarts here; otherwise the next catch-up
  // would skip all that time at once.
  if (!on && g_pull_only) g_sink_tick = GetTickCount(), g_sink_rest = 0;
  g_pull_only = on;
}

bool dsound_pull(int16_t* out, int frames) {
  if (!g_null_sink || !out || frames < 0) return false;
  std::lock_guard<std::mutex> lock(g_mix_lock);
  mix_locked(out, frames);
  return true;
}

// Elapsed time is settled before the source joins, so it is not read for time before that. A
// second attach is ignored, as a double entry would be read twice per mix.
void dsound_source_attach(MixerSource* source) {
  if (!source) return;
  MixLock lock;
  if (std::find(g_sources.begin(), g_sources.end(), source) == g_sources.end()) g_sources.push_back(source);
}

// Once this returns no Read is running or will start, so the source may then be destroyed. The
// catch-up on the way in can still Read it, so it must work until then.
void dsound_source_detach(MixerSource* source) {
  MixLock lock;
  g_sources.erase(std::remove(g_sources.begin(), g_sources.end(), source), g_sources.end());
}

int dsound_buffer_count() {
  std::lock_guard<std::mutex> lock(g_mix_lock);
  return int(g_buffers.size());
}
