// The mouse driver layer: screen pixels from driver units, the confining window and latched clicks.
#include <gtest/gtest.h>

#include <algorithm>

#include "SimulatorFixture.h"
#include "input/Mouse.h"
#include "platform/ProgramExit.h"

namespace numora::testing {
namespace {

// Halving drops the odd driver unit, so 639 reads as 319, 1 as 0 and 320 as 160. The Y value 50
// comes back unchanged.
TEST(Mouse, DriverXIsHalvedToScreenPixels) {
    Bench bench;
    // Every test here calls requireMouse on a fresh Bench before any read, move or window call on
    // the mouse.
    requireMouse(bench.program);
    for (auto [driverX, screenX] : {std::pair{639, 319}, std::pair{1, 0}, std::pair{320, 160}}) {
        bench.machine.setMouseDriverPosition(static_cast<uint16_t>(driverX), 50);
        int16_t x = 0, y = 0;
        readMouse(bench.program, x, y);
        EXPECT_EQ(x, screenX);
        EXPECT_EQ(y, 50);
    }
}

// The window set below is 0,0 to 300,181 with both corners reachable. A wish for 319,199 lands on
// 300,181, while 0,0 and the inside point 150,90 pass as they are.
TEST(Mouse, TheWindowConfinesThePointer) {
    Bench bench;
    requireMouse(bench.program);
    setMouseWindow(bench.program, 0, 0, 300, 181);
    for (auto [wantX, wantY, gotX, gotY] :
         {std::tuple{319, 199, 300, 181}, std::tuple{0, 0, 0, 0}, std::tuple{150, 90, 150, 90}}) {
        // moveMouse asks for a place, and readMouse reports where the pointer ended up once the
        // window has clamped it.
        bench.machine.moveMouse(wantX, wantY);
        int16_t x = 0, y = 0;
        readMouse(bench.program, x, y);
        EXPECT_EQ(x, gotX);
        EXPECT_EQ(y, gotY);
    }
    // Placing the pointer from the program is clamped too: 310,190 lies outside the window and
    // comes back as 300,181. readMouseState leaves its answer in program.mouse rather than in
    // out-parameters.
    setMousePosition(bench.program, 310, 190);
    readMouseState(bench.program);
    EXPECT_EQ(bench.program.mouse.x, 300);
    EXPECT_EQ(bench.program.mouse.y, 181);
}

// The press and the release both happen before any read. The first read still answers 1 because
// the press was latched, and the second read answers 0 because the latch was spent and the button
// is up.
TEST(Mouse, AClickBetweenTwoReadsIsSeenOnce) {
    Bench bench;
    requireMouse(bench.program);
    bench.machine.holdButtons(1);
    bench.machine.holdButtons(0);
    int16_t x = 0, y = 0;
    EXPECT_EQ(readMouse(bench.program, x, y), 1);
    EXPECT_EQ(readMouse(bench.program, x, y), 0);
}

// The five cases together show the rule: a held button always counts, and a press already let go
// counts only if the next read comes soon enough. 100 then 60 counts, and 2000 then 1000 held
// counts. 2000 then 1000 released does not count, and neither does 20 then 1000 released.
TEST(Mouse, AHeldButtonCountsAndALetGoPressOnlyWhenReadSoonAfter) {
    struct Case {
        const char* what;
        uint64_t sinceRead;  // from the last read to the press
        uint64_t untilRead;  // from the press to the next read
        bool heldAtRead;
        uint16_t read;
    };
    // Each case builds its own Bench, so no latch or clock time carries over from one case to the
    // next.
    for (const Case& c : {Case{"a click between two reads of a frame", 100, 60, false, 1},
                          Case{"a press just before the mouse is read again", 2000, 100, true, 1},
                          Case{"a click while nothing read the mouse", 2000, 1000, false, 0},
                          Case{"a click just after a read, then a long wait", 20, 1000, false, 0},
                          Case{"a press while nothing read the mouse, still held", 2000, 1000, true, 1}}) {
        Bench bench;
        requireMouse(bench.program);
        int16_t x = 0, y = 0;
        readMouse(bench.program, x, y);
        bench.machine.advance(c.sinceRead);
        bench.machine.holdButtons(1);
        // The press is held for at most 50 time units, and the rest of untilRead passes after the
        // release. For example, an untilRead of 1000 holds the button for 50 and then waits 950
        // more, so the time from press to read is always untilRead.
        bench.machine.advance(std::min<uint64_t>(c.untilRead, 50));
        if (!c.heldAtRead) bench.machine.holdButtons(0);
        bench.machine.advance(c.untilRead - std::min<uint64_t>(c.untilRead, 50));
        EXPECT_EQ(readMouse(bench.program, x, y), c.read) << c.what;
        // The remaining checks apply only while the button is still down at the read.
        if (!c.heldAtRead) continue;
        // A button still down keeps answering 1. Once it is let go a read answers 0, and a fresh
        // press answers 1 again.
        EXPECT_EQ(readMouse(bench.program, x, y), c.read) << c.what << ": held on";
        bench.machine.holdButtons(0);
        EXPECT_EQ(readMouse(bench.program, x, y), 0) << c.what;
        bench.machine.holdButtons(1);
        EXPECT_EQ(readMouse(bench.program, x, y), 1) << c.what << ": the next press counts";
    }
}

// spendPress uses up the current press, so polls while the same button stays down leave clicked
// false for three frames. After a poll with the button up, the next press sets clicked again.
TEST(Mouse, ASpentPressAnswersNothingMoreUntilItIsLetGo) {
    Bench bench;
    requireMouse(bench.program);
    bench.machine.holdButtons(1);
    pollMouseClick(bench.program);
    EXPECT_TRUE(bench.program.mouse.clicked);
    spendPress(bench.program);
    for (int frame = 0; frame < 3; ++frame) {
        pollMouseClick(bench.program);
        EXPECT_FALSE(bench.program.mouse.clicked) << "still held";
    }
    bench.machine.holdButtons(0);
    pollMouseClick(bench.program);
    bench.machine.holdButtons(1);
    pollMouseClick(bench.program);
    EXPECT_TRUE(bench.program.mouse.clicked) << "a new press";
}

// A poll with no button down leaves the buttons value 2 and the clicked flag as it found them,
// though it still takes the new X of 100. Once clicked is cleared and button 1 is held, the poll
// writes buttons 1 and sets clicked.
TEST(Mouse, PollMouseClickOnlySetsTheLatch) {
    Bench bench;
    requireMouse(bench.program);
    bench.program.mouse.buttons = 2;
    bench.program.mouse.clicked = true;
    bench.machine.moveMouse(100, 120);
    pollMouseClick(bench.program);
    EXPECT_EQ(bench.program.mouse.buttons, 2);
    EXPECT_TRUE(bench.program.mouse.clicked);
    EXPECT_EQ(bench.program.mouse.x, 100);
    bench.program.mouse.clicked = false;
    bench.machine.holdButtons(1);
    pollMouseClick(bench.program);
    EXPECT_EQ(bench.program.mouse.buttons, 1);
    EXPECT_TRUE(bench.program.mouse.clicked);
}

// With the driver absent, the run stops with ErrorExitCode, and the console holds only the
// requirement message.
TEST(Mouse, WithoutADriverTheProgramStopsBeforeGraphics) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    SimulationOptions options;
    options.mouse = false;
    SimulationRun run = simulate(dir, "", {"X"}, 60000, options);
    EXPECT_EQ(run.result.exitStatus, ErrorExitCode);
    EXPECT_EQ(run.console, "This program requires a Microsoft compatible mouse\n");
    // The settings file is compared byte for byte after the early stop.
    EXPECT_EQ(dir.readFile("QIL.CFG"), (std::vector<uint8_t>{0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace numora::testing
