// The effect codes that act on the opponent or arm the user's guards, and
// the riichi undo they share with the user's own codes.
#pragma once
#include "techniques/kouka_set.h"

// Runs the part of a code handled here; other codes do nothing.
void kouka_code_aite(kouka_app& a);
void kouka_riti_undo(seki_rec* s);
