// The hand scoring probe's core: one JSON situation in, one JSON answer out.
#pragma once
#include <string>

struct seki_rec;

// Builds a four-seat round state for the situation in `line`, scores the
// winner's hand with the game's functions and returns the answer object
// (or {"error": ...} for a line that cannot be read).
std::string handscore_line(const std::string& line);

// Sets up the situation in `line` in the current round state as
// handscore_line does and returns the winner's seat record, without scoring
// it; null (with the reason in *error when given) for a line that cannot be read.
seki_rec* handscore_situation(const std::string& line, std::string* error = nullptr);
