// Loading whole files by name, the least form of the file layer's reader.
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/CCriticalSection.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"
#include "platform/codepage.h"

namespace GameFile {

// Only builds the path, without checking that the file exists. A name starting with a slash or
// backslash bypasses the root.
bool ResolvePath(const char* name, char* out, size_t out_size) {
  ScopedLock lock(&FileLock);
  if (!name || !*name || out_size == 0) return false;
  std::string root = RootFolder();
  bool absolute = name[0] == '/' || name[0] == '\\';
  if (!root.empty() && !absolute && root.back() != '/' && root.back() != '\\') root += '/';
  std::string path = absolute ? std::string(name) : root + name;
  if (path.size() >= out_size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

void* Load(const char* path, uint32_t* size) {
  char full[1024];
  if (size) *size = 0;
  if (!ResolvePath(path, full, sizeof full)) return nullptr;
  ScopedLock lock(&FileLock);
  // Converted before the backslashes are swapped, because in code page 932 the second byte of a
  // character can equal a backslash.
  std::string host = cp932_to_utf8(full);
  for (char& c : host)
    if (c == '\\') c = '/';
  FILE* f = std::fopen(host.c_str(), "rb");
  if (!f) return nullptr;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // An empty file, a failed ftell and a size of 1 GB or more leave the block null, so they are
  // reported like a missing file, with size 0.
  void* block = n > 0 && n < 0x40000000L ? MemAllocZero(size_t(n)) : nullptr;
  bool ok = block && std::fread(block, 1, size_t(n), f) == size_t(n);
  std::fclose(f);
  if (!ok) {
    MemFree(block);
    return nullptr;
  }
  if (size) *size = uint32_t(n);
  return block;
}

}  // namespace GameFile
