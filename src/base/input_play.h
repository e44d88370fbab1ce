// Scripted input from the file QM_INPUT names (a test switch).
#pragma once
#include <cstdint>

// At start: loads the file, or ends the game with a message naming the line
// that cannot be read. Nothing without the switch.
void input_play_start();
// Before each frame's input is read: that frame's events.
void input_play_frame();

// For a test tool that plays along with a script: called at the start of
// every scripted frame (counted from 1) before its events are played; the
// events it adds (for this frame or the one before, whose owed presses are
// still played) join the script as if the file had held them.
struct input_file_event;
using input_play_planner = void (*)(int64_t frame);
void input_play_set_planner(input_play_planner planner);
void input_play_add(const input_file_event& e);
