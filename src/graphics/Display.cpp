/*
 * Drives the display through the machine: the display mode, the 256-entry colour table and fades
 * over it. It also hands out the three pixel surfaces: the display, the workSurface and the
 * background pixels. A scene composes each frame in the workSurface, starting from a copy of the
 * background (restoreBackground), and presentFrame then copies the frame to the display. In demo
 * mode without preview, presentFrame goes through the demo window instead. The background and work
 * surfaces exist only between allocateSceneSurfaces and freeSceneSurfaces.
 */
#include "graphics/Display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "program/Program.h"
#include "resources/Memory.h"

namespace numora {

void enterGraphicsMode(Program& program) { program.machine.setDisplayMode(DisplayMode::Graphics); }

void enterTextMode(Program& program) { program.machine.setDisplayMode(DisplayMode::Text); }

void setPaletteEntry(Program& program, uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    program.machine.setDacEntry(index, red, green, blue);
}

void setPalette(Program& program, const Palette& palette) {
    // The palette holds three bytes per entry, red, green and blue, in index order.
    for (int index = 0; index < 256; ++index)
        setPaletteEntry(program, static_cast<uint8_t>(index), palette[index * 3], palette[index * 3 + 1],
                        palette[index * 3 + 2]);
}

void blackPalette(Program& program) {
    for (int index = 0; index < 256; ++index) setPaletteEntry(program, static_cast<uint8_t>(index), 0, 0, 0);
}

namespace {

// One level of a fade: every component at step/steps of its value, rounded half up.
void writeFadeLevel(Program& program, const Palette& palette, int step, int steps) {
    for (int index = 0; index < 256; ++index) {
        uint8_t level[3];
        for (int k = 0; k < 3; ++k) {
            double increment = static_cast<double>(palette[index * 3 + k]) / steps;
            // For example, a component of 63 at step 7 of 15 gives 63 / 15 = 4.2, then 29.4 + 0.5
            // = 29.9, which floors to 29.
            level[k] = static_cast<uint8_t>(std::floor(step * increment + 0.5));
        }
        setPaletteEntry(program, static_cast<uint8_t>(index), level[0], level[1], level[2]);
    }
}

}  // namespace

void fadeIn(Program& program, Palette palette, uint8_t steps, uint8_t delayMs) {
    // Only the partial levels 1 to steps - 1 are written, and the exact palette is set last. With
    // 0 or 1 steps, the palette is set at once with no delay.
    for (int step = 1; step < steps; ++step) {
        writeFadeLevel(program, palette, step, steps);
        program.machine.delayMilliseconds(delayMs);
    }
    setPalette(program, palette);
}

void fadeOut(Program& program, Palette palette, uint8_t steps, uint8_t delayMs) {
    // Runs the same levels downwards and ends on black, so level 0 is never computed.
    for (int step = steps - 1; step >= 1; --step) {
        writeFadeLevel(program, palette, step, steps);
        program.machine.delayMilliseconds(delayMs);
    }
    blackPalette(program);
}

Surface displaySurface(Program& program) { return program.machine.graphicsMemory(); }

Surface workSurface(Program& program) {
    return Surface(program.workSurfaceBlock.bytes().first<ScreenBytes>());
}

Surface backgroundPixels(Program& program) {
    // The first four bytes of the block are the header, so the pixels start at byte 4.
    return Surface(program.backgroundPicture.bytes().subspan<4, ScreenBytes>());
}

void allocateSceneSurfaces(Program& program) {
    program.backgroundPicture = allocateOrStop(program, BackgroundPictureSize);
    uint8_t* header = program.backgroundPicture.data();
    // 319 is written low byte first, as 63 and then 1; 199 fits in one byte, so its high byte is
    // 0.
    header[0] = 319 & 0xFF;
    header[1] = 319 >> 8;
    header[2] = 199;
    header[3] = 0;
    program.workSurfaceBlock = allocateOrStop(program, WorkSurfaceSize);
}

void freeSceneSurfaces(Program& program) {
    program.workSurfaceBlock.free();
    program.backgroundPicture.free();
}

void restoreBackground(Program& program) {
    Surface background = backgroundPixels(program);
    std::copy(background.begin(), background.end(), workSurface(program).begin());
}

void presentFrame(Program& program) {
    const Presentation& presentation = program.presentation;
    // In preview mode the whole frame is shown even while demoMode is set.
    if (!presentation.demoMode || presentation.previewMode) {
        Surface work = workSurface(program);
        std::copy(work.begin(), work.end(), displaySurface(program).begin());
        return;
    }
    presentDemoView(program);
}

}  // namespace numora
