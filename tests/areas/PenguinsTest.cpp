// Penguins, the addition area: whole visits played by the simulator's autoplay (the sums, the six
// numbers, the spoken words of each problem, with and without a Sound Blaster), the same wrong
// penguin clicked twice, and Esc while the penguins are still walking in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "SimulatorFixture.h"
#include "areas/penguins/Penguins.h"
#include "graphics/Display.h"
#include "sound/Sound.h"

namespace numora::testing {
namespace {

// One posed problem as the log records it: the time, both addends, and the six penguins' numbers
// in penguin order.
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
        // Value-initialised so that at starts at 0 even when the line's time cannot be read.
        Problem problem{};
        std::string area, addendsWord, valuesWord;
        fields >> problem.at >> area;
        // Every line whose area word is "penguins" counts as a problem. The two words before the
        // numbers are read but never checked.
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

// Matches a prefix of the event text. countOf below needs the whole text to be equal.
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
    // The card decides whether the words are spoken at all.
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
        // The first addend may be 0, and the second never is.
        EXPECT_GE(problem.addendB, 1);
        ASSERT_EQ(problem.values.size(), 6u);
        EXPECT_EQ(std::set<int>(problem.values.begin(), problem.values.end()).size(), 6u);
        EXPECT_EQ(std::count(problem.values.begin(), problem.values.end(), problem.sum()), 1);
        // The six numbers are distinct, lie in 1 to 10, and the sum appears exactly once.
        for (int value : problem.values) EXPECT_TRUE(value >= 1 && value <= 10) << value;
        // The question (the addends with "plus" between them), then the whole equation.
        const std::string a = "word " + std::to_string(problem.addendA + 1);
        const std::string b = "word " + std::to_string(problem.addendB + 1);
        const std::string s = "word " + std::to_string(problem.sum() + 1);
        // Words are value + 1, and word 14 sits between the addends. For 3 + 4 the expectation is
        // word 4, 14, 5, then word 4, 14, 5, 12, 8.
        const std::vector<std::string> expected = {a, "word 14", b, a, "word 14", b, "word 12", s};
        // A problem's words run until the next problem is posed, or until the tally after the last
        // one.
        const uint64_t end = p + 1 < problems.size() ? problems[p + 1].at : tally;
        std::vector<std::string> spoken;
        for (const TimedEvent& word : words)
            if (word.at >= problem.at && word.at < end) spoken.push_back(word.what);
        EXPECT_EQ(spoken, expected) << "problem " << p + 1;
    }
    EXPECT_EQ(sums, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    std::vector<TimedEvent> effects = eventsNamed(run.events, "effect ");
    // Right autoplay answers on the first try, so each of the ten problems pays one coin before
    // the tally.
    EXPECT_EQ(std::count_if(effects.begin(), effects.end(),
                            [&](const TimedEvent& effect) { return effect.what == "effect 1" && effect.at < tally; }),
              10)
        << "a coin for every first answer";
    // No wrong-choice sound when every first answer is right.
    EXPECT_EQ(countOf(run.events, "effect 2"), 0u);
}

TEST(PenguinsVisit, WithoutASoundBlasterNothingIsSpokenAndEveryProblemStillEnds) {
    SimulationRun run = playVisit(AutoplayMode::WrongFirst, SoundKit::Card::None);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<Problem> problems = problemsOf(run.events);
    ASSERT_EQ(problems.size(), 10u);
    EXPECT_TRUE(eventsNamed(run.events, "word ").empty());
    EXPECT_TRUE(eventsNamed(run.events, "scene tally").empty()) << "no coin, no tally";
    // The menu appears once before the visit and once after it.
    EXPECT_EQ(eventsNamed(run.events, "scene menu").size(), 2u);
}

// Penguins on its own, with the first problem's clicks made by the test.
TEST(PenguinsVisit, TheSameWrongPenguinClickedTwiceSoundsTwiceAndTheRightOneStillEndsTheProblem) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SceneBench bench(dir);
    Program& program = bench.program;
    // Penguins' instructions are marked as seen before play starts.
    program.progress.instructionsShown[AreaPenguins] = true;
    std::optional<Problem> first;
    std::optional<uint64_t> posed;
    bool leaving = false;
    bench.machine.setStepObserver([&] {
        HeadlessMachine& machine = bench.machine;
        // The first problem and the machine time are taken at the first step where its log line
        // exists. Every click below is timed from then.
        if (!first) {
            std::vector<Problem> problems = problemsOf(machine.events());
            if (problems.empty()) return;
            first = problems.front();
            posed = machine.now();
        }
        const int right = static_cast<int>(std::find(first->values.begin(), first->values.end(), first->sum()) -
                                           first->values.begin());
        // Any wrong penguin will do: penguin 1 when the right one is 0, otherwise penguin 0.
        const int wrong = right == 0 ? 1 : 0;
        const uint64_t since = machine.now() - *posed;
        // The first click is held over several frames, as a child's often is.
        struct Click {
            uint64_t at, held;
            int penguin;
        };
        // The wrong penguin is pressed at 500 ms and held 350 ms, pressed again at 1500 ms for 60
        // ms, and then the right one is pressed at 2500 ms.
        for (Click click : {Click{500, 350, wrong}, Click{1500, 60, wrong}, Click{2500, 60, right}}) {
            if (since == click.at) {
                // Penguin n is clicked at x = 50n + 35, y 165. Penguin 0 gives x 35, and penguin 5
                // gives x 285.
                machine.moveMouse(50 * click.penguin + 35, 165);
                machine.holdButtons(1);
            }
            if (since == click.at + click.held) machine.holdButtons(0);
        }
        // Esc is typed once, as soon as the second problem is posed.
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
    // The first wrong sound comes within 700 ms, from the press at 500 ms while it was still held.
    // The second comes after the press at 1500 ms.
    EXPECT_LT(wrongSounds[0].at, *posed + 700);
    EXPECT_GT(wrongSounds[1].at, *posed + 1500);
    EXPECT_EQ(countOf(bench.machine.events(), "effect 1"), 0u) << "no coin after a wrong choice";
    // One dive for the right penguin, and only one.
    EXPECT_EQ(countOf(bench.machine.events(), "effect 14"), 1u) << "the right penguin dove";
    EXPECT_EQ(problemsOf(bench.machine.events()).size(), 2u);
    EXPECT_EQ(program.nextAction, ActionToMenu);
}

// Penguins on its own with the instructions seen, the test's hand acting after every virtual
// millisecond with the first problem (once posed) and the time since it was posed.
std::vector<std::string> playWithHand(const std::function<void(HeadlessMachine&, Program&, const Problem&, uint64_t)>& hand) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationOptions options;
    options.untilMs = 120000;
    SceneBench bench(dir, options);
    Program& program = bench.program;
    // Voice volume 8 and initSound make the words get spoken. Without them, no word events would
    // mark the frames.
    program.settings.voiceVolume = 8;
    initSound(program);  // the words spoken, one a frame, show the frames running
    program.progress.instructionsShown[AreaPenguins] = true;
    std::optional<Problem> first;
    uint64_t posed = 0;
    bench.machine.setStepObserver([&] {
        // The hand is not called until the first problem's log line exists, so since is 0 at the
        // step where it was posed.
        if (!first) {
            std::vector<Problem> problems = problemsOf(bench.machine.events());
            if (problems.empty()) return;
            first = problems.front();
            posed = bench.machine.now();
        }
        hand(bench.machine, program, *first, bench.machine.now() - posed);
    });
    playPenguins(program);
    return bench.machine.events();
}

int penguinWith(const Problem& problem, int value) {
    // Index of the penguin showing value, or 6 when no penguin shows it.
    return static_cast<int>(std::find(problem.values.begin(), problem.values.end(), value) - problem.values.begin());
}

// Leaves the button held. Each caller releases it with holdButtons(0).
void pressOn(HeadlessMachine& machine, int penguin) {
    machine.moveMouse(50 * penguin + 35, 165);
    machine.holdButtons(1);
}

TEST(PenguinsVisit, AClickInThePauseAfterTheSpokenEquationIsNoAnswer) {
    std::optional<uint64_t> pauseFrom;
    std::optional<uint64_t> secondPosed;
    bool left = false;
    std::vector<std::string> events = playWithHand([&](HeadlessMachine& machine, Program& program,
                                                       const Problem& first, uint64_t since) {
        const int right = penguinWith(first, first.sum());
        if (since == 500) pressOn(machine, right);
        if (since == 560) machine.holdButtons(0);
        // The whole equation has been spoken: the problem is done and the area holds still for 2 s.
        if (!pauseFrom && program.nextAction == ActionProblemDone) pauseFrom = machine.now();
        // A click on another penguin just before the pause ends, when the frame reads the mouse again.
        if (pauseFrom && machine.now() == *pauseFrom + 1950) pressOn(machine, (right + 1) % 6);
        if (pauseFrom && machine.now() == *pauseFrom + 2010) machine.holdButtons(0);
        if (!secondPosed && problemsOf(machine.events()).size() == 2) secondPosed = machine.now();
        // Nobody touches anything in the second problem, which must wait.
        if (secondPosed && !left && machine.now() == *secondPosed + 12000) {
            left = true;
            machine.typeKey(27);
        }
    });
    ASSERT_TRUE(pauseFrom);
    ASSERT_TRUE(secondPosed);
    EXPECT_EQ(countOf(events, "effect 2"), 0u) << "the click was no wrong choice";
    // Only two problems were posed, so the tap did not answer the second one.
    EXPECT_EQ(problemsOf(events).size(), 2u) << "the second problem waited for its answer";
    EXPECT_EQ(countOf(events, "effect 14"), 1u) << "only the right penguin dove";
}

TEST(PenguinsVisit, ATapJustBeforeTheNewNumbersAppearIsNoAnswer) {
    // The first problem answered right, then a tap on a penguin from tapAt for 60 ms; Esc 5 s into
    // the second problem. secondPosed receives when the second problem's numbers were drawn.
    auto play = [](std::optional<uint64_t> tapAt, std::optional<uint64_t>& secondPosed) {
        return playWithHand([&](HeadlessMachine& machine, Program&, const Problem& first, uint64_t since) {
            if (since == 500) pressOn(machine, penguinWith(first, first.sum()));
            if (since == 560) machine.holdButtons(0);
            if (!secondPosed && problemsOf(machine.events()).size() == 2) secondPosed = machine.now();
            if (tapAt && machine.now() == *tapAt) pressOn(machine, 0);
            if (tapAt && machine.now() == *tapAt + 60) machine.holdButtons(0);
            // Esc is typed 5 s after the second problem is posed. With no tap, the second run
            // matches the first up to the tap.
            if (secondPosed && machine.now() == *secondPosed + 5000) machine.typeKey(27);
        });
    };
    std::optional<uint64_t> posed;
    play(std::nullopt, posed);
    ASSERT_TRUE(posed);
    std::optional<uint64_t> posedAgain;
    std::vector<std::string> events = play(*posed - 100, posedAgain);
    // The tap changed nothing before the numbers appeared, so both runs posed the second problem
    // at the same time.
    EXPECT_EQ(posedAgain, posed) << "the same run up to the tap";
    EXPECT_EQ(countOf(events, "effect 2"), 0u) << "the tap was no wrong choice";
    EXPECT_EQ(countOf(events, "effect 14"), 1u) << "nor a right one: only the first problem's penguin dove";
}

TEST(PenguinsVisit, AWrongPenguinHeldDownAnswersOnceWhileTheFramesRunOn) {
    std::optional<Problem> problem;
    std::vector<std::string> events = playWithHand([&](HeadlessMachine& machine, Program&, const Problem& first,
                                                       uint64_t since) {
        // The problem is copied out so the test can read its logged time after the run.
        problem = first;
        const int wrong = penguinWith(first, first.sum()) == 0 ? 1 : 0;
        // The wrong penguin is held from 1 ms to 1500 ms, and Esc follows at 2500 ms.
        if (since == 1) pressOn(machine, wrong);
        if (since == 1500) machine.holdButtons(0);
        if (since == 2500) machine.typeKey(27);
    });
    ASSERT_TRUE(problem);
    const uint64_t posed = problem->at;
    std::vector<TimedEvent> wrongSounds;
    for (const TimedEvent& effect : eventsNamed(events, "effect 2")) wrongSounds.push_back(effect);
    EXPECT_EQ(wrongSounds.size(), 1u) << "one press, one wrong choice";
    // The question goes on being spoken, a word a frame, while the button is held.
    std::vector<TimedEvent> words = eventsNamed(events, "word ");
    ASSERT_GE(words.size(), 3u);
    // posed is the problem's logged time. The third word within 600 ms shows that the frames kept
    // running under the held button.
    EXPECT_LT(words[2].at, posed + 600) << "the frames ran on while the button was held";
}

TEST(PenguinsVisit, EscDuringTheParadeLeavesBeforeAnyProblemAndRecordsNothing) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    // No instructionsShown flag is set here, so the instructions box opens, as checked below.
    SceneBench bench(dir);
    Program& program = bench.program;
    const uint32_t freeBefore = program.memory.freeBytes();
    bool pressed = false;
    bench.machine.setStepObserver([&] {
        // Esc is typed at the first step past 1500 ms, while the penguins are still walking in and
        // before any problem.
        if (!pressed && bench.machine.now() > 1500) {
            pressed = true;
            bench.machine.typeKey(27);
        }
    });
    playPenguins(program);
    EXPECT_EQ(program.nextAction, ActionToMenu);
    EXPECT_TRUE(problemsOf(bench.machine.events()).empty());
    EXPECT_EQ(eventsNamed(bench.machine.events(), "scene instructions 3").size(), 1u) << "the box still opens";
    // Leaving before a problem records neither coins nor problems for Penguins.
    EXPECT_EQ(program.progress.lastVisit[AreaPenguins], 0);
    EXPECT_EQ(program.progress.lastVisit[AreaPenguins + ProblemsIndex], 0);
    EXPECT_EQ(program.memory.freeBytes(), freeBefore) << "every block given back";
}

TEST(PenguinsDemo, TheAttractLoopShowsThePenguinsSilentlyUntilItsTimeOut) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    // 80 seconds with no script: the attract loop reaches the Penguins demo, between "scene demo
    // 3" and "scene card 2".
    SimulationRun run = simulate(dir, "", {"X"}, 80000);
    const uint64_t demo = eventsNamed(run.events, "scene demo 3").at(0).at;
    const uint64_t card = eventsNamed(run.events, "scene card 2").at(0).at;
    // The parade, then ten seconds of standing penguins.
    EXPECT_GT(card - demo, 14000u);
    EXPECT_LT(card - demo, 17000u);
    EXPECT_TRUE(eventsNamed(run.events, "word ").empty());
    // No effect of any number sounds strictly inside the demo window.
    for (const TimedEvent& effect : eventsNamed(run.events, "effect "))
        EXPECT_FALSE(effect.at > demo && effect.at < card) << effect.what;
}

}  // namespace
}  // namespace numora::testing
