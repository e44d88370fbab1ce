#include "base/sys_save.h"

uint8_t sys_save[kSysSaveSize];
