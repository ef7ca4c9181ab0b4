// The line a stopping program leaves on the console, which the window repeats on standard error and
// in a message box.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "app/RunOn.h"

namespace numora::testing {
namespace {

TEST(LastConsoleLine, IsTheLastLineWrittenWithoutTrailingBlanks) {
    struct Case {
        std::string written;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Error - File not found (QIL1.DAT)\n", "Error - File not found (QIL1.DAT)"},
        {"first\nError: Memory allocation error...free at least 5k of RAM\n",
         "Error: Memory allocation error...free at least 5k of RAM"},
        {"a line without its end", "a line without its end"},
        {"caf\x82   \n", "café"},
    };
    for (const Case& c : cases) {
        Bench bench;
        bench.machine.clearScreen();
        bench.machine.writeText(c.written, 7);
        EXPECT_EQ(bench.machine.lastConsoleLine(), c.expected) << c.written;
    }
}

TEST(LastConsoleLine, SurvivesTheConsoleScrolling) {
    Bench bench;
    bench.machine.clearScreen();
    for (int line = 0; line < 40; ++line) bench.machine.writeText("line " + std::to_string(line) + "\n", 7);
    EXPECT_EQ(bench.machine.lastConsoleLine(), "line 39");
}

TEST(LastConsoleLine, IsTheMessageOfAMissingDataFile) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    std::filesystem::remove(dir.path() / "QIL13.DAT");
    SimulationOptions options;
    options.directory = dir.path();
    options.echoConsole = false;
    HeadlessMachine machine(options);
    runOn(machine, {"X"}, machine);
    EXPECT_EQ(machine.lastConsoleLine(), "Error - File not found (QIL13.DAT)");
}

}  // namespace
}  // namespace numora::testing
