// stand-in: the return to the title belongs to the scene machine; until it
// lands the request is only written to the run log.
#include "base/log.h"

void title_return() { log_print("title_return\n"); }
