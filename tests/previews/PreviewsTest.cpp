// The previews: the letters and blends the two samples draw, the swing across the top, and the
// whole show run with the P switch on the simulator, untouched, clicked and keyed through.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SimulatorFixture.h"
#include "previews/Previews.h"
#include "previews/Volume2Sample.h"
#include "previews/Volume3Sample.h"

namespace numora::testing {
namespace {

constexpr int Seeds = 300;
constexpr std::string_view Consonants = "BCDFGHJKLMNPQRSTVWXYZ";

TEST(Volume2Sample, TheButterflyHoldersShowOneBAndFourDistinctConsonantsOtherThanM) {
    Bench bench;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        bench.program.random.seed(seed * 2654435761u);
        auto letters = chooseHolderLetters(bench.program, 'B', 'M', 'h');
        EXPECT_EQ(std::count(letters.begin(), letters.end(), 'B'), 1);
        std::set<uint8_t> others;
        for (uint8_t letter : letters) {
            if (letter == 'B') continue;
            EXPECT_NE(Consonants.find(static_cast<char>(letter)), std::string_view::npos);
            EXPECT_NE(letter, 'M');
            others.insert(letter);
        }
        EXPECT_EQ(others.size(), 4u);
    }
}

TEST(Volume2Sample, TheRightLetterTurnsUpInEveryHolder) {
    Bench bench;
    std::set<int> holders;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        bench.program.random.seed(seed * 2654435761u);
        auto letters = chooseHolderLetters(bench.program, 'B', 'M', 'h');
        holders.insert(static_cast<int>(std::find(letters.begin(), letters.end(), 'B') - letters.begin()));
    }
    EXPECT_EQ(holders.size(), static_cast<std::size_t>(LetterHolderCount));
}

TEST(Volume3Sample, TheFourBlendsAreDistinctAndExactlyOneIsCr) {
    Bench bench;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        bench.program.random.seed(seed * 2654435761u);
        auto blends = chooseCarrierBlends(bench.program);
        EXPECT_EQ(std::set<uint8_t>(blends.begin(), blends.end()).size(), 4u);
        EXPECT_EQ(std::count(blends.begin(), blends.end(), RightBlend), 1);
        for (uint8_t blend : blends) EXPECT_TRUE(blend >= 1 && blend <= BlendLabels.size());
    }
    EXPECT_EQ(BlendLabels[RightBlend - 1], "Cr");
}

TEST(Volume3Sample, TheSwingEntersAtMinus36AndLeavesAt288WithOnlyItsEndFramesClipped) {
    struct Case {
        int n;
        int16_t x;
        uint16_t frame;
        bool clipped;
    };
    const Case cases[] = {{-2, -36, 3657, true},  {2, 36, 3657, true},    {3, 54, 5592, false},
                          {8, 144, 7642, false},  {11, 198, 9731, false}, {12, 216, 11803, true},
                          {16, 288, 11803, true}};
    for (const Case& c : cases) {
        SwingStep step = swingStep(c.n);
        EXPECT_EQ(step.x, c.x) << "step " << c.n;
        EXPECT_EQ(step.frameOffset, c.frame) << "step " << c.n;
        EXPECT_EQ(step.clipped, c.clipped) << "step " << c.n;
    }
    EXPECT_EQ(LastSwingStep - FirstSwingStep + 1, 19);
}

// The show started with the P switch on blank data files. Pages announce themselves as "previews N"
// by their place in the show, the samples as "preview 2" and "preview 3".
class PreviewShow : public ::testing::Test {
protected:
    void SetUp() override {
        writeBlankDataFiles(directory);
        writeSettings(directory);
    }

    SimulationRun show(const std::string& script) { return simulate(directory, script, {"P"}, 400000); }

    static uint64_t timeOf(const SimulationRun& run, const std::string& event) {
        for (const std::string& line : run.events)
            if (line.substr(line.find(' ') + 1) == event) return std::stoull(line);
        ADD_FAILURE() << "no " << event << " in the log";
        return 0;
    }

    static std::vector<std::string> scenesOf(const SimulationRun& run) {
        std::vector<std::string> scenes;
        for (const std::string& line : run.events) {
            std::string event = line.substr(line.find(' ') + 1);
            if (event.rfind("scene ", 0) == 0) scenes.push_back(event.substr(6));
        }
        return scenes;
    }

    static bool between(uint64_t value, uint64_t low, uint64_t high) { return value >= low && value <= high; }

    TempDirectory directory;
};

