#pragma once
// The play-time limit a grown-up chose: when a run has lasted that long, the visit under way ends as
// it would, and then the mascot says it is time for a break.

namespace numora {

struct Program;

// Whether the run has played past the limit (never without one).
bool playTimeOver(Program& program);
// The mascot and "Time for a break!" until a touch or ten idle seconds.
void showBreakTime(Program& program);
// A grown-up let the child play on: the time counts from now.
void startPlayTime(Program& program);

}  // namespace numora
