/*
 * Writes the optional run log and shows the fatal error that ends the process.
 */
#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/file_io.h"
#include "base/sys_save.h"
#include "framework/AppState.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"

namespace {
bool g_log_truncated = false;
// Holds the string behind the pointer that log_path returns; the next call replaces it.
std::string g_log_path;
}  // namespace

void dbg_print(const char*, ...) {}

const char* log_path() {
  g_log_path = file_user_host_path("LOG.TXT");
  return g_log_path.c_str();
}

void log_reset_run() { g_log_truncated = false; }

void log_print(const char* fmt, ...) {
  if (!sys_save_i32(SYS_SAVE_RUN_LOG)) return;
  const char* path = log_path();
  if (!g_log_truncated) {
    if (FILE* f = std::fopen(path, "wb+")) std::fclose(f);
    g_log_truncated = true;
  }
  FILE* f = std::fopen(path, "a+");
  if (!f) return;
  // Longer lines are cut to 1023 bytes.
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  // The text is already formatted, so a percent sign in it must not be read as a conversion.
  std::fprintf(f, "%s", line);
  std::fflush(f);
  std::fclose(f);
}

void err_exit(const char* text) {
  ShowCursor(TRUE);
  MessageBeep(MB_ICONEXCLAMATION);
  std::string caption = "ERROR in " + module_exe_name();
  HWND owner = g_app_state.owner_window;
  if (MessageBoxA(owner, text ? text : "", caption.c_str(), MB_ICONHAND) == IDOK)
    MessageBoxA(owner, "ゲームが出来ませんので終了します。", caption.c_str(), MB_ICONHAND);
  // SendMessageA returns only after the window has handled the message, so that work is done
  // before the exit.
  SendMessageA(owner, WM_DESTROY, 0, 0);
  std::exit(1);
}
