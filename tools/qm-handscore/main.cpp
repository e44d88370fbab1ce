#include <iostream>
#include <string>

#include "handscore.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << handscore_line(line) << '\n';
    std::cout.flush();
  }
  return 0;
}
