// Stand-in: the hand edits of the techniques; goes when they land.
#include "techniques/tehai_edit_stand_in.h"

#include <cstring>

// Stand-in: never changes the chosen tile.
int sute_chg(seki_rec*, mjbtlteam*) { return 0; }

// Stand-in: puts back the hand from before the last call and drops the meld.
void naki_cancel(seki_rec* seat) {
  if (!seat) return;
  std::memcpy(seat->tehai_cp1, seat->tehai, 14);
  if (seat->naki_num > 0 && seat->naki_num <= 4) {
    std::memset(seat->naki[seat->naki_num - 1].hai, 0, 4);
    --seat->naki_num;
  }
  std::memcpy(seat->tehai, seat->tehai_naki, sizeof seat->tehai);
  std::memcpy(seat->tehai_cp2, seat->tehai, 14);
  std::memcpy(seat->tehai_cp3, seat->tehai, 14);
}
