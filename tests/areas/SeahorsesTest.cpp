// Seahorses, the numeral-order area: the row's places, the trip's rounding, the numbering and the
// colour schemes; whole visits on the compiled data files played by the simulator's autoplay; clicks
// that must do nothing; and the demonstration in the attract loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "SimulatorFixture.h"
#include "areas/seahorses/Seahorses.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "resources/ResidentBlocks.h"
#include "shell/DataFiles.h"

namespace numora::testing {
namespace {

// Directory of compiled data under the build tree; each visit test skips itself when
// haveCompiledData finds no QIL12.DAT there.
const std::filesystem::path CompiledData = std::filesystem::path(NUMORA_BINARY_DIR) / "data";
// The large font's fill: nothing but the numbers shows it on this area's screen.
constexpr uint8_t NumberFill = 15;
// The number row spans rows 176 to 195 and columns 0 to 290, all inclusive; regionsShowingNumbers
// looks only at the rows above RowTop.
constexpr int RowTop = 176, RowBottom = 195, RowRight = 290;

TEST(SeahorsesRules, TheRowCentresTheNumbersOneToTen) {
    // One to nine are spaced 28 pixels apart from 20 to 244; ten sits 32 pixels further on, at
    // 276.
    const std::array<int, 10> centres = {20, 48, 76, 104, 132, 160, 188, 216, 244, 276};
    for (uint8_t n = 1; n <= 10; ++n) EXPECT_EQ(slotNumberCentre(n), centres[n - 1]) << "number " << int(n);
}

TEST(SeahorsesRules, ATripRoundsToTheNearestPixelWhicheverWayItGoes) {
    struct Case {
        int16_t home, slot;
        uint8_t step;
        int16_t expected;
    };
    // The cases fit a 25-step trip with rounding to the nearest pixel: step 0 stays home and step
    // 25 lands on the slot; 13/25 = 0.52 gives 1 and 12/25 = 0.48 gives 0, mirrored for negative
    // distances. 99 + 41·12/25 = 118.68 gives 119, and 23 − 19·13/25 = 13.12 gives 13.
    for (Case c : {Case{23, 4, 0, 23}, Case{23, 4, 25, 4}, Case{0, 13, 1, 1}, Case{0, 12, 1, 0}, Case{0, -13, 1, -1},
                   Case{0, -12, 1, 0}, Case{99, 140, 12, 119}, Case{23, 4, 13, 13}})
        EXPECT_EQ(tripCoordinate(c.home, c.slot, c.step), c.expected)
            << c.home << " towards " << c.slot << ", step " << int(c.step);
}

TEST(SeahorsesRules, FiveDistinctNumbersAndExactlyOneIsTheTarget) {
    Bench bench;
    // A fixed seed makes the 2000 draws the same on every run.
    bench.program.random.seed(4242);
    for (uint8_t target = 1; target <= 10; ++target) {
        std::set<int> carriers;
        for (int draw = 0; draw < 200; ++draw) {
            auto numbers = numberSeahorses(bench.program, target);
            EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 5u);
            EXPECT_EQ(std::count(numbers.begin(), numbers.end(), target), 1);
            for (uint8_t n : numbers) EXPECT_TRUE(n >= 1 && n <= 10);
            // Records which of the five positions carried the target; after 200 draws every
            // position must have carried it at least once.
            carriers.insert(static_cast<int>(std::find(numbers.begin(), numbers.end(), target) - numbers.begin()));
        }
        EXPECT_EQ(carriers.size(), 5u) << "any seahorse may carry target " << int(target);
    }
}

TEST(SeahorsesRules, ASchemeChangesOnlyTheFourTintEntries) {
    Palette game{};
    // A known pattern of values in 0..63, so that any change outside the tint entries shows up.
    for (std::size_t i = 0; i < game.size(); ++i) game[i] = static_cast<uint8_t>(i % 64);
    for (uint8_t scheme = 1; scheme <= SeahorseSchemeCount; ++scheme) {
        Palette tinted = tintedPalette(game, scheme);
        for (int entry = 0; entry < 256; ++entry)
            for (int c = 0; c < 3; ++c) {
                // Three bytes per entry: entries 250 to 253 take the scheme's rows, and every
                // other byte must stay equal to the game palette's.
                uint8_t expected = entry >= 250 && entry <= 253 ? ColourSchemes[scheme - 1][entry - 250][c]
                                                               : game[3 * entry + c];
                EXPECT_EQ(tinted[3 * entry + c], expected) << "scheme " << int(scheme) << ", entry " << entry;
            }
    }
}

bool haveCompiledData() { return std::filesystem::exists(CompiledData / "QIL12.DAT"); }

// One problem as the log tells it: the target and, seahorse by seahorse, its number.
struct SeahorseProblem {
    // Time stamp of the log line, its first field.
    uint64_t at = 0;
    int target = 0;
    std::vector<int> numbers;
};

// Reads lines shaped "<time> seahorses target <n> <word> <number>@... ...", skipping any line
// whose second or third field differs. Only the part of each seahorse token before '@' is kept,
// and std::stoi throws if that part is not a number.
std::vector<SeahorseProblem> problemsOf(const std::vector<std::string>& events) {
    std::vector<SeahorseProblem> problems;
    for (const std::string& line : events) {
        std::istringstream fields(line);
        SeahorseProblem problem;
        std::string area, targetWord, numbersWord, seahorse;
        fields >> problem.at >> area >> targetWord;
        if (area != "seahorses" || targetWord != "target") continue;
        // The word after the target is read only to step past it.
        fields >> problem.target >> numbersWord;
        while (fields >> seahorse) problem.numbers.push_back(std::stoi(seahorse.substr(0, seahorse.find('@'))));
        problems.push_back(problem);
    }
    return problems;
}

using Display = std::vector<uint8_t>;
// Copies the graphics memory, so the snapshot survives while the machine keeps running.
Display displayOf(HeadlessMachine& machine) { return {machine.graphicsMemory().begin(), machine.graphicsMemory().end()}; }

// A run from the menu into Seahorses and, when the visit is over, Esc in the menu.
SimulationRun playVisit(const TempDirectory& dir, AutoplayMode mode,
                        const std::function<void(HeadlessMachine&)>& watch = {}) {
    return playAreaVisit(dir, AreaSeahorses, {.autoplay = mode, .watch = watch});
}

// The screen's bottom rows with the numbers 1..10 drawn where the row places them.
Display expectedRow() {
    // The reference screen comes straight from CompiledData rather than a temporary copy.
    SimulationOptions options;
    options.directory = CompiledData;
    Bench bench(options);
    loadResidentBlocks(bench.program);
    Block picture = allocateOrStop(bench.program, BackgroundPictureSize);
    loadScreen(bench.program, 2, picture);
    // The pixels begin 4 bytes into the picture block and span one screen.
    Surface pixels(picture.bytes().subspan<4, ScreenBytes>());
    // Draws each number at its slot centre on NumberRowY, the way a full visit leaves the row.
    for (uint8_t n = 1; n <= 10; ++n) drawText(bench.program, slotNumberCentre(n), NumberRowY, integerToText(n), pixels, true);
    return {pixels.begin(), pixels.end()};
}

TEST(SeahorsesVisit, PlayedRightAsksOneToTenInOrderAndLeavesThemInTheRowWithTenCoins) {
    if (!haveCompiledData()) GTEST_SKIP() << "no data files in " << CompiledData;
    TempDirectory dir;
    copyCompiledData(dir);
    Display lastWhaleGoing;
    int whaleSounds = 0;
    EventFeed feed;
    SimulationRun run = playVisit(dir, AutoplayMode::Right, [&](HeadlessMachine& machine) {
        feed(machine, [&](const std::string& event) {
            // The whale's twentieth sound: it turned after the tenth number was laid down.
            if (event.ends_with(" effect 7") && ++whaleSounds == 20) lastWhaleGoing = displayOf(machine);
        });
    });
    EXPECT_EQ(run.result.exitStatus, 0);

    std::vector<SeahorseProblem> problems = problemsOf(run.events);
    // Right answers must pose the targets 1 to 10 in turn, each with five distinct numbers.
    ASSERT_EQ(problems.size(), 10u);
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(problems[p].target, p + 1);
        ASSERT_EQ(problems[p].numbers.size(), 5u);
        EXPECT_EQ(std::set<int>(problems[p].numbers.begin(), problems[p].numbers.end()).size(), 5u);
        EXPECT_EQ(std::count(problems[p].numbers.begin(), problems[p].numbers.end(), p + 1), 1);
    }
    // .at(0) throws if the visit never reached the tally scene.
    uint64_t tally = timesOf(run.events, "scene tally").at(0);
    // One coin sound per problem before the tally, and no wrong-answer sound anywhere.
    EXPECT_EQ(countBetween(timesOf(run.events, "effect 1"), 0, tally), 10u);
    EXPECT_TRUE(timesOf(run.events, "effect 10").empty());

