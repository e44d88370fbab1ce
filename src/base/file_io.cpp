/*
 * Maps game-side file names to host paths and loads, saves, checks and dates the files behind
 * them. Most calls go through path_make, which leaves the path in file_last_path, where later
 * steps and error texts pick it up, so another call in between changes what they refer to. Saves
 * go to the user's folder once file_user_folder_prepare has chosen it; other names resolve in the
 * game folder. The rest keeps a path in the registry, classifies the monitor, counts display modes
 * and formats system names. The last functions set test faults and replace the sleep.
 */
#include "base/file_io.h"

#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"

char file_last_path[1024];
int32_t file_save_result = 0;
uint32_t file_save_error = 0;
int32_t file_acl_made = 0;
uint16_t file_dos_date = 0, file_dos_time = 0;
int32_t disp_mode_cnt16[kDispModes];
int32_t disp_mode_cnt32[kDispModes];

namespace {

void sleep_real(uint32_t ms) {
  timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

void (*g_sleep)(uint32_t) = sleep_real;
int32_t g_fail_opens = 0;
int32_t g_fail_after = 0;  // opens that pass before those that fail
bool g_stop_before_rename = false;
int32_t g_stop_after = 0;  // saves that pass before the one stopped

// Display sizes of the 20 rows of the start-up dialog's mode table.
constexpr int32_t kDispSize[kDispModes][2] = {
    {1280, 720},  {1280, 720},  {1280, 720},  {1280, 720},  {1280, 800},  {1280, 800},  {1280, 1024},
    {1280, 1024}, {1280, 1024}, {1280, 720},  {1280, 720},  {1280, 720},  {1440, 900},  {1600, 900},
    {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}};

// A game-side (Shift-JIS) file name as a host path: '\' separates, but not
// as the second byte of a two-byte character; the text becomes UTF-8.
std::string host_name(const char* name) {
  // A null name becomes the empty string. The loop skips the byte after a lead byte because 0x5C,
  // the backslash, is also a valid second byte in Shift-JIS.
  std::string s(name ? name : "");
  for (size_t i = 0; i < s.size(); ++i) {
    if (sjis_lead(static_cast<unsigned char>(s[i]))) ++i;
    else if (s[i] == '\\') s[i] = '/';
  }
  return cp932_to_utf8(s);
}

std::string g_user_folder;

// A ".SAV" file, or the check file beside one ("QM_001.SAV.sum").
bool save_file_name(std::string host) {
  // "QM_001.SAV.sum" is cut to "QM_001.SAV" and judged by that, so a check file lands in the same
  // folder as its slot. The extension matches in either case, but a name with a folder in it does
  // not count as a save.
  if (host.size() > 4 && host.compare(host.size() - 4, 4, ".sum") == 0) host.resize(host.size() - 4);
  if (host.size() < 4) return false;
  std::string ext = host.substr(host.size() - 4);
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".SAV" && host.find('/') == std::string::npos;
}

void path_make(const char* name) {
  std::string host = host_name(name);
  // While no user folder is set, saves resolve in the game folder like the rest; with neither
  // folder the name stays relative to the working directory.
  const std::string& dir = !g_user_folder.empty() && save_file_name(host) ? g_user_folder : g_app_state.game_folder;
  if (dir.empty()) std::snprintf(file_last_path, sizeof file_last_path, "%s", host.c_str());
  else std::snprintf(file_last_path, sizeof file_last_path, "%s/%s", dir.c_str(), host.c_str());
}

void info_box(const char* sjis) { Application::InfoBox("%s", sjis); }

[[noreturn]] void read_fail() {
  char text[1100];
  std::snprintf(text, sizeof text, "ファイルの読み込みに失敗しました > %s", file_last_path);
  err_exit(text);
}

// One try: the whole data into a new file beside it, then renamed over the file.
// 1 written, 0 failed, -1 stopped by the test fault before the rename.
int save_try(const void* data, uint32_t size) {
  // The new file stands beside the old one so that the rename stays within one file system and
  // replaces the old file in a single step. A failed write therefore leaves the previous save
  // intact.
  std::string tmp = file_temp_beside(file_last_path);
  FILE* f = nullptr;
  // Counts down the test fault: file_io_fail_opens(2, 1) lets one open pass, fails the next two
  // with EACCES, and then lets them pass again.
  if (g_fail_opens > 0 && g_fail_after == 0) {
    --g_fail_opens;
    errno = EACCES;
  } else {
    if (g_fail_opens > 0) --g_fail_after;
    f = std::fopen(tmp.c_str(), "wb");
  }
  if (!f) {
    file_save_error = uint32_t(errno);
    log_print("file save open:err %s\n", file_last_path);
    g_sleep(120);
    return 0;
  }
  bool ok = std::fwrite(data, 1, size, f) == size;
  // The call stands before "&& ok" in both lines, so the file is flushed and closed even after a
  // short write, and an error that shows up only then still counts.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  // The temporary file is left in place on purpose, as if the program had ended at this point.
  // With a count of 1, the first save passes and the second stops.
  if (ok && g_stop_before_rename && g_stop_after-- == 0) {
    g_stop_before_rename = false;
    return -1;
  }
  if (ok && std::rename(tmp.c_str(), file_last_path) == 0) return 1;
  file_save_error = uint32_t(errno);
  std::remove(tmp.c_str());
  log_print("file save w_err %s\n", file_last_path);
  return 0;
}

}  // namespace

const char* file_user_folder() { return g_user_folder.c_str(); }

void file_user_folder_set(const char* dir) { g_user_folder = dir ? dir : ""; }

// Picks the first variable that is set and not empty: QM_CONFIG_DIR as it stands, then
// XDG_DATA_HOME or HOME with a subfolder. On failure it fills the fault, returns false and leaves
// the user folder unchanged. A file that cannot be copied is only logged, and the result is still
// true.
bool file_user_folder_prepare(UserFolderFault* fault) {
  namespace fs = std::filesystem;
  fs::path dir;
  if (const char* d = std::getenv("QM_CONFIG_DIR"); d && *d) dir = d;
  else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) dir = fs::path(x) / "qm";
  else if (const char* h = std::getenv("HOME"); h && *h) dir = fs::path(h) / ".local" / "share" / "qm";
  // Two codes, so that the is_directory test does not overwrite the reason create_directories
  // failed. That call also returns false when the folder already exists, which is why the second
  // test is needed.
  std::error_code ec, stat_ec;
  int error = 0;
  if (dir.empty()) error = ENOENT;  // no HOME to put it in
  else if (!fs::create_directories(dir, ec) && !fs::is_directory(dir, stat_ec))
    error = ec ? ec.value() : ENOTDIR;  // a file stands where the folder would be
  if (error) {
    // A text for the log and the fault only; "$HOME" is not expanded.
    if (dir.empty()) dir = "$HOME/.local/share/qm";
    log_print("user folder err %s %d\n", dir.c_str(), error);
    if (fault) *fault = UserFolderFault{dir.string(), error};
    return false;
  }
  g_user_folder = dir.string();
  // Files an earlier start left in the game folder move over as copies.
  fs::path game = g_app_state.game_folder.empty() ? fs::current_path(ec) : fs::path(g_app_state.game_folder);
  // A slot's check goes with the slot, never alone, so that the two agree.
  for (const fs::directory_entry& e : fs::directory_iterator(game, ec)) {
    std::string n = e.path().filename().string();
    // A slot already in the user folder is never replaced, so a later start cannot put an old copy
    // over newer progress. Check files are skipped here and follow their slot below.
    if (!e.is_regular_file(ec) || !save_file_name(n) || n.ends_with(".sum") || fs::exists(dir / n, ec)) continue;
    if (!fs::copy_file(e.path(), dir / n, ec)) {
      log_print("user folder copy err %s\n", n.c_str());
      continue;
    }
    const fs::path sum = game / (n + ".sum");
    // Overwrites, because a check already lying there would belong to some other slot file than
    // the one just copied.
    if (fs::is_regular_file(sum, ec) && !fs::copy_file(sum, dir / (n + ".sum"), fs::copy_options::overwrite_existing, ec))
      log_print("user folder copy err %s.sum\n", n.c_str());
  }
  return true;
}

