// The previews: the letters and blends the two samples draw, the swing across the top, and the
// whole show run with the P switch on the simulator, untouched, clicked and keyed through.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "SimulatorFixture.h"
#include "previews/Volume2Sample.h"
#include "previews/Volume3Sample.h"

namespace numora::testing {
namespace {

constexpr int Seeds = 300;

TEST(Volume2Sample, TheButterflyHoldersShowOneBAndFourDistinctConsonantsOtherThanM) {
    Bench bench;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        bench.program.random.seed(seed * 2654435761u);
        auto letters = chooseHolderLetters(bench.program, 'B', 'M', 'h');
        EXPECT_EQ(std::count(letters.begin(), letters.end(), 'B'), 1);
        std::set<uint8_t> others;
        for (uint8_t letter : letters) {
            if (letter == 'B') continue;
            EXPECT_NE(std::string_view("BCDFGHJKLMNPQRSTVWXYZ").find(static_cast<char>(letter)), std::string_view::npos);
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

// The show started with the P switch on blank data files.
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

    TempDirectory directory;
};

// Pages wait 30 seconds and samples 20, with fades and animations on top (the idle clock counts a
// long animation step as a single second).
TEST_F(PreviewShow, NobodyTouchingVisitsEveryPageInOrderAndEndsTheProgram) {
    SimulationRun run = show("");
    ASSERT_FALSE(run.result.timeUp);
    EXPECT_EQ(run.result.exitStatus, 0);
    const uint64_t start = timeOf(run, "scene previews");
    const uint64_t volume2 = timeOf(run, "scene preview 2");
    const uint64_t volume3 = timeOf(run, "scene preview 3");
    const uint64_t end = timeOf(run, "exit 0");
    auto between = [](uint64_t value, uint64_t low, uint64_t high) { return value >= low && value <= high; };
    EXPECT_PRED3(between, volume2 - start, 60000u, 63000u);  // series page, volume 2 page
    EXPECT_PRED3(between, volume3 - volume2, 50000u, 55000u);  // the sample, volume 3 page
    EXPECT_PRED3(between, end - volume3, 80000u, 88000u);  // the sample, closing and order pages
    EXPECT_FALSE(hasEvent(run, "unbuilt"));
}

TEST_F(PreviewShow, AClickEndsASampleAndTheShowGoesOn) {
    SimulationRun run = show("wait preview 2\n+3000 click 100 150\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    const uint64_t volume2 = timeOf(run, "scene preview 2");
    const uint64_t volume3 = timeOf(run, "scene preview 3");
    EXPECT_NEAR(static_cast<double>(volume3 - volume2), 33500, 1500);  // the click, then the 30-second page
    EXPECT_TRUE(hasEvent(run, "exit 0"));
}

TEST_F(PreviewShow, AKeyOnAPageGoesToTheNextPage) {
    SimulationRun run = show("wait previews\n+1000 key a\n");
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_NEAR(static_cast<double>(timeOf(run, "scene preview 2") - timeOf(run, "scene previews")), 31500, 1500);
}

TEST_F(PreviewShow, AButtonHeldWhenAPageStartsDoesNotEndIt) {
    SimulationRun run = show("wait previews\n+10 press\n+3000 release\n");
    EXPECT_GT(timeOf(run, "scene preview 2") - timeOf(run, "scene previews"), 60000u);
}

}  // namespace
}  // namespace numora::testing
