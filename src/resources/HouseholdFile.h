#pragma once
// The file of our own beside QIL.CFG that keeps the children of this copy and the grown-ups'
// controls, a text a grown-up can read:
//   numora-household 1
//   child<TAB>PICTURE<TAB>NAME        one line a child, in the order they are shown
//   gate<TAB>on                       leaving and See Me First wait for a grown-up
//   play-time<TAB>MINUTES             10, 15, 20, 30, 45 or 60 minutes a run
//   areas<TAB>1 2 4                   the areas the menu offers (all when the line is missing)
//   scan<TAB>SECONDS                  one-switch scanning: 1, 1.5, 2 or 3 seconds a step
// A control that is off has no line.
// Lines starting with '#' and blank lines are passed over; so are lines of a kind this version does
// not know, which later versions may add. It is replaced whole, as QIL.CFG is.

#include <optional>
#include <string>
#include <string_view>

#include "program/Household.h"

namespace numora {

struct Program;

inline constexpr std::string_view HouseholdFileName = "household.txt";

// The household the text describes, or nothing when it is no household file (its first line, a child
// line that does not read, more than MostChildren children); why goes into problem.
std::optional<Household> parseHousehold(std::string_view text, std::string& problem);
std::string formatHousehold(const Household& household);
// A scanning step as the file and the pages write it: "1", "1.5".
std::string scanStepText(uint32_t stepMs);

// Reads the file at start-up: a missing file is nobody set up; a damaged one is named on standard
// error, and then too nobody is set up.
void loadHousehold(Program& program);
// Replaces the file with the household; false, with the reason on standard error, when it cannot be
// written (the household in memory stays as the grown-up left it).
bool saveHousehold(Program& program);

}  // namespace numora
