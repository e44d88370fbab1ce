// The engine's diagnostic log: an HTML page in Shift-JIS, optionally echoed
// to a console, and the engine's zero-filled heap blocks. Both are
// serialised by HeapLogLock. With no file name set (as in this game) every
// print returns at once.
#pragma once
#include <cstddef>
#include <string>

namespace GameLog {

// Configuration; this game sets neither.
void SetFileName(const char* name);
void SetConsoleEcho(bool on);

void Open();
void Close();
bool IsOpen();
void PrintHeading(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void PrintBlue(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void PrintRed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void PrintGreen(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void PrintBold(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void NewLine();
void ConsoleWrite(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where the console echo goes (stdout unless a test captures it).
void SetConsoleSink(std::string* sink);

}  // namespace GameLog

void* MemAllocZero(size_t size);
void MemFree(void* block);
// Test switch: after `successes` more blocks, the next MemAllocZero returns
// null once; -1 turns it off.
void MemFailAfter(int successes);
