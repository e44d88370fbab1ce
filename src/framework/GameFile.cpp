// The file layer's slots, search order, whole-file loads and streams.
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"

namespace {

// The search, the archive loads and the stream opens share these slots. An empty one must hold
// kNoFile as its handle, because find_packed tests the handle alone before it uses the directory.
PackSlot g_slots[kPackSlots];
// Prefixed to loose names and archive names alike, so an entry's CRC covers the root too: with
// root "data\", "a.bmp" is looked up as "DATA\A.BMP".
char g_root[kGamePathMax];
// Slots start empty even before the boot marks them.
[[maybe_unused]] const bool g_slots_marked = (GameFile::MarkSlotsClosed(), true);

// Joins up to three parts into a 260-character buffer; false (and nothing
// usable written) when the result would not fit.
bool join(char* out, const char* a, const char* b, const char* c = "") {
  // snprintf returns the length the whole text needs without its terminator, so 259 characters
  // still fit and a result of 260 is refused.
  int n = std::snprintf(out, kGamePathMax, "%s%s%s", a, b, c);
  if (n < 0 || n >= kGamePathMax) {
    out[0] = 0;
    return false;
  }
  return true;
}

// Copies a folder, normalised, with a trailing backslash when not empty.
bool set_folder(char* out, const char* folder, bool normalise) {
  // Built in a scratch buffer so that out keeps its old folder when the new one does not fit.
  char tmp[kGamePathMax];
  size_t len = std::strlen(folder);
  // A closing '/' counts as a separator only when normalising, which turns it into a backslash
  // afterwards. An empty folder gets no separator and stays an empty prefix.
  bool slash = len == 0 || folder[len - 1] == '\\' || (normalise && folder[len - 1] == '/');
  if (!join(tmp, folder, slash ? "" : "\\")) return false;
  if (normalise) GameFile::NormalizePath(tmp, tmp);
  std::memcpy(out, tmp, kGamePathMax);
  return true;
}

void enter_program_folder() { file_enter_folder(g_app_state.module_folder.c_str()); }

// Leaves folder and archive path in place, so loose files are still searched under the slot's
// folder after its archive is closed.
void close_slot(PackSlot& s) {
  file_close(s.handle);
  s.handle = kNoFile;
  MemFree(s.directory);
  s.directory = nullptr;
  s.count = 0;
}

// Reads the directory of an open archive; false for anything that is not a
// whole "PACK" directory within the file.
bool read_directory(PackSlot& s) {
  uint8_t head[8];
  uint64_t file_bytes = 0;
  if (!file_size(s.handle, &file_bytes) || file_read(s.handle, head, 8) != 8 || std::memcmp(head, "PACK", 4) != 0)
    return false;
  uint32_t n = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
  // Widened to 64 bits first: a count of 0x04000000 times 80 would overflow 32 bits and slip past
  // the size check.
  uint64_t bytes = uint64_t(n) * kPackEntrySize;
  // The eight header bytes have been read, so the subtraction cannot wrap. A count of 3 needs 240
  // bytes, hence a file of at least 248.
  if (bytes > file_bytes - 8) return false;
  // An empty directory still gets one byte, so null means only that the allocation failed.
  auto* dir = static_cast<PackEntry*>(MemAllocZero(bytes ? size_t(bytes) : 1));
  if (!dir) return false;
  if (file_read(s.handle, dir, uint32_t(bytes)) != bytes) {
    MemFree(dir);
    return false;
  }
  // From here the slot owns the directory, and close_slot frees it.
  s.directory = dir;
  s.count = n;
  return true;
}

// Reads size bytes from the handle's position into a new block.
uint8_t* read_block(int handle, uint32_t size) {
  // An empty file also yields a block, which lets callers treat null as failure.
  auto* block = static_cast<uint8_t*>(MemAllocZero(size ? size : 1));
  if (!block) return nullptr;
  if (file_read(handle, block, size) != size) {
    MemFree(block);
    return nullptr;
  }
  return block;
}

// Looks the name up in a slot's directory; the entry must lie within the archive.
bool find_packed(const PackSlot& s, const char* name, uint32_t* offset, uint32_t* size) {
  char norm[kGamePathMax];
  // The stored CRCs are of normalised names, so the joined name has to be normalised before
  // FindEntry hashes it.
  if (s.handle == kNoFile || !join(norm, g_root, name)) return false;
  GameFile::NormalizeName(norm, norm);
  uint32_t off = 0, len = 0;
  uint64_t file_bytes = 0;
  if (!GameFile::FindEntry(s.directory, s.count, norm, &off, &len, nullptr)) return false;
  // The sum is taken in 64 bits, so an offset near 4 GB plus a length cannot wrap round to a small
  // end.
  if (!file_size(s.handle, &file_bytes) || uint64_t(off) + len > file_bytes) return false;
  *offset = off;
  *size = len;
  return true;
}

// The search order: for each slot the loose file (slot folder, root, name),
// then the slot's archive entry; at last the bare name. Stops at the first
// try that reports a hit.
template <class Loose, class Packed>
bool search(const char* name, Loose loose, Packed packed) {
  char path[kGamePathMax];
  for (int i = 0; i < kPackSlots; ++i) {
    // A path too long to join counts as a miss and the search goes on. A slot with an empty folder
    // simply tries root and name.
    if (join(path, g_slots[i].folder, g_root, name) && loose(path)) return true;
    if (packed(i)) return true;
  }
  return join(path, name, "") && loose(path);
}

// Takes over the handle: it is closed here when the allocation fails, so callers just return null.
FileStream* new_stream(int handle) {
  auto* st = static_cast<FileStream*>(MemAllocZero(sizeof(FileStream)));
  if (!st) {
    file_close(handle);
    return nullptr;
  }
  st->handle = handle;
  file_times_get(handle, &st->times);
  return st;
}

}  // namespace