TEST_F(PreviewShow, NobodyTouchingVisitsEveryPageInOrderAndEndsTheProgram) {
    SimulationRun run = show("");
    ASSERT_FALSE(run.result.timeUp);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(scenesOf(run), (std::vector<std::string>{"previews 1", "previews 2", "preview 2", "previews 4",
                                                        "preview 3", "previews 6", "previews 7"}));
    // A page waits 30 to 31 seconds (until the seconds field has changed 31 times), then fades out,
    // and the next one fades in: 150 ms each.
    EXPECT_PRED3(between, timeOf(run, "scene previews 2") - timeOf(run, "scene previews 1"), 30000u, 31400u);
    EXPECT_PRED3(between, timeOf(run, "exit 0") - timeOf(run, "scene previews 7"), 30000u, 31000u);
    // Seven pages, two of them samples of 20 idle seconds, with fades and animations on top.
    EXPECT_PRED3(between, timeOf(run, "exit 0") - timeOf(run, "scene previews 1"), 190000u, 205000u);
}

TEST_F(PreviewShow, AClickEndsASampleAndTheShowGoesOn) {
    SimulationRun run = show("wait preview 2\n+3000 click 100 150\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_PRED3(between, timeOf(run, "scene previews 4") - timeOf(run, "scene preview 2"), 3000u, 4000u);
    EXPECT_TRUE(hasEvent(run, "scene preview 3"));
    EXPECT_TRUE(hasEvent(run, "scene previews 7"));
}

TEST_F(PreviewShow, AKeyOnAPageGoesToTheNextPage) {
    SimulationRun run = show("wait previews 1\n+1000 key a\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_PRED3(between, timeOf(run, "scene previews 2") - timeOf(run, "scene previews 1"), 1000u, 1500u);
}

// The key may come at any moment of a frame, also after the frame's own look at the input.
TEST_F(PreviewShow, AKeyEndsASampleWheneverItComesInTheFrame) {
    for (int k = 0; k < 12; ++k) {
        const uint64_t after = 2000 + 9 * k;
        SimulationRun run = simulate(directory,
                                     "wait previews 1\n+100 key a\nwait previews 2\n+100 key a\nwait preview 2\n+" +
                                         std::to_string(after) + " key x\n",
                                     {"P"}, 30000);
        EXPECT_PRED3(between, timeOf(run, "scene previews 4") - timeOf(run, "scene preview 2"), after, after + 400)
            << "a key " << after << " ms into the sample";
    }
}

// The click that ends a sample is still held when the next page comes on; that page's 30 seconds
// start only at the release, about 4.7 seconds later.
TEST_F(PreviewShow, AButtonHeldWhenAPageStartsDoesNotEndIt) {
    SimulationRun run = show("wait preview 2\n+1000 press\n+5000 release\n");
    EXPECT_PRED3(between, timeOf(run, "scene previews 4") - timeOf(run, "scene preview 2"), 1000u, 2000u);
    EXPECT_PRED3(between, timeOf(run, "scene preview 3") - timeOf(run, "scene previews 4"), 38000u, 39500u);
}

TEST(Previews, SeeMeFirstRunsTheShowAndTheMainMenuFollows) {
    TempDirectory directory;
    writeBlankDataFiles(directory);
    writeSettings(directory);
    std::string script = "wait title\n+100 key a\nwait menu\n+100 click 50 40\nwait seemefirst\n+100 click 155 84\n";
    for (const char* page :
         {"previews 1", "previews 2", "preview 2", "previews 4", "preview 3", "previews 6", "previews 7"})
        script += std::string("wait ") + page + "\n+100 key a\n";
    SimulationRun run = simulate(directory, script + "wait menu\n+100 key esc\n", {"X"}, 120000);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_TRUE(hasEvent(run, "scene previews 7"));
    EXPECT_EQ(run.events.back().substr(run.events.back().find(' ') + 1), "exit 0");
}

TEST(Previews, LeaveThePresentationFlagsClearNextActionZeroAndEveryBlockFreed) {
    TempDirectory directory;
    writeBlankDataFiles(directory);
    SimulationOptions options;
    options.directory = directory.path();
    // Alt-X in the first sample asks to quit, which the show ignores.
    options.script = parseScript("wait preview 2\n+500 key alt-X\n");
    Bench bench(options);
    const uint32_t freeBefore = bench.program.memory.freeBytes();
    runPreviews(bench.program);
    EXPECT_FALSE(bench.program.presentation.previewMode);
    EXPECT_FALSE(bench.program.presentation.demoMode);
    EXPECT_EQ(bench.program.nextAction, ChoiceSeeMeFirst);
    EXPECT_EQ(bench.program.memory.freeBytes(), freeBefore);
}

}  // namespace
}  // namespace numora::testing
