#pragma once
// What grown-ups control: the gate a child cannot pass, the play-time limit, the areas the menu
// offers and one-switch scanning, set on the grown-ups page and kept in the household file.

#include <cstdint>

namespace numora {

struct Program;

// True when a grown-up has held the marked spot long enough (false on Esc or after twenty idle
// seconds).
bool grownUpPasses(Program& program);
// True at once when the gate is off; otherwise grownUpPasses.
bool askForGrownUp(Program& program);
// The grown-ups page, reached from See Me First.
void runGrownUpsPage(Program& program);
// Whether the menu offers the area.
bool areaOffered(const Program& program, uint8_t area);

}  // namespace numora
