// Sound output shaped like the DirectSound 8 calls the framework makes: a
// device object and sound buffers, each holding a whole sound, mixed in
// software into 44,100 Hz 16-bit stereo and fed to SDL audio. When no audio
// device opens (or QM_HEADLESS is set, or SDL's driver is "dummy") the mix
// goes to a null sink that only advances when pulled, so tests read it
// sample by sample.
//
// The interfaces are abstract classes so that the outside sound library,
// loaded at run time, drives the same buffers through the object's table.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_INVALIDPARAM = HRESULT(0x80070057u);
inline constexpr HRESULT DSERR_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT DSERR_UNINITIALIZED = HRESULT(0x887800AAu);
inline constexpr HRESULT DSERR_BADFORMAT = HRESULT(0x88780064u);
inline constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078u);
inline constexpr HRESULT DSERR_NOINTERFACE = HRESULT(0x80004002u);

inline constexpr WORD WAVE_FORMAT_PCM = 1;
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
inline constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
inline constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr DWORD DSBPLAY_LOOPING = 0x1;
inline constexpr DWORD DSBSTATUS_PLAYING = 0x1;
inline constexpr DWORD DSBSTATUS_LOOPING = 0x4;
inline constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
inline constexpr LONG DSBVOLUME_MIN = -10000;
inline constexpr LONG DSBVOLUME_MAX = 0;
inline constexpr LONG DSBPAN_LEFT = -10000;
inline constexpr LONG DSBPAN_RIGHT = 10000;
inline constexpr DWORD DSSCL_NORMAL = 1;
inline constexpr DWORD DSSCL_PRIORITY = 2;
inline constexpr DWORD DSBSIZE_MIN = 4;
inline constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

inline constexpr DWORD DSCAPS_PRIMARYMONO = 0x1;
inline constexpr DWORD DSCAPS_PRIMARYSTEREO = 0x2;
inline constexpr DWORD DSCAPS_PRIMARY8BIT = 0x4;
inline constexpr DWORD DSCAPS_PRIMARY16BIT = 0x8;
inline constexpr DWORD DSCAPS_EMULDRIVER = 0x20;
inline constexpr DWORD DSCAPS_CERTIFIED = 0x40;
inline constexpr DWORD DSCAPS_SECONDARYMONO = 0x100;
inline constexpr DWORD DSCAPS_SECONDARYSTEREO = 0x200;
inline constexpr DWORD DSCAPS_SECONDARY8BIT = 0x400;
inline constexpr DWORD DSCAPS_SECONDARY16BIT = 0x800;

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  const WAVEFORMATEX* lpwfxFormat;
};

struct DSCAPS {
  DWORD dwSize, dwFlags, dwMinSecondarySampleRate, dwMaxSecondarySampleRate, dwPrimaryBuffers;
  DWORD dwMaxHwMixingAllBuffers, dwMaxHwMixingStaticBuffers, dwMaxHwMixingStreamingBuffers;
  DWORD dwFreeHwMixingAllBuffers, dwFreeHwMixingStaticBuffers, dwFreeHwMixingStreamingBuffers;
  DWORD dwMaxHw3DAllBuffers, dwMaxHw3DStaticBuffers, dwMaxHw3DStreamingBuffers;
  DWORD dwFreeHw3DAllBuffers, dwFreeHw3DStaticBuffers, dwFreeHw3DStreamingBuffers;
  DWORD dwTotalHwMemBytes, dwFreeHwMemBytes, dwMaxContigFreeHwMemBytes;
  DWORD dwUnlockTransferRateHwBuffers, dwPlayCpuOverheadSwBuffers, dwReserved1, dwReserved2;
};
static_assert(sizeof(DSCAPS) == 96);

class IDirectSoundBuffer {
 public:
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  // Cursors in bytes from the start of the buffer.
  virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
  virtual HRESULT SetCurrentPosition(DWORD play) = 0;
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2, DWORD flags) = 0;
  virtual HRESULT Unlock(void* p1, DWORD n1, void* p2, DWORD n2) = 0;
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
  // Hundredths of a decibel: 0 full, -10,000 silent.
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  // Hundredths of a decibel taken off the far side: -10,000 left only.
  virtual HRESULT SetPan(LONG pan) = 0;
  virtual HRESULT GetPan(LONG* pan) = 0;
  virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
  virtual HRESULT GetFormat(WAVEFORMATEX* format) = 0;

 protected:
  virtual ~IDirectSoundBuffer() = default;
};

class IDirectSound {
 public:
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) = 0;
  virtual HRESULT GetCaps(DSCAPS* caps) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
  virtual HRESULT Compact() = 0;
  virtual HRESULT Initialize(const void* device_guid) = 0;

 protected:
  virtual ~IDirectSound() = default;
};

inline constexpr int IID_IDirectSound = 1;
inline constexpr int IID_IDirectSound8 = 2;

class IDirectSound8 : public IDirectSound {
 public:
  // Gives the same object under either interface, with a reference added.
  virtual HRESULT QueryInterface(int iid, void** out) = 0;
};

// Stands for CoCreateInstance(CLSID_DirectSound8, ..., IID_IDirectSound8);
// the output opens at Initialize.
HRESULT DirectSoundCreate8(IDirectSound8** out);

// --- the output ---------------------------------------------------------------
// Whether the mix goes to the null sink (no device opened). The null sink
// keeps time with the program's clock (the virtual one too), so sounds play
// out and end as on a device.
bool dsound_null_sink();
// Tests that read the mix sample by sample take the null sink over: it then
// moves only through dsound_pull.
void dsound_pull_only(bool on);
// Mixes the next frames (stereo pairs) of every playing buffer into out and
// advances them. Only the null sink may be pulled; false otherwise.
bool dsound_pull(int16_t* out, int frames);
// Buffers alive, for leak checks in tests.
int dsound_buffer_count();

// A source mixed with the buffers in the output's own format (44,100 Hz
// 16-bit stereo), for sound that is read as it plays (CD audio). Read is
// called with the mixer lock held: it fills up to `frames` frames, returns
// how many it gave and may wait for them when `wait` is set (the null sink,
// which must not skip ahead of the source).
class MixerSource {
 public:
  virtual int Read(int16_t* out, int frames, bool wait) = 0;

 protected:
  ~MixerSource() = default;
};
// Attached sources are mixed until detached; detaching waits for a mix in
// progress to end.
void dsound_source_attach(MixerSource* source);
void dsound_source_detach(MixerSource* source);
