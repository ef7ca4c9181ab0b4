// What every area visit shares: the bookkeeping at its end, the first-visit instructions, the coin
// along the top edge and the frame's input rule in and out of the attract loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <optional>

#include "SimulatorFixture.h"
#include "areas/Sections.h"
#include "areas/Visit.h"
#include "graphics/Display.h"
#include "input/Clock.h"
#include "resources/ResidentBlocks.h"

namespace numora::testing {
namespace {

// One row of the recordVisit table: the action and the visit's coins, problems posed and
// right-answer flag go in, together with the area's best before the visit. The last and best coins
// and problems are what the record must hold afterwards.
struct VisitCase {
    const char* what;
    uint8_t action;
    uint16_t coins;
    uint8_t posed;
    uint8_t bestCoinsBefore, bestProblemsBefore;
    uint8_t lastCoins, lastProblems;
    uint8_t bestCoins, bestProblems;
    bool answeredRight = false;  // the problem on the screen
};

// Traced from the rows: Esc subtracts the problem on screen (4 posed records 3) unless it was
// answered right. Alt-X keeps it (4 records 4). The count never falls below the coins (3 coins, 3
// posed, Esc gives 3, not 2). Best is replaced only by more coins, so 7/9 against 7/10 keeps 7/10.
TEST(RecordVisit, CountsTheProblemsAndKeepsTheBestVisit) {
    for (const VisitCase& c : {
             VisitCase{"complete", ActionVisitComplete, 7, 10, 0, 0, 7, 10, 7, 10},
             VisitCase{"Esc drops the problem on screen", ActionToMenu, 2, 4, 0, 0, 2, 3, 2, 3},
             VisitCase{"Esc keeps it once it was answered right", ActionToMenu, 2, 3, 0, 0, 2, 3, 2, 3, true},
             VisitCase{"Esc before any problem", ActionToMenu, 0, 0, 0, 0, 0, 0, 0, 0},
             VisitCase{"Alt-X counts the problem on screen", ActionQuit, 1, 4, 0, 0, 1, 4, 1, 4},
             VisitCase{"problems raised to the coins", ActionToMenu, 3, 3, 0, 0, 3, 3, 3, 3},
             VisitCase{"a tie keeps the older best", ActionVisitComplete, 7, 9, 7, 10, 7, 9, 7, 10},
             VisitCase{"one more coin replaces it", ActionVisitComplete, 8, 9, 7, 10, 8, 9, 8, 9},
         }) {
        TempDirectory dir;  // where the visit history goes
        SimulationOptions options;
        options.directory = dir.path();
        // A fresh bench and directory for each row, so no progress or history carries from one
        // case into the next.
        Bench bench(options);
        Program& program = bench.program;
        // A nonzero starting total shows that the visit's coins are added to it rather than
        // replacing it.
        program.progress.coinsEarnedTotal = 5;
        program.progress.bestVisit[3] = c.bestCoinsBefore;
        // The checks read problems at index 9, which is area 3 plus ProblemsIndex; the tie and
        // replace rows only pass if both refer to the same slot.
        program.progress.bestVisit[3 + ProblemsIndex] = c.bestProblemsBefore;
        program.nextAction = c.action;
        program.visit.visitCoins = c.coins;
        program.visit.problemsAttempted = c.posed;
        program.visit.answeredRight = c.answeredRight;
        // Area 3 is fixed for every row, so the checks read coins at index 3 and problems at index
        // 9.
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
    // If the tenth coin lands at x 131 and coins are 14 apart, the first lands at 131 - 9 × 14 =
    // 5.
    for (int coin = 1; coin <= 10; ++coin) awardCoin(bench.program);
    EXPECT_EQ(bench.program.visit.visitCoins, 10);
    EXPECT_EQ(bench.program.sparkle.x, 131) << "the tenth coin";
    EXPECT_EQ(bench.program.sparkle.y, 1);
    EXPECT_EQ(bench.program.sparkle.countdown, 13);
    EXPECT_TRUE(hasEvent(bench.machine.events(), "effect 1"));
}

// Each Instructions test starts with blank data files, the resident blocks loaded and graphics
// mode entered before showInstructions is called. The files are written before the Bench is built
// on that directory.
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
    // Declared after dir, so it is destroyed before the directory it reads from.
    std::unique_ptr<Bench> bench;
};

// The clock window of 10000 to 11200 virtual milliseconds covers the ten idle seconds plus
// whatever drawing and fading surround them. The pixel at 320 × 70 + 5 is row 70, column 5 of the
// 320-wide screen.
TEST_F(Instructions, AppearOncePerAreaAndGoAfterTenIdleSeconds) {
    Program& program = bench->program;
    showInstructions(program, 2);
    EXPECT_TRUE(program.progress.instructionsShown[2]);
    EXPECT_FALSE(program.idle.expired) << "the time-out is not passed on";
    EXPECT_GT(bench->machine.now(), 10000u);
    EXPECT_LT(bench->machine.now(), 11200u);
    EXPECT_EQ(displaySurface(program)[320 * 70 + 5], 75) << "the box's outline at its top, y 70";

    uint64_t before = bench->machine.now();
    // Because instructionsShown[2] is now set, the second call must return without advancing the
    // virtual clock at all.
    showInstructions(program, 2);
    EXPECT_EQ(bench->machine.now(), before) << "shown once per run";
}

TEST_F(Instructions, AreNeverShownWhileTheProgramShowsItself) {
    // In demo mode nothing is shown, the clock stays at 0, and the flag stays clear, so a real
    // visit later still gets its instructions.
    bench->program.presentation.demoMode = true;
    showInstructions(bench->program, 1);
    EXPECT_FALSE(bench->program.progress.instructionsShown[1]);
    EXPECT_EQ(bench->machine.now(), 0u);
}

TEST_F(Instructions, AClickDismissesThem) {
    // The observer runs every virtual millisecond: the button is held from 500 to 560 ms, and
    // dismissal has to come well before the ten-second time-out.
    bench->machine.setStepObserver([&] {
        if (bench->machine.now() == 500) bench->machine.holdButtons(1);
        if (bench->machine.now() == 560) bench->machine.holdButtons(0);
    });
    showInstructions(bench->program, 5);
    EXPECT_LT(bench->machine.now(), 600u);
}

// takeFrameClick reports an answer only when a click is pending and the third argument is true;
// each of the other two combinations returns false.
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
        // First case: a click in demo mode is never an answer, switches nextAction to ActionToMenu
        // and leaves idle.expired set.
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
        // Second case: with a limit of 6 and the expired flag set between two resets, as the
        // attract loop leaves it, a key press rather than the time-out is what ends the show.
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

// One visit of an area on its own, on blank data files with its instructions seen, played by the
// autoplay; act sees the machine after every virtual millisecond.
struct AloneVisit {
    // The log, progress and visit state are copied out of the bench before playAlone returns and
    // the bench is destroyed.
    std::vector<std::string> events;
    ProgressRecord progress;
    VisitState visit;
};
// untilMs of 200000 bounds the run. Marking the instructions as shown lets the visit begin without
// their ten idle seconds, and the section's entry plays the whole visit.
AloneVisit playAlone(uint8_t area, AutoplayMode mode, const std::function<void(HeadlessMachine&)>& act) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationOptions options;
    options.directory = dir.path();
    options.autoplay = mode;
    options.untilMs = 200000;
    Bench bench(options);
    readyForScenes(bench.program);
    bench.program.progress.instructionsShown[area] = true;
    // The observer captures bench by reference, which is only valid during the entry call below;
    // that is where it runs.
    bench.machine.setStepObserver([&] { act(bench.machine); });
    section(area).entry(bench.program);
    return {bench.machine.events(), bench.program.progress, bench.program.visit};
}

// When the event (without its time) comes for the nth time, 1 for the first.
std::optional<uint64_t> timeOfNth(const std::vector<std::string>& events, const std::string& prefix, std::size_t nth) {
    // Each line starts with a time and a space. Only the text after the first space is matched,
    // and stoull reads the leading time. For example, with "1200 effect 11" and "3400 effect 11"
    // logged, nth 2 returns 3400. It returns nullopt when fewer than nth lines match.
    for (const std::string& line : events)
        if (line.substr(line.find(' ') + 1).starts_with(prefix) && --nth == 0) return std::stoull(line);
    return std::nullopt;
}

TEST(RecordVisit, EscWhileASolvedProblemIsRewardedCountsThatProblemInEveryArea) {
    struct Case {
        uint8_t area;
        const char* reward;  // an event of the reward of a right answer
        // Seahorses uses 5, not 3, because its reward event occurs more often than once per
        // problem before the third.
        std::size_t third;   // its occurrence in the third problem
    };
    for (const Case& c : {Case{AreaWaves, "effect 11", 3}, Case{AreaSeahorses, "effect 7", 5},
                          Case{AreaPenguins, "effect 5", 3}, Case{AreaIceFishing, "effect 11", 3}}) {
        std::optional<uint64_t> escAt;
        // Esc is typed once, exactly 100 ms after the third problem's reward. Until then, each
        // step rescans the log for that reward.
        AloneVisit visit = playAlone(c.area, AutoplayMode::WrongFirst, [&](HeadlessMachine& machine) {
            if (!escAt) {
                if (auto rewarded = timeOfNth(machine.events(), c.reward, c.third)) escAt = *rewarded + 100;
            } else if (machine.now() == *escAt) {
                machine.typeKey(27);
            }
        });
        // Without the reward the Esc was never typed, and the later checks would mean nothing.
        ASSERT_TRUE(escAt) << int(c.area);
        // WrongFirst tries every wrong answer before the right one, so no coin is earned and all
        // three counted problems also land in missedProblems.
        EXPECT_EQ(visit.progress.lastVisit[c.area], 0) << int(c.area) << ": every problem had a wrong try first";
        EXPECT_EQ(visit.progress.lastVisit[c.area + ProblemsIndex], 3) << int(c.area) << ": the third was solved";
        EXPECT_EQ(visit.visit.missedProblems.size(), 3u) << int(c.area) << ": the history misses what the scoreboard counts";
        EXPECT_GE(visit.visit.wrongTries, 3u) << int(c.area);
    }
}

// Esc after a wrong try and before the right answer: the problem on the screen is not counted, so it
// is not missed either, but its wrong try is.
TEST(RecordVisit, EscAfterAWrongTryLeavesThatProblemOutOfTheMissedButCountsTheTry) {
    for (uint8_t area : {AreaWaves, AreaSeahorses}) {
        std::optional<uint64_t> escAt;
        AloneVisit visit = playAlone(area, AutoplayMode::WrongFirst, [&](HeadlessMachine& machine) {
            if (!escAt) {
                // "effect 10" is a wrong try; Esc comes 100 ms after the first one, before the
                // right answer.
                if (auto wrong = timeOfNth(machine.events(), "effect 10", 1)) escAt = *wrong + 100;
            } else if (machine.now() == *escAt) {
                machine.typeKey(27);
            }
        });
        ASSERT_TRUE(escAt) << int(area);
        EXPECT_EQ(visit.progress.lastVisit[area + ProblemsIndex], 0) << int(area);
        EXPECT_TRUE(visit.visit.missedProblems.empty()) << int(area);
        EXPECT_EQ(visit.visit.wrongTries, 1u) << int(area);
    }
}

// Each case plays the area twice: once without the press, to find the anchor's time, and once with
// a press placed relative to that anchor. Both runs get Esc at the same time, so their logs must
// match exactly, times included.
TEST(StrayPress, APressWhileTheAreaIsNotListeningIsNoAnswerToTheNextProblem) {
    struct Case {
        const char* what;
        uint8_t area;
        const char* anchor;  // an event near the stretch, from a run without the press
        std::size_t nth;
        int64_t offset;      // the press, from the anchor
        int x, y;            // on a choice of the area
    };
    for (const Case& c : {
             Case{"the visit fading in", AreaPenguins, "scene area 3", 1, 75, 60, 165},
             Case{"the penguins standing before the first problem", AreaPenguins, "penguins addends", 1, -100, 60, 165},
             Case{"the penguin walking back", AreaPenguins, "penguins addends", 2, -400, 60, 165},
             Case{"the seahorse's trip home", AreaSeahorses, "seahorses target", 2, -600, 160, 40},
             Case{"the wave bringing the next problem", AreaWaves, "waves count", 2, -300, 40, 25},
         }) {
        // Esc well after the next problem has been posed and has had its first frames.
        constexpr uint64_t EscAfter = 8000;
        std::optional<uint64_t> anchorAt;
        // In the second run anchorAt already holds the time found in the first, so the press time
        // is known from the first step. A negative offset puts the press before the anchor.
        const auto pressAt = [&] { return *anchorAt + c.offset; };
        AloneVisit without = playAlone(c.area, AutoplayMode::Right, [&](HeadlessMachine& machine) {
            // The anchor is searched for only until it is found; from then on the step only waits
            // for the Esc time.
            if (!anchorAt) anchorAt = timeOfNth(machine.events(), c.anchor, c.nth);
            else if (machine.now() == pressAt() + EscAfter) machine.typeKey(27);
        });
        ASSERT_TRUE(anchorAt) << c.what;
        AloneVisit with = playAlone(c.area, AutoplayMode::Right, [&](HeadlessMachine& machine) {
            if (machine.now() == pressAt()) {
                machine.moveMouse(c.x, c.y);
                machine.holdButtons(1);
            }
            // The button is held for 60 ms, like a single click.
            if (machine.now() == pressAt() + 60) machine.holdButtons(0);
            if (machine.now() == pressAt() + EscAfter) machine.typeKey(27);
        });
        // Any difference, even a shifted time, means the press reached the area as input.
        EXPECT_EQ(with.events, without.events) << c.what << ": the press at " << pressAt() << " changed the visit";
    }
}

TEST(Demonstration, EveryAreaOpensWithAWipeOfItsWholeFirstPicture) {
    constexpr uint8_t CardColour = 74;  // what the credits card leaves in the window
    // Only sections that have a demonstration row are checked.
    for (const Section& row : Sections) {
        if (!row.demonstration) continue;
        TempDirectory dir;
        writeBlankDataFiles(dir);
        SceneBench bench(dir);
        Program& program = bench.program;
        program.presentation.demoMode = true;
        // The view offset and idle limit are taken from the section's own demonstration row, as
        // the attract loop would set them.
        program.presentation.demoViewOffset = row.demonstration->demoViewOffset;
        program.idle.limit = row.demonstration->idleLimit;
        Surface display = displaySurface(program);
        // The demo window is painted in the card's colour before the section starts, so each later
        // step can count how much of the card is still showing.
        for (int y = DemoWindowTop; y <= DemoWindowBottom; ++y)
            std::fill_n(display.begin() + y * ScreenWidth + DemoWindowLeft, DemoWindowRight - DemoWindowLeft + 1,
                        CardColour);
        // The blank area is black: a wipe turns the card's colour black a part at a time, a cut all at once.
        const int windowPixels = (DemoWindowRight - DemoWindowLeft + 1) * (DemoWindowBottom - DemoWindowTop + 1);
        // Only distinct counts are kept: a cut yields just the full count and 0, while a wipe also
        // yields at least one count strictly between them.
        std::set<int> cardLeft;
        bench.machine.setStepObserver([&] {
            int left = 0;
            for (int y = DemoWindowTop; y <= DemoWindowBottom; ++y)
                for (int x = DemoWindowLeft; x <= DemoWindowRight; ++x) left += display[y * ScreenWidth + x] == CardColour;
            cardLeft.insert(left);
        });
        row.entry(program);
        EXPECT_TRUE(cardLeft.contains(0)) << row.name;
        EXPECT_TRUE(std::any_of(cardLeft.begin(), cardLeft.end(), [&](int left) { return left > 0 && left < windowPixels; }))
            << row.name << ": the first picture came in without a wipe";
    }
}

}  // namespace
}  // namespace numora::testing