// Takes a UTF-8 host name and does no conversion; file_user_path is the variant for game-side
// names and also returns its path in code page 932.
std::string file_user_host_path(const char* host_name) {
  const std::string& dir = g_user_folder.empty() ? g_app_state.game_folder : g_user_folder;
  return dir.empty() ? std::string(host_name) : dir + "/" + host_name;
}

std::string file_user_path(const char* name) {
  return utf8_to_cp932(file_user_host_path(cp932_to_utf8(name).c_str()));
}

namespace {

// The XDG pictures folder: $XDG_PICTURES_DIR, else its line in the user's
// "user-dirs.dirs"; "" when neither names a folder that exists.
std::string xdg_pictures_folder() {
  namespace fs = std::filesystem;
  std::string dir;
  const char* home = std::getenv("HOME");
  if (const char* d = std::getenv("XDG_PICTURES_DIR"); d && *d) {
    dir = d;
  } else {
    const char* x = std::getenv("XDG_CONFIG_HOME");
    fs::path conf = x && *x ? fs::path(x) : home && *home ? fs::path(home) / ".config" : fs::path();
    FILE* f = conf.empty() ? nullptr : std::fopen((conf / "user-dirs.dirs").c_str(), "r");
    char line[1024];
    while (f && std::fgets(line, sizeof line, f)) {
      // The loop goes on after a match, so the last matching line wins. With HOME as /home/u, the
      // value "$HOME/Pictures" is cut at its closing quote and becomes /home/u/Pictures.
      const char* key = "XDG_PICTURES_DIR=\"";
      if (std::strncmp(line, key, std::strlen(key)) != 0) continue;
      dir = line + std::strlen(key);
      dir = dir.substr(0, dir.find('"'));
      if (dir.rfind("$HOME", 0) == 0) dir = std::string(home ? home : "") + dir.substr(5);
    }
    if (f) std::fclose(f);
  }
  std::error_code ec;
  // A setting equal to the home folder itself counts as no pictures folder.
  return !dir.empty() && dir != (home ? home : "") && fs::is_directory(dir, ec) ? dir : "";
}

}  // namespace

