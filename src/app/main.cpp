// The program entry: the command line is joined back into one text, since
// only whether it is empty matters to the boot.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "framework/Application.h"

namespace {

// The test switches name files as the person starting the program sees
// them; the boot moves into the game folder, so relative names are
// anchored to the starting folder first.
std::string anchored(const std::string& path, const std::string& cwd) {
  return path.empty() || path[0] == '/' || cwd.empty() ? path : cwd + "/" + path;
}

void anchor_test_paths() {
  char buf[4096];
  const std::string cwd = getcwd(buf, sizeof buf) ? buf : "";
  if (const char* in = std::getenv("QM_INPUT")) setenv("QM_INPUT", anchored(in, cwd).c_str(), 1);
  if (const char* shots = std::getenv("QM_SHOT")) {
    // FRAME:PATH[,FRAME:PATH...]
    std::string list(shots), out;
    size_t at = 0;
    while (at <= list.size()) {
      size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      const std::string item = list.substr(at, end - at);
      const size_t colon = item.find(':');
      if (!out.empty()) out += ',';
      out += colon == std::string::npos ? item : item.substr(0, colon + 1) + anchored(item.substr(colon + 1), cwd);
      at = end + 1;
    }
    setenv("QM_SHOT", out.c_str(), 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  anchor_test_paths();
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  int status = WinMain(nullptr, nullptr, command_line.c_str(), SW_SHOW);
  platform_quit();
  return status;
}
