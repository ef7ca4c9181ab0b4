// The grown-ups' controls: the gate against a child's clicks and keys, the play-time limit, the areas
// left out, and the household file that keeps them.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "resources/HouseholdFile.h"

namespace numora::testing {
namespace {

// The script's opening: wait for the title, press a key, then wait for the main menu. Every run
// here starts with it.
const std::string ToTheMenu = "wait title\n+100 key a\nwait menu\n";
// The marked spot's middle, and a hold there long enough to pass.
const std::string HoldTheSpot = "+500 move 160 95\n+100 press\n+3200 release\n";

// Sets up compiled data, an empty history file and a household file with one child plus the given
// control lines, then runs the script. untilMs goes to simulate and is 120000 unless given.
SimulationRun runWith(const std::string& controls, const std::string& script, uint64_t untilMs = 120000) {
    TempDirectory dir;
    copyCompiledData(dir);
    dir.writeFile("history.tsv", std::string());
    dir.writeFile("household.txt", "numora-household 1\nchild\t1\tMia\n" + controls);
    return simulate(dir, script, {"X"}, untilMs);
}

// Compares only the text after the first space, so the event's leading time is ignored. A line
// with no space is compared whole, because npos plus one wraps to 0.
int countOf(const SimulationRun& run, const std::string& event) {
    int count = 0;
    for (const std::string& line : run.events)
        if (line.substr(line.find(' ') + 1) == event) ++count;
    return count;
}

TEST(Gate, AChildsEscClicksAndShortPressesDoNotLeaveTheGame) {
    struct Case {
        const char* what;
        std::string atTheGate;
    };
    // Each case is something a child might try at the gate. In every case the menu must come back
    // and the second gate must pass to a grown-up's hold. That gives exactly two menus and two
    // gates.
    for (const Case& c : {Case{"Esc", "+500 key esc\n"}, Case{"clicks beside the spot", "+500 click 20 20\n+300 click 300 150\n"},
                          Case{"a press lifted early", "+500 move 160 95\n+100 press\n+2000 release\n"},
                          Case{"Alt-X", "+500 key alt-X\n"}}) {
        // Esc in the menu asks for a grown-up; whatever the child does there, the menu comes back,
        // and Esc a second time is held out by the grown-up.
        SimulationRun run = runWith("gate\ton\n", ToTheMenu + "+100 key esc\nwait gate\n" + c.atTheGate +
                                                      "wait menu\n+500 key esc\nwait gate\n" + HoldTheSpot);
        EXPECT_EQ(run.result.exitStatus, 0) << c.what;
        EXPECT_EQ(countOf(run, "scene menu"), 2) << c.what;
        EXPECT_EQ(countOf(run, "scene gate"), 2) << c.what;
        EXPECT_TRUE(hasEvent(run, "say ask grown-up")) << c.what;
    }
}

TEST(Gate, EnterHeldDownPassesAsTheButtonDoes) {
    std::string held;
    // 110 Enter repeats 30 ms apart last about 3300 ms, just past the 3200 ms press that
    // HoldTheSpot holds.
    for (int repeat = 0; repeat < 110; ++repeat) held += "+30 key enter\n";
    SimulationRun run = runWith("gate\ton\n", ToTheMenu + "+100 key esc\nwait gate\n" + held);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_TRUE(hasEvent(run, "exit 0"));
}

TEST(Gate, SeeMeFirstAltXInAnAreaAndTheVolumeKeysWaitForAGrownUp) {
    // The first click on See Me First meets the gate and Esc goes back to the menu. The second
    // click passes with a hold, so the page opens only once.
    SimulationRun seeMeFirst = runWith("gate\ton\n", ToTheMenu + "+100 click 50 40\nwait gate\n+500 key esc\nwait menu\n"
                                                                 "+100 click 50 40\nwait gate\n" + HoldTheSpot +
                                                                 "wait seemefirst\n+300 key esc\nwait menu\n+100 key esc\n"
                                                                 "wait gate\n" + HoldTheSpot);
    EXPECT_EQ(countOf(seeMeFirst, "scene seemefirst"), 1) << "only the grown-up opened it";
    EXPECT_EQ(seeMeFirst.result.exitStatus, 0);

    // Opens an area's instructions, presses + twice there with the gate on, then Alt-X. Alt-X must
    // bring up the gate, and Esc at the gate returns to the menu.
    SimulationRun altX = runWith("gate\ton\n", ToTheMenu + "+100 click 160 40\nwait who 1\n+500 click 67 55\n"
                                                           "wait instructions 1\n+300 key esc\n+300 key +\n+100 key +\n"
                                                           "+300 key alt-X\nwait gate\n+300 key esc\nwait menu\n"
                                                           "+300 key esc\nwait gate\n" + HoldTheSpot);
    EXPECT_EQ(altX.result.exitStatus, 0);
    EXPECT_EQ(countOf(altX, "scene gate"), 2);
    // "volumes 9 9" is the event that the same + produces in the gate-off test below.
    EXPECT_FALSE(hasEvent(altX, "volumes 9 9")) << "+ is the grown-ups' while the gate is on";
    EXPECT_TRUE(hasEvent(altX, "volume-keys off")) << "a page offers no - and + buttons then";
}

TEST(Gate, OffTheGameLeavesAndTheVolumeKeysWorkAsAlways) {
    // No control lines means the gate is off: Esc from the menu ends the run, and + raises the
    // volumes.
    SimulationRun run = runWith("", ToTheMenu + "+100 click 160 40\nwait who 1\n+500 click 67 55\nwait instructions 1\n"
                                                "+300 key esc\n+300 key +\n+300 key esc\nwait menu\n+300 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_FALSE(hasEvent(run, "scene gate"));
    EXPECT_TRUE(hasEvent(run, "volumes 9 9"));
    EXPECT_FALSE(hasEvent(run, "volume-keys off"));
}

TEST(PlayTime, TheVisitUnderWayEndsWithItsTallyThenTheBreakEndsTheRun) {
    TempDirectory dir;
    copyCompiledData(dir);
    dir.writeFile("household.txt", "numora-household 1\nchild\t1\tMia\nplay-time\t10\n");
    SimulationOptions options;
    options.autoplay = AutoplayMode::Right;
    // Mia pauses Waves for ten minutes, then plays it to its end.
    SimulationRun run = simulate(dir,
                                 ToTheMenu + "+100 click 160 40\nwait who 1\n+500 click 67 55\nwait area 1\n+8000 key space\n"
                                             "wait pause\n+600000 click 160 90\n",
                                 {"X"}, 900000, options);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> order;
    // Keeps only these five events, in the order they occurred, so the check is about sequence and
    // not time.
    for (const std::string& line : run.events)
        for (const char* event : {"scene tally", "scene break", "scene gate", "say break", "exit 0"})
            if (line.substr(line.find(' ') + 1) == event) order.push_back(event);
    EXPECT_EQ(order, (std::vector<std::string>{"scene tally", "say break", "scene break", "scene gate", "exit 0"}));
    std::vector<uint8_t> history = dir.readFile("history.tsv");
    EXPECT_NE(std::string(history.begin(), history.end()).find("Mia\t1\t10\t10\tyes"), std::string::npos)
        << "the visit was kept whole";
}

TEST(AreasToOffer, ALeftOutPortraitSaysNotTodayAndStartsNothing) {
    // Only areas 1 to 4 are offered. Both the mouse click and the Enter after five Rights reach a
    // left-out portrait, so "not today" is said twice and neither area 5 nor the who scene starts.
    SimulationRun run = runWith("areas\t1 2 3 4\n", ToTheMenu + "+100 click 260 110\n+1500 key right\n+100 key right\n"
                                                                "+100 key right\n+100 key right\n+100 key right\n"
                                                                "+100 key enter\n+1500 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(countOf(run, "say not today"), 2) << "by the mouse and by the keys";
    EXPECT_FALSE(hasEvent(run, "scene area 5"));
    EXPECT_FALSE(hasEvent(run, "scene who"));
}

TEST(HouseholdFile, KeepsTheControlsAndWritesNoneThatIsOff) {
    Household household;
    // The controls must survive formatting and parsing unchanged. areasOffered {true, false, true,
    // false, true} is written as "areas\t1 3 5", and scanStepMs 1500 as "scan\t1.5".
    household.controls = {.gate = true, .playMinutes = 45, .areasOffered = {true, false, true, false, true}, .scanStepMs = 1500};
    const std::string text = formatHousehold(household);
    std::string problem;
    std::optional<Household> back = parseHousehold(text, problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->controls, household.controls);
    EXPECT_NE(text.find("areas\t1 3 5\n"), std::string::npos);
    EXPECT_NE(text.find("scan\t1.5\n"), std::string::npos);
    // A default Household has every control off and must write no gate line.
    EXPECT_EQ(formatHousehold(Household{}).find("gate"), std::string::npos) << "all off: no control lines";
    // parseHousehold must reject each of these lines after a valid header. The same problem string
    // is reused for every call.
    for (const char* bad : {"gate\tmaybe\n", "play-time\t25\n", "areas\t1 6\n", "scan\t4\n"}) {
        EXPECT_FALSE(parseHousehold(std::string("numora-household 1\n") + bad, problem)) << bad;
    }
}

}  // namespace
}  // namespace numora::testing