std::string file_picture_path(const char* name) {
  namespace fs = std::filesystem;
  // With QM_CONFIG_DIR set, pictures stay under the user folder too. That is also the fallback
  // when there is no pictures folder or its "qm" subfolder cannot be made.
  const char* config = std::getenv("QM_CONFIG_DIR");
  std::string pictures = config && *config ? "" : xdg_pictures_folder();
  std::error_code ec;
  if (pictures.empty() ||
      (!fs::create_directories(pictures + "/qm", ec) && !fs::is_directory(pictures + "/qm", ec)))
    return file_user_path(name);
  return utf8_to_cp932(pictures + "/qm/" + cp932_to_utf8(name));
}

FILE* path_fopen(const char* name, const char* mode) {
  // Converts the name but adds no folder, and does not touch file_last_path. A null or empty name
  // gives nullptr.
  std::string p = host_name(name);
  return p.empty() ? nullptr : std::fopen(p.c_str(), mode);
}

namespace {

// Reads the file whole into the zeroed buffer: 0 read, else the errno of
// the failed open (`opened` false) or read.
int load_whole(const char* name, void* buf, uint32_t size, bool* opened) {
  g_app_state.clock_reset_request = 10;
  // Zeroed before the open, so a missing file yields zeros, and a file shorter than the buffer
  // leaves zeros behind its data and still counts as read. Bytes past the size are ignored.
  std::memset(buf, 0, size);
  path_make(name);
  FILE* f = std::fopen(file_last_path, "rb");
  *opened = f != nullptr;
  if (!f) return errno;
  // A folder opens for reading as a file would, then fails its read.
  std::fread(buf, 1, size, f);
  // EIO stands in when errno is 0, since a failed read returned as 0 would pass for success.
  const int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  return err;
}

}  // namespace

