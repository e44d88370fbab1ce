/*
 * Writes the environment report in one pass: system, processor and memory, then the graphics
 * sections by number, the sound device, and last the save test and the folders. All parts append
 * to the same open file, so the order of calls is the layout of the report. The graphics sections
 * also refresh the shared adapter record, and the format sections can read what section 7 put
 * there, so they stay in ascending order.
 */
#include "framework/SystemReport.h"

#include <cstdint>
#include <string>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "framework/GameSound.h"
#include "platform/host_info.h"
#include "platform/codepage.h"
#include "platform/kernel.h"

char report_system_save_name[1024] = "";
char report_game_save_name[1024] = "";

namespace {

constexpr int kSys16Bit = 62;

void graphics(FILE* f, int section) {
  WriteReportGraphics(f, section);
  std::fprintf(f, "\n");
}

void write_system(FILE* f) {
  char text[1024] = "";
  os_name_get(text, sizeof text);
  std::fprintf(f, "■ＯＳ\n%s\n\n", text);
  char name[1024] = "", ident[1024] = "", mhz[64] = "";
  cpu_name_get(name, ident, mhz);
  std::fprintf(f, "■ＣＰＵ\n%s\n%s\n%sMHz\n\n", name, ident, mhz);
  std::fprintf(f, "■メモリ情報\n");
  MEMORYSTATUSEX m{};
  m.dwLength = sizeof m;
  if (GlobalMemoryStatusEx(&m)) {
    uint64_t total = m.ullTotalPhys / 1024, avail = m.ullAvailPhys / 1024, used = total - avail;
    auto mb = [&](const char* label, uint64_t k) {
      // Takes kilobytes and truncates to two decimals: 2096640 KB gives 2047 and a remainder of
      // 512, printed as 2047.50 MB.
      std::fprintf(f, "%s %5d.%02d MB\n", label, int(k / 1024), int((k % 1024) * 100 / 1024));
    };
    mb("物理メモリの搭載容量", total);
    mb("物理メモリの使用容量", used);
    mb("物理メモリの空き容量", avail);
  }
  std::fprintf(f, "\n");
}

// Sections 17 to 19: save identity, the settings save test, the folders.
void write_saves_and_folders(FILE* f) {
  std::fprintf(f, "SAVE_ID:%d\n", int(save_slot));
  std::fprintf(f, "SYSTEM_SAVE_NAME:%s\n", report_system_save_name);
  std::fprintf(f, "GAME_SAVE_NAME:%s\n\n", report_game_save_name);
  bool saved = file_save("QM_SYS.SAV", sys_save, kSysSaveSize);
  std::fprintf(f, "システムファイルの%sのセーブに%sしました。\n", file_last_path, saved ? "成功" : "失敗");
  // A file-not-found error still prints the failure line above, but adds no ERR line.
  DWORD err = win32_error_from_errno(int(file_save_error));
  if (!saved && err != ERROR_FILE_NOT_FOUND) std::fprintf(f, "ERR:%d:%s\n", int(err), error_text(err).c_str());
  std::fprintf(f, "\n");
  char install[256] = "";
  reg_path_get(kRegGameKey, install);
  char now[4096] = "";
  GetCurrentDirectoryA(sizeof now, now);
  std::fprintf(f, "InstallPath:%s\nNowDir:%s\nGetDir:%s\n\n", install, g_app_state.game_folder.c_str(), now);
}

// The path is code page 932, as every game path; the host speaks UTF-8.
FILE* open_report(const char* path) {
  std::string host = cp932_to_utf8(path);
  // Slashes are replaced only after the conversion: in code page 932 a backslash byte can be the
  // second half of a character, in UTF-8 it cannot.
  for (char& c : host)
    if (c == '\\') c = '/';
  return std::fopen(host.c_str(), "wb");
}

}  // namespace

bool WriteSystemReport(const char* path) {
  FILE* f = path ? open_report(path) : nullptr;
  if (!f) return false;
  write_system(f);
  graphics(f, 4);
  if (sys_save_u8(kSys16Bit)) std::fprintf(f, "■１６ＢＩＴモードＯＮ\n\n");
  graphics(f, 6);
  graphics(f, 7);
  // Takes the place of section 8, as the 16-bit line takes that of section 5; heading_of knows
  // neither number.
  std::fprintf(f, "■ゲームのウインドウサイズ\n%4u x %4u \n\n", unsigned(g_app_config.screen_width),
               unsigned(g_app_config.screen_height));
  for (int section = 9; section <= 15; section++) graphics(f, section);
  GameSound::ReportCaps(f);
  std::fprintf(f, "\n");
  write_saves_and_folders(f);
  std::fclose(f);
  return true;
}
