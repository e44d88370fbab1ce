// The match's debug overlay record: where its next line goes. The overlay
// itself is switched off, so nothing is ever printed through it.
#pragma once
#include <cstdint>

struct ser_work_rec {
  int32_t x, y;              // cursor
  int32_t start_x, start_y;  // where a fresh overlay starts
  int32_t line_step;         // pixels from one line to the next
  char text[256];
};
extern ser_work_rec ser_work;

// Cursor and start at (8, 8), line step 10, an empty text; cannot fail.
void ser_work_init();
