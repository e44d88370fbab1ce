// The optional playback parts outside GameSound: DirectMusic segments
// (GameMusic), media graphs (GameMedia) and CD audio (Mci). This game never
// starts them; here they keep their slot tables, start-up, release and
// event handling, and a machine without those devices answers as one.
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
void Stop(int slot);
bool ReleaseSlot(int slot);
void Release();
MusicSlot* Slots();
uint32_t SlotCount();
}  // namespace GameMusic

namespace GameMedia {
void SetSlotCount(uint32_t count);
bool Initialize();
bool ReleaseSlot(int slot);
void Release();
void OnGraphEvent();
MediaSlot* Slots();
uint32_t SlotCount();
}  // namespace GameMedia

namespace Mci {
bool IsOpen();
uint32_t DeviceId();
bool Looping();
bool Play();
void Stop();
}  // namespace Mci
