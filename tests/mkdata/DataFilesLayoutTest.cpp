// Where start-up finds its resident blocks: the game palette and the six blocks of QIL.DAT, and the
// three effects at the start of QIL1V.DAT, each read whole from its offset into a block of its size.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "resources/ResidentBlocks.h"
#include "sound/Sound.h"

namespace numora::testing {
namespace {

// Every byte of a data file different from its neighbours, so a block read from the wrong offset shows.
std::vector<uint8_t> patternedFile(std::size_t size) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 256);
    return bytes;
}

bool blockHolds(const Block& block, const std::vector<uint8_t>& file, uint32_t offset, uint32_t size) {
    return block.size() == size && std::equal(block.data(), block.data() + size, file.begin() + offset);
}

TEST(ResidentBlocks, EachIsReadFromItsOffsetIntoABlockOfItsSize) {
    TempDirectory directory;
    const std::vector<uint8_t> shellData = patternedFile(127375);
    const std::vector<uint8_t> clips = patternedFile(186617);
    directory.writeFile("QIL.DAT", shellData);
    directory.writeFile("QIL1V.DAT", clips);
    SimulationOptions options;
    options.directory = directory.path();
    Bench bench(options);
    const uint32_t freeBefore = bench.program.memory.freeBytes();

    loadResidentBlocks(bench.program);
    loadEffectClips(bench.program);

    const ResidentBlocks& resident = bench.program.resident;
    EXPECT_TRUE(std::equal(resident.gamePalette.begin(), resident.gamePalette.end(), shellData.begin() + 64774));
    EXPECT_TRUE(blockHolds(resident.menuPointerSprite, shellData, 67078, 316));
    EXPECT_TRUE(blockHolds(resident.sparkleFrames, shellData, 67394, 927));
    EXPECT_TRUE(blockHolds(resident.creditsFrameSprites, shellData, 68321, 9277));
    EXPECT_TRUE(blockHolds(resident.mascotSprites, shellData, 77598, 3501));
    EXPECT_TRUE(blockHolds(resident.largeFont, shellData, 81099, 15546));
    EXPECT_TRUE(blockHolds(resident.smallFont, shellData, 96645, 6882));
    EXPECT_TRUE(blockHolds(bench.program.sound.effectClips[0], clips, 0, 3155));
    EXPECT_TRUE(blockHolds(bench.program.sound.effectClips[1], clips, 3155, 7192));
    EXPECT_TRUE(blockHolds(bench.program.sound.effectClips[2], clips, 10347, 11513));
    EXPECT_EQ(freeBefore - bench.program.memory.freeBytes(), 316u + 927 + 9277 + 3501 + 15546 + 6882 + 3155 + 7192 + 11513);

    freeEffectClips(bench.program);
    freeResidentBlocks(bench.program);
    EXPECT_EQ(bench.program.memory.freeBytes(), freeBefore);
}

}  // namespace
}  // namespace numora::testing
