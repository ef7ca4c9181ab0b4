// What every area visit shares: the bookkeeping at its end, the first-visit instructions, the coin
// along the top edge and the frame's input rule in and out of the attract loop.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "areas/Visit.h"
#include "input/Clock.h"
#include "resources/ResidentBlocks.h"

namespace numora::testing {
namespace {

struct VisitCase {
    const char* what;
    uint8_t action;
    uint16_t coins;
    uint8_t posed;
    uint8_t bestCoinsBefore, bestProblemsBefore;
    uint8_t lastCoins, lastProblems;
    uint8_t bestCoins, bestProblems;
};

TEST(RecordVisit, CountsTheProblemsAndKeepsTheBestVisit) {
    for (const VisitCase& c : {
             VisitCase{"complete", ActionVisitComplete, 7, 10, 0, 0, 7, 10, 7, 10},
             VisitCase{"Esc drops the problem on screen", ActionToMenu, 2, 4, 0, 0, 2, 3, 2, 3},
             VisitCase{"Esc before any problem", ActionToMenu, 0, 0, 0, 0, 0, 0, 0, 0},
             VisitCase{"Alt-X counts the problem on screen", ActionQuit, 1, 4, 0, 0, 1, 4, 1, 4},
             VisitCase{"problems raised to the coins", ActionToMenu, 3, 3, 0, 0, 3, 3, 3, 3},
             VisitCase{"a tie keeps the older best", ActionVisitComplete, 7, 9, 7, 10, 7, 9, 7, 10},
             VisitCase{"one more coin replaces it", ActionVisitComplete, 8, 9, 7, 10, 8, 9, 8, 9},
         }) {
        TempDirectory dir;  // where the visit history goes
        SimulationOptions options;
        options.directory = dir.path();
        Bench bench(options);
        Program& program = bench.program;
        program.progress.coinsEarnedTotal = 5;
        program.progress.bestVisit[3] = c.bestCoinsBefore;
        program.progress.bestVisit[3 + ProblemsIndex] = c.bestProblemsBefore;
        program.nextAction = c.action;
        program.visit.visitCoins = c.coins;
        program.visit.problemsAttempted = c.posed;
        recordVisit(program, 3);
        EXPECT_EQ(program.progress.coinsEarnedTotal, 5 + c.coins) << c.what;
        EXPECT_EQ(program.progress.lastVisit[3], c.lastCoins) << c.what;
        EXPECT_EQ(program.progress.lastVisit[9], c.lastProblems) << c.what;
        EXPECT_EQ(program.progress.bestVisit[3], c.bestCoins) << c.what;
        EXPECT_EQ(program.progress.bestVisit[9], c.bestProblems) << c.what;
    }
}

TEST(AwardCoin, CoinsLineUpAlongTheTopEdgeFourteenPixelsApart) {
    Bench bench;
    bench.program.settings.voiceVolume = 8;
    for (int coin = 1; coin <= 10; ++coin) awardCoin(bench.program);
    EXPECT_EQ(bench.program.visit.visitCoins, 10);
    EXPECT_EQ(bench.program.sparkle.x, 131) << "the tenth coin";
    EXPECT_EQ(bench.program.sparkle.y, 1);
    EXPECT_EQ(bench.program.sparkle.countdown, 13);
    EXPECT_TRUE(hasEvent(bench.machine.events(), "effect 1"));
}

class Instructions : public ::testing::Test {
protected:
    Instructions() {
        writeBlankDataFiles(dir);
        SimulationOptions options;
        options.directory = dir.path();
        bench = std::make_unique<Bench>(options);
        loadResidentBlocks(bench->program);
        enterGraphicsMode(bench->program);
    }
    TempDirectory dir;
    std::unique_ptr<Bench> bench;
};

TEST_F(Instructions, AppearOncePerAreaAndGoAfterTenIdleSeconds) {
    Program& program = bench->program;
    showInstructions(program, 2);
    EXPECT_TRUE(program.progress.instructionsShown[2]);
    EXPECT_FALSE(program.idle.expired) << "the time-out is not passed on";
    EXPECT_GT(bench->machine.now(), 10000u);
    EXPECT_LT(bench->machine.now(), 11200u);
    EXPECT_EQ(displaySurface(program)[320 * 70 + 5], 75) << "the box's outline at its top, y 70";

    uint64_t before = bench->machine.now();
    showInstructions(program, 2);
    EXPECT_EQ(bench->machine.now(), before) << "shown once per run";
}

TEST_F(Instructions, AreNeverShownWhileTheProgramShowsItself) {
    bench->program.presentation.demoMode = true;
    showInstructions(bench->program, 1);
    EXPECT_FALSE(bench->program.progress.instructionsShown[1]);
    EXPECT_EQ(bench->machine.now(), 0u);
}

TEST_F(Instructions, AClickDismissesThem) {
    bench->machine.setStepObserver([&] {
        if (bench->machine.now() == 500) bench->machine.holdButtons(1);
        if (bench->machine.now() == 560) bench->machine.holdButtons(0);
    });
    showInstructions(bench->program, 5);
    EXPECT_LT(bench->machine.now(), 600u);
}

TEST(FrameClick, OutsideTheAttractLoopAClickIsAnAnswerOnlyWhileThePointerIsActive) {
    Bench bench;
    Palette palette{};
    bench.program.mouse.clicked = true;
    EXPECT_TRUE(takeFrameClick(bench.program, palette, true));
    EXPECT_FALSE(takeFrameClick(bench.program, palette, false));
    bench.program.mouse.clicked = false;
    EXPECT_FALSE(takeFrameClick(bench.program, palette, true));
}

TEST(FrameClick, InTheAttractLoopATouchEndsTheShowAndTheTimeOutEndsTheDemonstration) {
    Palette palette{};
    palette.fill(30);
    {
        Bench bench;
        bench.program.presentation.demoMode = true;
        bench.program.nextAction = ActionPlaying;
        bench.program.idle.expired = true;
        bench.program.mouse.clicked = true;
        EXPECT_FALSE(takeFrameClick(bench.program, palette, true)) << "never an answer";
        EXPECT_EQ(bench.program.nextAction, ActionToMenu);
        EXPECT_TRUE(bench.program.idle.expired) << "the attract loop goes on to its next item";
    }
    {
        Bench bench;
        bench.program.presentation.demoMode = true;
        bench.program.nextAction = ActionPlaying;
        bench.program.idle.limit = 6;
        resetIdleTimer(bench.program);
        bench.program.idle.expired = true;  // still set from the attract loop
        resetIdleTimer(bench.program);
        bench.machine.typeKey(' ');
        EXPECT_FALSE(takeFrameClick(bench.program, palette, true));
        EXPECT_EQ(bench.program.nextAction, ActionToMenu);
        EXPECT_FALSE(bench.program.idle.expired) << "the show ends";
        EXPECT_TRUE(bench.machine.keyWaiting()) << "the key is left for the play keys";
        EXPECT_EQ(bench.machine.dac()[0], 0) << "faded out";
    }
}

}  // namespace
}  // namespace numora::testing
