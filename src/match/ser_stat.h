// The round state machine of the match server: one step per frame over the
// stat word of the state block, from the joining of the seats through every
// hand to the final standings. Display and decision stats are handed to the
// own seat's client through the driver record and the connection slots.
#pragma once
#include <cstdint>

void ser_stat_main();

// The stat's kind, for the driver and its tests.
enum ser_stat_kind { STAT_INTERNAL, STAT_DISPLAY, STAT_DECISION };
ser_stat_kind ser_stat_kind_of(uint32_t stat);
// The stat a display or decision moves to when done; 0 for none.
uint32_t ser_stat_next(uint32_t stat);
int ser_stat_is_branch(uint32_t stat);
// The label the stat's trace line begins with; null for none.
const char* ser_stat_label(uint32_t stat);
// The server's records over the client's: its round state over the current
// one, each team over the seat object's copy with the same player id.
void mng_to_chr_copy();
