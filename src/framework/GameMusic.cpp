#include "framework/GameMusic.h"

#include <cstdio>
#include <cstring>

#include "framework/CCriticalSection.h"
#include "framework/GameLog.h"

namespace {

MusicSlot* g_music = nullptr;
uint32_t g_music_count = 0;
uint32_t g_music_configured = 0;
MediaSlot* g_media = nullptr;
uint32_t g_media_count = 0;
uint32_t g_media_configured = 0;

// The start of a slot table: heading, the allocation and its failure line.
template <class Slot>
Slot* start_table(const char* heading, const char* bold, const char* failed, uint32_t configured, uint32_t& count) {
  GameLog::PrintHeading("%s", heading);
  GameLog::NewLine();
  GameLog::PrintBold("%s", bold);
  GameLog::NewLine();
  count = configured ? configured : kMediaDefaultSlots;
  Slot* slots;
  {
    ScopedLock lock(&HeapLogLock);
    slots = static_cast<Slot*>(MemAllocZero(sizeof(Slot) * count));
  }
  if (!slots) {
    GameLog::PrintRed("%s", failed);
    GameLog::NewLine();
  }
  return slots;
}

void free_slots(void* slots) {
  ScopedLock lock(&HeapLogLock);
  MemFree(slots);
}

// No music loader exists on this machine.
bool create_music_loader() { return false; }

}  // namespace

namespace GameMusic {

void SetSlotCount(uint32_t count) { g_music_configured = count; }
MusicSlot* Slots() { return g_music; }
uint32_t SlotCount() { return g_music_count; }

bool Initialize() {
  g_music = start_table<MusicSlot>("GameMusicクラスの初期化", "ミュージック用メモリ確保",
                                   "　　　ミュージック用メモリの確保に失敗", g_music_configured, g_music_count);
  if (!g_music) return false;
  if (!create_music_loader()) {
    GameLog::PrintRed("　エラー : DirectMusicLoaderの生成に失敗");
    GameLog::NewLine();
    return false;
  }
  GameLog::Print("　■ DirectMusicオブジェクトを生成");
  GameLog::NewLine();
  return true;
}

void Stop(int slot) {
  if (!g_music || slot < 0 || uint32_t(slot) >= g_music_count) return;
  MusicSlot& s = g_music[slot];
  if (!s.used || !s.playing) return;
  s.segment_state = nullptr;
  s.playing = 0;
}

bool ReleaseSlot(int slot) {
  if (!g_music || slot < 0 || uint32_t(slot) >= g_music_count || !g_music[slot].used) return false;
  MusicSlot& s = g_music[slot];
  if (--s.ref_count > 0) return true;
  Stop(slot);
  MemFree(s.data);
  std::memset(&s, 0, sizeof s);
  return true;
}

void Release() {
  GameLog::PrintHeading("GameMusicクラスの解放");
  GameLog::NewLine();
  for (uint32_t i = 0; g_music && i < g_music_count; ++i) {
    g_music[i].ref_count = 1;
    if (ReleaseSlot(int(i))) {
      GameLog::Print("Music Destroy [ No.%u ]", i);
      GameLog::NewLine();
    }
  }
  free_slots(g_music);
  g_music = nullptr;
  g_music_count = 0;
}

}  // namespace GameMusic

namespace GameMedia {

void SetSlotCount(uint32_t count) { g_media_configured = count; }
MediaSlot* Slots() { return g_media; }
uint32_t SlotCount() { return g_media_count; }

bool Initialize() {
  g_media = start_table<MediaSlot>("GameMediaクラスの初期化", "メディア用メモリ確保", "　　　メディア用メモリの確保に失敗",
                                   g_media_configured, g_media_count);
  return g_media != nullptr;
}

bool ReleaseSlot(int slot) {
  if (!g_media || slot < 0 || uint32_t(slot) >= g_media_count || !g_media[slot].used) return false;
  MediaSlot& s = g_media[slot];
  if (--s.ref_count > 0) return true;
  if (s.delete_file && s.file_name[0]) std::remove(s.file_name);
  std::memset(&s, 0, sizeof s);
  return true;
}

void Release() {
  GameLog::PrintHeading("GameMediaクラスの解放");
  GameLog::NewLine();
  for (uint32_t i = 0; g_media && i < g_media_count; ++i) {
    g_media[i].ref_count = 1;
    ReleaseSlot(int(i));
  }
  free_slots(g_media);
  g_media = nullptr;
  g_media_count = 0;
}

// No media graph can be built here, so no slot has events to take.
void OnGraphEvent() {}

}  // namespace GameMedia

namespace Mci {

// The CD-audio device is never opened: there is no operation that opens it.
bool IsOpen() { return false; }
uint32_t DeviceId() { return 0; }
bool Looping() { return false; }
bool Play() { return false; }
void Stop() {}

}  // namespace Mci
