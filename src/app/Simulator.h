#pragma once
// numora-sim's driver: its command line, and a whole run of the program on the simulated machine.

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/HeadlessMachine.h"

namespace numora {

struct SimulatorCommandLine {
    SimulationOptions options;
    std::vector<std::string> programArguments;
};

// Throws std::invalid_argument with a message for the user when the command line is wrong.
SimulatorCommandLine parseSimulatorCommandLine(const std::vector<std::string>& arguments);

struct SimulationResult {
    int exitStatus;          // the program's own, or 3 when the virtual clock ran out
    bool timeUp = false;
    uint64_t endedAtMs = 0;
};

// Runs the program on machine to its end; the machine keeps the log, the console and the captures.
SimulationResult runSimulation(HeadlessMachine& machine, const std::vector<std::string>& programArguments);

inline constexpr int SimulationTimeUpStatus = 3;

}  // namespace numora
