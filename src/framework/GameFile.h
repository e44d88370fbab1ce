// The framework's file layer. The least form: its 16 archive slots and
// root folder; this game opens no archive through it.
#pragma once
#include <cstddef>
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
// The least form of loading by name: the whole file from the root folder
// into an engine block (free with MemFree); null when it cannot be read.
void* Load(const char* path, uint32_t* size);
// The path a name is loaded from; false for an empty name.
bool ResolvePath(const char* name, char* out, size_t out_size);
}  // namespace GameFile
