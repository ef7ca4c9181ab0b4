// The main menu: its hit areas in their order, Esc, the key that wins over the button, the time-out.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"

namespace numora::testing {
namespace {

const std::string ToTheMenu = "wait title\n+100 key a\nwait menu\n";

SimulationRun runMenu(const std::string& menuScript) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    return simulate(dir, ToTheMenu + menuScript, {"X"}, 120000);
}

struct MenuClick {
    int x, y;
    const char* outcome;  // the log event the choice leads to
    const char* back;     // the script from there back to the menu
};

TEST(MainMenu, ClicksChooseByTheHitAreasInTheirOrder) {
    // An area asks for the name first (the name is still the mascot's); Esc there keeps it. Waves,
    // Seahorses, Ice Fishing and Sand Brushing then show their instructions, which take the first Esc; the second
    // leaves the area.
    const char* leaveWaves = "wait name\n+100 key esc\nwait instructions 1\n+100 key esc\n+100 key esc\n";
    const char* leaveSeahorses = "wait name\n+100 key esc\nwait instructions 2\n+100 key esc\n+100 key esc\n";
    const char* leaveIceFishing = "wait name\n+100 key esc\nwait instructions 4\n+100 key esc\n+100 key esc\n";
    const char* leaveSandBrushing = "wait name\n+100 key esc\nwait instructions 5\n+100 key esc\n+100 key esc\n";
    // Esc while the penguins walk in leaves Penguins; its instructions box still opens and takes a key.
    const char* leavePenguins = "wait name\n+100 key esc\nwait area 3\n+100 key esc\nwait instructions 3\n+100 key esc\n";
    for (MenuClick c : {MenuClick{104, 74, "scene seemefirst", "+100 key esc\n"}, MenuClick{5, 75, "scene area 3", leavePenguins},
                        MenuClick{110, 7, "scene area 1", leaveWaves},
                        MenuClick{209, 144, "scene area 4", leaveIceFishing},
                        MenuClick{215, 74, "scene area 2", leaveSeahorses},
                        MenuClick{300, 75, "scene area 5", leaveSandBrushing}}) {
        SimulationRun run = runMenu("+100 click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" + c.back +
                                    "wait menu\n+100 key esc\n");
        EXPECT_EQ(run.result.exitStatus, 0) << c.x << "," << c.y;
        EXPECT_TRUE(hasEvent(run, c.outcome)) << c.x << "," << c.y;
        EXPECT_TRUE(hasEvent(run, "effect 3")) << "the click sound";
    }
}

TEST(MainMenu, TheExitButtonAndEscEndTheProgram) {
    for (const std::string choice : {"+100 click 300 150\n", "+100 key esc\n", "+100 click 319 165\n"}) {
        SimulationRun run = runMenu(choice);
        EXPECT_EQ(run.result.exitStatus, 0) << choice;
        EXPECT_TRUE(hasEvent(run, "scene closing-text") || hasEvent(run, "exit 0")) << choice;
    }
}

TEST(MainMenu, AClickBetweenPortraitsDoesNothing) {
    SimulationRun run = runMenu("+100 click 105 74\n+100 click 107 100\n+1000 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_FALSE(hasEvent(run, "scene seemefirst"));
    EXPECT_FALSE(hasEvent(run, "scene name"));
}

TEST(MainMenu, AKeyWinsOverAButtonHeldInTheSamePoll) {
    SimulationRun run = runMenu("+100 move 150 40\n+100 key esc\n+0 press\n+200 release\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_FALSE(hasEvent(run, "scene name")) << "Esc chose Exit before the button chose Waves";
}

TEST(MainMenu, ThirtyIdleSecondsSendTheProgramBackToTheAttractLoop) {
    SimulationRun run = runMenu("wait title\n+100 key a\nwait menu\n+100 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    int menus = 0, titles = 0;
    uint64_t firstMenu = 0, secondTitle = 0;
    for (const std::string& event : run.events) {
        uint64_t at = std::stoull(event.substr(0, event.find(' ')));
        if (event.ends_with(" scene menu") && menus++ == 0) firstMenu = at;
        if (event.ends_with(" scene title") && titles++ == 1) secondTitle = at;
    }
    EXPECT_EQ(titles, 2);
    EXPECT_GT(secondTitle - firstMenu, 30000u);
    EXPECT_LT(secondTitle - firstMenu, 32000u);
}

}  // namespace
}  // namespace numora::testing
