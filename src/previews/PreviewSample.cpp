/*
 * Runs a volume sample as a scene. build reads the sample's blocks from its file and allocates the
 * three picture sizes. show puts the background on the display and hands the loaded picture to the
 * subclass's pose animation. step then calls the subclass's frame until endOnInput or a play key
 * moves nextAction off ActionPlaying, and end frees what build allocated. The protected helpers
 * draw into the workSurface and present full-width row ranges.
 */
#include "previews/PreviewSample.h"

#include "graphics/Display.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/PlayKeys.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "scenes/Rectangles.h"

namespace numora {

namespace {

// Bytes allocated for the full-size picture in both samples; the half size comes from the sample's
// setup instead.
constexpr uint16_t FullPictureSize = 5120;
constexpr uint16_t QuarterPictureSize = 400;
// With 3 quarter steps and 2 half steps, steps 0..2 draw the quarter size, 3..4 the half size and
// 5 onward the full size.
constexpr std::size_t QuarterSizeSteps = 3;
constexpr std::size_t HalfSizeSteps = 2;
constexpr std::size_t PointerBlock = 0;

}  // namespace

Scene::Setup PreviewSample::setup() const {
    return {.name = "preview", .number = sample_.volume, .screen = sample_.screen};
}

void PreviewSample::build() {
    const auto& [x1, y1, x2, y2] = sample_.mouseWindow;
    setMouseWindow(program, x1, y1, x2, y2);
    if (program.presentation.previewMode)
        drawText(program, ScreenWidth / 2, sample_.titleY, sample_.title, backgroundPixels(program), true);
    CheckedFile file = CheckedFile::openForReading(program, sample_.fileName);
    for (const SampleBlockSize& size : sample_.blocks) {
        // Each block gets its allocated size but only bytesRead bytes from the file, read in
        // order, so sample_.blocks must list them as the file holds them; {831, 832} leaves one
        // allocated byte unread.
        Block& block = blocks_.emplace_back(allocateOrStop(program, size.allocated));
        file.read(block.bytes().first(size.bytesRead));
    }
    picture_ = allocateOrStop(program, FullPictureSize);
    half_ = allocateOrStop(program, sample_.halfPictureSize);
    quarter_ = allocateOrStop(program, QuarterPictureSize);
    file.close();
    // While this stays ActionPlaying, step keeps running frames.
    program.nextAction = ActionPlaying;
}

void PreviewSample::show() {
    putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
    pose(loadPreviewPicture(program, sample_.picture, picture_, half_, quarter_));
}

uint8_t PreviewSample::step() {
    frame();
    // Every key ends the sample, also one that came after the frame's own look (a Space still pauses
    // first; Alt-X still quits).
    if (pollPlayKeys(program) && program.nextAction == ActionPlaying) endByTouch();
    // The idle time-out also leaves ActionPlaying (as ActionToMenu), so it is reported as
    // ChoiceTouched too.
    return program.nextAction == ActionPlaying ? ChoiceNone : ChoiceTouched;
}

// In the reverse order of allocation; the runner then fades out and frees the surfaces.
void PreviewSample::end(uint8_t) {
    quarter_.free();
    half_.free();
    picture_.free();
    while (!blocks_.empty()) blocks_.pop_back();
}

void PreviewSample::drawGrowingPicture(std::size_t step, SamplePoint at) {
    Surface work = workSurface(program);
    if (step < QuarterSizeSteps) drawPictureTransparent(at.x, at.y, quarter_.bytes(), work);
    else if (step < QuarterSizeSteps + HalfSizeSteps) drawPictureTransparent(at.x, at.y, half_.bytes(), work);
    else drawSprite(at.x, at.y, picture_.bytes(), work, false);
}

void PreviewSample::endOnInput() {
    program.mouse.buttons = readMouse(program, program.mouse.x, program.mouse.y);
    pollIdleTimer(program);
    // An idle end leaves expired set; an end by touch clears it in endByTouch.
    if (program.idle.expired) {
        program.nextAction = ActionToMenu;
    } else if (touched(program)) {
        endByTouch();
    }
}

void PreviewSample::endByTouch() {
    program.nextAction = ActionToMenu;
    // Clearing expired means an end by the child never looks like an idle time-out.
    program.idle.expired = false;
}

void PreviewSample::drawPointer() {
    drawSprite(program.mouse.x, program.mouse.y, blocks_[PointerBlock].bytes(), workSurface(program), false);
}

void PreviewSample::restoreRows(int16_t first, int16_t last) {
    copyRect(backgroundPixels(program), workSurface(program), 0, first, ScreenWidth - 1, last);
}

void PreviewSample::presentRows(int16_t first, int16_t last) {
    copyRect(workSurface(program), displaySurface(program), 0, first, ScreenWidth - 1, last);
}

ImageBytes PreviewSample::sampleBlock(std::size_t block, uint16_t offset) const {
    ImageBytes bytes = blocks_.at(block).bytes();
    // An offset at or past the block's end gives an empty span instead of one out of bounds;
    // blocks_.at throws on a block index build never read.
    return offset < bytes.size() ? bytes.subspan(offset) : ImageBytes{};
}

}  // namespace numora
