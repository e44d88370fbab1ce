// The optional playback parts outside GameSound: music segments played by
// a software synthesiser (GameMusic), media graphs (GameMedia) and CD audio
// (Mci). This game never starts them; they keep their slot tables, start-up,
// release and event handling over the platform's music, media and CD-audio
// layers, and a machine without those devices answers as one.
#pragma once
#include <cstdint>

#include "platform/win32_types.h"

inline constexpr uint32_t kMediaDefaultSlots = 64;

struct MusicSlot {
  uint8_t used;
  uint32_t ref_count;
  void* performance;
  void* segment;
  void* segment_state;
  void* data;  // freed with MemFree
  uint8_t playing;
};

struct MediaSlot {
  uint8_t used;
  uint32_t ref_count;
  char file_name[260];
  void* graph[6];  // media seeking, media event, media control and the rest
  uint8_t playing;
  uint8_t looping;
  uint8_t delete_file;
};

namespace GameMusic {
void SetSlotCount(uint32_t count);
bool Initialize();
// A slot for a Standard MIDI File held in memory (copied), -1 when none.
int CreateFromMemory(const void* data, uint32_t size);
bool Play(int slot, bool loop);
void Stop(int slot);
bool ReleaseSlot(int slot);
void Release();
MusicSlot* Slots();
uint32_t SlotCount();
}  // namespace GameMusic

namespace GameMedia {
void SetSlotCount(uint32_t count);
bool Initialize();
// A slot with a graph for the file (a game path, found without regard to
// case), notifying the main window; -1 when it cannot be played here.
int CreateFromFile(const char* name);
bool Play(int slot, bool loop);
bool ReleaseSlot(int slot);
void Release();
void OnGraphEvent();
MediaSlot* Slots();
uint32_t SlotCount();
}  // namespace GameMedia

// One track of the CD-audio device's table, in sectors (75 a second).
struct MciTrack {
  uint32_t start;
  uint32_t end;  // the start of the next track, or the lead-out
};

namespace Mci {
// Opens a drive or a disc image (null or empty: the default drive), reads
// its track table and chooses the tracks first..last (0: the disc's first,
// or last, track of sound) to play, once or looping. An open device is
// closed first.
bool Open(const char* source, int first_track, int last_track, bool loop);
bool IsOpen();
uint32_t DeviceId();
bool Looping();
bool Playing();
// The table of tracks from the disc's first track, TrackCount() long.
const MciTrack* Tracks();
int TrackCount();
bool Play();
void Stop();
}  // namespace Mci
