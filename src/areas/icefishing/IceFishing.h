#pragma once
// Area 4, Ice Fishing: subtraction. The child drops a fishing line into the one of four holes in the
// ice whose number is the difference; the rules of its problems are in IceFishingProblem.h.

namespace numora {

struct Program;

// One visit of Ice Fishing, on the visit runner.
void playIceFishing(Program& program);

}  // namespace numora
