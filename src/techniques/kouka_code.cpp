// The effects by effect code (first the stand-in until the codes land).
#include "techniques/kouka_set.h"

void kouka_code_part(kouka_app&) {}
