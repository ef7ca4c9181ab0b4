#include "resources/PictureBlocks.h"

#include <algorithm>

#include "graphics/Pictures.h"
#include "resources/CheckedFile.h"
#include "program/Program.h"

namespace numora {

namespace {

constexpr uint16_t CanvasSize = PreviewCanvasSide * PreviewCanvasSide;

// The first bytes of block, as many as the entry holds or the block can take.
std::span<uint8_t> receivingPart(Block& block, uint32_t entrySize) {
    return block.bytes().first(std::min<std::size_t>(entrySize, block.size()));
}

// The Sprite's runs laid on the canvas at offset 96·row + column; what falls outside the canvas is dropped.
void layOnCanvas(ImageBytes sprite, std::span<uint8_t> canvas) {
    forEachSpriteRun(sprite, [&](uint8_t column, uint8_t row, ImageBytes pixels) {
        std::size_t start = PreviewCanvasSide * row + column;
        if (start >= canvas.size()) return;
        std::size_t count = std::min(pixels.size(), canvas.size() - start);
        std::copy_n(pixels.begin(), count, canvas.begin() + static_cast<std::ptrdiff_t>(start));
    });
}

// A Picture of (width div factor) x (height div factor) pixels, each the canvas pixel at
// (factor·i, factor·j).
void writeScaledPicture(std::span<const uint8_t> canvas, int width, int height, int factor, Block& picture) {
    std::span<uint8_t> bytes = picture.bytes();
    if (bytes.size() < 4) return;
    const int scaledWidth = width / factor, scaledHeight = height / factor;
    const uint16_t widthLess1 = static_cast<uint16_t>(scaledWidth - 1);
    const uint16_t heightLess1 = static_cast<uint16_t>(scaledHeight - 1);
    bytes[0] = widthLess1 & 0xFF;
    bytes[1] = widthLess1 >> 8;
    bytes[2] = heightLess1 & 0xFF;
    bytes[3] = heightLess1 >> 8;
    std::size_t to = 4;
    for (int j = 0; j < scaledHeight; ++j) {
        for (int i = 0; i < scaledWidth; ++i, ++to) {
            if (to >= bytes.size()) return;
            std::size_t from = static_cast<std::size_t>(PreviewCanvasSide * factor * j + factor * i);
            bytes[to] = from < canvas.size() ? canvas[from] : 0;
        }
    }
}

}  // namespace

void loadPictureBlock(Program& program, uint8_t n, Block& block) {
    const FileBlock& entry = PictureBlockEntries.at(n - 1u);
    readFileBlock(program, PictureBlocksFileName, entry.offset, receivingPart(block, entry.size));
}

PreviewPictureRow loadPreviewPicture(Program& program, uint8_t n, Block& sprite, Block& half, Block& quarter) {
    const PreviewPictureEntry& entry = PreviewPictureEntries.at(n - 1u);
    readFileBlock(program, PreviewPicturesFileName, entry.offset, receivingPart(sprite, entry.size));
    Block canvas = allocateOrStop(program, CanvasSize);
    std::fill_n(canvas.data(), CanvasSize, 0);
    ImageBytes image = sprite.bytes();
    layOnCanvas(image, canvas.bytes());
    const int width = image.size() >= 2 ? image[0] + 1 : 0;
    const int height = image.size() >= 2 ? image[1] + 1 : 0;
    writeScaledPicture(canvas.bytes(), width, height, 2, half);
    writeScaledPicture(canvas.bytes(), width, height, 4, quarter);
    canvas.free();
    return {entry.name, entry.byte1, entry.byte2};
}

}  // namespace numora
