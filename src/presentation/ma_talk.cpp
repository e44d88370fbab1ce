// The in-match talk events' state. No event is ever activated in this
// system, so the per-frame step only reports that no talk runs.
#include <cstdint>
#include <cstring>

#include "match/ma_present.h"

namespace {

inline constexpr int TALK_FLAGS = 20;

struct talk_rec {
  int32_t active;
  int32_t pending;  // the event waiting to run, 0 none
  int32_t step[4];
  uint8_t once[TALK_FLAGS];  // events already seen this match
} talk_st;

}  // namespace

void talk_reset() { std::memset(&talk_st, 0, sizeof talk_st); }

int talk_ctrl() {
  if (!talk_st.active || !talk_st.pending) return 0;
  talk_st.pending = 0;  // an event without a script of its own ends at once
  return 0;
}
