/*
 * Plays music segments held in memory, media files through graphs, and audio tracks of a disc.
 * Music and media each use a table of slots: the count is set first, Initialize allocates the
 * table, creation returns a slot number or -1, and the other calls take that number. A slot is
 * given up when its reference count reaches zero, and Release forces this for the whole table. The
 * disc part has no table but one shared state, which Open replaces and Stop clears.
 */
#include "framework/GameMusic.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "framework/GameLog.h"
#include "framework/GameSound.h"
#include "platform/cdaudio.h"
#include "platform/file_io.h"
#include "platform/media.h"
#include "platform/music.h"

namespace {

MusicSlot* g_music = nullptr;
uint32_t g_music_count = 0;
// Takes effect at the next Initialize; the count beside it is the size of the table in use.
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
  // A configured 0 means the default. The count is set even if the allocation then fails, so users
  // of the table must test its pointer as well.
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

MusicLoader* g_loader = nullptr;
IDirectSound* g_music_sound = nullptr;  // the sound part's device, one reference

template <class Slot>
int free_slot_of(Slot* slots, uint32_t count) {
  // A null table gives -1, as a full one does; otherwise the lowest free slot is returned.
  for (uint32_t i = 0; slots && i < count; ++i)
    if (!slots[i].used) return int(i);
  return -1;
}

void line(const char* text) {
  GameLog::Print("%s", text);
  GameLog::NewLine();
}

}  // namespace

