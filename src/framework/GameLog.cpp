// Stand-in for the engine log until the framework's own lands: no log file
// is ever opened in this game, so every print returns at once.
#include "framework/GameLog.h"

#include <cstdlib>

#include "framework/CCriticalSection.h"

namespace GameLog {
void SetFileName(const char*) {}
void SetConsoleEcho(bool) {}
void Open() {}
void Close() {}
bool IsOpen() { return false; }
void PrintHeading(const char*, ...) {}
void PrintBlue(const char*, ...) {}
void PrintRed(const char*, ...) {}
void PrintGreen(const char*, ...) {}
void PrintBold(const char*, ...) {}
void Print(const char*, ...) {}
void NewLine() {}
void ConsoleWrite(const char*, ...) {}
void SetConsoleSink(std::string*) {}
}  // namespace GameLog

void* MemAllocZero(size_t size) {
  ScopedLock lock(&HeapLogLock);
  return std::calloc(1, size);
}

void MemFree(void* block) {
  ScopedLock lock(&HeapLogLock);
  std::free(block);
}
