#pragma once
// The progress record's one rule of its own: the scores start from nothing at start-up and when a
// grown-up resets them.

namespace numora {

struct Program;

// Clears the coins, the latest and best visits and the instructions seen.
void resetScores(Program& program);

}  // namespace numora
