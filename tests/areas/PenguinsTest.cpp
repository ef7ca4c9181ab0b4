// Penguins, the addition area: whole visits played by the simulator's autoplay (the sums, the six
// numbers, the spoken words of each problem, with and without a Sound Blaster), the same wrong
// penguin clicked twice, and Esc while the penguins are still walking in.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "SimulatorFixture.h"
#include "areas/penguins/Penguins.h"
#include "graphics/Display.h"

namespace numora::testing {
namespace {

struct Problem {
    uint64_t at;
    int addendA, addendB;
    std::vector<int> values;
    int sum() const { return addendA + addendB; }
};

std::vector<Problem> problemsOf(const std::vector<std::string>& events) {
    std::vector<Problem> problems;
    for (const std::string& line : events) {
        std::istringstream fields(line);
        Problem problem{};
        std::string area, addendsWord, valuesWord;
        fields >> problem.at >> area;
        if (area != "penguins") continue;
        fields >> addendsWord >> problem.addendA >> problem.addendB >> valuesWord;
        for (int value; fields >> value;) problem.values.push_back(value);
        problems.push_back(problem);
    }
    return problems;
}

struct TimedEvent {
    uint64_t at;
    std::string what;
};

std::vector<TimedEvent> eventsNamed(const std::vector<std::string>& events, const std::string& prefix) {
    std::vector<TimedEvent> found;
    for (const std::string& line : events) {
        std::string what = line.substr(line.find(' ') + 1);
        if (what.starts_with(prefix)) found.push_back({std::stoull(line), what});
    }
    return found;
}

std::size_t countOf(const std::vector<std::string>& events, const std::string& event) {
    return std::count_if(events.begin(), events.end(),
                         [&](const std::string& line) { return line.substr(line.find(' ') + 1) == event; });
}

// The menu, a name, Penguins played by the autoplay, the menu again and Esc.
SimulationRun playVisit(AutoplayMode mode, SoundKit::Card card) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    return playAreaVisit(dir, AreaPenguins, {.autoplay = mode, .card = card});
}

TEST(PenguinsVisit, AsksEverySumOnceAndSpeaksEachEquationWordByWord) {
    SimulationRun run = playVisit(AutoplayMode::Right, SoundKit::Card::SoundBlaster);
    EXPECT_EQ(run.result.exitStatus, 0);
    ASSERT_TRUE(hasEvent(run, "scene area 3"));
    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    std::set<int> sums;
    std::vector<TimedEvent> words = eventsNamed(run.events, "word ");
    const uint64_t tally = eventsNamed(run.events, "scene tally").at(0).at;
    for (std::size_t p = 0; p < problems.size(); ++p) {
        const Problem& problem = problems[p];
        sums.insert(problem.sum());
        EXPECT_GE(problem.addendA, 0);
        EXPECT_GE(problem.addendB, 1);
        ASSERT_EQ(problem.values.size(), 6u);
        EXPECT_EQ(std::set<int>(problem.values.begin(), problem.values.end()).size(), 6u);
        EXPECT_EQ(std::count(problem.values.begin(), problem.values.end(), problem.sum()), 1);
        for (int value : problem.values) EXPECT_TRUE(value >= 1 && value <= 10) << value;
        // The question (the addends with "plus" between them), then the whole equation.
        const std::string a = "word " + std::to_string(problem.addendA + 1);
        const std::string b = "word " + std::to_string(problem.addendB + 1);
        const std::string s = "word " + std::to_string(problem.sum() + 1);
        const std::vector<std::string> expected = {a, "word 14", b, a, "word 14", b, "word 12", s};
        const uint64_t end = p + 1 < problems.size() ? problems[p + 1].at : tally;
        std::vector<std::string> spoken;
        for (const TimedEvent& word : words)
            if (word.at >= problem.at && word.at < end) spoken.push_back(word.what);
        EXPECT_EQ(spoken, expected) << "problem " << p + 1;
    }
    EXPECT_EQ(sums, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    std::vector<TimedEvent> effects = eventsNamed(run.events, "effect ");
    EXPECT_EQ(std::count_if(effects.begin(), effects.end(),
                            [&](const TimedEvent& effect) { return effect.what == "effect 1" && effect.at < tally; }),
              10)
        << "a coin for every first answer";
    EXPECT_EQ(countOf(run.events, "effect 2"), 0u);
}

TEST(PenguinsVisit, WithoutASoundBlasterNothingIsSpokenAndEveryProblemStillEnds) {
    SimulationRun run = playVisit(AutoplayMode::WrongFirst, SoundKit::Card::None);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    EXPECT_TRUE(eventsNamed(run.events, "word ").empty());
    EXPECT_TRUE(eventsNamed(run.events, "scene tally").empty()) << "no coin, no tally";
    EXPECT_EQ(eventsNamed(run.events, "scene menu").size(), 2u);
}

// Penguins on its own, with the first problem's clicks made by the test.
TEST(PenguinsVisit, TheSameWrongPenguinClickedTwiceSoundsTwiceAndTheRightOneStillEndsTheProblem) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationOptions options;
    options.directory = dir.path();
    Bench bench(options);
    Program& program = bench.program;
    readyForScenes(program);
    program.progress.instructionsShown[AreaPenguins] = true;
    std::optional<Problem> first;
    std::optional<uint64_t> posed;
    bool leaving = false;
    bench.machine.setStepObserver([&] {
        HeadlessMachine& machine = bench.machine;
        if (!first) {
            std::vector<Problem> problems = problemsOf(machine.events());
            if (problems.empty()) return;
            first = problems.front();
            posed = machine.now();
        }
        const int right = static_cast<int>(std::find(first->values.begin(), first->values.end(), first->sum()) -
                                           first->values.begin());
        const int wrong = right == 0 ? 1 : 0;
        const uint64_t since = machine.now() - *posed;
        // The first click is held over several frames, as a child's often is.
        struct Click {
            uint64_t at, held;
            int penguin;
        };
        for (Click click : {Click{500, 350, wrong}, Click{1500, 60, wrong}, Click{2500, 60, right}}) {
            if (since == click.at) {
                machine.moveMouse(50 * click.penguin + 35, 165);
                machine.holdButtons(1);
            }
            if (since == click.at + click.held) machine.holdButtons(0);
        }
        if (!leaving && problemsOf(machine.events()).size() == 2) {
            leaving = true;
            machine.typeKey(27);
        }
    });
    playPenguins(program);
    std::vector<TimedEvent> wrongSounds;
    for (const TimedEvent& effect : eventsNamed(bench.machine.events(), "effect "))
        if (effect.what == "effect 2") wrongSounds.push_back(effect);
    ASSERT_EQ(wrongSounds.size(), 2u);
    EXPECT_LT(wrongSounds[0].at, *posed + 700);
    EXPECT_GT(wrongSounds[1].at, *posed + 1500);
    EXPECT_EQ(countOf(bench.machine.events(), "effect 1"), 0u) << "no coin after a wrong choice";
    EXPECT_EQ(countOf(bench.machine.events(), "effect 14"), 1u) << "the right penguin dove";
    EXPECT_EQ(problemsOf(bench.machine.events()).size(), 2u);
    EXPECT_EQ(program.nextAction, ActionToMenu);
}

TEST(PenguinsVisit, EscDuringTheParadeLeavesBeforeAnyProblemAndRecordsNothing) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationOptions options;
    options.directory = dir.path();
    Bench bench(options);
    Program& program = bench.program;
    readyForScenes(program);
    const uint32_t freeBefore = program.memory.freeBytes();
    bool pressed = false;
    bench.machine.setStepObserver([&] {
        if (!pressed && bench.machine.now() > 1500) {
            pressed = true;
            bench.machine.typeKey(27);
        }
    });
    playPenguins(program);
    EXPECT_EQ(program.nextAction, ActionToMenu);
    EXPECT_TRUE(problemsOf(bench.machine.events()).empty());
    EXPECT_EQ(eventsNamed(bench.machine.events(), "scene instructions 3").size(), 1u) << "the box still opens";
    EXPECT_EQ(program.progress.lastVisit[AreaPenguins], 0);
    EXPECT_EQ(program.progress.lastVisit[AreaPenguins + ProblemsIndex], 0);
    EXPECT_EQ(program.memory.freeBytes(), freeBefore) << "every block given back";
}

TEST(PenguinsDemo, TheAttractLoopShowsThePenguinsSilentlyUntilItsTimeOut) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    SimulationRun run = simulate(dir, "", {"X"}, 80000);
    const uint64_t demo = eventsNamed(run.events, "scene demo 3").at(0).at;
    const uint64_t card = eventsNamed(run.events, "scene card 2").at(0).at;
    // The parade, then ten seconds of standing penguins.
    EXPECT_GT(card - demo, 14000u);
    EXPECT_LT(card - demo, 17000u);
    EXPECT_TRUE(eventsNamed(run.events, "word ").empty());
    for (const TimedEvent& effect : eventsNamed(run.events, "effect "))
        EXPECT_FALSE(effect.at > demo && effect.at < card) << effect.what;
}

}  // namespace
}  // namespace numora::testing
