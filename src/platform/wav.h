// The RIFF/WAVE chunk walk shared by the sound layer and the outside sound
// library.
#pragma once
#include <cstdint>

#include "platform/dsound.h"

// Finds the "fmt " and "data" chunks of a WAV image. The format record gets
// the "fmt " body (at most its own size; the rest zero). Returns the sample
// data, with its size in *data_size, or null when the image is not RIFF/WAVE,
// its format is not PCM, or no "data" chunk is found. A chunk that claims
// more bytes than the image holds is cut to the bytes present.
const uint8_t* wav_parse(const uint8_t* image, uint32_t size, WAVEFORMATEX* format, uint32_t* data_size);

// A secondary buffer with volume and pan control, filled with the samples;
// null when the device refuses it.
IDirectSoundBuffer* wav_buffer_create(IDirectSound* device, const WAVEFORMATEX& format, const uint8_t* pcm,
                                      uint32_t bytes);
