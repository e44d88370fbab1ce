// The program entry and the boot: settings, game folder, start-up dialog,
// then the framework's start, the game's run function and the release.
#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <string>
#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

#include "base/game_main.h"
#include "base/log.h"
#include "base/menu.h"
#include "base/file_io.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/Application.h"
#include "framework/Game3D.h"
#include "framework/GameFile.h"
#include "framework/GameLog.h"
#include "platform/codepage.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"

namespace {

constexpr int kTries = 8;
constexpr int kNoDisplayStatus = 3;
constexpr DWORD kRetryMs = 120;
const char* const kGameTitle = "ソルヴァ麻雀 Version 1.05";

// Round to nearest with 64-bit precision where the processor has the x87.
void set_float_mode() {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = (cw & ~(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE | _FPU_RC_ZERO)) | _FPU_EXTENDED | _FPU_RC_NEAREST;
  _FPU_SETCW(cw);
#endif
}

// Runs an attempt up to eight times, 120 ms apart.
template <class F>
bool retry(F attempt) {
  for (int i = 0; i < kTries; ++i) {
    if (attempt()) return true;
    Sleep(kRetryMs);
  }
  return false;
}

std::string cut_folder(const char* path) { return std::string(path, path_cut(path) ? path_cut(path) - 1 : 0); }

std::string current_directory() {
  char buf[4096] = {};
  retry([&] { return GetCurrentDirectoryA(sizeof buf, buf) > 0; });
  return buf;
}

void folder_from_executable() {
  char name[4096] = {};
  if (retry([&] { return GetModuleFileNameA(nullptr, name, sizeof name) > 0; })) {
    g_app_state.module_folder = cut_folder(name);
    retry([&] { return SetCurrentDirectoryA(g_app_state.module_folder.c_str()) != 0; });
    g_app_state.game_folder = current_directory();
    reg_path_set(kRegGameKey, g_app_state.game_folder.c_str());
    return;
  }
  g_app_state.game_folder = current_directory();
  if (file_chk(module_exe_name().c_str())) {
    reg_path_set(kRegGameKey, g_app_state.game_folder.c_str());
    return;
  }
  char stored[4096] = {};
  reg_path_get(kRegGameKey, stored);
  g_app_state.game_folder = stored;
  reg_path_set(kRegGameKey, stored);
}

void folder_from_registry() {
  char stored[4096] = {};
  retry([&] {
    reg_path_get(kRegGameKey, stored);
    return stored[0] != '\0';
  });
  g_app_state.registry_folder = stored;
  g_app_state.game_folder = stored;
  retry([&] { return SetCurrentDirectoryA(stored) != 0; });
}

// False when the start must stop (a settings file that cannot be written).
bool load_settings() {
  if (sys_save_load() < 0) return false;
  sys_save_set_i32(SYS_SAVE_PAD_OFF, 1);
  sys_save_write();
  char os[256] = {};
  os_name_get(os, sizeof os);
  log_print("kidou %s %s\n", kGameTitle, os);
  DWORD error = win32_error_from_errno(int(file_save_error));
  if (file_save_result || error == ERROR_FILE_NOT_FOUND) return true;
  Application::InfoBox(
      "システムファイルの%sがセーブできません。\nERR_ID:%d\n原因：%s\n%sを管理権限で実行すると、解決する場合があります。\n",
      file_last_path, int(error), error_text(error).c_str(), module_exe_name().c_str());
  return false;
}

// The display-mode check and the system report read what was measured here.
void publish_display(const DesktopInfo& desk) {
  static sys_display_mode modes[256];
  int count = 0;
  DEVMODEA m;
  for (DWORD i = 0; count < 256 && EnumDisplaySettingsA(nullptr, i, &m); ++i)
    modes[count++] = sys_display_mode{int(m.dmPelsWidth), int(m.dmPelsHeight), int(m.dmBitsPerPel)};
  sysinfo_display_set(desk.width, desk.height, modes, count);
}

void release_steps() {
  log_print("boot n\n");
  Game3D::Release();
  GameFile::CloseAll();
  GameLog::Close();
  if (g_app_state.mutex) CloseHandle(g_app_state.mutex);
  g_app_state.mutex = nullptr;
  log_print("game_exit_end\n");
}

// The lock of the one running copy, named by the game's title. It is taken
// before anything is written, so that a refused start leaves the running
// copy's files alone; the boot finds it held.
bool take_instance_lock() {
  log_print("boot e\n");
  if (!g_app_state.mutex) g_app_state.mutex = CreateMutexA(nullptr, FALSE, kGameTitle);
  log_print("boot f\n");
  const DWORD wait = g_app_state.mutex ? WaitForSingleObject(g_app_state.mutex, 0) : WAIT_FAILED;
  if (wait == WAIT_OBJECT_0) return true;
  if (wait == WAIT_TIMEOUT) {
    Application::ErrorBox(MB_ICONHAND, "ERROR", "２重起動になります！！");
    return false;
  }
  // The lock itself could not be made or taken: no other copy is known to run.
  const DWORD error = GetLastError();
  log_print("instance lock err %s %u\n", mutex_folder().c_str(), unsigned(error));
  Application::ErrorBox(MB_ICONHAND, "ERROR", "２重起動の確認に使うファイルを作れません。\nフォルダ：%s\n原因：%s",
                        mutex_folder().c_str(), error_text(error).c_str());
  return false;
}

// A stored game folder that could not be read whole was kept aside.
void registry_fault_say() {
  RegistryFault f;
  if (!registry_fault_take(&f)) return;
  const std::string path = utf8_to_cp932(f.path), kept = utf8_to_cp932(f.kept);
  char why[256];
  if (f.error == EISDIR) std::snprintf(why, sizeof why, "ファイルではなく、フォルダです");
  else if (f.error) std::snprintf(why, sizeof why, "読み込めません（%s）", error_text(win32_error_from_errno(f.error)).c_str());
  else std::snprintf(why, sizeof why, "%d 行目が読めません", f.line);
  log_print("registry refused: %s %s\n", path.c_str(), kept.c_str());
  if (kept.empty())
    Application::InfoBox("設定ファイル %s が壊れています：%s。\n別の名前で残せないため、このファイルには書き込みません。",
                         path.c_str(), why);
  else
    Application::InfoBox("設定ファイル %s が壊れています：%s。\n%s として残し、読めた値で続けます。", path.c_str(), why,
                         kept.c_str());
}

void run_game() {
  log_print("boot i\n");
  game_main();
  log_print("game_exit\n");
  Application::Shutdown();
  log_print("boot j\n");
  GameLog::NewLine();
  log_print("boot k\n");
  UnregisterClassA(g_app_config.title.c_str(), g_app_state.instance);
  log_print("boot l\n");
  CoUninitialize();
  log_print("boot m\n");
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, const char* command_line, int) {
  set_float_mode();
  PatchRegistryQuery();
  if (!platform_video_init()) {
    std::fprintf(stderr,
                 "QM: no display could be opened (DISPLAY or WAYLAND_DISPLAY unset or unreachable).\n"
                 "    To run without a display, start it with QM_HEADLESS=1.\n");
    return kNoDisplayStatus;
  }
  DesktopInfo desk = desktop_info();
  if (desk.palette || desk.bits_per_pixel <= 8) err_exit("High Color (16bit) 以上で起動してください。");
  g_app_state.desktop_width = desk.width;
  g_app_state.desktop_height = desk.height;
  publish_display(desk);
  if (!take_instance_lock()) return 1;
  g_app_state.game_folder = command_line ? command_line : "";
  g_app_state.module_folder.clear();
  g_app_state.registry_folder.clear();
  if (!command_line || !*command_line) folder_from_executable();
  else folder_from_registry();
  registry_fault_say();
  // Without a folder of the user's the settings and saves have nowhere to
  // go: the start stops before anything is written.
  UserFolderFault fault;
  if (!file_user_folder_prepare(&fault)) {
    const DWORD error = win32_error_from_errno(fault.error);
    Application::ErrorBox(MB_ICONHAND, "ERROR", "セーブデータを置くフォルダを作れません。\nフォルダ：%s\n原因：%s",
                          utf8_to_cp932(fault.folder).c_str(), error_text(error).c_str());
    return 1;
  }
  if (!load_settings()) return 1;  // a refused start ends with a non-zero status
  // The user is asked at every start, in a window of the dialog's own, with
  // the stored choice selected (headless runs answer it with that choice).
  dialog_own_window(true);
  INT_PTR started = DialogBoxParamA(instance, "SV_KIDOU_EX", nullptr, kidou_dlg_proc, 0);
  dialog_own_window(false);
  if (started <= 0 || !kidou_started()) {
    log_print("kidou yame\n");
    return 0;
  }
  log_print("kidou end\n");
  return Application::Boot(instance);
}

namespace Application {

int Boot(HINSTANCE instance) {
  log_print("boot start\n");
  g_app_state.instance = instance;
  g_app_config.letterbox_x = g_app_config.letterbox_y = 0.0f;
  g_app_state.clock_reset_request = 0;
  g_app_config.title = "test game directx";
  g_app_config.screen_width = 1280;
  g_app_config.screen_height = 720;
  g_app_config.windowed = false;
  log_print("boot a0\n");
  SetThreadIdealProcessor(GetCurrentThread(), 0);
  SetThreadAffinityMask(GetCurrentThread(), 1);
  log_print("boot a1\n");
  if (g_app_state.module_folder.empty()) {
    char name[4096] = {};
    if (GetModuleFileNameA(nullptr, name, sizeof name)) SetCurrentDirectoryA(cut_folder(name).c_str());
  }
  log_print("boot a2\n");
  GameFile::MarkSlotsClosed();
  log_print("boot b\n");
  if (!disp_init()) {
    ErrorBox(MB_ICONHAND, "ERROR", "ユーザー初期化に失敗");
    return 1;
  }
  log_print("boot c\n");
  GameLog::Open();
  log_print("boot d\n");
  // Every refused start ends with a non-zero status.
  if (!Game3D::Initialize()) {
    ErrorBox(MB_ICONHAND, "ERROR", "３Ｄシステムの初期化に失敗");
    g_app_state.exit_code = 1;
  } else if (!take_instance_lock()) {
    g_app_state.exit_code = 1;
  } else {
    log_print("boot g\n");
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    log_print("boot h\n");
    if (Initialize()) {
      run_game();
    } else {
      ErrorBox(MB_ICONHAND, "ERROR", "DirectXの初期化に失敗");
      g_app_state.exit_code = 1;
    }
  }
  release_steps();
  return g_app_state.exit_code;
}

}  // namespace Application

bool PatchRegistryQuery() { return true; }

LONG HookedRegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
  return RegQueryValueExA(key, name, reserved, type, data, size);
}
