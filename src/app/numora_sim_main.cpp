// numora-sim: the program on a simulated machine with a virtual clock, scripted input and captures.
#include <iostream>
#include <stdexcept>

#include "app/Installation.h"
#include "app/Simulator.h"

int main(int argc, char** argv) {
    using namespace numora;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // --help and --version are looked for before any parsing, so they win even beside a bad
    // option; the search stops at --, whose later arguments belong to the program.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::cout << "usage: numora-sim [--dir DIR] [--script FILE] [--until MS] [--start [YYYY-MM-DDT]HH:MM:SS.hh]\n"
                         "                  [--snap MS:FILE.png]... [--log FILE]\n"
                         "                  [--autoplay none|right|wrong-first|monkey|keys|switch] [--seed N]\n"
                         "                  [--scan 1|1.5|2|3]\n"
                         "                  [--card sb|adlib|none] [--no-mouse] [--wav FILE] [--] [PARAM]\n"
                         "       numora-sim --version\n";
            return 0;
        }
        if (argument == "--version") {
            std::cout << "numora-sim (Brinwick Numora) " << NumoraVersion << "\n";
            return 0;
        }
        if (argument == "--") break;
    }
    try {
        SimulatorCommandLine commandLine = parseSimulatorCommandLine(arguments);
        HeadlessMachine machine(commandLine.options);
        SimulationResult result = runSimulation(machine, commandLine.programArguments);
        // Only a run stopped by the virtual clock prints its end time, and its status is then 3.
        if (result.timeUp) std::cerr << "stopped at " << result.endedAtMs << "\n";
        return result.exitStatus;
    } catch (const std::invalid_argument& error) {
        std::cerr << "numora-sim: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "numora-sim: " << error.what() << "\n";
        return 2;
    }
}
