// Stand-in for the scene machine's words the match driver sets: the
// current and next scene and the four-player results flag.
#include "match/match_drv.h"

int32_t scene_no = 0;
int32_t scene_next = 0;
int32_t chrsel_p4_back = 0;
