#pragma once
// One run of the program on a machine, the same for the window and the simulator.

#include <string>
#include <vector>

#include "platform/Observer.h"
#include "platform/Platform.h"

namespace numora {

// Runs the program with its command line (without the program's own name) on machine and returns
// its exit status. Anything the machine itself throws (the simulator's end of time) passes through.
int runOn(Platform& machine, const std::vector<std::string>& arguments, ProgramObserver& observer = unobserved());

}  // namespace numora
