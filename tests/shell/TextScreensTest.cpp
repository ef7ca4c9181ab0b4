// The text-mode title and closing screens around a run, the switches that leave them out, and the
// memory report of the M switch.
#include <gtest/gtest.h>

#include <regex>

#include "SimulatorFixture.h"
#include "app/Simulator.h"

namespace numora::testing {
namespace {

// Byte offsets in QIL.DAT where writeDataWithTextScreens copies the title and closing screens.
constexpr uint32_t TitleScreenOffset = 119375;
constexpr uint32_t ClosingScreenOffset = 123375;

// A text screen whose every cell holds the same character and attribute.
std::vector<uint8_t> textScreen(char character, uint8_t attribute) {
    // Even bytes hold the character and odd bytes its attribute, so TextBytes bytes give TextBytes
    // / 2 cells.
    std::vector<uint8_t> cells(TextBytes);
    for (std::size_t i = 0; i < TextBytes; i += 2) {
        cells[i] = static_cast<uint8_t>(character);
        cells[i + 1] = attribute;
    }
    return cells;
}

// The two screens differ in both character and attribute, so comparing textAtEnd shows which one,
// if either, was left on the console.
const std::vector<uint8_t> TitleScreen = textScreen('T', 0x1F);
const std::vector<uint8_t> ClosingScreen = textScreen('C', 0x2E);

// The blank data set with the two text screens in QIL.DAT, and settings of an earlier run.
void writeDataWithTextScreens(const TempDirectory& directory) {
    writeBlankDataFiles(directory);
    writeSettings(directory);
    // The blank QIL.DAT must reach at least ClosingScreenOffset + TextBytes bytes for the copies
    // to stay inside it.
    std::vector<uint8_t> shellData = directory.readFile("QIL.DAT");
    std::copy(TitleScreen.begin(), TitleScreen.end(), shellData.begin() + TitleScreenOffset);
    std::copy(ClosingScreen.begin(), ClosingScreen.end(), shellData.begin() + ClosingScreenOffset);
    directory.writeFile("QIL.DAT", shellData);
}

// A whole run on data files whose text screens are the recognisable fixtures above.
SimulationRun run(const std::string& script, const std::vector<std::string>& arguments, uint64_t untilMs = 120000) {
    TempDirectory directory;
    writeDataWithTextScreens(directory);
    return simulate(directory, script, arguments, untilMs);
}

// The time of the first event that begins with the text, or -1.
long long eventTime(const SimulationRun& outcome, const std::string& event) {
    for (const std::string& line : outcome.events) {
        std::size_t space = line.find(' ');
        if (line.compare(space + 1, event.size(), event) == 0) return std::stoll(line.substr(0, space));
    }
    return -1;
}

// Dismisses the title with a key, waits for the menu and leaves it with Escape, so the run ends
// normally.
const std::string ThroughTheMenu = "wait title\n+100 key a\nwait menu\n+100 key esc\n";

TEST(TextScreens, WithoutParametersTheTitleWaitsAndTheClosingScreenStaysOnTheConsole) {
    // The dismissal lines have no leading "+", and the test expects the opening scene no earlier
    // than 700 ms. One case uses a key and the other a click.
    for (const std::string dismiss : {"700 key space\n", "700 click 10 10\n"}) {
        SCOPED_TRACE(dismiss);
        // The closing screen must come after the menu scene and still fill the console at the end.
        // The cursor ends at column 0, row 23.
        SimulationRun outcome = run(dismiss + "wait opening\n+300 key space\n" + ThroughTheMenu, {});
        EXPECT_EQ(outcome.result.exitStatus, 0);
        EXPECT_EQ(eventTime(outcome, "scene title-text"), 0);
        EXPECT_GE(eventTime(outcome, "scene opening"), 700) << "the title waits for the key or click";
        EXPECT_GT(eventTime(outcome, "scene closing-text"), eventTime(outcome, "scene menu"));
        EXPECT_EQ(outcome.textAtEnd, ClosingScreen);
        EXPECT_EQ(outcome.cursorColumn, 0);
        EXPECT_EQ(outcome.cursorRow, 23) << "row 24 counting from 1";
    }
}

// With no input and a 5000 ms limit, the run times out still on the title: the opening scene never
// starts, and the title screen is what remains.
TEST(TextScreens, TheTitleWaitsForeverForAClickOrAKey) {
    SimulationRun outcome = run("", {}, 5000);
    EXPECT_TRUE(outcome.result.timeUp);
    EXPECT_EQ(eventTime(outcome, "scene opening"), -1);
    EXPECT_EQ(outcome.textAtEnd, TitleScreen);
}

// Each switch is tried in both cases, and one X has an extra argument after it to show later
// arguments don't matter. With P the run gets no script and still has to end with status 0 within
// 300000 ms. The other switches leave through the menu.
TEST(TextScreens, TheSwitchesPMAndXLeaveBothScreensOut) {
    const std::vector<uint8_t> blankScreen = textScreen(' ', 7);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"X"}, {"x"}, {"M"}, {"m"}, {"x", "extra"}, {"P"}, {"p"}}) {
        SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " ..." : ""));
        const bool previews = arguments.front() == "P" || arguments.front() == "p";
        SimulationRun outcome = run(previews ? "" : ThroughTheMenu, arguments, 300000);
        EXPECT_EQ(outcome.result.exitStatus, 0);
        EXPECT_EQ(eventTime(outcome, "scene title-text"), -1);
        EXPECT_EQ(eventTime(outcome, "scene closing-text"), -1);
        EXPECT_EQ(eventTime(outcome, "scene opening"), -1);
        // With M the console ends with the memory report rather than a blank screen, so the
        // blank-screen check applies only to the other switches.
        if (arguments.front() != "M" && arguments.front() != "m") {
            EXPECT_EQ(outcome.textAtEnd, blankScreen);
        }
    }
}

// KELMUR is not one of the switches. The title text and closing screens appear, but the opening
// scene does not.
TEST(TextScreens, AnyOtherParameterShowsBothScreensButNotTheOpeningScreen) {
    SimulationRun outcome = run("700 key space\n" + ThroughTheMenu, {"KELMUR"});
    EXPECT_GE(eventTime(outcome, "scene title-text"), 0);
    EXPECT_EQ(eventTime(outcome, "scene opening"), -1);
    EXPECT_EQ(outcome.textAtEnd, ClosingScreen);
}

// The regular expression must match the whole console: three positive whole numbers with no
// leading zero, then a coin count of 0. The lowest figure must be below the start figure, and the
// finish figure must be at least the start figure.
TEST(MemoryReportLines, FourExactDecimalLinesWithTheFinishTakenAfterTheRelease) {
    SimulationRun outcome = run(ThroughTheMenu, {"M"});
    EXPECT_EQ(outcome.result.exitStatus, 0);
    std::smatch lines;
    ASSERT_TRUE(std::regex_match(outcome.console, lines,
                                 std::regex("Memory at start: ([1-9][0-9]*)\n"
                                            "Memory at finish: ([1-9][0-9]*)\n"
                                            "Lowest memory during execution: ([1-9][0-9]*)\n"
                                            "Coins Earned: 0\n")))
        << outcome.console;
    const long start = std::stol(lines[1]), finish = std::stol(lines[2]), lowest = std::stol(lines[3]);
    EXPECT_LT(lowest, start) << "scenes allocated their surfaces during the run";
    EXPECT_GE(finish, start) << "the resident blocks and sound buffers are released before the report";
}

}  // namespace
}  // namespace numora::testing
