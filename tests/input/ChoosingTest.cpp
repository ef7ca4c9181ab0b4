// Choosing by keys and by one switch: whole visits without a mouse, the menus by keys, the highlight
// drawn only for those who use it, the switch held to pause, and the frame kept inside the screen.
#include <gtest/gtest.h>

#include <sstream>

#include "SimulatorFixture.h"
#include "input/Choosing.h"
#include "input/Keys.h"

namespace numora::testing {
namespace {

// From the title to the area by the keys alone: the highlight starts on See Me First, the first
// portrait, and each Right takes it one portrait on.
std::string toAreaByKeys(uint8_t area) {
    // A script is a list of steps. "wait" waits for a named screen, and "+N" sets how long after
    // the previous step an action comes, as the held times in the switch test show. For area 0 no
    // Right is sent, so Enter chooses the first portrait.
    std::string script = "wait title\n+100 key a\nwait menu\n";
    for (uint8_t step = 0; step < area; ++step) script += "+100 key right\n";
    // After the name is entered the visit runs to the menu, where Esc ends the run, so a finished
    // visit gives exit status 0.
    return script + "+100 key enter\nwait name\n+100 text Lu\n+50 key enter\nwait menu\n+500 key esc\n";
}

// The history's line of the run's one visit: area, problems, coins, finished.
std::string visitRecorded(const TempDirectory& dir) {
    // Only the last nonblank line of history.tsv is used, since the test run makes one visit.
    std::vector<uint8_t> bytes = dir.readFile("history.tsv");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    // The fields are tab-separated: started, child, area, problems, coins, finished. Only area
    // onwards is returned, for example "1 10 10 yes".
    std::istringstream fields(last);
    std::string started, child, area, problems, coins, finished;
    std::getline(fields, started, '\t');
    std::getline(fields, child, '\t');
    std::getline(fields, area, '\t');
    std::getline(fields, problems, '\t');
    std::getline(fields, coins, '\t');
    std::getline(fields, finished, '\t');
    return area + " " + problems + " " + coins + " " + finished;
}

// Each area is played through by the keys and by one switch. Areas 1..4 expect 10 problems and 10
// coins, and sand brushing expects 25. No "scene pause" may appear.
TEST(KeysAndSwitch, FinishAVisitOfEveryAreaWithEveryCoinAsTheRightAnswersWould) {
    struct Case {
        uint8_t area;
        const char* recorded;
    };
    for (AutoplayMode mode : {AutoplayMode::Keys, AutoplayMode::Switch}) {
        for (Case c : {Case{AreaWaves, "1 10 10 yes"}, Case{AreaSeahorses, "2 10 10 yes"}, Case{AreaPenguins, "3 10 10 yes"},
                       Case{AreaIceFishing, "4 10 10 yes"}, Case{AreaSandBrushing, "5 25 25 yes"}}) {
            TempDirectory dir;
            copyCompiledData(dir);
            SimulationOptions options;
            options.autoplay = mode;
            // Only the switch mode gets a scan step of 1000 ms.
            if (mode == AutoplayMode::Switch) options.scanStepMs = 1000;
            SimulationRun run = simulate(dir, toAreaByKeys(c.area), {"X"}, 900000, options);
            const std::string how = mode == AutoplayMode::Keys ? "keys, area " : "switch, area ";
            EXPECT_EQ(run.result.exitStatus, 0) << how << int(c.area);
            EXPECT_EQ(visitRecorded(dir), c.recorded) << how << int(c.area);
            EXPECT_FALSE(hasEvent(run, "scene pause")) << how << int(c.area);
        }
    }
}

TEST(KeysAndSwitch, TheMenusKeysMoveTheHighlightAndEnterChooses) {
    struct Case {
        const char* keys;
        const char* outcome;
    };
    // Three Rights from the first portrait reach area 3, and Tab then Down reaches area 2. Left
    // from the first portrait wraps round to Exit, and Tab then Up reaches See Me First.
    for (Case c : {Case{"+100 key right\n+100 key right\n+100 key right\n+100 key enter\n", "scene area 3"},
                   Case{"+100 key tab\n+100 key down\n+100 key enter\n", "scene area 2"},
                   Case{"+100 key left\n+100 key enter\n", "exit 0"},          // from the first back round to Exit
                   Case{"+100 key tab\n+100 key up\n+100 key enter\n", "scene seemefirst"},
                   Case{"+100 key right\n+100 key esc\n", "exit 0"}}) {  // Esc is still the way out
        TempDirectory dir;
        copyCompiledData(dir);
        // The same tail follows every case. The test only checks that the case's outcome event was
        // logged.
        SimulationRun run = simulate(dir, std::string("wait title\n+100 key a\nwait menu\n") + c.keys +
                                              "wait name\n+100 key esc\nwait instructions 3\n+100 key esc\n+100 key esc\n"
                                              "wait seemefirst\n+100 key esc\n",
                                     {"X"}, 60000);
        EXPECT_TRUE(hasEvent(run, c.outcome)) << c.keys;
    }
}

TEST(KeysAndSwitch, TheSoundPagesRowsTakeLeftAndRightAndEnterReturns) {
    TempDirectory dir;
    copyCompiledData(dir);
    // See Me First's second sign is the Sound & Music page; on it the music row is highlighted first.
    SimulationRun run = simulate(dir,
                                 "wait title\n+100 key a\nwait menu\n+100 key enter\nwait seemefirst\n+100 key right\n"
                                 "+100 key enter\nwait sound\n+100 key right\n+100 key right\n+100 key down\n"
                                 "+100 key left\n+100 key down\n+100 key enter\nwait menu\n+100 key esc\n",
                                 {"X"}, 60000);
    // Right twice on the music row moves the first number from 9 to 10. After Down, Left moves the
    // second from 8 to 7, and a further Down and Enter leave by Return.
    EXPECT_TRUE(hasEvent(run, "volumes 9 8"));
    EXPECT_TRUE(hasEvent(run, "volumes 10 8"));
    EXPECT_TRUE(hasEvent(run, "volumes 10 7"));
    EXPECT_EQ(run.result.exitStatus, 0) << "Enter on Return left the page, Esc the game";
}

TEST(KeysAndSwitch, TheInformationPagesTurnByTheirButtonsHighlighted) {
    TempDirectory dir;
    copyCompiledData(dir);
    // The buttons are Return, <<<< and >>>>: twice Tab and Enter turns ahead.
    SimulationRun run = simulate(dir,
                                 "wait title\n+100 key a\nwait menu\n+100 key enter\nwait seemefirst\n+100 key enter\n"
                                 "wait info 1\n+100 key tab\n+100 key tab\n+100 key enter\nwait info 2\n+100 key esc\n"
                                 "wait menu\n+100 key esc\n",
                                 {"X"}, 60000);
    EXPECT_TRUE(hasEvent(run, "scene info 2"));
    EXPECT_EQ(run.result.exitStatus, 0);
}

// 2100 ms held passes two seconds and must pause; 500 ms must not. The 3000 ms scan step keeps the
// scan from advancing during the hold.
TEST(KeysAndSwitch, TheSwitchHeldTwoSecondsPausesAndAShortPressDoesNot) {
    struct Case {
        uint64_t heldMs;
        bool pauses;
    };
    for (Case c : {Case{2100, true}, Case{500, false}}) {
        TempDirectory dir;
        copyCompiledData(dir);
        SimulationOptions options;
        options.scanStepMs = 3000;
        // The switch closes the instructions box, then is held down on the holders.
        SimulationRun run = simulate(dir,
                                     "wait title\n+100 key a\nwait menu\n+100 key right\n+100 key enter\nwait name\n"
                                     "+100 text Lu\n+50 key enter\nwait instructions 1\n+500 press\n+100 release\n"
                                     "+1000 press\n+" + std::to_string(c.heldMs) + " release\n",
                                     {"X"}, 20000, options);
        EXPECT_EQ(hasEvent(run, "scene pause"), c.pauses) << c.heldMs;
    }
}

TEST(Choosing, TheHighlightIsDrawnOnlyOnceAKeyIsUsedAndStaysInsideTheScreen) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SceneBench bench(dir);
    Program& program = bench.program;
    Palette palette{};
    // palette{} starts all zero, so colour 1 is black and colour 3 is set to full white.
    palette[3 * 1] = 0;                                   // 1: dark
    palette[3 * 3] = palette[3 * 3 + 1] = palette[3 * 3 + 2] = 63;  // 3: white
    // One choice in the middle, one that reaches every edge of the screen.
    offerChoices(program, {{.x1 = 100, .y1 = 50, .x2 = 150, .y2 = 90}, {.x1 = 0, .y1 = 0, .x2 = 319, .y2 = 199}});
    // Every pixel starts at 200, so any byte the highlight writes shows up as a change.
    std::vector<uint8_t> surface(ScreenBytes, 200);
    Surface plane(surface.data(), ScreenBytes);
    drawHighlight(program, plane, palette);
    EXPECT_EQ(std::count(surface.begin(), surface.end(), 200), static_cast<long>(ScreenBytes)) << "no key used yet";

