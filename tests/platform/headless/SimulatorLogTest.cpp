// The simulator run from its command line writes its event log to the file as it goes and keeps
// neither the log nor the console's text in memory, so a week-long run stays flat.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SimulatorFixture.h"

namespace numora::testing {
namespace {

TEST(SimulatorLog, ARunFromTheCommandLineStreamsItsLogAndKeepsNothingInMemory) {
    TempDirectory directory;
    writeBlankDataFiles(directory);
    writeSettings(directory);
    const std::string log = (directory.path() / "events.log").string();
    SimulatorCommandLine commandLine =
        parseSimulatorCommandLine({"--dir", directory.path().string(), "--log", log, "--until", "60000", "X"});
    commandLine.options.echoConsole = false;
    HeadlessMachine machine(commandLine.options);
    runSimulation(machine, commandLine.programArguments);

    EXPECT_TRUE(machine.events().empty());
    EXPECT_TRUE(machine.consoleOutput().empty());
    std::ifstream in(log);
    int scenes = 0;
    for (std::string line; std::getline(in, line);) scenes += line.find(" scene ") != std::string::npos;
    EXPECT_GT(scenes, 0);
}

}  // namespace
}  // namespace numora::testing
