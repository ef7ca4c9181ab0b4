// Waves, the counting area: the holders' numbers, whole visits played by the simulator's autoplay,
// clicks that must do nothing, leaving in the last problem, and the demonstration in the attract loop.
// The data files are blank except for the coin, a single pixel of its own colour, so the display
// shows where coins were drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "SimulatorFixture.h"
#include "areas/waves/Waves.h"
#include "graphics/Display.h"
#include "resources/ResidentBlocks.h"
#include "areas/Visit.h"

namespace numora::testing {
namespace {

constexpr uint8_t CoinColour = 201;

void writeBeachData(const TempDirectory& directory) {
    writeBlankDataFiles(directory);
    writeSettings(directory);
    std::vector<uint8_t> qil = directory.readFile("QIL.DAT");
    const std::vector<uint8_t> coin = {12, 0, 0, 0, 1, CoinColour, 255};
    std::copy(coin.begin(), coin.end(), qil.begin() + ResidentBlocksOffset + ResidentBlockSizes[0]);
    directory.writeFile("QIL.DAT", qil);
}

// One problem as the log tells it.
struct Problem {
    uint64_t at;
    int count;
    int picture;
    std::vector<int> holders;
};

std::vector<Problem> problemsOf(const std::vector<std::string>& events) {
    std::vector<Problem> problems;
    for (const std::string& line : events) {
        std::istringstream fields(line);
        Problem problem{};
        std::string area, countWord, pictureWord, holdersWord;
        fields >> problem.at >> area;
        if (area != "waves") continue;
        fields >> countWord >> problem.count >> pictureWord >> problem.picture >> holdersWord;
        for (int value; fields >> value;) problem.holders.push_back(value);
        problems.push_back(problem);
    }
    return problems;
}

TEST(WavesHolders, FourDistinctNumbersNearTheCountAndExactlyOneRight) {
    struct Range {
        int count, low, high;
    };
    Bench bench;
    bench.program.random.seed(12345);
    for (Range r : {Range{1, 1, 5}, Range{2, 1, 5}, Range{3, 1, 5}, Range{4, 3, 8}, Range{7, 3, 8}, Range{8, 6, 10},
                    Range{10, 6, 10}}) {
        std::set<int> seen;
        for (int draw = 0; draw < 300; ++draw) {
            auto values = dealHolderValues(bench.program, static_cast<uint8_t>(r.count));
            std::set<int> distinct(values.begin(), values.end());
            EXPECT_EQ(distinct.size(), 4u) << "count " << r.count;
            EXPECT_EQ(std::count(values.begin(), values.end(), r.count), 1) << "count " << r.count;
            for (int v : values) {
                EXPECT_GE(v, r.low) << "count " << r.count;
                EXPECT_LE(v, r.high) << "count " << r.count;
                seen.insert(v);
            }
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(r.high - r.low + 1)) << "every number of the range comes up";
    }
}

// A whole run: the menu, Waves, the tally when coins were earned, the menu again and Esc.
SimulationRun playVisit(AutoplayMode mode, const std::function<void(HeadlessMachine&)>& watch = {}) {
    TempDirectory dir;
    writeBeachData(dir);
    return playAreaVisit(dir, AreaWaves, {.autoplay = mode, .watch = watch});
}

TEST(WavesVisit, PlayedRightAsksEveryCountOnceWithTenPicturesAndPaysTenCoinsAlongTheBottom) {
    std::vector<uint8_t> displayAtLastCheer;
    int cheers = 0;
    EventFeed feed;
    SimulationRun run = playVisit(AutoplayMode::Right, [&](HeadlessMachine& machine) {
        feed(machine, [&](const std::string& event) {
            if (event.ends_with(" effect 11") && ++cheers == 10)
                displayAtLastCheer.assign(machine.graphicsMemory().begin(), machine.graphicsMemory().end());
        });
    });
    EXPECT_EQ(run.result.exitStatus, 0);

    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    std::set<int> counts, pictures;
    for (const Problem& problem : problems) {
        counts.insert(problem.count);
        pictures.insert(problem.picture);
        ASSERT_EQ(problem.holders.size(), 4u);
        EXPECT_EQ(std::set<int>(problem.holders.begin(), problem.holders.end()).size(), 4u);
        EXPECT_EQ(std::count(problem.holders.begin(), problem.holders.end(), problem.count), 1);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(pictures.size(), 10u);

    uint64_t tally = timesOf(run.events, "scene tally").at(0);
    EXPECT_EQ(countBetween(timesOf(run.events, "effect 1"), 0, tally), 10u);
    EXPECT_EQ(countBetween(timesOf(run.events, "effect 11"), 0, tally), 10u);
    EXPECT_TRUE(timesOf(run.events, "effect 10").empty());
    // After the tally the menu song starts again and the menu returns.
    std::vector<uint64_t> songs = timesOf(run.events, "song-load 6");
    std::vector<uint64_t> menus = timesOf(run.events, "scene menu");
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_GT(songs[1], tally);
    EXPECT_GT(menus.back(), songs[1]);

    // The tenth coin turns at (138, 186); the nine before it are still there, 15 pixels apart.
    ASSERT_FALSE(displayAtLastCheer.empty());
    for (int coin = 1; coin <= 10; ++coin)
        EXPECT_EQ(displayAtLastCheer[186 * ScreenWidth + 15 * coin - 12], CoinColour) << "coin " << coin;
}

TEST(WavesVisit, WrongFirstTriesTheThreeWrongHoldersThenEndsOnTheRightOneWithoutACoin) {
    SimulationRun run = playVisit(AutoplayMode::WrongFirst);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    std::vector<uint64_t> wrong = timesOf(run.events, "effect 10");
    std::vector<uint64_t> reactionEnds = timesOf(run.events, "effect 2");
    std::vector<uint64_t> cheers = timesOf(run.events, "effect 11");
    ASSERT_EQ(cheers.size(), 10u);
    for (std::size_t p = 0; p < problems.size(); ++p) {
        EXPECT_EQ(countBetween(wrong, problems[p].at, cheers[p]), 3u) << "problem " << p + 1;
        EXPECT_EQ(countBetween(reactionEnds, problems[p].at, cheers[p]), 3u) << "problem " << p + 1;
        if (p + 1 < problems.size()) {
            EXPECT_LT(cheers[p], problems[p + 1].at);
        }
    }
    EXPECT_TRUE(timesOf(run.events, "effect 1").empty()) << "no coin";
    EXPECT_TRUE(timesOf(run.events, "scene tally").empty()) << "a visit without coins skips the tally";
    EXPECT_EQ(timesOf(run.events, "scene menu").size(), 2u);
}

TEST(WavesVisit, ClicksAboveTheBandBelowItAndOnAClosedHolderDoNothing) {
    std::optional<Problem> first;
    // The first holder whose number is (or is not) the count, at height y.
    auto holder = [&first](bool right, int y) {
        return [&first, right, y] {
            auto found = std::find_if(first.value().holders.begin(), first->holders.end(),
                                      [&](int value) { return (value == first->count) == right; });
            return std::pair{80 * static_cast<int>(found - first->holders.begin()) + 30, y};
        };
    };
    std::optional<uint64_t> dismissed;
    SimulationRun run = playVisit(
        AutoplayMode::None,
        playFirstProblem({.area = AreaWaves,
                          .clicks = {{500, holder(true, 0)},    // above the band: nothing
                                     {1000, holder(true, 2)},   // still above it
                                     {1500, holder(true, 50)},  // below it
                                     {2000, holder(false, 49)}, // a wrong holder: its reaction
                                     {4000, holder(false, 25)}, // the same holder, closed now
                                     {5000, holder(true, 3)}},  // the right one, at the band's top
                          .escapeAfter = 12000,
                          .onEvent =
                              [&](const std::string& event) {
                                  if (!first && event.find(" waves count ") != std::string::npos)
                                      first = problemsOf({event}).at(0);
                              }},
                         dismissed));
    ASSERT_TRUE(dismissed.has_value());
    const uint64_t start = *dismissed;
    std::vector<uint64_t> wrong = timesOf(run.events, "effect 10");
    std::vector<uint64_t> cheers = timesOf(run.events, "effect 11");
    ASSERT_EQ(wrong.size(), 1u) << "the closed holder took no second click";
    EXPECT_GT(wrong[0], start + 2000);
    EXPECT_LT(wrong[0], start + 2100);
    ASSERT_EQ(cheers.size(), 1u);
    EXPECT_GT(cheers[0], start + 5000) << "nothing before the right holder's click";
    EXPECT_TRUE(timesOf(run.events, "effect 1").empty()) << "no coin after a wrong choice";
    EXPECT_TRUE(timesOf(run.events, "scene tally").empty());
}

TEST(WavesVisit, TheRightHolderPressedDuringAWrongOnesReactionAndHeldAnswersWhenItEnds) {
    std::optional<Problem> first;
    std::optional<uint64_t> dismissed, wrongAt;
    EventFeed feed;
    auto aimAt = [&](HeadlessMachine& machine, bool right) {
        auto found = std::find_if(first->holders.begin(), first->holders.end(),
                                  [&](int value) { return (value == first->count) == right; });
        machine.moveMouse(80 * static_cast<int>(found - first->holders.begin()) + 30, 25);
        machine.holdButtons(1);
    };
    SimulationRun run = playVisit(AutoplayMode::None, [&](HeadlessMachine& machine) {
        feed(machine, [&](const std::string& event) {
            if (!first && event.find(" waves count ") != std::string::npos) first = problemsOf({event}).at(0);
            if (!dismissed && event.ends_with(" scene instructions 1")) {
                dismissed = machine.now() + 100;
                machine.holdButtons(1);
            }
            if (!wrongAt && event.ends_with(" effect 10")) wrongAt = machine.now();
        });
        if (!dismissed || machine.now() < *dismissed) return;
        const uint64_t since = machine.now() - *dismissed;
        if (since == 0) machine.holdButtons(0);
        if (since == 1000) aimAt(machine, false);
        if (since == 1060) machine.holdButtons(0);
        // The child presses the right holder while the wrong one still shakes its head, and holds on.
        if (wrongAt && machine.now() == *wrongAt + 300) aimAt(machine, true);
        if (wrongAt && machine.now() == *wrongAt + 4000) machine.holdButtons(0);
        if (since == 12000) machine.typeKey(27);
    });
    ASSERT_TRUE(wrongAt);
    std::vector<uint64_t> reactionEnds = timesOf(run.events, "effect 2");
    std::vector<uint64_t> cheers = timesOf(run.events, "effect 11");
    ASSERT_EQ(reactionEnds.size(), 1u);
    ASSERT_EQ(cheers.size(), 1u) << "the held press answered";
    EXPECT_GT(cheers[0], reactionEnds[0]);
    EXPECT_LT(cheers[0], *wrongAt + 4000) << "while it was still held";
    EXPECT_TRUE(timesOf(run.events, "effect 1").empty()) << "no coin after a wrong choice";
}

// Waves on its own, with the autoplay answering right and a key pressed in the tenth problem: before
// it is answered, the problem is left unfinished; while its cheer plays, the visit is complete
// anyway, and only Alt-X or Alt-Q still leave the program.
struct LastProblemKey {
    const char* what;
    std::vector<uint8_t> key;
    bool duringTheCheer;
    uint8_t action;
    uint8_t coins;
    uint8_t problemsRecorded;
};

TEST(WavesVisit, AKeyInTheTenthProblemLeavesItUnfinishedUnlessItCameDuringTheCheer) {
    for (const LastProblemKey& c : {LastProblemKey{"Esc", {27}, false, ActionToMenu, 9, 9},
                                    LastProblemKey{"Alt-X", {0, 45}, false, ActionQuit, 9, 10},
                                    LastProblemKey{"Esc in the cheer", {27}, true, ActionVisitComplete, 10, 10},
                                    LastProblemKey{"Alt-Q in the cheer", {0, 16}, true, ActionQuit, 10, 10}}) {
        TempDirectory dir;
        writeBeachData(dir);
        SimulationOptions options;
        options.autoplay = AutoplayMode::Right;
        SceneBench bench(dir, options);
        Program& program = bench.program;
        uint32_t freeBefore = program.memory.freeBytes();
        int problems = 0;
        EventFeed feed;
        bench.machine.setStepObserver([&] {
            feed(bench.machine, [&](const std::string& event) {
                if (event.find(" waves count ") != std::string::npos) ++problems;
                bool cheer = event.ends_with(" effect 11");
                if (problems == 10 && cheer == c.duringTheCheer && (cheer || event.find(" waves count ") != std::string::npos))
                    for (uint8_t code : c.key) bench.machine.typeKey(code);
            });
        });
        playWaves(program);
        EXPECT_EQ(program.nextAction, c.action) << c.what;
        EXPECT_EQ(program.progress.lastVisit[AreaWaves], c.coins) << c.what;
        EXPECT_EQ(program.progress.lastVisit[AreaWaves + ProblemsIndex], c.problemsRecorded) << c.what;
        EXPECT_EQ(program.progress.coinsEarnedTotal, c.coins) << c.what;
        EXPECT_EQ(program.memory.freeBytes(), freeBefore) << c.what << ": every block given back";
    }
}

TEST(WavesDemo, TheAttractLoopShowsEightToTenItemsUntilItsTimeOutAndAnswersNothing) {
    TempDirectory dir;
    writeBeachData(dir);
    SimulationRun run = simulate(dir, "", {"X"}, 17000);
    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_GE(problems[0].count, 8);
    uint64_t demo = timesOf(run.events, "scene demo 1").at(0);
    uint64_t card = timesOf(run.events, "scene card 0").at(0);
    // The idle time-out counts changes of the seconds field seen by the frames: the wave's seconds
    // count as one, and five more follow once the items lie on the sand.
    EXPECT_GT(card - problems[0].at, 5000u);
    EXPECT_LT(card - problems[0].at, 6600u);
    EXPECT_LT(card - demo, 9000u);
    for (const char* answer : {"effect 1", "effect 10", "effect 11"})
        EXPECT_TRUE(timesOf(run.events, answer).empty()) << answer;
}


// A Sprite drawn past the right edge would carry on at the left edge one row lower, so every
// decoration of the compiled data must fit the screen at the largest place its range allows.
TEST(WavesWithTheRealData, EveryDecorationFitsTheScreenAtTheEndOfItsRange) {
    const std::filesystem::path file = std::filesystem::path(NUMORA_BINARY_DIR) / "data" / "QIL11.DAT";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no data file " << file;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> data(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(data.size(), BeachDecorationsOffset + BeachDecorations.back().offset + 1);
    for (std::size_t kind = 0; kind < BeachDecorations.size(); ++kind) {
        const DecorationKind& decoration = BeachDecorations[kind];
        const std::size_t sprite = BeachDecorationsOffset + decoration.offset;
        const int width = data[sprite] + 1, height = data[sprite + 1] + 1;
        EXPECT_LE(decoration.maxX + width, ScreenWidth) << "kind " << kind + 1 << ", " << width << " wide";
        EXPECT_LE(decoration.maxY + height, ScreenHeight) << "kind " << kind + 1 << ", " << height << " high";
    }
}

}  // namespace
}  // namespace numora::testing
