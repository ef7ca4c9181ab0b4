// Ice Fishing, the subtraction area: the problems and hole numbers of a visit, which hole lies under
// the hook, the line's end while a fish comes up, whole visits played by the simulator's autoplay with
// their spoken equations, clicks that must do nothing, leaving while a fish comes up, and the
// demonstration in the attract loop. The data files are blank: the log tells what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "SimulatorFixture.h"
#include "areas/icefishing/IceFishing.h"
#include "areas/icefishing/IceFishingProblem.h"
#include "graphics/Display.h"

namespace numora::testing {
namespace {

// One posed problem as the log records it: the time, the minuend, the subtrahend and the hole
// values in hole order.
struct Problem {
    uint64_t at = 0;
    int minuend = 0;
    int subtrahend = 0;
    std::vector<int> holes;
    int right() const {
        // right() returns the index of the hole holding the difference. For minuend 7, subtrahend
        // 3 and holes {2, 4, 9, 0}, that is 1. If the difference is missing, the result is
        // holes.size().
        return static_cast<int>(std::find(holes.begin(), holes.end(), minuend - subtrahend) - holes.begin());
    }
};

// This expects a line like "<ms> ice-fishing minuend M <word> S <word> h1 h2 ...". Lines with
// another area or second word are skipped. The two words between the numbers are read but never
// checked.
std::vector<Problem> problemsOf(const std::vector<std::string>& events) {
    std::vector<Problem> problems;
    for (const std::string& line : events) {
        std::istringstream fields(line);
        Problem problem;
        std::string area, minuendWord, subtrahendWord, holesWord;
        fields >> problem.at >> area >> minuendWord;
        if (area != "ice-fishing" || minuendWord != "minuend") continue;
        fields >> problem.minuend >> subtrahendWord >> problem.subtrahend >> holesWord;
        // Reads hole values until the stream runs out of integers.
        for (int value; fields >> value;) problem.holes.push_back(value);
        problems.push_back(problem);
    }
    return problems;
}

// The events after the prefix "<ms> ", as (time, text).
std::vector<std::pair<uint64_t, std::string>> timedEvents(const std::vector<std::string>& events) {
    std::vector<std::pair<uint64_t, std::string>> timed;
    // stoull reads the leading digits and stops at the space. The text is everything after that
    // first space.
    for (const std::string& line : events) timed.emplace_back(std::stoull(line), line.substr(line.find(' ') + 1));
    return timed;
}

// Times of the events whose text begins with the prefix, so "ice-fishing catch" also matches the
// longer catch-kind events.
std::vector<uint64_t> timesStarting(const std::vector<std::string>& events, const std::string& prefix) {
    std::vector<uint64_t> times;
    for (const auto& [at, text] : timedEvents(events))
        if (text.starts_with(prefix)) times.push_back(at);
    return times;
}

// The spoken words (the numbers of "word N") from the time from on, before the time to.
std::vector<int> wordsBetween(const std::vector<std::string>& events, uint64_t from, uint64_t to) {
    std::vector<int> words;
    for (const auto& [at, text] : timedEvents(events))
        if (at >= from && at < to && text.starts_with("word ")) words.push_back(std::stoi(text.substr(5)));
    return words;
}

// Fifty visits from one fixed seed. Each visit deals ten problems and shares one bitset, sized
// MinuendLimit + 1 so the index MinuendLimit fits, which records the minuends already dealt. Each
// visit must give the minuends 1 to 10 exactly once.
TEST(IceFishingProblems, TenProblemsTakeEveryMinuendOnceWithFourDistinctHolesOfWhichOneIsRight) {
    Bench bench;
    bench.program.random.seed(4242);
    bool subtrahendZero = false, subtrahendAll = false, holeZero = false;
    for (int visit = 0; visit < 50; ++visit) {
        std::bitset<MinuendLimit + 1> used;
        std::set<int> minuends;
        for (int n = 0; n < 10; ++n) {
            SubtractionProblem p = dealSubtractionProblem(bench.program, used);
            minuends.insert(p.minuend);
            ASSERT_LE(p.subtrahend, p.minuend);
            ASSERT_EQ(p.difference, p.minuend - p.subtrahend);
            EXPECT_EQ(std::set<int>(p.holeValues.begin(), p.holeValues.end()).size(), 4u);
            EXPECT_EQ(std::count(p.holeValues.begin(), p.holeValues.end(), p.difference), 1);
            EXPECT_LE(*std::max_element(p.holeValues.begin(), p.holeValues.end()), 10);
            // These three flags gather over all 500 problems. Each edge case (subtrahend 0,
            // subtrahend equal to the minuend, a hole showing 0) must turn up at least once, not
            // in every visit.
            subtrahendZero |= p.subtrahend == 0;
            subtrahendAll |= p.subtrahend == p.minuend;
            holeZero |= std::count(p.holeValues.begin(), p.holeValues.end(), 0) > 0;
        }
        EXPECT_EQ(minuends, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
    EXPECT_TRUE(subtrahendZero);
    EXPECT_TRUE(subtrahendAll) << "a difference of 0";
    EXPECT_TRUE(holeZero);
}

TEST(IceFishingProblems, TheHookChoosesTheHoleByItsColumnAlone) {
    // Holes are numbered from 1, and each one spans 63 columns starting at 70, 133, 196 and 259.
    // The pairs are the last column of one hole and the first column of the next.
    const std::map<int16_t, uint8_t> cases = {{70, 1},  {132, 1}, {133, 2}, {195, 2},
                                              {196, 3}, {258, 3}, {259, 4}, {308, 4}};
    for (auto [x, hole] : cases) EXPECT_EQ(holeUnder(x), hole) << "x = " << x;
}

TEST(IceFishingProblems, TheReeledLineEndsThirteenthsOfTheWayFromTheRodToTheWater) {
    struct Case {
        uint8_t hole, t;
        int16_t x, y;
    };
    // Hole 1's water is at (102, 184), hole 4's at (288, 168); the rod's end at (193, 110).
    for (Case c : {Case{1, 12, 109, 178}, Case{1, 1, 186, 116}, Case{4, 12, 281, 164}, Case{4, 1, 200, 114},
                   Case{2, 13, 170, 193}}) {
        LinePoint end = reelingLineEnd(c.hole, c.t);
        EXPECT_EQ(end.x, c.x) << "hole " << int(c.hole) << ", t " << int(c.t);
        EXPECT_EQ(end.y, c.y) << "hole " << int(c.hole) << ", t " << int(c.t);
    }
}

TEST(IceFishingProblems, NoKindOfFishTwiceInARow) {
    Bench bench;
    bench.program.random.seed(7);
    std::set<int> firstKinds;
    for (int n = 0; n < 200; ++n) {
        // With the flag true, any of the five kinds may come, including the last kind passed, 3.
        // With the flag false, kind 3 must never come back.
        firstKinds.insert(chooseFishKind(bench.program, 3, true));
        EXPECT_NE(chooseFishKind(bench.program, 3, false), 3);
    }
    EXPECT_EQ(firstKinds.size(), 5u) << "the first catch may be any kind, the last visit's too";
}

void writeLakeData(const TempDirectory& directory) {
    writeBlankDataFiles(directory);
    writeSettings(directory);
}

// A whole run: the menu, Ice Fishing, the tally when coins were earned, the menu again and Esc.
SimulationRun playVisit(AutoplayMode mode, const std::function<void(HeadlessMachine&)>& watch = {}) {
    TempDirectory dir;
    writeLakeData(dir);
    // Autoplay answers every problem by itself. The watch, if given, sees the machine as the visit
    // runs.
    return playAreaVisit(dir, AreaIceFishing, {.autoplay = mode, .watch = watch});
}

TEST(IceFishingVisit, PlayedRightTakesEveryMinuendOnceSpeaksTheEquationsAndPaysTenCoins) {
    std::vector<uint8_t> displayAtTenthProblem;
    int posed = 0;
    EventFeed feed;
    SimulationRun run = playVisit(AutoplayMode::Right, [&](HeadlessMachine& machine) {
        // EventFeed hands each new log line to the callback once. The graphics memory is copied
        // just as the tenth problem is posed, while nine fish hang caught.
        feed(machine, [&](const std::string& event) {
            if (event.find(" ice-fishing minuend ") != std::string::npos && ++posed == 10)
                displayAtTenthProblem.assign(machine.graphicsMemory().begin(), machine.graphicsMemory().end());
        });
    });
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    std::set<int> minuends;
    for (const Problem& p : problems) minuends.insert(p.minuend);
    EXPECT_EQ(minuends, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The tally comes only after coins were earned, so its first time closes the last problem's
    // window.
    uint64_t tally = timesOf(run.events, "scene tally").at(0);
    // These are the landing sounds. With every answer right, there should be exactly one per
    // problem.
    std::vector<uint64_t> landings = timesOf(run.events, "effect 11");
    ASSERT_GE(landings.size(), 10u);
    for (std::size_t n = 0; n < problems.size(); ++n) {
        const Problem& p = problems[n];
        const int d = p.minuend - p.subtrahend;
        // A catch's words run until the next problem is posed, or until the tally after the last
        // problem.
        uint64_t next = n + 1 < problems.size() ? problems[n + 1].at : tally;
        // The problem: the minuend, "minus", the subtrahend; the catch: the whole equation.
        EXPECT_EQ(wordsBetween(run.events, p.at, landings[n]), (std::vector<int>{p.minuend + 1, 13, p.subtrahend + 1}))
            << "problem " << n + 1;
        EXPECT_EQ(wordsBetween(run.events, landings[n], next),
                  (std::vector<int>{p.minuend + 1, 13, p.subtrahend + 1, 12, d + 1}))
            << "problem " << n + 1;
    }
    // Ten coin sounds, all before the tally.
    EXPECT_EQ(countBetween(timesOf(run.events, "effect 1"), 0, tally), 10u);
    EXPECT_TRUE(timesOf(run.events, "effect 10").empty());

    // The nine fish caught so far hang on their strings along the pole, 6 pixels apart.
    ASSERT_FALSE(displayAtTenthProblem.empty());
    for (int fish = 1; fish <= 9; ++fish)
        EXPECT_EQ(displayAtTenthProblem[110 * ScreenWidth + 6 * fish + 40], 91) << "fish " << fish;

    std::vector<std::string> kinds;
    for (const auto& [at, text] : timedEvents(run.events))
        if (text.starts_with("ice-fishing catch kind ")) kinds.push_back(text);
    ASSERT_EQ(kinds.size(), 10u);
    // No two catches in a row log the same kind line.
    for (std::size_t n = 1; n < kinds.size(); ++n) EXPECT_NE(kinds[n], kinds[n - 1]) << "catch " << n + 1;
}

TEST(IceFishingVisit, WrongFirstTriesTheThreeWrongHolesThenCatchesFromTheRightOneWithoutACoin) {
    SimulationRun run = playVisit(AutoplayMode::WrongFirst);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    std::vector<uint64_t> misses = timesOf(run.events, "effect 10");
    std::vector<uint64_t> landings = timesOf(run.events, "effect 11");
    ASSERT_EQ(landings.size(), 10u);
    for (std::size_t n = 0; n < problems.size(); ++n)
        EXPECT_EQ(countBetween(misses, problems[n].at, landings[n]), 3u) << "problem " << n + 1;
    EXPECT_TRUE(timesOf(run.events, "effect 1").empty()) << "no coin";
    EXPECT_TRUE(timesOf(run.events, "scene tally").empty()) << "a visit without coins skips the tally";
}

TEST(IceFishingVisit, ATriedHoleOrAClickWhileTheLineIsOutDoesNothing) {
    std::optional<Problem> first;
    // The right hole, or the one after it.
    auto hole = [&first](bool right) {
        return [&first, right] {
            const int n = right ? first.value().right() : (first.value().right() + 1) % IceHoleCount;
            // Each click lands 32 pixels right of the hole's HoleX entry, at y 170.
            return std::pair{HoleX[n] + 32, 170};
        };
    };
    std::optional<uint64_t> dismissed;
    SimulationRun run = playVisit(
        AutoplayMode::None,
        playFirstProblem({.area = AreaIceFishing,
                          .clicks = {{500, hole(false)},    // a wrong hole: the line goes in, the empty hook comes back
                                     {900, hole(true)},     // the right hole while the line is out: nothing
                                     {11000, hole(false)},  // the tried hole again: nothing
                                     {12000, hole(true)}},  // the right one
                          .escapeAfter = 30000,
                          .onEvent =
                              [&](const std::string& event) {
                                  // Only the first posed problem is kept. Later problems leave it
                                  // unchanged.
                                  if (!first && event.find(" ice-fishing minuend ") != std::string::npos)
                                      first = problemsOf({event}).at(0);
                              }},
                         dismissed));
    ASSERT_TRUE(dismissed.has_value());
    const uint64_t start = *dismissed;
    std::vector<uint64_t> misses = timesOf(run.events, "effect 10");
    // There is one miss in all. The click at 900 on the right hole and the click at 11000 on the
    // tried hole left no trace.
    ASSERT_EQ(misses.size(), 1u) << "the tried hole took no second click";
    // The miss is measured from the start value; the three clicks after it are ignored, so only
    // the first click caused it.
    EXPECT_GT(misses[0], start + 2500) << "the line waits at least 2 seconds";
    EXPECT_LT(misses[0], start + 6700);
    std::vector<uint64_t> catches = timesStarting(run.events, "ice-fishing catch");
    ASSERT_EQ(catches.size(), 1u);
    // The single catch follows the click at 12000. The click on the right hole at 900, while the
    // line was out, caught nothing.
    EXPECT_GT(catches[0], start + 14000) << "nothing came of the right hole while the line was out";
    EXPECT_TRUE(timesOf(run.events, "effect 1").empty()) << "no coin after a wrong hole";
    EXPECT_TRUE(timesOf(run.events, "scene tally").empty());
}

TEST(IceFishingVisit, EscWhileTheFishOfARightFirstTryComesUpKeepsItsCoinAndDropsTheProblem) {
    TempDirectory dir;
    writeLakeData(dir);
    SimulationOptions options;
    options.autoplay = AutoplayMode::Right;
    // This runs Ice Fishing alone under Right autoplay. Esc is typed at the third catch event,
    // while that fish is still coming up.
    SceneBench bench(dir, options);
    Program& program = bench.program;
    // Free memory is noted before play, so blocks kept after leaving show up as a difference.
    const uint32_t freeBefore = program.memory.freeBytes();
    int catches = 0;
    EventFeed feed;
    bench.machine.setStepObserver([&] {
        feed(bench.machine, [&](const std::string& event) {
            if (event.find(" ice-fishing catch ") != std::string::npos && ++catches == 3) bench.machine.typeKey(27);
        });
    });
    playIceFishing(program);
    EXPECT_EQ(program.nextAction, ActionToMenu);
    EXPECT_EQ(catches, 3);
    // The first slot of lastVisit holds the coins, and the ProblemsIndex slot holds the problems.
    // The third coin was paid even though the catch never finished.
    EXPECT_EQ(program.progress.lastVisit[AreaIceFishing], 3) << "the third coin was paid at the click";
    // Three problems posed, the unfinished one dropped, then raised to the three coins.
    EXPECT_EQ(program.progress.lastVisit[AreaIceFishing + ProblemsIndex], 3);
    EXPECT_EQ(program.progress.coinsEarnedTotal, 3);
    EXPECT_EQ(program.memory.freeBytes(), freeBefore) << "every block given back";
}

TEST(IceFishingDemo, TheAttractLoopShowsOneSilentProblemUntilItsTimeOut) {
    TempDirectory dir;
    writeLakeData(dir);
    // No script and a 120-second run: left alone, the program enters the attract loop. Ice
    // Fishing's demo lies between "scene demo 4" and the next card.
    SimulationRun run = simulate(dir, "", {"X"}, 120000);
    uint64_t demo = timesOf(run.events, "scene demo 4").at(0);
    uint64_t card = timesOf(run.events, "scene card 3").at(0);
    std::vector<Problem> problems = problemsOf(run.events);
    EXPECT_EQ(
        std::count_if(problems.begin(), problems.end(), [&](const Problem& p) { return p.at >= demo && p.at < card; }),
        1);
    // The demo lasts between 5 and 7.5 seconds.
    EXPECT_GT(card - demo, 5000u);
    EXPECT_LT(card - demo, 7500u);
    EXPECT_TRUE(wordsBetween(run.events, demo, card).empty()) << "no spoken problem";
    // None of these effects, the coin among them, sounds during the demo.
    for (const char* answer : {"effect 1", "effect 8", "effect 10", "effect 11"})
        EXPECT_EQ(countBetween(timesOf(run.events, answer), demo, card), 0u) << answer;
}

}  // namespace
}  // namespace numora::testing
