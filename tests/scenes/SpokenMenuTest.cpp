// The main menu speaking: its greeting the first time it appears in a run, a portrait's name once the
// pointer has rested on it, nothing while the pointer sweeps across, and a click that still chooses at once.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "SoundTestBlocks.h"
#include "SpokenHelpBuilder.h"

namespace numora::testing {
namespace {

// Each help line a tone, line n lasting n tenths of a second: the greeting (line 16) 1.6 s, the
// portraits' names (lines 9 to 15) 0.9 to 1.5 s.
void writeHelpFile(const TempDirectory& dir) {
    std::array<std::vector<uint8_t>, HelpLineCount> lines;
    for (std::size_t line = 0; line < HelpLineCount; ++line)
        lines[line] = VocBuilder().sound(156, sineSamples(1000 * (line + 1), 50.0)).bytes();
    dir.writeFile(std::string(SpokenHelpFileName), assets::assembleSpokenHelpFile(lines));
}

SimulationRun runMenu(const std::string& menuScript) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    writeHelpFile(dir);
    return simulate(dir, "wait title\n+100 key a\nwait menu\n" + menuScript, {"X"}, 120000);
}

TEST(SpokenMenu, GreetsOnceAndNamesThePortraitThePointerRestsOn) {
    SimulationRun run = runMenu(
        "+100 move 150 40\n"    // Waves, while the greeting still speaks
        "+2000 move 150 100\n"  // Ice Fishing, at rest
        "+1000 move 260 40\n+100 move 260 100\n+100 move 107 100\n"  // across Seahorses and Sand Brushing
        "+1000 click 50 40\nwait seemefirst\n+100 key esc\nwait menu\n+1000 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    const uint64_t menu = timesOf(run.events, "scene menu").at(0);
    const std::vector<uint64_t> greeting = timesOf(run.events, "say choose");
    ASSERT_EQ(greeting.size(), 1u) << "the second menu of the run does not greet again";
    EXPECT_LT(greeting[0] - menu, 100u);

    const std::vector<uint64_t> waves = timesOf(run.events, "say menu 1");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_GE(waves[0], greeting[0] + 1600) << "the greeting is heard to its end";
    EXPECT_LT(waves[0], greeting[0] + 1800) << "and the name follows it";

    const std::vector<uint64_t> iceFishing = timesOf(run.events, "say menu 4");
    ASSERT_EQ(iceFishing.size(), 1u);
    const uint64_t restedFrom = menu + 100 + 2000;
    EXPECT_GE(iceFishing[0], restedFrom + 450);
    EXPECT_LT(iceFishing[0], restedFrom + 650);

    EXPECT_FALSE(hasEvent(run, "say menu 2")) << "swept across";
    EXPECT_FALSE(hasEvent(run, "say menu 5")) << "swept across";
    const std::vector<uint64_t> seeMeFirst = timesOf(run.events, "say menu 0");
    ASSERT_EQ(seeMeFirst.size(), 1u) << "clicked at once, then named where the pointer rests when the menu is back";
    EXPECT_GT(seeMeFirst[0], timesOf(run.events, "scene menu").at(1));
}

TEST(SpokenMenu, AClickChoosesAtOnceAndStopsTheName) {
    SimulationRun run = runMenu("+2000 move 50 40\n+700 click 50 40\nwait seemefirst\n+100 key esc\nwait menu\n+100 key esc\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    const std::vector<uint64_t> name = timesOf(run.events, "say menu 0");
    ASSERT_EQ(name.size(), 1u);
    const std::vector<uint64_t> stop = timesOf(run.events, "say-stop");
    const std::vector<uint64_t> click = timesOf(run.events, "effect 3");
    ASSERT_FALSE(stop.empty());
    ASSERT_FALSE(click.empty());
    EXPECT_LT(stop[0] - name[0], 900u) << "cut short: the name lasts 0.9 s";
    EXPECT_LE(stop[0], click[0]) << "the click is heard, not swallowed by the name";
    EXPECT_LT(timesOf(run.events, "scene seemefirst").at(0) - stop[0], 1000u);
}

}  // namespace
}  // namespace numora::testing
