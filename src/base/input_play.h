// Scripted input from the file QM_INPUT names (a test switch).
#pragma once

// At start: loads the file, or ends the game with a message naming the line
// that cannot be read. Nothing without the switch.
void input_play_start();
// Before each frame's input is read: that frame's events.
void input_play_frame();