    // Tab puts the highlight on the full-screen choice. Its frame would lie wholly outside 0..319
    // × 0..199, so nothing is drawn.
    EXPECT_EQ(takeChoiceKey(program, KeyTab), ChoiceKey::Moved);
    drawHighlight(program, plane, palette);
    EXPECT_EQ(std::count(surface.begin(), surface.end(), 200), static_cast<long>(ScreenBytes))
        << "a frame round the whole screen falls outside it";

    // Right moves to the choice at 100..150 × 50..90. The frame extends 4 pixels past it on every
    // side (x 96, y 46 and y 94), with dark outer and inner lines and bright between; column 98 is
    // not checked.
    EXPECT_EQ(takeChoiceKey(program, KeyExtended, ScanRight), ChoiceKey::Moved);
    drawHighlight(program, plane, palette);
    auto at = [&](int x, int y) { return surface[static_cast<std::size_t>(ScreenWidth * y + x)]; };
    EXPECT_EQ(at(96, 70), 1) << "dark outside";
    EXPECT_EQ(at(97, 70), 3) << "bright between";
    EXPECT_EQ(at(99, 70), 1) << "dark inside";
    EXPECT_EQ(at(100, 70), 200) << "the choice itself is not covered";
    EXPECT_EQ(at(125, 46), 1);
    EXPECT_EQ(at(125, 94), 1);
}

TEST(Choosing, EnterPressesTheHighlightedChoiceWhereItStands) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SceneBench bench(dir);
    Program& program = bench.program;
    // The second choice's centre is (60, 60), but its press point is (60, 61), so the reading
    // below shows the press lands at atX/atY rather than the centre.
    offerChoices(program, {{.x1 = 0, .y1 = 0, .x2 = 20, .y2 = 20, .atX = 10, .atY = 10},
                           {.x1 = 40, .y1 = 40, .x2 = 80, .y2 = 80, .atX = 60, .atY = 61}});
    takeChoiceKey(program, KeyExtended, ScanDown);
    EXPECT_EQ(takeChoiceKey(program, KeyEnter), ChoiceKey::Chose);
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
    // The first read gives a press with button 1. After 100 ms the next gives the release, and
    // after that readGesture returns false.
    ASSERT_TRUE(readGesture(program, x, y, buttons));
    EXPECT_EQ((std::vector<int>{x, y, buttons}), (std::vector<int>{60, 61, 1}));
    bench.machine.advance(100);
    buttons = 1;
    ASSERT_TRUE(readGesture(program, x, y, buttons));
    EXPECT_EQ(buttons, 0) << "the press is let go, as a tap is";
    EXPECT_FALSE(readGesture(program, x, y, buttons)) << "then the mouse reads the driver again";
    // Letters and Space are passed on as NotForChoosing, leaving them for the scene's own
    // handling.
    EXPECT_EQ(takeChoiceKey(program, 'a'), ChoiceKey::NotForChoosing);
    EXPECT_EQ(takeChoiceKey(program, KeySpace), ChoiceKey::NotForChoosing) << "Space pauses unless scanning";
}

}  // namespace
}  // namespace numora::testing