// Shows no message: 1 when read, 0 when the file does not exist, -1 for other failures, with the
// errno in *error if the caller asks for it.
int32_t file_try_load(const char* name, void* buf, uint32_t size, int* error) {
  bool opened;
  const int err = load_whole(name, buf, size, &opened);
  if (error) *error = err;
  return err == 0 ? 1 : err == ENOENT ? 0 : -1;
}

// A missing file returns 0 silently and a file that cannot be opened returns 0 after a message,
// but a failed read ends in read_fail, which does not return.
int32_t file_load(const char* name, void* buf, uint32_t size) {
  bool opened;
  const int err = load_whole(name, buf, size, &opened);
  if (err == 0) return 1;
  if (opened) read_fail();
  if (err != ENOENT) {
    char text[1400];
    std::snprintf(text, sizeof text, "%s\n%s", file_last_path, error_text(win32_error_from_errno(err)).c_str());
    MessageBoxA(nullptr, text, "Error", MB_ICONASTERISK);
  }
  return 0;
}

int32_t file_save_unboxed(const char* name, const void* data, uint32_t size) {
  path_make(name);
  g_app_state.clock_reset_request = 10;
  file_save_result = 0;
  log_print("save:%s\n", file_last_path);
  // The flag outlives the call: once a repair was needed, later saves repair after their first
  // failure instead of their fourth, and also set the permissions after a save that went through
  // at once.
  bool repaired_before = file_acl_made, repaired = false;
  // Ten tries. If each fails at its open, the waits add up to ten times 120 ms plus 120 ms after
  // the one repair, 1320 ms in all.
  for (int n = 1; n <= 10; ++n) {
    int r = save_try(data, size);
    // A stopped save is not tried again, and file_save_result stays 0.
    if (r < 0) return 0;
    if (r > 0) {
      if (repaired_before && !repaired) file_acl_set(name);
      file_save_result = 1;
      return 1;
    }
    if (n <= 9 && !repaired && (n >= 4 || repaired_before)) {
      repaired = true;
      file_acl_made = 1;
      file_acl_set(name);
      g_sleep(120);
    }
  }
  log_print("file save err %s\n", file_last_path);
  return 0;
}

int32_t file_save(const char* name, const void* data, uint32_t size) {
  if (file_save_unboxed(name, data, size)) return 1;
  char text[1100];
  std::snprintf(text, sizeof text, " %sのセーブに失敗しました！！", file_last_path);
  info_box(text);
  return 0;
}

int32_t file_chk(const char* name) {
  path_make(name);
  struct stat st;
  return stat(file_last_path, &st) == 0 ? 1 : 0;
}

