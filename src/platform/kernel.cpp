/*
 * Carries out Win32-style calls with POSIX ones. Where a failing host call is reported, its errno
 * is translated to a Win32 number and stored per thread for GetLastError. Mutexes and semaphores
 * are heap objects with a common base: the create calls hand out the object's address as the
 * handle, WaitForSingleObject reaches it by a virtual call, the release calls check its kind, and
 * CloseHandle deletes it, after which the handle must not be used. COM and Winsock start-up only
 * count their calls.
 */
#include "platform/kernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/codepage.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

thread_local DWORD t_last_error = 0;
std::atomic<int> g_com{0};
std::atomic<int> g_wsa{0};

// Handles are untyped pointers cast straight back to this base, so it must stay the first base of
// each derived object. The virtual destructor lets CloseHandle delete either kind, and makes the
// dynamic_cast in the release calls possible.
struct KernelObject {
  virtual ~KernelObject() = default;
  virtual DWORD wait(DWORD ms) = 0;
};

// A lock file held with flock: the lock belongs to this open file, so a
// second open in the same process is refused as well, like a second instance.
struct LockFileMutex : KernelObject {
  int fd = -1;
  bool owned = false;
  ~LockFileMutex() override {
    if (fd >= 0) close(fd);
  }
  // Polls, because flock has no timeout of its own. With ms = 25 it sleeps 10, 10 and 5 ms and
  // tries the lock four times, the last time with ms at 0. INFINITE is never counted down. A mutex
  // already owned returns at once without counting, so one ReleaseMutex undoes any number of
  // waits.
  DWORD wait(DWORD ms) override {
    if (owned) return WAIT_OBJECT_0;
    for (;;) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        owned = true;
        return WAIT_OBJECT_0;
      }
      if (errno != EWOULDBLOCK) {
        set_last_error_from_errno();
        return WAIT_FAILED;
      }
      if (ms == 0) return WAIT_TIMEOUT;
      DWORD step = ms == INFINITE ? 10 : std::min<DWORD>(ms, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(step));
      if (ms != INFINITE) ms -= step;
    }
  }
};

struct Semaphore : KernelObject {
  std::mutex m;
  std::condition_variable cv;
  LONG count = 0;
  LONG maximum = 1;
  // The count is tested and lowered under the same lock, so it cannot fall below zero when several
  // threads wake together. With ms = 0 this is a plain test that returns WAIT_TIMEOUT when the
  // count is 0.
  DWORD wait(DWORD ms) override {
    std::unique_lock lock(m);
    auto ready = [&] { return count > 0; };
    if (ms == INFINITE) cv.wait(lock, ready);
    else if (!cv.wait_for(lock, std::chrono::milliseconds(ms), ready)) return WAIT_TIMEOUT;
    --count;
    return WAIT_OBJECT_0;
  }
};

// The pseudo handle of the current thread, as Windows gives it.
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(intptr_t(-2));

// Two hex digits per byte, so "QM" gives "514d". A separator in the name cannot lead out of the
// folder, and different names give different files. The unsigned cast keeps bytes from 0x80 up
// from becoming negative indexes.
std::string hex_name(const char* name) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) out += {d[*p >> 4], d[*p & 15]};
  return out;
}

}  // namespace

DWORD GetLastError() { return t_last_error; }
void SetLastError(DWORD code) { t_last_error = code; }

DWORD win32_error_from_errno(int err) {
  switch (err) {
    case 0: return 0;
    // The host also gives ENOENT when a folder on the way is missing, so that case is reported as
    // a missing file too.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENOSPC: return ERROR_DISK_FULL;
    case EDQUOT: return ERROR_HANDLE_DISK_FULL;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: return ERROR_BUSY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EIO: return ERROR_IO_DEVICE;
    default: return ERROR_GEN_FAILURE;
  }
}

// Call it straight after the failed host call, since any call in between may change errno.
DWORD set_last_error_from_errno() {
  DWORD code = win32_error_from_errno(errno);
  SetLastError(code);
  return code;
}

