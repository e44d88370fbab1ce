// The set-up of a match before the front end's fade: the rules record and
// one team set-up record per seat, from the game save, the characters and
// the difficulty.
#pragma once
#include "match/mjbtlteam.h"
#include "techniques/chr_rec.h"

// The hero comes from the save's current hero and the difficulty from the
// save's difficulty; `hero` is what the versus screens pass.
void match_set_vs2(int hero, int opponent);
void match_set_vs4(int a, int b, int c, int d);
void team_a_set(mjbtlteam* team, int hero);
void team_b_set(mjbtlteam* team, int opponent, int difficulty);
// A computer opponent's temporary record and its member.
void chr_rec_init(chr_rec* rec, int id, int difficulty, btl_member* member, int level, int waza_level, int j,
                  int n, int opponent);
