// The end of the sprite drawing: black bands around a picture drawn 1:1 in
// a taller display, or the copy of the finished picture spread over the
// display in the scaled modes.
#pragma once

struct tex_rec;

void spr_stretch();
// The last copy of the back buffer made for the stretch, or null.
tex_rec* spr_screen_copy();
// Drops the pointer to the copy (the pool's start and end; the registry
// releases the record itself).
void spr_screen_copy_forget();
