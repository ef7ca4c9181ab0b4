/*
 * Reads the resident blocks at start-up. loadResidentBlocks allocates all six blocks first, reads
 * this volume's palette, then reads the six blocks back to back from ResidentBlocksOffset.
 * residentBlocksInFileOrder fixes their order, which must match ResidentBlockSizes.
 * freeResidentBlocks frees the blocks in reverse order.
 */
#include "resources/ResidentBlocks.h"

#include "resources/CheckedFile.h"
#include "program/Program.h"
#include "resources/Memory.h"

namespace numora {

namespace {
std::array<Block*, 6> residentBlocksInFileOrder(ResidentBlocks& resident) {
    return {&resident.menuPointerSprite, &resident.sparkleFrames, &resident.creditsFrameSprites,
            &resident.mascotSprites,     &resident.largeFont,     &resident.smallFont};
}
}  // namespace

void loadResidentBlocks(Program& program) {
    auto blocks = residentBlocksInFileOrder(program.resident);
    CheckedFile file = CheckedFile::openForReading(program, "QIL.DAT");
    // All six blocks are taken before any reading, so a short pool stops the run before the file
    // is used.
    for (std::size_t i = 0; i < blocks.size(); ++i) *blocks[i] = allocateOrStop(program, ResidentBlockSizes[i]);
    // Each volume's palette is 768 bytes further on, so volume 1 reads at GamePaletteOffset
    // itself.
    file.seek(GamePaletteOffset + (VolumeNumber - 1) * 768u);
    file.read(program.resident.gamePalette);
    file.seek(ResidentBlocksOffset);
    for (Block* block : blocks) file.read(block->bytes());
    file.close();
}

void freeResidentBlocks(Program& program) {
    auto blocks = residentBlocksInFileOrder(program.resident);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) (*block)->free();
}

}  // namespace numora
