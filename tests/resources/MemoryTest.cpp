// The heap pool, allocateOrStop's out-of-memory stop and the low-water mark.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "resources/Memory.h"

namespace numora::testing {
namespace {

// Leaves exactly freeBytes free in the program's pool.
std::vector<Block> fillPoolLeaving(Program& program, uint32_t freeBytes) {
    // Takes 65000-byte blocks while more than 65000 bytes above the target stay free, then one
    // block for the rest, which is then at most 65000 and so fits the uint16_t size. The caller
    // must hold on to the returned blocks, because a Block gives its bytes back when it goes out
    // of scope.
    std::vector<Block> blocks;
    while (program.memory.freeBytes() - freeBytes > 65000) blocks.push_back(allocateOrStop(program, 65000));
    blocks.push_back(allocateOrStop(program, static_cast<uint16_t>(program.memory.freeBytes() - freeBytes)));
    return blocks;
}

TEST(AllocateOrStop, ReportsTheShortfallInWholeKilobytesAndStops) {
    struct Case {
        uint32_t free;
        uint16_t wanted;
        const char* kilobytes;
    };
    // The expected figure is the shortfall divided by 1024 and rounded down: 64000 − 60000 = 4000
    // gives 3, 1500 − 1000 = 500 gives 0, and 65535 − 0 gives 63.
    for (Case c : {Case{60000, 64000, "3"}, Case{1000, 1500, "0"}, Case{0, 65535, "63"}}) {
        Bench bench;
        auto blocks = fillPoolLeaving(bench.program, c.free);
        try {
            allocateOrStop(bench.program, c.wanted);
            FAIL() << "no stop for " << c.wanted << " bytes with " << c.free << " free";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, ErrorExitCode);
        }
        // The stop leaves the machine in text mode, where the message is written to the console.
        EXPECT_EQ(bench.machine.displayMode(), DisplayMode::Text);
        EXPECT_EQ(bench.machine.consoleOutput(),
                  std::string("Error: Memory allocation error...free at least ") + c.kilobytes + "k of RAM\n");
    }
}

TEST(AllocateOrStop, ARequestOfExactlyTheFreeMemoryPasses) {
    Bench bench;
    auto blocks = fillPoolLeaving(bench.program, 5000);
    Block last = allocateOrStop(bench.program, 5000);
    EXPECT_EQ(bench.program.memory.freeBytes(), 0u);
    last.free();
    EXPECT_EQ(bench.program.memory.freeBytes(), 5000u) << "freeing gives the size back";
}

TEST(AllocateOrStop, TheLowWaterMarkOnlyGoesDown) {
    Bench bench;
    noteFreeMemory(bench.program);
    int32_t start = bench.program.lowestFreeMemory;
    {
        // The inner braces end a's life, so its 30000 bytes are back in the pool before b is
        // taken, yet the mark must still show the deeper dip.
        Block a = allocateOrStop(bench.program, 30000);
        EXPECT_EQ(bench.program.lowestFreeMemory, start - 30000);
    }
    Block b = allocateOrStop(bench.program, 1000);
    EXPECT_EQ(bench.program.lowestFreeMemory, start - 30000) << "freeing does not raise it";
    // noteFreeMemory sets the mark from the pool as it stands, so afterwards it is start − 1000,
    // the one block b still held.
    noteFreeMemory(bench.program);
    EXPECT_EQ(bench.program.lowestFreeMemory, start - 1000);
}

TEST(FatalError, AnEmptyMessageLeavesOnlyTheClearedTextScreen) {
    Bench bench;
    bench.machine.setDisplayMode(DisplayMode::Graphics);
    EXPECT_THROW(fatalError(bench.program, ""), ProgramExit);
    EXPECT_EQ(bench.machine.consoleOutput(), "");
    EXPECT_EQ(bench.machine.displayMode(), DisplayMode::Text);
}

TEST(FatalError, WritesErrorInLightRedAndTheMessageInGrey) {
    Bench bench;
    EXPECT_THROW(fatalError(bench.program, "disk"), ProgramExit);
    auto cells = bench.machine.textMemory();
    // Text memory holds a character byte then its attribute byte. 12 is light red for the "Error:
    // " prefix, and since that prefix is seven characters, the message's 'd' sits at cell 14 with
    // attribute 7.
    EXPECT_EQ(cells[0], 'E');
    EXPECT_EQ(cells[1], 12);
    EXPECT_EQ(cells[14], 'd');
    EXPECT_EQ(cells[15], 7);
}

TEST(HeapExhaustion, ABlockTakenOutsideAllocateOrStopStopsWhenThePoolIsShort) {
    Bench bench;
    auto blocks = fillPoolLeaving(bench.program, 100);
    EXPECT_THROW(allocateFromHeap(bench.program, 101), ProgramExit);
}

}  // namespace
}  // namespace numora::testing
