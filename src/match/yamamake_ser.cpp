// The server's starting-hand generation: its own teams on its round state,
// which the deal step has made current.
#include "match/ser_mng.h"
#include "rules/yamamake.h"

void yamamake_loop() { yamamake_loop_teams(ser_tbl ? ser_tbl->team : nullptr); }
