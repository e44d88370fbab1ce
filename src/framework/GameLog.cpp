/*
 * Writes the log as HTML to a single stream and hands out zero-filled heap blocks, both under
 * HeapLogLock. The file name and echo switch must be set before Open, which does nothing without a
 * name. The coloured prints are generated by one macro and meet in one function, which writes the
 * markup and text and then echoes the text to the console. While no stream is open they return at
 * once, echo included.
 */
#include "framework/GameLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/AppState.h"
#include "framework/CCriticalSection.h"
#include "platform/kernel.h"

namespace {

std::string g_file_name;
FILE* g_stream = nullptr;
bool g_echo = false;
bool g_console_open = false;
std::string* g_sink = nullptr;
int g_attribute = 7;

constexpr int kEchoMax = 1024;

void console_out(const char* text) {
  if (!g_console_open) return;
  if (g_sink) g_sink->append(text);
  else std::fputs(text, stdout);
}

// One print: the HTML around the text, then the console echo in its colour.
void print(const char* before, const char* after, int attribute, const char* fmt, va_list ap) {
  if (!g_stream) return;
  ScopedLock lock(&HeapLogLock);
  va_list copy;
  // The file output consumes ap, so formatting the text again for the console needs a copy taken
  // beforehand.
  va_copy(copy, ap);
  std::fputs(before, g_stream);
  std::vfprintf(g_stream, fmt, ap);
  std::fputs(after, g_stream);
  // Flushed at once, so the text does not wait in the stream's buffer if the program dies.
  std::fflush(g_stream);
  if (g_echo) {
    if (attribute >= 0) g_attribute = attribute;
    // The echo is cut at 1023 characters, while the file gets the whole text.
    char buf[kEchoMax] = {};
    std::vsnprintf(buf, sizeof buf, fmt, copy);
    console_out(buf);
    g_attribute = 7;
  }
  va_end(copy);
}

#define QM_LOG_PRINT(name, before, after, attr) \
  void name(const char* fmt, ...) {             \
    va_list ap;                                 \
    va_start(ap, fmt);                          \
    print(before, after, attr, fmt, ap);        \
    va_end(ap);                                 \
  }

}  // namespace

namespace GameLog {

void SetFileName(const char* name) { g_file_name = name ? name : ""; }
void SetConsoleEcho(bool on) { g_echo = on; }
void SetConsoleSink(std::string* sink) { g_sink = sink; }
bool IsOpen() { return g_stream != nullptr; }

void Open() {
  // A second Open keeps the current stream, because reopening with "wt" would wipe what has been
  // logged.
  if (g_file_name.empty() || g_stream) return;
  // Makes a relative log name land beside the program; the change of current directory lasts
  // beyond this call.
  if (!g_app_state.module_folder.empty()) SetCurrentDirectoryA(g_app_state.module_folder.c_str());
  g_stream = std::fopen(g_file_name.c_str(), "wt");
  if (!g_stream) return;
  {
    ScopedLock lock(&HeapLogLock);
    std::fprintf(g_stream,
                 "<HTML>\n<HEAD>\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
                 "<TITLE>%s</TITLE>\n<STYLE type=\"text/css\">\n<!--\nBODY { font-size: 12px; font-family: \"ＭＳ ゴシック\"; }\n"
                 "-->\n</STYLE>\n</HEAD>\n"
                 "<BODY bgcolor=\"#ffffff\" text=\"#000000\" link=\"#444444\" vlink=\"#444444\" alink=\"#444444\">\n",
                 g_app_config.title.c_str());
    std::fflush(g_stream);
  }
  if (g_echo && !g_console_open) g_console_open = true;
}

void Close() {
  if (g_stream) {
    ScopedLock lock(&HeapLogLock);
    std::fputs("</BODY>\n</HTML>\n", g_stream);
    std::fflush(g_stream);
    std::fclose(g_stream);
    g_stream = nullptr;
  }
  if (g_echo && g_console_open) g_console_open = false;
}

QM_LOG_PRINT(PrintHeading,
             "<TABLE width=\"100%\" bgcolor=\"#000000\">\n  <TBODY>\n    <TR>\n      <TD align=\"center\">\n"
             "        <B>\n        <FONT color=\"WHITE\">\n",
             "\n</FONT>\n</B>\n</TD>\n</TR>\n</TBODY>\n</TABLE>\n", 0x70)
QM_LOG_PRINT(PrintBlue, "<B><FONT color=\"BLUE\">", "</FONT></B>", 0x17)
QM_LOG_PRINT(PrintRed, "<B><FONT color=\"RED\">", "</FONT></B>", 0x47)
QM_LOG_PRINT(PrintGreen, "<B><FONT color=\"GREEN\">", "</FONT></B>", 0x27)
QM_LOG_PRINT(PrintBold, "<B>", "</B>", -1)
QM_LOG_PRINT(Print, "", "", -1)

void NewLine() {
  if (!g_stream) return;
  ScopedLock lock(&HeapLogLock);
  std::fputs("<BR>\n", g_stream);
  std::fflush(g_stream);
  if (g_echo) console_out("\n");
}

// Goes to the console alone and leaves the log file untouched.
void ConsoleWrite(const char* fmt, ...) {
  if (!g_console_open) return;
  char buf[kEchoMax] = {};
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  console_out(buf);
}

}  // namespace GameLog

namespace {
// -1 is off, 0 fails the next allocation, and a positive value counts down. From 2, two blocks
// succeed (2, 1, 0), the third call returns null and the value goes back to -1.
int g_alloc_fail_countdown = -1;
}

void MemFailAfter(int successes) { g_alloc_fail_countdown = successes; }

void* MemAllocZero(size_t size) {
  // GameMusic already holds HeapLogLock when it calls in, so the lock must let the same thread
  // enter again.
  ScopedLock lock(&HeapLogLock);
  if (g_alloc_fail_countdown == 0) {
    g_alloc_fail_countdown = -1;
    return nullptr;
  }
  if (g_alloc_fail_countdown > 0) --g_alloc_fail_countdown;
  // malloc may return null for a size of 0, so one byte is requested and null keeps meaning
  // failure.
  void* block = std::malloc(size ? size : 1);
  if (block) std::memset(block, 0, size);
  return block;
}

void MemFree(void* block) {
  ScopedLock lock(&HeapLogLock);
  // free accepts null, so error paths may pass a block that was never allocated.
  std::free(block);
}
