// Read-only file access for the framework's file layer, shaped after the
// kernel calls it makes: open for reading (shared), read, seek, size and the
// three file times. Names are code page 932 with either separator.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kNoFile = -1;

// The three times of a file in 100 ns units since 1601, as FILETIME holds them.
struct FileTimes {
  uint64_t creation;
  uint64_t last_access;
  uint64_t last_write;
};

// The host form of a game path: '\' becomes '/' outside double-byte
// characters and the text is converted to UTF-8.
std::string file_host_path(const char* cp932_path);

// The host path of an existing file as file_open_read finds it (spelt as
// given, else matched without regard to case); empty when there is none.
std::string file_existing_host_path(const char* cp932_path);

// A handle, or kNoFile when the file does not exist or cannot be read.
int file_open_read(const char* cp932_path);
// Bytes actually read (short at the end of the file), or 0 on an error.
uint32_t file_read(int handle, void* buffer, uint32_t count);
// Moves to an absolute position; false when the handle is bad.
bool file_seek(int handle, uint64_t position);
uint64_t file_tell(int handle);
// Size in bytes, or false for a bad handle.
bool file_size(int handle, uint64_t* size);
bool file_times_get(int handle, FileTimes* out);
// Writes the access and write times back (the host keeps no creation time).
bool file_times_set(int handle, const FileTimes& times);
void file_close(int handle);
// Makes the folder the current directory; an empty folder changes nothing.
bool file_enter_folder(const char* cp932_folder);

// Keeps the damaged file `path` (a full host path) under the first free name
// "<path>.bad", "<path>.bad2", ... beside it; no file is ever replaced.
// With `move` the old name goes (a hard link, then an unlink; a folder is
// renamed); without it the file keeps its name as well, and a ".badN" that
// already is this very file is reused, so the same file is kept aside once.
// The name it is kept under, or "" when it could not be kept.
std::string file_set_aside(const char* path, bool move);
// The name a new file is written under before it is renamed over `path`:
// beside it and of this process alone, so that another process writing
// the same file never writes into it.
std::string file_temp_beside(const std::string& path);
