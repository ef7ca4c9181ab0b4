// The command line: only the first parameter counts, and it must match a switch exactly.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"

namespace numora::testing {
namespace {

// Data files whose menu song is a (tiny) Creative Music File, so that starting it shows in the log.
void writeDataFilesWithAMenuSong(const TempDirectory& dir) {
    // Starts from the blank files and changes only four bytes of QIL1M.DAT, so every other check
    // on the data still passes.
    writeBlankDataFiles(dir);
    std::vector<uint8_t> songs = dir.readFile("QIL1M.DAT");
    // copy_n copies the four letters without the literal's terminating null, overwriting bytes
    // 52921 to 52924 in place; the file keeps its size.
    std::copy_n("CTMF", 4, songs.begin() + 52921);
    dir.writeFile("QIL1M.DAT", songs);
}

// One command line, with whether each screen, the previews and the memory report are expected for
// it.
struct SwitchCase {
    std::vector<std::string> arguments;
    bool textScreens;
    bool openingScreen;
    bool previews;
    bool memoryReport;
};

// Named by its command line, so the test's name is the same in every run.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << "command line:";
    // Google Test finds this overload by argument lookup and uses it to print the parameter when a
    // case fails.
    for (const std::string& argument : c.arguments) *out << ' ' << argument;
}

class CommandLineSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Builds the script from the expectations: each expected screen gets a wait and the input that
// passes it on. Without previews, the run leaves through the menu.
TEST_P(CommandLineSwitch, ChoosesTheScreensThePreviewsAndTheReport) {
    const SwitchCase& c = GetParam();
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    std::string script;
    if (c.textScreens) script += "wait title-text\n+100 key a\n";
    if (c.openingScreen) script += "wait opening\n+100 click 10 10\n";
    if (!c.previews) script += LeaveThroughTheMenu;
    // The time limit of 300000 ms leaves room for the previews, which have no script to end them.
    SimulationRun run = simulate(dir, script, c.arguments, 300000);
    ASSERT_EQ(run.result.exitStatus, 0) << run.console;
    EXPECT_EQ(hasEvent(run, "scene title-text"), c.textScreens);
    EXPECT_EQ(hasEvent(run, "scene closing-text"), c.textScreens);
    EXPECT_EQ(hasEvent(run, "scene opening"), c.openingScreen);
    EXPECT_EQ(hasEvent(run, "scene previews"), c.previews);
    EXPECT_EQ(hasEvent(run, "scene menu"), !c.previews) << "the previews skip the main loop";
    EXPECT_EQ(run.console.find("Memory at start: ") != std::string::npos, c.memoryReport);
}

// These cases show that only the first parameter counts: "x P M" acts like X, and "M P" like M.
// Letters match in either case. Words that only begin with a switch letter, such as KELMUR or
// Xylophone, match nothing and behave like an empty command line, except that no opening screen is
// shown.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineSwitch,
    ::testing::Values(SwitchCase{{}, true, true, false, false}, SwitchCase{{"P"}, false, false, true, false},
                      SwitchCase{{"p"}, false, false, true, false}, SwitchCase{{"M"}, false, false, false, true},
                      SwitchCase{{"m"}, false, false, false, true}, SwitchCase{{"X"}, false, false, false, false},
                      SwitchCase{{"x", "P", "M"}, false, false, false, false},
                      SwitchCase{{"KELMUR"}, true, false, false, false},
                      SwitchCase{{"kelmur"}, true, false, false, false},
                      SwitchCase{{"Xylophone"}, true, false, false, false},
                      SwitchCase{{"M", "P"}, false, false, false, true}));

TEST(MemoryReport, IsTheLastThingOnTheConsole) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    SimulationRun run = simulate(dir, LeaveThroughTheMenu, {"M"});
    std::size_t report = run.console.find("Memory at start: ");
    ASSERT_NE(report, std::string::npos);
    std::string tail = run.console.substr(report);
    EXPECT_NE(tail.find("\nMemory at finish: "), std::string::npos);
    EXPECT_NE(tail.find("\nLowest memory during execution: "), std::string::npos);
    // ends_with makes the coins line the very last output, so nothing may be printed after the
    // report.
    EXPECT_TRUE(tail.ends_with("\nCoins Earned: 0\n")) << tail;
}