    ASSERT_FALSE(lastWhaleGoing.empty());
    Display expected = expectedRow();
    // The row is compared pixel by pixel with the reference; ASSERT stops at the first mismatch
    // and reports its position.
    for (int y = RowTop; y <= RowBottom; ++y)
        for (int x = 0; x <= RowRight; ++x)
            ASSERT_EQ(lastWhaleGoing[y * ScreenWidth + x], expected[y * ScreenWidth + x]) << "at " << x << ", " << y;
}

// The regions (0..4) in which some number shows above the row.
std::set<int> regionsShowingNumbers(const Display& display) {
    std::set<int> regions;
    // Each pixel in the large font's fill is mapped to the seahorse region that contains it.
    for (int y = 0; y < RowTop; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (display[y * ScreenWidth + x] == NumberFill) regions.insert(seahorseRegionAt(int16_t(x), int16_t(y)));
    return regions;
}

TEST(SeahorsesVisit, FourWrongSeahorsesLeaveOnlyTheRightOneNumberedAndPayNoCoin) {
    if (!haveCompiledData()) GTEST_SKIP() << "no data files in " << CompiledData;
    TempDirectory dir;
    copyCompiledData(dir);
    Display afterTheFirst, afterTheFourth;
    int marksOver = 0;
    EventFeed feed;
    SimulationRun run = playVisit(dir, AutoplayMode::WrongFirst, [&](HeadlessMachine& machine) {
        feed(machine, [&](const std::string& event) {
            // Snapshot at the first wrong-answer sound only; later ones leave it as it is.
            if (event.ends_with(" effect 10") && afterTheFirst.empty()) afterTheFirst = displayOf(machine);
            // Snapshot at the fourth "effect 2" of the run, which falls in the first problem.
            if (event.ends_with(" effect 2") && ++marksOver == 4) afterTheFourth = displayOf(machine);
        });
    });
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<SeahorseProblem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    std::vector<uint64_t> wrong = timesOf(run.events, "effect 10");
    std::vector<uint64_t> over = timesOf(run.events, "effect 2");
    for (std::size_t p = 0; p < problems.size(); ++p) {
        // Each problem's window runs from its own log time to the next problem's; the last one
        // stays open to the end.
        uint64_t next = p + 1 < problems.size() ? problems[p + 1].at : UINT64_MAX;
        // In every problem, each of the four wrong seahorses must give one wrong sound and one
        // "effect 2".
        EXPECT_EQ(countBetween(wrong, problems[p].at, next), 4u) << "problem " << p + 1;
        EXPECT_EQ(countBetween(over, problems[p].at, next), 4u) << "problem " << p + 1;
    }
    EXPECT_TRUE(timesOf(run.events, "effect 1").empty()) << "no coin";
    EXPECT_TRUE(timesOf(run.events, "scene tally").empty()) << "a visit without coins skips the tally";

    // Autoplay tries the wrong seahorses in order: the first loses its number at once, and after
    // the fourth only the right one has a number left.
    const std::vector<int>& first = problems[0].numbers;
    // Position of the target 1 in the first problem; the first wrong seahorse tried is position 0
    // unless the right one is there, and then it is 1.
    const int right = static_cast<int>(std::find(first.begin(), first.end(), 1) - first.begin());
    const int firstWrong = right == 0 ? 1 : 0;
    std::set<int> othersThanTheFirstWrong = {0, 1, 2, 3, 4};
    othersThanTheFirstWrong.erase(firstWrong);
    EXPECT_EQ(regionsShowingNumbers(afterTheFirst), othersThanTheFirstWrong);
    EXPECT_EQ(regionsShowingNumbers(afterTheFourth), (std::set<int>{right}));
}

// A child on the first problem: the instructions go with a click, then the clicks of the plan, each
// relative to that dismissal.
struct PlannedClick {
    // Milliseconds after the instructions were dismissed.
    uint64_t after;
    enum { OpenWaterLeft, OpenWaterRight, FirstWrong, Right, SecondWrong } where;
};

TEST(SeahorsesVisit, ClicksInOpenWaterOnACrossedOutSeahorseOrWhileTheWhaleSwimsDoNothing) {
    if (!haveCompiledData()) GTEST_SKIP() << "no data files in " << CompiledData;
    TempDirectory dir;
    copyCompiledData(dir);
    const std::vector<PlannedClick> plan = {
        {500, PlannedClick::OpenWaterLeft}, {1000, PlannedClick::OpenWaterRight},  // nothing
        {1500, PlannedClick::FirstWrong},                                          // crossed out
        {2500, PlannedClick::FirstWrong},                                          // nothing now
        {3000, PlannedClick::Right},                                               // the whale comes
        {3500, PlannedClick::SecondWrong},                                         // nothing meanwhile
    };
    // Dismissal time: 100 ms after the instructions box for area 2 appears, with the button
    // pressed at once.
    std::optional<uint64_t> dismissed;
    std::optional<SeahorseProblem> problem;
    EventFeed feed;
    SimulationRun run = playVisit(dir, AutoplayMode::None, [&](HeadlessMachine& machine) {
        feed(machine, [&](const std::string& event) {
            // Only the first problem's log line is parsed, and the plan aims at its seahorses.
            if (!problem && event.find(" seahorses target ") != std::string::npos) problem = problemsOf({event}).at(0);
            if (!dismissed && event.ends_with(" scene instructions 2")) {
                dismissed = machine.now() + 100;
                machine.holdButtons(1);
            }
        });
        // The watch runs on every step, but clicks start only after the first problem is known and
        // the dismissal time has come.
        if (!dismissed || !problem || machine.now() < *dismissed) return;
        const uint64_t since = machine.now() - *dismissed;
        // Releases the button that dismissed the box.
        if (since == 0) machine.holdButtons(0);
        std::vector<int> wrongOnes;
        int right = 0;
        // Splits the seahorses into the right one and the wrong ones, keeping the wrong ones in
        // position order.
        for (int k = 0; k < SeahorseCount; ++k)
            if (problem->numbers[k] == problem->target) right = k;
            else wrongOnes.push_back(k);
        // Aims at the middle of a seahorse's swim region.
        auto centreOf = [](int k) {
            const SwimRegion& region = SwimRegions[k];
            return std::pair<int, int>{(region.x1 + region.x2) / 2, (region.y1 + region.y2) / 2};
        };
        for (const PlannedClick& click : plan) {
            // Exact time matches: each press lasts 60 ms, from its planned moment.
            if (since == click.after) {
                std::pair<int, int> at;
                switch (click.where) {
                case PlannedClick::OpenWaterLeft: at = {5, 50}; break;
                case PlannedClick::OpenWaterRight: at = {230, 120}; break;
                case PlannedClick::FirstWrong: at = centreOf(wrongOnes[0]); break;
                case PlannedClick::Right: at = centreOf(right); break;
                case PlannedClick::SecondWrong: at = centreOf(wrongOnes[1]); break;
                }
                machine.moveMouse(at.first, at.second);
                machine.holdButtons(1);
            }
            if (since == click.after + 60) machine.holdButtons(0);
        }
        // Esc at 12 s ends the visit.
        if (since == 12000) machine.typeKey(27);
    });
    ASSERT_TRUE(dismissed.has_value());
    const uint64_t start = *dismissed;
    std::vector<uint64_t> wrong = timesOf(run.events, "effect 10");
    // Of the two clicks on the first wrong seahorse, only the one at 1500 ms may sound.
    ASSERT_EQ(wrong.size(), 1u) << "only the first click on a wrong seahorse counts";
    EXPECT_GT(wrong[0], start + 1500);
    EXPECT_LT(wrong[0], start + 1700);
    std::vector<uint64_t> whale = timesOf(run.events, "effect 7");
    // The whale's coming sounds twice, as in the ten-problem visit where its twentieth sound
    // follows the tenth number.
    ASSERT_EQ(whale.size(), 2u) << "the whale came once";
    EXPECT_GT(whale[0], start + 3000);
    EXPECT_TRUE(timesOf(run.events, "effect 1").empty()) << "no coin after a wrong choice";
    // The first problem and the one posed after the right click.
    EXPECT_EQ(problemsOf(run.events).size(), 2u) << "the right click finished the first problem";
}

TEST(SeahorsesDemo, TheAttractLoopTintsWithSchemeEightAndTheWhaleComesByItself) {
    if (!haveCompiledData()) GTEST_SKIP() << "no data files in " << CompiledData;
    TempDirectory dir;
    copyCompiledData(dir);
    SimulationOptions options;
    options.directory = dir.path();
    // 36 s of simulated time is enough to reach the card scene after the demo.
    options.untilMs = 36000;
    options.echoConsole = false;
    HeadlessMachine machine(options);
    std::array<uint8_t, 3 * TintCount> tints{};
    EventFeed feed;
    // At each whale sound the tint entries are copied from the DAC, so the last copy is what gets
    // checked.
    machine.setStepObserver([&] {
        feed(machine, [&](const std::string& event) {
            if (event.ends_with(" effect 7"))
                std::copy_n(machine.dac().begin() + 3 * FirstTintEntry, tints.size(), tints.begin());
        });
    });
    runSimulation(machine, {"X"});
    const std::vector<std::string>& events = machine.events();
    // .at(0) throws if either scene is missing from the log.
    uint64_t demo = timesOf(events, "scene demo 2").at(0);
    uint64_t card = timesOf(events, "scene card 1").at(0);
    EXPECT_GE(problemsOf(events).size(), 2u) << "the whale's going poses the next problem";
    EXPECT_GE(countBetween(timesOf(events, "effect 7"), demo, card), 2u);
    // The demo plays no coin sound and no wrong-answer sound.
    for (const char* answer : {"effect 1", "effect 10"}) EXPECT_EQ(countBetween(timesOf(events, answer), demo, card), 0u) << answer;
    // Schemes are numbered from 1, so the table index is the number minus one.
    const ColourScheme& scheme8 = ColourSchemes[DemoColourScheme - 1];
    for (int i = 0; i < TintCount; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(tints[3 * i + c], scheme8[i][c]) << "entry " << 250 + i;
}

}  // namespace
}  // namespace numora::testing
