/*
 * Gathers what is reported about the machine. The system's name and release come from uname and
 * the processor's details from the text of /proc/cpuinfo, both read anew on each call. The desktop
 * size and mode list are plain shared state without a lock: sysinfo_display_set replaces them and
 * the two getters copy them out.
 */
#include "platform/sysinfo.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int g_desktop_w = 1280, g_desktop_h = 720;
std::vector<sys_display_mode> g_modes;

// Cuts a text that is too long and still ends it with a terminator; with size 0 nothing is
// written.
void copy_text(char* out, size_t size, const std::string& s) {
  if (size) std::snprintf(out, size, "%s", s.c_str());
}

// Finds the value of a "key : value" line. The key must start its line and have only blanks before
// the colon, so "model" passes over "model name" and goes on searching. A missing key or an empty
// value gives "".
std::string cpuinfo_field(const std::string& text, const char* key) {
  size_t at = 0;
  const size_t klen = std::strlen(key);
  while ((at = text.find(key, at)) != std::string::npos) {
    bool line_start = at == 0 || text[at - 1] == '\n';
    size_t colon = text.find(':', at);
    size_t end = text.find('\n', at);
    if (line_start && colon != std::string::npos && colon < end &&
        text.find_first_not_of(" \t", at + klen) == colon) {
      size_t v = text.find_first_not_of(" \t", colon + 1);
      return v < end ? text.substr(v, end - v) : std::string();
    }
    at += klen;
  }
  return {};
}

}  // namespace

void sysinfo_os(char* name, size_t name_size, int* major, int* minor, int* build) {
  struct utsname u;
  *major = *minor = *build = 0;
  if (uname(&u) != 0) {
    copy_text(name, name_size, "Linux");
    return;
  }
  copy_text(name, name_size, u.sysname);
  // Numbers the release does not supply stay 0: "6.1-rc2" gives 6, 1 and 0.
  std::sscanf(u.release, "%d.%d.%d", major, minor, build);
}

void sysinfo_cpu(char* name, size_t name_size, char* ident, size_t ident_size, int* mhz) {
  std::ifstream in("/proc/cpuinfo");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the first processor's block counts.
  size_t end = text.find("\n\n");
  // Keeps the newline that ends the block's last line.
  if (end != std::string::npos) text.resize(end + 1);
  copy_text(name, name_size, cpuinfo_field(text, "model name"));
  std::string vendor = cpuinfo_field(text, "vendor_id");
  std::string family = cpuinfo_field(text, "cpu family");
  std::string id;
  if (!family.empty())
    id = "Family " + family + " Model " + cpuinfo_field(text, "model") + " Stepping " +
         cpuinfo_field(text, "stepping") + (vendor.empty() ? "" : ", " + vendor);
  copy_text(ident, ident_size, id);
  *mhz = std::atoi(cpuinfo_field(text, "cpu MHz").c_str());
}

void sysinfo_display_set(int desktop_w, int desktop_h, const sys_display_mode* modes, int count) {
  g_desktop_w = desktop_w;
  g_desktop_h = desktop_h;
  // A count of zero or less empties the list.
  g_modes.assign(modes, modes + (count > 0 ? count : 0));
}

void sysinfo_desktop(int* w, int* h) {
  *w = g_desktop_w;
  *h = g_desktop_h;
}

bool sysinfo_display_mode(int i, sys_display_mode* out) {
  if (i < 0 || size_t(i) >= g_modes.size()) return false;
  *out = g_modes[size_t(i)];
  return true;
}
