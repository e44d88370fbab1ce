/*
 * Runs services that keep separate state: a ring of thread slots that pass control by semaphores,
 * a zeroed memory block, a buffer of typed bytes and an MT19937 generator. StartMain, Switch and
 * Exit return at once until MicroThread::Initialize has allocated the slot table; UpdateList then
 * links the used slots into the ring that Switch and Terminate follow. OnChar appends bytes, which
 * BackSpace takes away a whole character at a time. random_next draws from a block of 624 words
 * and refills it when it is used up.
 */
#include "framework/MicroThread.h"

#include <cstring>

#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "framework/FrameClock.h"
#include "framework/GameLog.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "platform/window.h"

namespace {

MicroThreadSlot* g_slots = nullptr;
HANDLE g_background = nullptr;  // the framework never starts one

int64_t counter_now() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

// The part of a frame the slot ran between resume and switch. At a target of 60 frames a second, a
// run of 5 ms gives 0.005 * 60 = 0.3. kCounterFrequency stands in while the frame clock's own
// frequency is zero.
void compute_slice(MicroThreadSlot& s) {
  int64_t f = g_frame_clock.counter_frequency ? g_frame_clock.counter_frequency : kCounterFrequency;
  s.slice = float(double(s.switch_time - s.resume_time) / double(f) * g_app_config.target_fps);
}

}  // namespace

