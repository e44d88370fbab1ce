/*
 * Finds the PCM samples in a WAVE image held in memory and copies samples into a new DirectSound
 * buffer. The pointer wav_parse returns lies inside the image, so the image must outlive its use;
 * wav_buffer_create copies the bytes, after which its caller's samples are no longer needed.
 */
#include "platform/wav.h"

#include <cstring>

namespace {
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
}  // namespace

const uint8_t* wav_parse(const uint8_t* image, uint32_t size, WAVEFORMATEX* format, uint32_t* data_size) {
  if (data_size) *data_size = 0;
  if (!image || !format || !data_size) return nullptr;
  std::memset(format, 0, sizeof *format);
  if (size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return nullptr;
  uint64_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* id = image + at;
    uint64_t body = at + 8;
    uint64_t len = le32(id + 4);
    uint64_t present = size - body;
    if (len > present) len = present;  // never read past the image
    if (std::memcmp(id, "fmt ", 4) == 0) {
      // A chunk shorter than the structure leaves the remaining fields at the zeros set above; a
      // longer one is cut.
      std::memcpy(format, image + body, len < sizeof *format ? size_t(len) : sizeof *format);
      if (format->wFormatTag != WAVE_FORMAT_PCM) return nullptr;
    } else if (std::memcmp(id, "data", 4) == 0) {
      *data_size = uint32_t(len);
      return image + body;
    }
    // Steps by the declared length, not the shortened one, so a chunk running past the end also
    // ends the loop. The 64-bit sum cannot wrap. A body at 20 with length 5 gives 25, padded to
    // 26.
    at = body + le32(id + 4);
    at += at & 1;  // RIFF pads odd chunks to an even offset
  }
  return nullptr;
}

IDirectSoundBuffer* wav_buffer_create(IDirectSound* device, const WAVEFORMATEX& format, const uint8_t* pcm,
                                      uint32_t bytes) {
  if (!device || !pcm || bytes == 0) return nullptr;
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_LOCSOFTWARE, bytes, 0, &format};
  IDirectSoundBuffer* b = nullptr;
  if (device->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK || !b) return nullptr;
  void* p = nullptr;
  DWORD n = 0;
  if (b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) != DS_OK) {
    b->Release();
    return nullptr;
  }
  // Copies no more than the smaller of the locked size and the samples given.
  std::memcpy(p, pcm, n < bytes ? n : bytes);
  b->Unlock(p, n, nullptr, 0);
  return b;
}
