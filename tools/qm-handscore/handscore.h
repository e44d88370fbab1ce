// The hand scoring probe's core: one JSON situation in, one JSON answer out.
#pragma once
#include <string>

// Builds a four-seat round state for the situation in `line`, scores the
// winner's hand with the game's functions and returns the answer object
// (or {"error": ...} for a line that cannot be read).
std::string handscore_line(const std::string& line);
