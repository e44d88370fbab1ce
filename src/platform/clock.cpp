#include "platform/clock.h"

#include <chrono>

DWORD GetTickCount() {
  static const auto start = std::chrono::steady_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return DWORD(ms.count());
}