// Overwrites the slots without closing a handle or freeing a directory, so it must run before an
// archive is opened; CloseAll is the one that gives these back.
void GameFile::MarkSlotsClosed() {
  for (PackSlot& s : g_slots) {
    std::memset(&s, 0, sizeof s);
    s.handle = kNoFile;
  }
}

void GameFile::SetRootFolder(const char* folder) {
  ScopedLock lock(&FileLock);
  set_folder(g_root, folder ? folder : "", false);
}

bool GameFile::OpenPack(const char* folder, const char* archive) {
  ScopedLock lock(&FileLock);
  PackSlot& s = g_slots[0];
  char dir[kGamePathMax], path[kGamePathMax];
  // Both paths are built before the slot is touched, so a name that is too long leaves the current
  // archive open.
  if (!set_folder(dir, folder ? folder : "", true) || !join(path, archive ? archive : "", "")) return false;
  NormalizePath(path, path);
  std::memcpy(s.folder, dir, kGamePathMax);
  std::memcpy(s.archive, path, kGamePathMax);
  close_slot(s);
  s.handle = file_open_read(path);
  // A missing or malformed archive leaves the slot closed, yet the call still succeeds, since the
  // folder serves loose files by itself.
  if (s.handle != kNoFile && !read_directory(s)) close_slot(s);
  return true;
}

// Takes over the block in *data. A container is freed whether or not it decodes, and on failure
// *data becomes null, so callers must not free it again.
bool GameFile::Decode(uint8_t** data, uint32_t* size) {
  uint32_t decoded = 0;
  // Success proves at least 8 bytes, so the subtraction below cannot wrap. A 25-byte container has
  // 17 bytes of stream and may claim up to 153, above the 144 those can yield.
  if (!LzssSize(*data, *size, &decoded)) return true;
  // A flag byte and eight references give at most 144 bytes per 17 read, so
  // a header claiming more than nine times the stream is refused unallocated.
  uint8_t* out = uint64_t(decoded) <= (uint64_t(*size) - 8) * 9 ? static_cast<uint8_t*>(MemAllocZero(decoded ? decoded : 1))
                                                                : nullptr;
  bool ok = out && DecodeLzss(*data, *size, out);
  MemFree(*data);
  if (ok) {
    *data = out;
    *size = decoded;
    return true;
  }
  MemFree(out);
  *data = nullptr;
  *size = 0;
  GameLog::Print(" {");
  GameLog::NewLine();
  GameLog::PrintRed("　　ファイルのデコードに失敗");
  GameLog::NewLine();
  GameLog::Print("} ");
  return false;
}

bool GameFile::LoadLoose(const char* path, uint8_t** data, uint32_t* size) {
  enter_program_folder();
  int fd = file_open_read(path);
  if (fd == kNoFile) return false;
  uint64_t bytes = 0;
  uint8_t* block = nullptr;
  // Without a data pointer a successful open is the whole test. Otherwise the size must fit 32
  // bits before it is narrowed for read_block.
  bool ok = !data || (file_size(fd, &bytes) && bytes <= 0xFFFFFFFFu && (block = read_block(fd, uint32_t(bytes))));
  file_close(fd);
  if (!ok || !data) return ok;
  uint32_t n = uint32_t(bytes);
  // Works on locals, so the caller's values stay untouched on failure; Decode has then already
  // freed the block.
  if (!Decode(&block, &n)) return false;
  *data = block;
  *size = n;
  return true;
}

