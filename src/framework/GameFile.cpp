#include "framework/GameFile.h"

#include <string>

#include "framework/CCriticalSection.h"
#include "framework/GameLog.h"

namespace {
PackSlot g_slots[kPackSlots];
std::string g_root;
}  // namespace

namespace GameFile {

void MarkSlotsClosed() {
  for (PackSlot& s : g_slots) s = PackSlot{-1, nullptr};
}

bool OpenPack(const char* path) {
  ScopedLock lock(&FileLock);
  return !path || !*path;
}

void SetRootFolder(const char* folder) {
  ScopedLock lock(&FileLock);
  g_root = folder ? folder : "";
}

void CloseAll() {
  ScopedLock lock(&FileLock);
  for (PackSlot& s : g_slots) {
    MemFree(s.directory);
    s = PackSlot{-1, nullptr};
  }
}

const PackSlot* Slots() { return g_slots; }
const char* RootFolder() { return g_root.c_str(); }

}  // namespace GameFile