namespace MicroThread {

MicroThreadSlot* Slots() { return g_slots; }

bool Initialize() {
  ScopedLock lock(&HeapLogLock);
  // A table that already exists is kept, so a repeated call leaves the used slots as they are.
  if (!g_slots) g_slots = static_cast<MicroThreadSlot*>(MemAllocZero(sizeof(MicroThreadSlot) * kMicroThreadSlots));
  return true;
}

void StartMain() {
  if (!g_slots) return;
  MicroThreadSlot& m = g_slots[kMicroThreadMain];
  m.thread = GetCurrentThread();
  m.thread_id = GetCurrentThreadId();
  m.running = 1;
  // The count starts at 0, so the first wait on it blocks until another slot releases it.
  m.semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  // Has to follow the assignment of thread, since only slots with a thread are linked. With main
  // alone, its next becomes 32, main itself.
  UpdateList();
  GameLog::Print("MicroThread::メインマイクロスレッドの起動");
  GameLog::NewLine();
}

// Relinks the used slots, in index order, into a ring.
void UpdateList() {
  if (!g_slots) return;
  GameLog::Print("MicroThread::UpdateList");
  GameLog::NewLine();
  int used[kMicroThreadSlots], n = 0;
  for (int i = 0; i < kMicroThreadSlots; ++i)
    if (g_slots[i].thread) used[n++] = i;
  for (int k = 0; k < n; ++k) {
    // With slots 3, 7 and 32 used, next runs 3 to 7, 7 to 32 and 32 to 3. Main has the highest
    // index, so while it is used it ends the ring and is the first entry's previous.
    g_slots[used[k]].next = uint32_t(used[(k + 1) % n]);
    g_slots[used[k]].previous = uint32_t(k == 0 ? kMicroThreadMain : used[k - 1]);
    GameLog::Print("　[%02d] -> [%02d]", used[k], used[(k + 1) % n]);
    GameLog::NewLine();
  }
}

void Switch() {
  if (!g_slots) return;
  MicroThreadSlot& m = g_slots[kMicroThreadMain];
  // Taken before the wait, so the time the other slots run is not counted in main's slice.
  m.switch_time = counter_now();
  // When main is alone, next is main itself and the hand-over is skipped; nobody would be there to
  // end the wait.
  if (m.next != uint32_t(kMicroThreadMain) && g_slots[m.next].thread) {
    ReleaseSemaphore(g_slots[m.next].semaphore, 1, nullptr);
    WaitForSingleObject(m.semaphore, INFINITE);
    Sleep(0);
  }
  compute_slice(m);
  // The return keeps resume_time from being written into the slot Terminate has just zeroed.
  if (!m.running) {
    Terminate(kMicroThreadMain);
    return;
  }
  m.resume_time = counter_now();
}

void Terminate(int slot) {
  if (!g_slots || slot < 0 || slot >= kMicroThreadSlots) return;
  MicroThreadSlot& s = g_slots[slot];
  GameLog::Print("MicroThread::Terminate");
  GameLog::Print(" : [%02d] : {", slot);
  if (s.exit_callback) s.exit_callback(0);
  GameLog::Print("} : ");
  // Saved before the memset, because it names the slot that gets control afterwards.
  uint32_t next = s.next;
  if (s.semaphore) CloseHandle(s.semaphore);
  if (s.thread) CloseHandle(s.thread);
  std::memset(&s, 0, sizeof s);
  UpdateList();
  // Wakes the next slot so that control does not end with this one. A slot alone in the ring is
  // its own next and wakes nobody.
  if (next != uint32_t(slot) && g_slots[next].semaphore) ReleaseSemaphore(g_slots[next].semaphore, 1, nullptr);
  GameLog::PrintGreen("Success!");
  GameLog::NewLine();
}

void Exit() {
  if (!g_slots) return;
  bool others = false;
  for (int i = 0; i < kMicroThreadMain; ++i) {
    MicroThreadSlot& s = g_slots[i];
    if (!s.thread) continue;
    others = true;
    GameLog::Print("MicroThread::Exit");
    GameLog::Print(" : [%02d] : ", i);
    // This only asks the thread to end. The loop below keeps giving up control through Switch
    // until the handle is signalled or the slot has been zeroed, which makes s.thread null.
    s.running = 0;
    GameLog::PrintGreen("Success!");
    GameLog::NewLine();
    while (s.thread && WaitForSingleObject(s.thread, 0) != WAIT_OBJECT_0) Switch();
  }
  MicroThreadSlot& m = g_slots[kMicroThreadMain];
  if (m.semaphore) CloseHandle(m.semaphore);
  m.semaphore = nullptr;
  if (others) GameLog::Print("MicroThread::全マイクロスレッドの終了");
}

void FreeSlots() {
  ScopedLock lock(&HeapLogLock);
  MemFree(g_slots);
  g_slots = nullptr;
}

bool IsFinished() {
  if (!g_background) return true;
  // A timeout of 0 only polls. Once the thread has ended, its handle is closed and cleared, so
  // later calls answer true from the null test.
  if (WaitForSingleObject(g_background, 0) != WAIT_OBJECT_0) return false;
  CloseHandle(g_background);
  g_background = nullptr;
  return true;
}

}  // namespace MicroThread

namespace {
void* g_fiber_block = nullptr;
}

namespace GameFiber {

bool Initialize() {
  GameLog::PrintHeading("GameFiberクラスの初期化");
  GameLog::NewLine();
  GameLog::PrintBold("ファイバークラス用メモリ確保");
  GameLog::NewLine();
  ScopedLock lock(&HeapLogLock);
  g_fiber_block = MemAllocZero(kBlockSize);
  if (!g_fiber_block) {
    GameLog::PrintRed("　　　ファイバークラス用メモリの確保に失敗");
    GameLog::NewLine();
    return false;
  }
  return true;
}

void Release() {
  GameLog::PrintHeading("GameFiberクラスの解放");
  GameLog::NewLine();
  ScopedLock lock(&HeapLogLock);
  MemFree(g_fiber_block);
  g_fiber_block = nullptr;
}

void* Block() { return g_fiber_block; }

}  // namespace GameFiber

namespace {

struct FepState {
  HWND window;
  HIMC context;
  bool enabled;
  char text[Fep::kBufferSize];
  int length;
  uint8_t previous;
};
FepState g_fep{};

// Bytes taken as the first of a two-byte character, as in Shift-JIS. The single-byte katakana
// 0xA1..0xDF lie between the two ranges and count as one byte.
bool lead_byte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

void fep_store(uint8_t c) {
  // A full buffer drops the byte. Text of all 2048 bytes has no closing zero, so Length() is what
  // bounds it.
  if (g_fep.length < Fep::kBufferSize) g_fep.text[g_fep.length++] = char(c);
}

}  // namespace

