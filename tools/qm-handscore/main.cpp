#include <iostream>
#include <string>

#include "handscore.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << handscore_line(line) << '\n';
    // Answers go out as soon as the input waiting is used up, so a caller
    // that writes one line and waits gets its answer.
    if (std::cin.rdbuf()->in_avail() <= 0) std::cout.flush();
  }
  return 0;
}
