// The discard change: the tile a seat is about to discard becomes a tile
// from the wall of a kind it does not hold and the other team does not wait on.
#pragma once
#include "match/mjbtlteam.h"
#include "rules/rk3_sys.h"

// Nonzero when the chosen tile was changed. The seat must hold the tile.
int sute_chg(seki_rec* seat, const mjbtlteam* team);