// A simulated sound card and a single argument, with whether the menu song starts and whether
// mixer volumes are written once the menu is shown.
struct CardCase {
    SoundKit::Card card;
    std::string argument;
    bool songStarts;
    bool mixerWritten;
};

// Cases: X leaves a Sound Blaster as it is. "0" silences it, so there is no song and no mixer. "1"
// keeps the song but writes no mixer. "1" on no card gives nothing. An AdLib plays the song but
// has no mixer.
TEST(CommandLineSound, ZeroAndOneLowerTheCardButNeverRaiseIt) {
    for (const CardCase& c : {CardCase{SoundKit::Card::SoundBlaster, "X", true, true},
                              CardCase{SoundKit::Card::SoundBlaster, "0", false, false},
                              CardCase{SoundKit::Card::SoundBlaster, "1", true, false},
                              CardCase{SoundKit::Card::None, "1", false, false},
                              CardCase{SoundKit::Card::AdLib, "X", true, false}}) {
        TempDirectory dir;
        writeDataFilesWithAMenuSong(dir);
        writeSettings(dir);
        SimulationOptions options;
        options.card = c.card;
        // Any argument other than X lets the title text screen show, so the script passes it with
        // a key before leaving through the menu.
        SimulationRun run = simulate(dir, (c.argument == "X" ? "" : "wait title-text\n+10 key a\n") + LeaveThroughTheMenu,
                                     {c.argument}, 60000, options);
        std::string label = c.argument + " with card " + std::to_string(static_cast<int>(c.card));
        EXPECT_EQ(hasEvent(run, "song-start"), c.songStarts) << label;
        // After the command line is read, only a Sound Blaster has a mixer to set: shutting the sound
        // down at the end of the run silences it.
        auto menu = std::find_if(run.events.begin(), run.events.end(),
                                 [](const std::string& e) { return e.ends_with(" scene menu"); });
        bool mixerWritten = std::any_of(menu, run.events.end(),
                                        [](const std::string& e) { return e.find(" volumes ") != std::string::npos; });
        EXPECT_EQ(mixerWritten, c.mixerWritten) << label;
    }
}

// Fills 2000 character and attribute pairs, one 80 by 25 text screen, in QIL.DAT from offset
// 123375 with 'Z' on attribute 0x1E. This makes the closing screen recognisable in text memory.
TEST(ClosingScreen, StaysWithTheCursorOnRowTwentyFour) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    std::vector<uint8_t> shell = dir.readFile("QIL.DAT");
    for (int cell = 0; cell < 2000; ++cell) {
        shell[123375 + 2 * cell] = 'Z';
        shell[123375 + 2 * cell + 1] = 0x1E;
    }
    dir.writeFile("QIL.DAT", shell);
    SimulationOptions options;
    options.directory = dir.path();
    // No arguments are given, so both text screens show. Enter passes the title text, a key passes
    // the opening, and the menu leads out.
    options.script = parseScript("wait title-text\n+10 key enter\nwait opening\n+10 key a\n" + LeaveThroughTheMenu);
    options.echoConsole = false;
    HeadlessMachine machine(options);
    SimulationResult result = runSimulation(machine, {});
    EXPECT_EQ(result.exitStatus, 0);
    // Row 23 counted from zero is the twenty-fourth row.
    EXPECT_EQ(machine.cursorRow(), 23);
    EXPECT_EQ(machine.cursorColumn(), 0);
    // Cell 1999, the bottom-right corner, still holds the closing screen after the exit, so
    // nothing cleared the screen.
    EXPECT_EQ(machine.textMemory()[2 * 1999], 'Z');
    EXPECT_EQ(machine.textMemory()[2 * 1999 + 1], 0x1E);
}

}  // namespace
}  // namespace numora::testing
