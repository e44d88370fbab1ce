// Stand-in: the effects by technique family and by effect code. Until they
// land, a technique acts only through the frame's own steps and keeps the
// default text.
#include "techniques/kouka_set.h"

// Stand-in: no family part yet.
void kouka_kind_part(kouka_app&) {}

// Stand-in: no code part yet.
void kouka_code_part(kouka_app&) {}