// Packs the local modification time into the two 16-bit DOS words: year since 1980, month and day,
// then hour, minute and half seconds. 2024-05-17 gives 44 << 9 | 5 << 5 | 17 = 22705. Years before
// 1980 are stored as 1980, and a file that cannot be found ends in read_fail.
void file_time_read(const char* name) {
  path_make(name);
  struct stat st;
  if (stat(file_last_path, &st) != 0) read_fail();
  struct tm t;
  localtime_r(&st.st_mtime, &t);
  int year = t.tm_year + 1900 < 1980 ? 0 : t.tm_year + 1900 - 1980;
  file_dos_date = uint16_t(year << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  file_dos_time = uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

file_date file_date_decode(uint16_t d, uint16_t t) {
  file_date r;
  r.year = (d >> 9) + 1980;
  r.month = uint8_t((d >> 5) & 15);
  r.day = uint8_t(d & 31);
  r.hour = uint8_t((t >> 11) & 31);
  r.minute = uint8_t((t >> 5) & 63);
  // Seconds are kept in steps of two, so 31 comes back as 30.
  r.second = uint8_t((t & 31) * 2);
  return r;
}

const file_date* file_date_get(const char* name) {
  // The one static result is overwritten by the next call; copy it to keep it.
  static file_date date;
  file_time_read(name);
  date = file_date_decode(file_dos_date, file_dos_time);
  return &date;
}

int32_t file_acl_set(const char* name) {
  // The owner gets read and write back; the file is not opened to others.
  path_make(name);
  struct stat st;
  if (stat(file_last_path, &st) != 0) return 0;
  return chmod(file_last_path, st.st_mode | S_IRUSR | S_IWUSR) == 0 ? 1 : 0;
}

void reg_path_set(const char* key, const char* text) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  // The stored length leaves out the terminating zero, so reg_path_get puts one back itself.
  RegSetValueExA(k, "GAMEPATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text)));
  RegCloseKey(k);
}

// The out buffer must hold 256 bytes. It is set to "" first and stays so when the value is absent
// or not a string; opening also creates a missing key.
void reg_path_get(const char* key, char* out) {
  out[0] = '\0';
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return;
  char data[256] = {};
  DWORD type = 0, size = sizeof data - 1;
  if (RegQueryValueExA(k, "GAMEPATH", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    data[size < sizeof data ? size : sizeof data - 1] = '\0';
    std::snprintf(out, 256, "%s", data);
  }
  RegCloseKey(k);
}

// Returns 0 for 16:9, 3 for 16:10 and 6 for 4:3 or taller. 1920x1080 has q = 120 = 1080 / 9,
// giving 0; 1280x1024 matches no exact test and has r = 1024 / 80 = 12, giving 6; 3440x1440 has r
// = 6, giving 0.
int32_t disp_monitor_class(int32_t w, int32_t h) {
  int32_t q = w / 16;
  if (q == 0) return 0;  // a desktop narrower than 16 pixels: call it 16:9
  if (q == h / 10) return 3;
  if (q == h / 9) return 0;
  if (w / 4 == h / 3) return 6;
  int32_t r = h / q;
  return r > 11 ? 6 : r > 9 ? 3 : 0;
}

void disp_mode_chk() {
  for (int i = 0; i < kDispModes; ++i) disp_mode_cnt16[i] = disp_mode_cnt32[i] = 0;
  // Row 0 starts at one in both depths, so it counts as present even if the system lists no such
  // mode.
  disp_mode_cnt16[0] = disp_mode_cnt32[0] = 1;
  sys_display_mode m;
  for (int k = 0; sysinfo_display_mode(k, &m); ++k)
    for (int i = 0; i < kDispModes; ++i) {
      // Sizes repeat in the table, so one mode can count in several rows: a 1280x720 mode raises
      // seven of them.
      if (m.width != kDispSize[i][0] || m.height != kDispSize[i][1]) continue;
      if (m.bits == 16) ++disp_mode_cnt16[i];
      if (m.bits == 32) ++disp_mode_cnt32[i];
    }
  int w = 0, h = 0;
  sysinfo_desktop(&w, &h);
  int32_t cls = disp_monitor_class(w, h);
  if (!sys_save_i32(SYS_SAVE_DISP_CHOSEN)) {
    sys_save_set_i32(SYS_SAVE_DISP_CHOSEN, 1);
    sys_save_set_i32(SYS_SAVE_DISP_MODE, 0);
  }
  sys_save_set_i32(SYS_SAVE_MONITOR_CLASS, cls);
}

void os_name_get(char* out, uint32_t size) {
  char name[128];
  int major = 0, minor = 0, build = 0;
  sysinfo_os(name, sizeof name, &major, &minor, &build);
  std::snprintf(out, size, "%s Version %d.%d Build:%d", name, major, minor, build);
}

// The name and ident buffers must hold 1024 bytes each and mhz 64; mhz becomes "" when no speed is
// known.
void cpu_name_get(char* name, char* ident, char* mhz) {
  int m = 0;
  sysinfo_cpu(name, 1024, ident, 1024, &m);
  if (m > 0) std::snprintf(mhz, 64, "%d", m);
  else mhz[0] = '\0';
}

// Passing null brings back the real sleep.
void file_io_sleep_set(void (*sleep_ms)(uint32_t)) { g_sleep = sleep_ms ? sleep_ms : sleep_real; }
void file_io_fail_opens(int32_t n, int32_t opens_first) {
  g_fail_opens = n;
  g_fail_after = opens_first;
}
void file_io_stop_before_rename(int32_t saves_first) {
  g_stop_before_rename = true;
  g_stop_after = saves_first;
}
