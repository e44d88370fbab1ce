// The outside sound library's interface: a module loaded at run time from
// the working folder (kAyameFile), five entry points by name, and sound
// instances whose first field points to their table of operations.
#pragma once
#include <cstdint>

#include "platform/dsound.h"

// The platform's form of ".\\Ayame.dll".
inline constexpr const char* kAyameFile = "./Ayame.so";

struct AyameInstance;
struct AyameOps {
  bool (*is_playing)(AyameInstance*);
  void (*play)(AyameInstance*, int32_t, int32_t);       // called with 0, 0
  void (*play_loop)(AyameInstance*, int32_t, int32_t);  // called with -1, 0
  void (*stop)(AyameInstance*);
  void (*pause)(AyameInstance*);  // pauses, and resumes on the next call
  void (*set_volume)(AyameInstance*, float);  // 0..100
  void (*reserved)(AyameInstance*);
  void (*release)(AyameInstance*);
};
struct AyameInstance {
  const AyameOps* ops;
};

extern "C" {
// window (unused, 0), the address of the device's IDirectSound pointer, two
// reserved zeros; 1 when the library can play through that device.
using AyameInitializeFn = uint8_t (*)(void*, IDirectSound**, void*, void*);
using AyameUninitializeFn = void (*)();
// A sound read from a byte range of a file (a loose file: offset 0 and its
// size; an archive entry: its place inside the archive). flags: 1.
using AyameCreateFromFileExFn = AyameInstance* (*)(const char* path, uint32_t offset, uint32_t size, uint32_t flags);
// A sound from a file image that the caller keeps alive until release.
using AyameCreateFromMemoryFn = AyameInstance* (*)(const void* data, uint32_t size, uint32_t flags);
// The text of the last failure, cut to size - 1 bytes and terminated.
using AyameGetLastErrorFn = void (*)(char* out, uint32_t size);
}
