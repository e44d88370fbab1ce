/*
 * Opens, reads and times files on a POSIX host for paths written in the game's style.
 * file_host_path turns Shift-JIS bytes and backslashes into a UTF-8 path with slashes; the lookups
 * try that spelling first and fall back to case_blind. Handles are plain file descriptors, and a
 * negative one makes each call fail quietly or do nothing. file_set_aside and file_temp_beside
 * differ: they take host paths as they stand.
 */
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/codepage.h"

namespace {

// FILETIME counts 100 ns from 1601; the host counts from 1970.
constexpr uint64_t kEpochDelta = 116444736000000000ull;

uint64_t to_filetime(const timespec& t) {
  return kEpochDelta + uint64_t(t.tv_sec) * 10000000ull + uint64_t(t.tv_nsec) / 100;
}

// A time before 1970 gives the zero timespec, which is 1970 itself.
timespec from_filetime(uint64_t ft) {
  timespec t{};
  if (ft < kEpochDelta) return t;
  ft -= kEpochDelta;
  t.tv_sec = time_t(ft / 10000000ull);
  t.tv_nsec = long(ft % 10000000ull) * 100;
  return t;
}

// The game's names are case-blind, as on the system it was made for: a
// path that does not exist as spelt is matched one part at a time.
std::string case_blind(const std::string& path) {
  std::string out = path.size() && path[0] == '/' ? "/" : "";
  size_t i = out.size();
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty()) continue;
    std::string base = out.empty() ? "." : out;
    std::string found = part;
    // An exact match wins, and the folder is scanned only without one. If nothing matches, the
    // part stays as given, so the caller's own open or access reports the failure.
    if (access((out + part).c_str(), F_OK) != 0) {
      if (DIR* d = opendir(base.c_str())) {
        while (dirent* e = readdir(d))
          if (strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
          }
        closedir(d);
      }
    }
    out += found;
    if (j < path.size()) out += '/';
  }
  return out;
}

}  // namespace

std::string file_host_path(const char* path) {
  std::string sj;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(path ? path : "");
  while (*s) {
    // A two-byte character is copied whole because its second byte can be 0x5C, the backslash
    // code, as in 0x95 0x5C; changing that to a slash would split the name. Testing s[1] keeps a
    // lone lead byte from stepping past the terminator.
    if (sjis_lead(*s) && s[1]) {
      sj += char(*s++);
      sj += char(*s++);
      continue;
    }
    sj += *s == '\\' ? '/' : char(*s);
    ++s;
  }
  return cp932_to_utf8(sj);
}

std::string file_existing_host_path(const char* path) {
  if (!path || !*path) return "";
  std::string host = file_host_path(path);
  if (access(host.c_str(), F_OK) == 0) return host;
  host = case_blind(host);
  return access(host.c_str(), F_OK) == 0 ? host : "";
}

int file_open_read(const char* path) {
  if (!path || !*path) return kNoFile;
  std::string host = file_host_path(path);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = ::open(case_blind(host).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kNoFile;
  struct stat st{};
  // Opening a folder for reading succeeds on POSIX, so anything but a regular file is turned away
  // here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNoFile;
  }
  return fd;
}

uint32_t file_read(int handle, void* buffer, uint32_t count) {
  if (handle < 0) return 0;
  uint32_t done = 0;
  // One read may return less than asked, so it repeats until count, end of file or an error; the
  // caller sees just the bytes gathered.
  while (done < count) {
    ssize_t n = ::read(handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += uint32_t(n);
  }
  return done;
}

bool file_seek(int handle, uint64_t position) {
  return handle >= 0 && ::lseek(handle, off_t(position), SEEK_SET) == off_t(position);
}

uint64_t file_tell(int handle) {
  if (handle < 0) return 0;
  off_t p = ::lseek(handle, 0, SEEK_CUR);
  return p < 0 ? 0 : uint64_t(p);
}

bool file_size(int handle, uint64_t* size) {
  struct stat st{};
  if (handle < 0 || fstat(handle, &st) != 0) return false;
  *size = uint64_t(st.st_size);
  return true;
}

bool file_times_get(int handle, FileTimes* out) {
  struct stat st{};
  if (handle < 0 || fstat(handle, &st) != 0) return false;
  out->creation = to_filetime(st.st_ctim);
  out->last_access = to_filetime(st.st_atim);
  out->last_write = to_filetime(st.st_mtim);
  return true;
}

bool file_times_set(int handle, const FileTimes& times) {
  if (handle < 0) return false;
  // futimens takes access time first, then modification time; times.creation is not applied.
  timespec t[2] = {from_filetime(times.last_access), from_filetime(times.last_write)};
  return futimens(handle, t) == 0;
}

void file_close(int handle) {
  if (handle >= 0) ::close(handle);
}

bool file_enter_folder(const char* folder) {
  if (!folder || !*folder) return true;
  return ::chdir(file_host_path(folder).c_str()) == 0;
}

// Gives the file a free name, .bad, then .bad2 up to .bad99, and returns it, or an empty string on
// failure. link refuses an existing name, so an earlier set-aside file is not overwritten. Without
// move both names share one file, so a later write in place shows under both.
std::string file_set_aside(const char* path, bool move) {
  const std::string from = path;
  struct stat was;
  if (stat(from.c_str(), &was) != 0) return "";
  for (int n = 1; n <= 99; ++n) {
    const std::string to = from + ".bad" + (n > 1 ? std::to_string(n) : "");
    struct stat st;
    // An earlier call may already have linked this same file; that name is reused instead of
    // adding another.
    if (!move && stat(to.c_str(), &st) == 0 && st.st_dev == was.st_dev && st.st_ino == was.st_ino) return to;
    if (link(from.c_str(), to.c_str()) == 0) {
      if (move) unlink(from.c_str());
      return to;
    }
    if (errno == EEXIST) continue;
    // A folder, or a file system without hard links: a rename (or a copy)
    // to a name that is free.
    if (stat(to.c_str(), &st) == 0 || errno != ENOENT) break;
    if (move) return std::rename(from.c_str(), to.c_str()) == 0 ? to : "";
    std::error_code ec;
    return std::filesystem::copy_file(from, to, ec) ? to : "";
  }
  return "";
}

// The process id keeps two running programs from sharing a name; within one process the same path
// gives the same name each time.
std::string file_temp_beside(const std::string& path) { return path + "." + std::to_string(getpid()) + ".tmp"; }
