// The set-up of a match before the front end's fade: the rules record and
// one team set-up record per seat, from the game save, the characters and
// the difficulty.
#pragma once
#include "match/mjbtlteam.h"
#include "techniques/chr_rec.h"

// Game-save fields the set-up writes.
enum match_set_field : int {
  GF_MATCH_VS2 = 356,       // i32: 1 two seats, 0 four seats
  GF_MATCH_RESULT = 360,    // win, loss and the news mark, 12 bytes
  GF_VS4_CHR = 11564,       // i32 x 4: characters of teams A..D
  GF_VS4_WORK = 11580,      // 16 bytes cleared
  GF_VS4_RESULT = 11596,    // i32 x 4, -1 until played
};

// The hero comes from the save's current hero and the difficulty from the
// save's difficulty; `hero` is what the versus screens pass.
void match_set_vs2(int hero, int opponent);
void match_set_vs4(int a, int b, int c, int d);
void team_a_set(mjbtlteam* team, int hero);
void team_b_set(mjbtlteam* team, int opponent, int difficulty);
// A computer opponent's temporary record and its member.
void chr_rec_init(chr_rec* rec, int id, int difficulty, btl_member* member, int level, int waza_level, int j,
                  int n, int opponent);
