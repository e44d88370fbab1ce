// The queue of short system lines shown during a match through the
// message window in layout C.
#include <cstring>

#include "base/act_mes.h"
#include "base/log.h"
#include "base/sound.h"

char sys_mes_line[kSysMesLines][kSysMesLineSize];
int32_t sys_mes_count = 0, sys_mes_shown = 0, sys_mes_showing = 0, sys_mes_page = 0;
int32_t sys_mes_lines = 3, sys_mes_lines_default = 3;

void sys_mes_init() {
  sys_mes_lines = sys_mes_lines_default = 3;
  mes_win_set_c();
  sys_mes_close();
  sys_mes_clear();
  sys_mes_page_clear();
}

void sys_mes_clear() {
  sys_mes_count = sys_mes_shown = 0;
  // The text must go too: sys_mes_add appends after whatever its line already holds.
  std::memset(sys_mes_line, 0, sizeof sys_mes_line);
}

void sys_mes_page_clear() { mes_page_clear(); }

void sys_mes_reset() {
  sys_mes_lines = sys_mes_lines_default;
  sys_mes_clear();
}

// Adds to the line at sys_mes_count without moving the count, so repeated calls join their text in
// one line; text past the line's size is cut.
void sys_mes_add(const char* text) {
  if (!text || sys_mes_count < 0 || sys_mes_count >= kSysMesLines) return;
  dbg_print("sys_mes %d:%s\n", sys_mes_count, text);
  char* line = sys_mes_line[sys_mes_count];
  size_t used = std::strlen(line);
  std::strncat(line, text, kSysMesLineSize - 1 - used);
}

// Voices stop even when the queue is empty and no window opens.
void sys_mes_start() {
  voice_stop();
  if (sys_mes_count < 1) return;
  sys_mes_showing = 1;
  mes_win_on();
}

void sys_mes_icon_off() {
  sys_mes_page = 0;
  if (mes_cur) mes_cur->icon_sw = 0;
}

void sys_mes_close() {
  sys_mes_showing = 0;
  sys_mes_page = 0;
  if (mes_cur) mes_cur->icon_sw = 0;
  sys_mes_lines = sys_mes_lines_default;
  mes_win_off();
}

// Needs both the page finished and the queued lines shown; an empty queue counts as shown, 0 >= 0.
int32_t sys_mes_end_chk() {
  if (!mes_end_chk()) return 0;
  return sys_mes_shown >= sys_mes_count ? 1 : 0;
}
