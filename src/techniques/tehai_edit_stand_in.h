// Stand-ins for the technique edits of a seat's hand that the upkeep and the
// counter effects call, until those edits are built.
#pragma once
#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

// Nonzero when the seat's chosen tile was changed.
int sute_chg(seki_rec* seat, mjbtlteam* team);
// Undoes the seat's last call.
void naki_cancel(seki_rec* seat);
