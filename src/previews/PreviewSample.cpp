#include "previews/PreviewSample.h"

#include "graphics/Display.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/PlayKeys.h"
#include "resources/CheckedFile.h"
#include "program/Program.h"

namespace numora {

namespace {

constexpr uint16_t FullPictureSize = 5120;
constexpr uint16_t QuarterPictureSize = 400;
constexpr std::size_t QuarterSizeSteps = 3;
constexpr std::size_t HalfSizeSteps = 2;
constexpr std::size_t PointerBlock = 0;

}  // namespace

void PreviewSample::run() {
    const auto& [x1, y1, x2, y2] = setup_.mouseWindow;
    setMouseWindow(program_, x1, y1, x2, y2);
    load();
    program_.machine.sceneEntered("preview", setup_.volume);
    pose(loadPreviewPicture(program_, setup_.picture, picture_, half_, quarter_));
    while (program_.nextAction == ActionPlaying) {
        frame();
        pollPlayKeys(program_);
    }
    release();
    fadeOut(program_, program_.screenPalette, FadeSteps, FadeDelayMs);
}

void PreviewSample::load() {
    program_.backgroundPicture = allocateOrStop(program_, BackgroundPictureSize);
    loadScreen(program_, setup_.screen, program_.backgroundPicture);
    if (program_.presentation.previewMode)
        drawText(program_, ScreenWidth / 2, setup_.titleY, setup_.title, backgroundPixels(program_), true);
    putPicture(0, 0, program_.backgroundPicture.bytes(), displaySurface(program_));
    program_.workSurfaceBlock = allocateOrStop(program_, WorkSurfaceSize);
    CheckedFile file = CheckedFile::openForReading(program_, setup_.fileName);
    for (const SampleBlockSize& size : setup_.blocks) {
        Block& block = blocks_.emplace_back(allocateOrStop(program_, size.allocated));
        file.read(block.bytes().first(size.bytesRead));
    }
    picture_ = allocateOrStop(program_, FullPictureSize);
    half_ = allocateOrStop(program_, setup_.halfPictureSize);
    quarter_ = allocateOrStop(program_, QuarterPictureSize);
    file.close();
    program_.nextAction = ActionPlaying;
}

// In the reverse order of allocation.
void PreviewSample::release() {
    quarter_.free();
    half_.free();
    picture_.free();
    while (!blocks_.empty()) blocks_.pop_back();
    program_.workSurfaceBlock.free();
    program_.backgroundPicture.free();
}

void PreviewSample::drawGrowingPicture(std::size_t step, SamplePoint at) {
    if (step < QuarterSizeSteps) drawPictureTransparent(at.x, at.y, quarter_.bytes(), workSurface(program_));
    else if (step < QuarterSizeSteps + HalfSizeSteps) drawPictureTransparent(at.x, at.y, half_.bytes(), workSurface(program_));
    else drawSprite(at.x, at.y, picture_.bytes(), workSurface(program_), false);
}

void PreviewSample::endOnInput() {
    program_.mouse.buttons = readMouse(program_, program_.mouse.x, program_.mouse.y);
    pollIdleTimer(program_);
    if (program_.idle.expired) {
        program_.nextAction = ActionToMenu;
    } else if (program_.mouse.buttons != 0 || program_.machine.keyWaiting()) {
        program_.nextAction = ActionToMenu;
        program_.idle.expired = false;
    }
}

void PreviewSample::drawPointer() {
    drawSprite(program_.mouse.x, program_.mouse.y, blocks_[PointerBlock].bytes(), workSurface(program_), false);
}

ImageBytes PreviewSample::sampleBlock(std::size_t block, uint16_t offset) const {
    ImageBytes bytes = blocks_.at(block).bytes();
    return offset < bytes.size() ? bytes.subspan(offset) : ImageBytes{};
}

}  // namespace numora
