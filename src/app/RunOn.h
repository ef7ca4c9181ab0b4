#pragma once
// One run of the program on a machine, the same for the window and the simulator.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Observer.h"
#include "platform/Platform.h"

namespace numora {

// How the child chooses, beyond the mouse and the keys that always work.
struct AccessOptions {
    // One-switch scanning: the highlight steps by itself every scanStepMs milliseconds (0: off).
    uint32_t scanStepMs = 0;
};

// The scanning step of a --scan value in seconds: 1, 1.5, 2 or 3.
std::optional<uint32_t> scanStepNamed(std::string_view seconds);

// Runs the program with its command line (without the program's own name) on machine and returns
// its exit status. Anything the machine itself throws (the simulator's end of time) passes through.
int runOn(Platform& machine, const std::vector<std::string>& arguments, ProgramObserver& observer = unobserved(),
          AccessOptions access = {});

}  // namespace numora
