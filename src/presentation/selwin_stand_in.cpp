// Stand-in: the human's technique rows are not offered yet, so a window
// holds only its commands.
#include "presentation/selwin.h"

void selwin_waza_add(selwin*, mjbtlteam*, int, seki_rec*) {}
