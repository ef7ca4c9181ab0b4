// The attract loop: the title, the demonstrations and the credits cards, until a click or a key.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"

namespace numora::testing {
namespace {

// Turns the run's log into the scenes in the order shown, each with its time. Each event is taken
// as a time stamp, a space and the event text, and only text starting with "scene " is kept. For
// example, "1234 scene demo 2" gives {1234, "demo 2"}.
std::vector<std::pair<uint64_t, std::string>> scenes(const SimulationRun& run) {
    std::vector<std::pair<uint64_t, std::string>> result;
    for (const std::string& event : run.events) {
        std::size_t space = event.find(' ');
        // The offset of seven skips the space after the time stamp and the six characters of
        // "scene ", which leaves only the scene's name.
        if (event.compare(space + 1, 6, "scene ") == 0)
            result.emplace_back(std::stoull(event.substr(0, space)), event.substr(space + 7));
    }
    return result;
}

TEST(AttractLoop, LeftAloneItShowsTheTitleAndTheFourCardsAndStartsAgain) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    // There is no script, so nothing ends the loop and the run goes on to the 120000 ms limit.
    // That is why the status expected here is 3, not the 0 that the runs leaving through Esc end
    // with.
    SimulationRun run = simulate(dir, "", {"X"}, 120000);
    EXPECT_EQ(run.result.exitStatus, 3);
    auto shown = scenes(run);
    std::vector<std::string> names;
    for (const auto& [at, name] : shown) names.push_back(name);
    const std::vector<std::string> programme = {"title",  "demo 1", "card 0", "demo 2", "card 1",
                                                "demo 3", "card 2", "demo 4", "card 3", "title"};
    // Checked first so that slicing the first ten names cannot run past the end of a shorter list.
    ASSERT_GE(names.size(), programme.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + programme.size()), programme);
    // Each wait ends at the seventh change of the seconds field: a little over six seconds; Seahorses
    // waits for the eleventh. Waves first brings its wave in and out, Penguins its parade.
    for (std::size_t i = 0; i + 1 < programme.size(); ++i) {
        // The Waves and Penguins scenes last as long as their wave or parade takes, so this test
        // puts no bounds on them.
        if (names[i] == "demo 1" || names[i] == "demo 3") continue;
        // For example, a card shown at 20000 ms must give way to the next scene after 26000 and
        // before 27600 ms; for Seahorses the window is 10000 to 11600 ms.
        const uint64_t limit = names[i] == "demo 2" ? 10000u : 6000u;
        uint64_t gap = shown[i + 1].first - shown[i].first;
        EXPECT_GT(gap, limit) << names[i];
        EXPECT_LT(gap, limit + 1600u) << names[i];
    }
}

// With the spoken-help file the start card says its line and stops when the card goes; the
// demonstrations never speak their instructions.
TEST(AttractLoop, OnlyTheStartCardSpeaksAndOnlyWhileItStands) {
    TempDirectory dir;
    copyCompiledData(dir);
    // The compiled data brings the spoken-help file. The click comes 1500 ms after card 3 appears,
    // and Esc on the menu ends the run with status 0.
    SimulationRun run = simulate(dir, "wait card 3\n+1500 click 100 100\nwait menu\n+100 key esc\n", {"X"}, 120000);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<std::string> said;
    for (const std::string& event : run.events)
        if (event.find(" say") != std::string::npos) said.push_back(event.substr(event.find(' ') + 1));
    EXPECT_EQ(said, (std::vector<std::string>{"say start", "say-stop", "say choose", "say-stop"}))
        << "and the menu greets until Esc";
    std::vector<uint64_t> card = timesOf(run.events, "scene card 3");
    // Card 3 appears once only, because the click leaves the loop before it can come round again.
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(timesOf(run.events, "say start"), card);
    std::vector<uint64_t> stopped = timesOf(run.events, "say-stop");
    ASSERT_EQ(stopped.size(), 2u);
    // The first stop must fall within 200 ms after the scripted click, so the speech ends when the
    // card goes and not at a later poll.
    EXPECT_GT(stopped[0], card[0] + 1500) << "at the click";
    EXPECT_LT(stopped[0], card[0] + 1700);
}

TEST(AttractLoop, AKeyOnTheTitleOrAClickOnACardLeadsToTheMenu) {
    // One script for each way out: a key while the title stands, and a click while a card stands.
    // Each then leaves the menu with Esc.
    for (const std::string& script : {std::string("wait title\n+100 key space\n"),
                                      std::string("wait card 2\n+500 click 100 100\n")}) {
        TempDirectory dir;
        writeBlankDataFiles(dir);
        writeSettings(dir);
        SimulationRun run = simulate(dir, script + "wait menu\n+100 key esc\n", {"X"}, 60000);
        EXPECT_EQ(run.result.exitStatus, 0) << script;
        // Card 3 never follows, which shows the input left the loop at once.
        EXPECT_FALSE(hasEvent(run, "scene card 3")) << script;
    }
}

TEST(AttractLoop, TheCardsRampCyclesEveryHalfSecondAndKeepsItsColoursAfterwards) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    SimulationOptions options;
    options.directory = dir.path();
    options.script = parseScript("wait card 0\n+2000 key a\nwait menu\n+100 key esc\n");
    options.echoConsole = false;
    // The machine is built by hand rather than through simulate() so that a step observer can
    // watch the palette.
    HeadlessMachine machine(options);
    std::vector<std::array<uint8_t, 3>> entry240;
    // After every step, reads the three components of DAC entry 240 and records each colour that
    // differs from the last one recorded. The list is therefore the sequence of distinct colours
    // the entry took.
    machine.setStepObserver([&] {
        const auto& dac = machine.dac();
        std::array<uint8_t, 3> colour{dac[240 * 3], dac[240 * 3 + 1], dac[240 * 3 + 2]};
        // Black is skipped, so the time before the cards first set the palette adds no entries.
        if (colour != std::array<uint8_t, 3>{0, 0, 0} && (entry240.empty() || entry240.back() != colour))
            entry240.push_back(colour);
    });
    SimulationResult result = runSimulation(machine, {"X"});
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_GE(entry240.size(), 4u);
    // Entry 0 is the colour before any cycling; each later entry is one more half-second step of
    // the ramp.
    EXPECT_EQ(entry240[0], (std::array<uint8_t, 3>{24, 36, 44})) << "the ramp's darkest colour";
    EXPECT_EQ(entry240[1], (std::array<uint8_t, 3>{26, 39, 46})) << "the first cycle gives 240 the colour of 241";
    EXPECT_EQ(entry240[2], (std::array<uint8_t, 3>{28, 42, 48}));
}

}  // namespace
}  // namespace numora::testing
