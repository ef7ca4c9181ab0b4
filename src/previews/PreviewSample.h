#pragma once
// What the two volume samples share, as a scene: the screen with the volume's title, the blocks read
// one after the other from the start of the sample's file, the feature picture in three sizes, the
// fixed animation that brings the scene on, and the frames that run until a click, a key or the idle
// time-out ends the sample.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/Pictures.h"
#include "resources/Memory.h"
#include "resources/PictureBlocks.h"
#include "scenes/Scene.h"

namespace numora {

struct SampleBlockSize {
    uint16_t bytesRead;
    uint16_t allocated;
};

struct SamplePoint {
    int16_t x;
    int16_t y;
};

struct SampleSetup {
    uint8_t volume;
    uint8_t screen;
    std::string_view title;
    int16_t titleY;
    const char* fileName;
    std::span<const SampleBlockSize> blocks;
    uint16_t halfPictureSize;
    uint8_t picture;  // the feature picture shown, 1 or 2
    std::array<int16_t, 4> mouseWindow;  // x1, y1, x2, y2
};

class PreviewSample : public Scene {
public:
    PreviewSample(Program& program, const SampleSetup& sample) : Scene(program), sample_(sample) {}

    Setup setup() const final;
    void build() final;
    // The scene comes on through its fixed animation, which fades it in on its way.
    void show() final;
    uint8_t step() final;
    void end(uint8_t) final;

protected:
    // The fixed animation, from the black palette to the scene the frames keep showing.
    virtual void pose(const PreviewPictureRow& picture) = 0;
    // One frame: it calls endOnInput, which decides whether the sample goes on.
    virtual void frame() = 0;

    // The picture on its way to full size: quarter size at steps 0..2, half size at 3 and 4, the
    // full-size Sprite at 5 (the last).
    void drawGrowingPicture(std::size_t step, SamplePoint at);
    // Reads the mouse; the idle time-out, a button or a waiting key ends the sample.
    void endOnInput();
    void endByTouch();
    void drawPointer();
    // Rows first..last of the background into the workSurface, and of the workSurface onto the display.
    void restoreRows(int16_t first, int16_t last);
    void presentRows(int16_t first, int16_t last);
    ImageBytes sampleBlock(std::size_t block, uint16_t offset) const;

private:
    const SampleSetup& sample_;
    std::vector<Block> blocks_;
    Block picture_;
    Block half_;
    Block quarter_;
};

}  // namespace numora
