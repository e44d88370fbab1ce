// The program entry: the command line is joined back into one text, since
// only whether it is empty matters to the boot.
#include <string>

#include "framework/Application.h"

int main(int argc, char** argv) {
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  int status = WinMain(nullptr, nullptr, command_line.c_str(), SW_SHOW);
  platform_quit();
  return status;
}
