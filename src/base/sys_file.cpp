/*
 * Reads and writes whole files in the game folder, keeps that folder's path in the registry and
 * fills the settings record. Loads, saves and checks build their path through make_path in one
 * shared buffer, so file_last_path names the file touched last. A failed write is tried again, and
 * the outcome stays readable afterwards. sys_save_load builds on these: it checks for the settings
 * file, has it created when absent, then loads it.
 */
#include "base/sys_file.h"

#include <sys/utsname.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

namespace {

constexpr int kSaveTries = 10;
constexpr uint32_t kNameMax = 256;

char g_last_path[1024];
int32_t g_save_ok = 0;
DWORD g_save_error = 0;

// The returned text lives in g_last_path and lasts only until the next call; a path over 1023
// bytes is cut, and a null name gives the folder with a slash.
const char* make_path(const char* name) {
  std::snprintf(g_last_path, sizeof g_last_path, "%s/%s", g_app_state.game_folder.c_str(), name ? name : "");
  return g_last_path;
}

bool write_once(const char* path, const void* data, uint32_t size) {
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    g_save_error = set_last_error_from_errno();
    log_print("file save open:err %s\n", path);
    return false;
  }
  bool ok = std::fwrite(data, 1, size, f) == size;
  // Buffered bytes may leave the program only on close, so a failing fclose fails the whole write.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    g_save_error = set_last_error_from_errno();
    log_print("file save w_err %s\n", path);
  }
  return ok;
}

}  // namespace

const char* file_last_path() { return g_last_path; }
int32_t file_last_save_ok() { return g_save_ok; }
DWORD file_last_save_error() { return g_save_error; }

void file_load(const char* name, void* buffer, uint32_t size) {
  g_app_state.clock_reset_request = 10;
  // Clearing first makes a missing file read as zeros; that case returns silently, while other
  // open errors show a box.
  std::memset(buffer, 0, size);
  const char* path = make_path(name);
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    DWORD err = set_last_error_from_errno();
    if (err != ERROR_FILE_NOT_FOUND) MessageBoxA(nullptr, error_text(err).c_str(), "Error", MB_ICONASTERISK);
    return;
  }
  std::fread(buffer, 1, size, f);  // a shorter file leaves the rest zero
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    std::string text = std::string("ファイルの読み込みに失敗しました > ") + path;
    err_exit(text.c_str());
  }
}

int32_t file_save(const char* name, const void* data, uint32_t size) {
  const char* path = make_path(name);
  g_app_state.clock_reset_request = 10;
  g_save_ok = 0;
  log_print("save:%s\n", path);
  // Each failed try waits 120 ms, so ten failures hold the caller for about 1.2 seconds before the
  // message.
  for (int i = 0; i < kSaveTries; ++i) {
    if (write_once(path, data, size)) {
      g_save_ok = 1;
      return 1;
    }
    Sleep(120);
  }
  log_print("file save err %s\n", path);
  Application::InfoBox(" %sのセーブに失敗しました！！", path);
  return 0;
}

int32_t file_chk(const char* name) {
  FILE* f = std::fopen(make_path(name), "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

void reg_path_set(const char* key, const char* text) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(k, "GAMEPATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text)));
  RegCloseKey(k);
}

void reg_path_get(const char* key, char* out) {
  out[0] = '\0';
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  char data[kNameMax] = {};
  // One byte less than the zeroed buffer, so a value stored without its terminator, as
  // reg_path_set does, still ends; out needs room for 256 bytes.
  DWORD size = sizeof data - 1, type = 0;
  if (RegQueryValueExA(k, "GAMEPATH", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
      type == REG_SZ)
    std::strcpy(out, data);
  RegCloseKey(k);
}

void os_name_get(char* out) {
  utsname u{};
  int major = 0, minor = 0, build = 0;
  // A release of "5.15.90-generic" gives 5, 15 and 90; numbers that cannot be read stay 0.
  if (uname(&u) == 0) std::sscanf(u.release, "%d.%d.%d", &major, &minor, &build);
  std::snprintf(out, kNameMax, "%s Version %d.%d Build:%d", u.sysname[0] ? u.sysname : "Linux", major, minor, build);
}

void sys_save_init() {
  if (sys_save_i32(0)) return;
  std::memset(sys_save, 0, kSysSaveSize);
  sys_save_set_i32(0, 1);
  std::memcpy(sys_save + 20, "CG", 3);
  sys_save_set_i32(28, 1);
  sys_save_set_i32(8, 6);
  sys_save_set_i32(12, 10);
  sys_save_set_i32(16, 8);
  sys_save_set_i32(36, 10);
  sys_save_set_i32(40, 7);
  std::memset(sys_save + 48, 1, 12);
  file_save("QM_SYS.SAV", sys_save, kSysSaveSize);
}

int32_t sys_save_load() {
  if (!file_chk("QM_SYS.SAV")) {
    // The first word must be 0 here, or sys_save_init returns without setting the defaults.
    sys_save_set_i32(0, 0);
    sys_save_init();
    file_save("QM_SYS.SAV", sys_save, kSysSaveSize);
  }
  file_load("QM_SYS.SAV", sys_save, kSysSaveSize);
  if (sys_save[381] == 0) {
    sys_save_set_i32(381, 1);
    sys_save_set_i32(388, 10);
    sys_save_set_i32(392, 10);
    sys_save_set_i32(396, 10);
  }
  return 1;
}
