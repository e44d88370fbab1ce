// What the game reports about the machine: the system's and the
// processor's names, the desktop and the display modes it offers.
#pragma once
#include <cstddef>

struct sys_display_mode {
  int width;
  int height;
  int bits;  // bits per pixel
};

// "Linux Version 6.1 Build:12": the system name, its release's numbers.
void sysinfo_os(char* name, size_t name_size, int* major, int* minor, int* build);
// From /proc/cpuinfo: the model name, an identifier of vendor, family,
// model and stepping, and the clock in megahertz (0 when unknown). Empty
// texts when the system does not say.
void sysinfo_cpu(char* name, size_t name_size, char* ident, size_t ident_size, int* mhz);

// The window layer sets what it measured of the primary display; until it
// does, the desktop is 1280x720 and no mode is offered.
void sysinfo_display_set(int desktop_w, int desktop_h, const sys_display_mode* modes, int count);
void sysinfo_desktop(int* w, int* h);
// Mode i of the primary display; false past the last one.
bool sysinfo_display_mode(int i, sys_display_mode* out);