namespace Fep {

bool Initialize() {
  g_fep = FepState{};
  g_fep.window = g_app_state.main_window;
  g_fep.enabled = true;
  if (HWND ime = ImmGetDefaultIMEWnd(g_fep.window)) SendMessageA(ime, WM_CLOSE, 0, 0);
  g_fep.context = ImmGetContext(g_fep.window);
  return true;
}

void Release() {
  if (g_fep.context) ImmReleaseContext(g_fep.window, g_fep.context);
  g_fep.context = nullptr;
}

void OnChar(uint8_t c) {
  if (!g_fep.enabled) return;
  // A byte after a lead byte is its trail and is stored unexamined. For 0x83 0x83 0x41, clearing
  // previous keeps the second 0x83 from being taken as a new lead, so 0x41 stands alone.
  if (lead_byte(g_fep.previous)) {
    fep_store(c);
    g_fep.previous = 0;
    return;
  }
  if (c == 0x0D) {
    g_fep.previous = c;
  } else if (c == 0x08) {
    BackSpace();
  } else if (c >= 0x20) {
    fep_store(c);
    g_fep.previous = c;
  }
}

// Walks from the start so a trail byte that looks like a lead byte is not
// mistaken for one. A lead byte still waiting for its trail byte is removed
// alone, never together with the character before it.
void BackSpace() {
  if (!g_fep.context || !g_fep.enabled || g_fep.length == 0) return;
  int i = 0, start = 0;
  while (i < g_fep.length) {
    start = i;
    i += lead_byte(uint8_t(g_fep.text[i])) ? 2 : 1;
  }
  // For 0x41 0x83 0x5C, i goes 0, 1, 3 and start ends at 1, so two bytes go. With only 0x41 0x83,
  // i still reaches 3, which is why the size comes from length and not from i.
  std::memset(g_fep.text + start, 0, size_t(g_fep.length - start));
  g_fep.length = start;
  g_fep.previous = 0;
}

const char* Text() { return g_fep.text; }
int Length() { return g_fep.length; }

}  // namespace Fep

namespace {
uint32_t g_mt[624];
int g_mt_index = 625;  // not seeded

void mt_generate() {
  for (int i = 0; i < 624; ++i) {
    // Joins the top bit of one word to the low 31 bits of the next. The update is in place, so
    // later words build on new ones: at i = 227, (227 + 397) % 624 is 0, already rewritten.
    uint32_t y = (g_mt[i] & 0x80000000u) | (g_mt[(i + 1) % 624] & 0x7FFFFFFFu);
    g_mt[i] = g_mt[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DFu : 0);
  }
  g_mt_index = 0;
}
}  // namespace

void SeedRandom(uint32_t seed) {
  ScopedLock lock(&RandomLock);
  g_mt[0] = seed;
  for (uint32_t i = 1; i < 624; ++i) g_mt[i] = 1812433253u * (g_mt[i - 1] ^ (g_mt[i - 1] >> 30)) + i;
  // Marks the block as used up, so the first draw generates before it reads.
  g_mt_index = 624;
}

const uint32_t* random_state(int* index) {
  if (index) *index = g_mt_index;
  // This is the live array, read without the lock, so no draw should run while a caller looks at
  // it.
  return g_mt;
}

uint32_t random_next() {
  ScopedLock lock(&RandomLock);
  // SeedRandom takes RandomLock again on the same thread, so the lock has to be re-entrant.
  if (g_mt_index > 624) SeedRandom(5489);  // the reference generator's default seed
  if (g_mt_index >= 624) mt_generate();
  uint32_t y = g_mt[g_mt_index++];
  // The shifts and masks mix only the returned copy; the state word stays as generated.
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}
