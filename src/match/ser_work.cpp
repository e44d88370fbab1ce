/*
 * Keeps the one global overlay record and resets it whole.
 */
#include "match/ser_work.h"

ser_work_rec ser_work;

void ser_work_init() { ser_work = ser_work_rec{8, 8, 8, 8, 10, {}}; }
