// Stand-in: the exchange choices of the computer player, until its own
// rules for them land; lone tiles go first, no river exchange is offered.
#include "match/cpu_waza_stand_in.h"

#include <cstring>

int cpu_iranai_sel(mjgamechr* chr, int n) {
  if (!chr) return 0;
  std::memset(chr->mark, 0, sizeof chr->mark);
  if (!chr->hand) return 0;
  uint8_t cnt[35] = {};
  for (int s = 0; s < 13; ++s) ++cnt[pai_kind(chr->hand->tehai[s])];
  int marked = 0;
  for (int s = 0; s < 13 && marked < n; ++s) {
    const int k = pai_kind(chr->hand->tehai[s]);
    if (k && cnt[k] == 1) chr->mark[s] = 1, ++marked;
  }
  return marked >= 3 ? 1 : 0;
}

int cpu_waza_hai(mjgamechr*, int, pai*, pai*) { return 0; }
