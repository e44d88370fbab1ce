/*
 * Defines the shared label buffer, which is empty until first written.
 */
#include "base/evt_cg.h"

char evt_cg_label[kEvtCgLabelSize];
