// Small framework services started and stopped with the application: the
// cooperative micro-thread scheduler (only its main slot is ever used), the
// fiber memory block, the typed-text buffer of the window (Fep) and the
// framework's Mersenne Twister seed.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

inline constexpr int kMicroThreadSlots = 33;
inline constexpr int kMicroThreadMain = 32;

struct MicroThreadSlot {
  void (*exit_callback)(int32_t);
  uint32_t next;
  uint32_t previous;
  uint32_t thread_id;
  HANDLE thread;  // non-null marks the slot used
  HANDLE semaphore;
  int64_t resume_time;
  int64_t switch_time;
  float slice;
  uint8_t running;
};

namespace MicroThread {
bool Initialize();
void StartMain();
void UpdateList();
void Switch();
void Terminate(int slot);
void Exit();
// Frees the slot block (under HeapLogLock); Application::Shutdown calls it.
void FreeSlots();
bool IsFinished();
MicroThreadSlot* Slots();
}  // namespace MicroThread

namespace GameFiber {
inline constexpr uint32_t kBlockSize = 1584;
bool Initialize();
void Release();
void* Block();
}  // namespace GameFiber

namespace Fep {
inline constexpr int kBufferSize = 2048;
bool Initialize();
void Release();
void OnChar(uint8_t c);
void BackSpace();
const char* Text();
int Length();
}  // namespace Fep

// Seeds the framework's MT19937 state.
void SeedRandom(uint32_t seed);
// The state words and index, for tests.
const uint32_t* random_state(int* index);
// The next MT19937 output.
uint32_t random_next();