// Reads through the slot's shared handle and takes no lock itself. Load and ResolvePath hold
// FileLock around it, which keeps another load from moving the position between seek and read.
bool GameFile::LoadPacked(const char* name, int slot, uint8_t** data, uint32_t* size) {
  if (slot < 0 || slot >= kPackSlots) return false;
  const PackSlot& s = g_slots[slot];
  uint32_t off = 0, len = 0;
  if (!find_packed(s, name, &off, &len)) return false;
  if (!data) return true;
  uint8_t* block = file_seek(s.handle, off) ? read_block(s.handle, len) : nullptr;
  if (!block || !Decode(&block, &len)) return false;
  *data = block;
  *size = len;
  return true;
}

bool GameFile::Load(const char* name, uint8_t** data, uint32_t* size) {
  ScopedLock lock(&FileLock);
  // A hit that cannot be read whole ends the search as a failure.
  bool failed = false;
  bool hit = search(
      name,
      [&](const char* path) {
        // The first call only probes, to tell a missing file from a broken one. A broken loose
        // file is reported as a hit, so the archive copy does not silently replace it.
        if (!LoadLoose(path, nullptr, nullptr)) return false;
        failed = !LoadLoose(path, data, size);
        return true;
      },
      [&](int slot) {
        if (!LoadPacked(name, slot, nullptr, nullptr)) return false;
        failed = !LoadPacked(name, slot, data, size);
        return true;
      });
  return hit && !failed;
}

bool GameFile::ResolvePath(char* out, const char* name) {
  ScopedLock lock(&FileLock);
  // A hit that does not fit out counts as a miss and the search continues. The caller's buffer
  // must hold kGamePathMax characters.
  return search(
      name,
      [&](const char* path) { return LoadLoose(path, nullptr, nullptr) && join(out, path, ""); },
      [&](int slot) { return LoadPacked(name, slot, nullptr, nullptr) && join(out, g_root, name); });
}

FileStream* GameFile::OpenLoose(const char* path) {
  enter_program_folder();
  char norm[kGamePathMax];
  if (!join(norm, path, "")) return nullptr;
  NormalizeName(norm, norm);
  NormalizePath(norm, norm);
  int fd = file_open_read(norm);
  uint64_t bytes = 0;
  if (fd == kNoFile) return nullptr;
  if (!file_size(fd, &bytes) || bytes > 0xFFFFFFFFu) {
    file_close(fd);
    return nullptr;
  }
  FileStream* st = new_stream(fd);
  if (!st) return nullptr;
  // The offset stays 0 from the zero-filled block, so Read's window starts at the beginning of the
  // file.
  st->size = uint32_t(bytes);
  std::memcpy(st->path, norm, kGamePathMax);
  return st;
}

FileStream* GameFile::OpenPacked(const char* name, int slot) {
  if (slot < 0 || slot >= kPackSlots) return nullptr;
  const PackSlot& s = g_slots[slot];
  uint32_t off = 0, len = 0;
  if (!find_packed(s, name, &off, &len)) return nullptr;
  // The stream gets a handle of its own, so its position is independent of the slot's handle and
  // of other streams.
  int fd = file_open_read(s.archive);
  if (fd == kNoFile) return nullptr;
  if (!file_seek(fd, off)) {
    file_close(fd);
    return nullptr;
  }
  FileStream* st = new_stream(fd);
  if (!st) return nullptr;
  st->in_archive = 1;
  st->offset = off;
  st->size = len;
  std::memcpy(st->path, s.archive, kGamePathMax);
  return st;
}

// Nothing is decoded here: an "LZSS" container is streamed as stored. Unlike in Load, a loose file
// that cannot be opened as a stream lets the search go on to the archive.
FileStream* GameFile::Open(const char* name) {
  ScopedLock lock(&FileLock);
  FileStream* st = nullptr;
  search(
      name, [&](const char* path) { return (st = OpenLoose(path)) != nullptr; },
      [&](int slot) { return (st = OpenPacked(name, slot)) != nullptr; });
  return st;
}

uint32_t GameFile::Read(FileStream* st, uint32_t count, void* buffer) {
  if (!st || st->handle == kNoFile) return 0;
  // The limit comes from the handle's real position. With offset 1000, size 300 and position 1250,
  // 50 bytes are left, so a request for 100 reads 50.
  uint64_t end = uint64_t(st->offset) + st->size, pos = file_tell(st->handle);
  uint64_t left = pos < end ? end - pos : 0;
  return file_read(st->handle, buffer, uint32_t(count < left ? count : left));
}

void GameFile::Close(FileStream* st) {
  if (!st) return;
  // The times go back while the handle is still open, and the stream itself is freed last.
  file_times_set(st->handle, st->times);
  file_close(st->handle);
  MemFree(st);
}

// Streams from OpenPacked are unaffected, as they hold their own handles.
void GameFile::CloseAll() {
  for (PackSlot& s : g_slots) close_slot(s);
}

const PackSlot* GameFile::Slots() { return g_slots; }
const char* GameFile::RootFolder() { return g_root; }