namespace GameMusic {

void SetSlotCount(uint32_t count) { g_music_configured = count; }
MusicSlot* Slots() { return g_music; }
uint32_t SlotCount() { return g_music_count; }

bool Initialize() {
  g_music = start_table<MusicSlot>("GameMusicクラスの初期化", "ミュージック用メモリ確保",
                                   "　　　ミュージック用メモリの確保に失敗", g_music_configured, g_music_count);
  if (!g_music) return false;
  g_loader = music_loader_create();
  if (!g_loader) {
    GameLog::PrintRed("　エラー : DirectMusicLoaderの生成に失敗");
    GameLog::NewLine();
    // The table stays allocated after this failure, until Release frees it.
    return false;
  }
  line("　■ DirectMusicオブジェクトを生成");
  // Takes a reference of its own, so the device outlives the sound part's release until Release
  // here drops it. Without a sound device, music still initialises.
  if (GameSound::sound) {
    g_music_sound = GameSound::sound;
    g_music_sound->AddRef();
  }
  return true;
}

int CreateFromMemory(const void* data, uint32_t size) {
  int i = free_slot_of(g_music, g_music_count);
  if (i < 0 || !g_loader) return -1;
  MusicSegment* segment = music_segment_create(data, size);
  MusicPerformance* performance = segment ? music_performance_create(g_loader) : nullptr;
  // Each step runs only if the one before succeeded, so testing the last result covers them all.
  // The two release calls then get null for steps that were not reached.
  void* copy = performance ? MemAllocZero(size) : nullptr;
  if (!copy) {
    music_performance_release(performance);
    music_segment_release(segment);
    return -1;
  }
  std::memcpy(copy, data, size);
  // Filled by position, so the values must follow the order of MusicSlot's fields.
  g_music[i] = MusicSlot{1, 1, performance, segment, nullptr, copy, 0};
  return i;
}

bool Play(int slot, bool loop) {
  // The cast to unsigned is sound because negative slots have been rejected just before it.
  if (!g_music || slot < 0 || uint32_t(slot) >= g_music_count || !g_music[slot].used) return false;
  MusicSlot& s = g_music[slot];
  auto* p = static_cast<MusicPerformance*>(s.performance);
  if (!music_play(p, static_cast<MusicSegment*>(s.segment), loop)) return false;
  s.segment_state = p;
  s.playing = 1;
  return true;
}

void Stop(int slot) {
  if (!g_music || slot < 0 || uint32_t(slot) >= g_music_count) return;
  MusicSlot& s = g_music[slot];
  if (!s.used || !s.playing) return;
  music_stop(static_cast<MusicPerformance*>(s.performance));
  s.segment_state = nullptr;
  s.playing = 0;
}

bool ReleaseSlot(int slot) {
  if (!g_music || slot < 0 || uint32_t(slot) >= g_music_count || !g_music[slot].used) return false;
  MusicSlot& s = g_music[slot];
  // True means the slot was in use, not that it is now free: with two references the first call
  // only lowers the count.
  if (--s.ref_count > 0) return true;
  // Must come while the slot is still marked used and its performance exists, as Stop checks the
  // one and uses the other.
  Stop(slot);
  music_segment_release(static_cast<MusicSegment*>(s.segment));
  MemFree(s.data);
  music_performance_release(static_cast<MusicPerformance*>(s.performance));
  // Clearing the slot also clears its used mark, which offers it to free_slot_of again.
  std::memset(&s, 0, sizeof s);
  return true;
}

void Release() {
  GameLog::PrintHeading("GameMusicクラスの解放");
  GameLog::NewLine();
  for (uint32_t i = 0; g_music && i < g_music_count; ++i) {
    // Other holders are ignored at shutdown: with the count at 1, ReleaseSlot's decrement reaches
    // zero at once. Unused slots make it return false and are not logged.
    g_music[i].ref_count = 1;
    if (ReleaseSlot(int(i))) {
      GameLog::Print("Music Destroy [ No.%u ]", i);
      GameLog::NewLine();
    }
  }
  free_slots(g_music);
  g_music = nullptr;
  g_music_count = 0;
  if (g_music_sound) {
    g_music_sound->Release();
    g_music_sound = nullptr;
    line("　■ DirectSoundを解体");
  }
  if (g_loader) {
    line("　■ DirectMusicを解体");
    music_loader_release(g_loader);
    g_loader = nullptr;
    line("　■ DirectMusicLoaderを解体");
  }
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
  media_graph_release(static_cast<MediaGraph*>(s.graph[0]));
  // The file is removed only after its graph has been released. The stored name is the host path
  // that CreateFromFile resolved, so it can be passed on as it is.
  if (s.delete_file && s.file_name[0]) std::remove(s.file_name);
  std::memset(&s, 0, sizeof s);
  return true;
}

int CreateFromFile(const char* name) {
  int i = free_slot_of(g_media, g_media_count);
  if (i < 0) return -1;
  std::string path = file_existing_host_path(name);
  // An empty path stands for a file that was not found. No slot is marked used until the graph
  // exists, so a failure leaves the table as it was.
  MediaGraph* g = path.empty() ? nullptr : media_graph_create(path.c_str(), g_app_state.main_window);
  if (!g) return -1;
  MediaSlot& s = g_media[i];
  std::memset(&s, 0, sizeof s);
  s.used = 1;
  s.ref_count = 1;
  std::snprintf(s.file_name, sizeof s.file_name, "%s", path.c_str());
  s.graph[0] = g;  // the graph stands for its seeking, event and control interfaces
  return i;
}

bool Play(int slot, bool loop) {
  if (!g_media || slot < 0 || uint32_t(slot) >= g_media_count || !g_media[slot].used) return false;
  MediaSlot& s = g_media[slot];
  if (!media_run(static_cast<MediaGraph*>(s.graph[0]))) return false;
  s.playing = 1;
  // Looping is only recorded here; OnGraphEvent starts the next round when the end is reported.
  s.looping = loop ? 1 : 0;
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

// Every waiting event of every graph; at the end of its file a slot stops
// and rewinds, and a looping one runs again.
void OnGraphEvent() {
  for (uint32_t i = 0; g_media && i < g_media_count; ++i) {
    MediaSlot& s = g_media[i];
    auto* g = static_cast<MediaGraph*>(s.graph[0]);
    if (!s.used || !g) continue;
    // Drains the graph's queue, since one call may find several events waiting. The continue
    // statements below return to this condition and so fetch the next event.
    for (int32_t e; (e = media_take_event(g)) != kMediaEventNone;) {
      if (e != kMediaEventComplete) continue;
      media_stop(g);
      media_rewind(g);
      // The graph has been stopped and rewound by now, so a later Play starts from the beginning.
      if (!s.looping) {
        s.playing = 0;
        continue;
      }
      media_stop(g);
      media_rewind(g);
      media_run(g);
      s.playing = 1;
      s.looping = 1;
    }
  }
}

}  // namespace GameMedia

namespace Mci {

namespace {

// The default values describe the closed state, which Stop restores by assigning a fresh object.
struct MciState {
  bool open = false;
  CdAudio* device = nullptr;
  bool playing = false;
  bool looping = false;
  MciTrack* tracks = nullptr;  // allocated under HeapLogLock
  int disc_first = 0, track_count = 0;
  int first = 0, last = 0;  // the tracks to play
  uint32_t from = 0, to = 0;
};
MciState g_mci;

}  // namespace

bool Open(const char* source, int first_track, int last_track, bool loop) {
  // Closes the previous disc first, so a failed Open leaves nothing open rather than the old one.
  Stop();
  CdAudio* cd = cd_open(source);
  if (!cd) return false;
  int disc_first = cd_first_track(cd), disc_last = cd_last_track(cd);
  // Unnamed ends are the disc's first and last tracks of sound.
  int first = first_track, last = last_track;
  // A first or last track of 0 counts as unnamed. The search ends at the first track of sound, and
  // a named end skips it.
  for (int t = disc_first; !first && t <= disc_last; t++)
    if (cd_track_audio(cd, t)) first = t;
  for (int t = disc_last; !last && t >= disc_first; t--)
    if (cd_track_audio(cd, t)) last = t;
  int count = disc_last - disc_first + 1;
  MciTrack* tracks = nullptr;
  // Ends that are reversed or off the disc leave tracks null, which closes the device below.
  // Passing the test also guarantees a count of at least 1.
  if (first >= disc_first && last <= disc_last && first <= last) {
    ScopedLock lock(&HeapLogLock);
    tracks = static_cast<MciTrack*>(MemAllocZero(sizeof(MciTrack) * size_t(count)));
  }
  if (!tracks) {
    cd_close(cd);
    return false;
  }
  for (int i = 0; i < count; i++) {
    cd_track_start(cd, disc_first + i, &tracks[i].start);
    // A track ends where the following one starts, so for the last track this asks for the number
    // after the disc's last.
    cd_track_start(cd, disc_first + i + 1, &tracks[i].end);
  }
  g_mci = MciState{true, cd, false, loop, tracks, disc_first, count, first, last, 0, 0};
  return true;
}

bool IsOpen() { return g_mci.open; }
uint32_t DeviceId() { return cd_device_id(g_mci.device); }
bool Looping() { return g_mci.looping; }
// The device's play ends by itself at the end of its range.
bool Playing() {
  // Asking also updates the state: the flag drops once the device has finished, and this is what
  // lets Play start again.
  if (g_mci.playing && !cd_playing(g_mci.device)) g_mci.playing = false;
  return g_mci.playing;
}
const MciTrack* Tracks() { return g_mci.tracks; }
int TrackCount() { return g_mci.track_count; }

// From the start of the first track to the start of the track after the
// last, with the end notified to the main window.
bool Play() {
  if (!g_mci.open || Playing()) return false;
  // Track numbers become table indices by subtracting the disc's first. With a disc starting at 1
  // and tracks 2 to 4 chosen, it plays from tracks[1].start to tracks[3].end.
  g_mci.from = g_mci.tracks[g_mci.first - g_mci.disc_first].start;
  g_mci.to = g_mci.tracks[g_mci.last - g_mci.disc_first].end;
  if (!cd_play(g_mci.device, g_mci.from, g_mci.to, g_app_state.main_window)) {
    // A refused play closes the device as well, so the caller has to Open again before another
    // try.
    Stop();
    return false;
  }
  g_mci.playing = true;
  return true;
}

// Gives up the device and the track table, not just the playback, and pointers from Tracks become
// invalid. A second call finds the state closed and returns.
void Stop() {
  if (!g_mci.open) return;
  if (g_mci.playing) {
    cd_stop(g_mci.device);
    g_mci.playing = false;
  }
  cd_close(g_mci.device);
  {
    ScopedLock lock(&HeapLogLock);
    MemFree(g_mci.tracks);
  }
  g_mci = MciState{};
}

}  // namespace Mci
