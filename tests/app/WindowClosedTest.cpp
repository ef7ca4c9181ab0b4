// Closing the window ends the program as Alt-X does: the volumes of this run are kept in QIL.CFG,
// the status is 0, and nothing that needs the window (the closing screen) is shown.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"

namespace numora::testing {
namespace {

TEST(WindowClosed, KeepsTheVolumesChangedDuringTheRun) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir, {0, 8, 8});
    // A parent sets the volumes on the Sound & Music page, then closes the window there.
    SimulationRun run = simulate(dir, "wait title\n+100 key a\nwait menu\n+100 click 50 40\nwait seemefirst\n"
                                      "+100 click 250 30\nwait sound\n+200 click 200 85\n+200 click 100 140\n"
                                      "+200 close\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_FALSE(hasEvent(run, "scene closing-text"));
    std::vector<uint8_t> settings = dir.readFile("QIL.CFG");
    ASSERT_EQ(settings.size(), 16u);
    EXPECT_EQ(settings[1], 10);
    EXPECT_EQ(settings[2], 4);
}

TEST(WindowClosed, AMachineWhosePlayerMayLeaveKeepsTheVolumesWhenItSaysSo) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir, {0, 8, 8});
    SimulationOptions options;
    options.directory = dir.path();
    options.echoConsole = false;
    options.untilMs = 30000;
    options.script = parseScript("wait title\n+100 key a\nwait menu\n+100 click 50 40\nwait seemefirst\n"
                                 "+100 click 250 30\nwait sound\n+200 click 200 85\n+200 click 100 140\n");
    HeadlessMachine machine(options);
    bool told = false;
    // As a page hidden and then closed unseen: the machine calls the save from a poll.
    machine.setStepObserver([&] {
        if (!told && machine.now() == 25000 && machine.keptOnLeaving()) {
            machine.keptOnLeaving()();
            told = true;
        }
    });
    runSimulation(machine, {"X"});
    EXPECT_TRUE(told) << "the program handed the machine its save";
    EXPECT_TRUE(hasEvent(machine.events(), "scene sound"));
    std::vector<uint8_t> settings = dir.readFile("QIL.CFG");
    ASSERT_EQ(settings.size(), 16u);
    EXPECT_EQ(settings[1], 10) << "kept while the program still runs, without Alt-X or a closed window";
    EXPECT_EQ(settings[2], 4);
    EXPECT_FALSE(machine.keptOnLeaving()) << "the save is taken back when the program ends";
}

TEST(WindowClosed, DuringTheFirstRunQuestionsWritesNoSettings) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationRun run = simulate(dir, "wait dialog\n+200 close\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_FALSE(dir.has("QIL.CFG"));
}

TEST(WindowClosed, BeforeTheSettingsAreReadLeavesThemAsTheyWere) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir, {0, 3, 5});
    SimulationRun run = simulate(dir, "wait title-text\n+10 close\n", {});
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<uint8_t> settings = dir.readFile("QIL.CFG");
    ASSERT_EQ(settings.size(), 16u);
    EXPECT_EQ(settings[1], 3);
    EXPECT_EQ(settings[2], 5);
}

}  // namespace
}  // namespace numora::testing