std::string error_text(DWORD code) {
  struct Row {
    DWORD code;
    const char* text;
  };
  static const Row rows[] = {
      {0, "この操作を正しく終了しました。"},
      {ERROR_FILE_NOT_FOUND, "指定されたファイルが見つかりません。"},
      {ERROR_PATH_NOT_FOUND, "指定されたパスが見つかりません。"},
      {ERROR_TOO_MANY_OPEN_FILES, "開いているファイルが多すぎます。"},
      {ERROR_ACCESS_DENIED, "アクセスが拒否されました。"},
      {ERROR_INVALID_HANDLE, "ハンドルが無効です。"},
      {ERROR_NOT_ENOUGH_MEMORY, "このコマンドを実行するのに十分な記憶域がありません。"},
      {ERROR_WRITE_PROTECT, "メディアは書き込み禁止になっています。"},
      {ERROR_SHARING_VIOLATION, "プロセスはファイルにアクセスできません。別のプロセスが使用中です。"},
      {ERROR_DISK_FULL, "ディスクに十分な空き領域がありません。"},
      {ERROR_HANDLE_DISK_FULL, "ディスクがいっぱいです。"},
      {ERROR_FILE_EXISTS, "ファイルが存在します。"},
      {ERROR_INVALID_PARAMETER, "パラメーターが間違っています。"},
      {ERROR_BUSY, "要求したリソースは使用中です。"},
      {ERROR_FILENAME_EXCED_RANGE, "ファイル名または拡張子が長すぎます。"},
      {ERROR_IO_DEVICE, "I/O デバイス エラーが発生したため、要求を実行できませんでした。"},
  };
  for (const Row& r : rows)
    if (r.code == code) return utf8_to_cp932(r.text);
  // Numbers without a row, such as ERROR_GEN_FAILURE, get this general text.
  return utf8_to_cp932("システム エラーが発生しました。");
}

// For "/opt/qm/QM" the last separator is at index 7, so the result is 8 and path + 8 is "QM". A
// path ending in a separator gives its full length.
size_t path_cut(const char* path) {
  size_t cut = 0;
  for (size_t i = 0; path[i]; ++i)
    if (path[i] == '\\' || path[i] == '/') cut = i + 1;
  return cut;
}

DWORD GetModuleFileNameA(HINSTANCE, char* out, DWORD size) {
  if (!out || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) {
    set_last_error_from_errno();
    return 0;
  }
  // readlink writes no terminator, so room for one is kept here. A path of 10 bytes with size 5 is
  // cut to 4 bytes plus the zero, returns 4 and sets ERROR_INSUFFICIENT_BUFFER.
  DWORD len = DWORD(n) < size ? DWORD(n) : size - 1;
  std::memcpy(out, buf, len);
  out[len] = '\0';
  if (DWORD(n) >= size) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return len;
}

std::string module_exe_name() {
  char buf[4096];
  if (!GetModuleFileNameA(nullptr, buf, sizeof buf)) return "QM";
  return buf + path_cut(buf);
}

BOOL SetCurrentDirectoryA(const char* path) {
  // Null and empty paths are caught before chdir and get their own error, as no errno exists for
  // them at this point.
  if (!path || !*path || chdir(path) != 0) {
    if (!path || !*path) SetLastError(ERROR_PATH_NOT_FOUND);
    else set_last_error_from_errno();
    return FALSE;
  }
  return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, char* out) {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) {
    set_last_error_from_errno();
    return 0;
  }
  DWORD len = DWORD(std::strlen(buf));
  // For "/tmp" a size of 4 copies nothing and returns 5; a size of 5 copies the text with its zero
  // and returns 4. A result below size therefore means success, unless it is 0.
  if (!out || size <= len) return len + 1;  // the size needed, as Windows reports it
  std::memcpy(out, buf, len + 1);
  return len;
}

namespace {
fs::path mutex_dir() { return fs::path(registry_file_path()).parent_path(); }
}  // namespace

