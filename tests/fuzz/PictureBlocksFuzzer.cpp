// The picture blocks of QIL1P.DAT and the feature pictures of QIL1P1.DAT of any bytes, read into blocks
// of any size, the feature pictures also scaled to half and quarter size.
#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "resources/Memory.h"
#include "resources/PictureBlocks.h"
#include "program/Program.h"

namespace {

uint16_t blockSize(numora::fuzz::FuzzInput& input) {
    return static_cast<uint16_t>(1 + static_cast<uint16_t>(input.takeInt16()) % 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace numora;
    static fuzz::FuzzMachine machine;
    fuzz::FuzzInput input(data, size);
    const bool preview = input.takeByte() & 1;
    const uint8_t n = input.takeByte();
    const uint16_t spriteSize = blockSize(input);
    const uint16_t halfSize = blockSize(input);
    const uint16_t quarterSize = blockSize(input);
    Program program(machine, {});
    try {
        if (preview) {
            const PreviewPictureEntry& entry = PreviewPictureEntries[n % PreviewPictureEntries.size()];
            machine.setFile(PreviewPicturesFileName, entry.offset, input.rest());
            Block sprite = allocateOrStop(program, spriteSize);
            Block half = allocateOrStop(program, halfSize);
            Block quarter = allocateOrStop(program, quarterSize);
            loadPreviewPicture(program, static_cast<uint8_t>(1 + n % PreviewPictureEntries.size()), sprite, half,
                               quarter);
        } else {
            const uint8_t block = static_cast<uint8_t>(1 + n % PictureBlockEntries.size());
            machine.setFile(PictureBlocksFileName, PictureBlockEntries[block - 1].offset, input.rest());
            Block target = allocateOrStop(program, spriteSize);
            loadPictureBlock(program, block, target);
        }
    } catch (const ProgramExit&) {
        // a file too short for its block: the input/output stop, as the program takes it
    }
    return 0;
}
