// The framework's file layer. The least form: its 16 archive slots and
// root folder; this game opens no archive through it.
#pragma once
#include <cstdint>

inline constexpr int kPackSlots = 16;

struct PackSlot {
  int32_t handle;  // -1 closed
  void* directory;
};

namespace GameFile {
void MarkSlotsClosed();
// An empty path opens nothing and reports success.
bool OpenPack(const char* path);
void SetRootFolder(const char* folder);
void CloseAll();
const PackSlot* Slots();
const char* RootFolder();
}  // namespace GameFile