std::string mutex_folder() { return utf8_to_cp932(mutex_dir().string()); }

// A lock held elsewhere does not make this fail: the handle comes back unowned, and a wait of 0 ms
// on it then gives WAIT_TIMEOUT. The lock file is left on disk when the handle is closed; only the
// flock on it counts.
HANDLE CreateMutexA(void*, BOOL initial_owner, const char* name) {
  // Two codes, because create_directories also returns false for a folder that already exists, and
  // the check that follows must not overwrite the reason for a real failure.
  std::error_code ec, stat_ec;
  fs::path dir = mutex_dir();
  // The folder's own refusal is the reason, not the missing file after it.
  if (!fs::create_directories(dir, ec) && !fs::is_directory(dir, stat_ec)) {
    SetLastError(win32_error_from_errno(ec ? ec.value() : ENOTDIR));
    return nullptr;
  }
  auto* m = new LockFileMutex;
  std::string file = (dir / ("lock-" + hex_name(name ? name : ""))).string();
  // O_CLOEXEC keeps the open file out of programs started from here; one that inherited it would
  // hold the lock on after this process ends.
  m->fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m->fd < 0) {
    set_last_error_from_errno();
    delete m;
    return nullptr;
  }
  // Cleared before the lock is tried, so that an flock failure in wait keeps its own code.
  SetLastError(0);
  if (initial_owner) m->wait(0);
  return m;
}

// The cast gives null for a semaphore's handle, which is refused like a mutex that is not owned.
// The file stays open, so the handle can be waited on again.
BOOL ReleaseMutex(HANDLE mutex) {
  auto* m = dynamic_cast<LockFileMutex*>(static_cast<KernelObject*>(mutex));
  if (!m || !m->owned) return FALSE;
  flock(m->fd, LOCK_UN);
  m->owned = false;
  return TRUE;
}

HANDLE CreateSemaphoreA(void*, LONG initial, LONG maximum, const char*) {
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* s = new Semaphore;
  s->count = initial;
  s->maximum = maximum;
  return s;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG* previous) {
  auto* s = dynamic_cast<Semaphore*>(static_cast<KernelObject*>(semaphore));
  if (!s || count <= 0) return FALSE;
  std::lock_guard lock(s->m);
  // All or nothing: at count 2 of maximum 3, releasing 2 is refused and the count stays 2.
  if (s->count + count > s->maximum) return FALSE;
  if (previous) *previous = s->count;
  s->count += count;
  // Several units may have been added, so all waiters are woken; those that find the count at 0
  // again go on waiting.
  s->cv.notify_all();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  if (!handle || handle == kCurrentThread) return WAIT_FAILED;
  return static_cast<KernelObject*>(handle)->wait(ms);
}

// Closing a mutex also closes its lock file. The current thread's pseudo handle has no object
// behind it, so it must be sorted out before the delete.
BOOL CloseHandle(HANDLE handle) {
  if (!handle) return FALSE;
  if (handle == kCurrentThread) return TRUE;
  delete static_cast<KernelObject*>(handle);
  return TRUE;
}

HANDLE GetCurrentThread() { return kCurrentThread; }

DWORD GetCurrentThreadId() { return DWORD(gettid()); }

DWORD SetThreadIdealProcessor(HANDLE, DWORD) { return 0; }
// Zero would mean failure to a Win32 caller, so a nonzero earlier mask is returned.
uintptr_t SetThreadAffinityMask(HANDLE, uintptr_t) { return 1; }

HRESULT CoInitializeEx(void*, DWORD) {
  ++g_com;
  return S_OK;
}
void CoUninitialize() { --g_com; }
int com_init_count() { return g_com.load(); }

int WSAStartup(WORD version, WSADATA* data) {
  ++g_wsa;
  // The requested version is echoed, so a caller that compares the two finds its own.
  if (data) data->wVersion = data->wHighVersion = version;
  return 0;
}
int WSACleanup() {
  --g_wsa;
  return 0;
}
int wsa_start_count() { return g_wsa.load(); }
