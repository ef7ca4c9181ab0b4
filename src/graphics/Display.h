#pragma once
// The display: graphics and text mode, the colour table, fades, the two scene surfaces and the
// presentation of a composed frame (whole, or through the demo window while the program shows itself).

#include <array>
#include <cstdint>
#include <span>

#include "program/ScreenState.h"

namespace numora {

struct Program;

// Every screen opens and closes with a fade of 15 steps, 10 ms apart.
inline constexpr uint8_t FadeSteps = 15;
inline constexpr uint8_t FadeDelayMs = 10;

inline constexpr uint16_t WorkSurfaceSize = 64000;
inline constexpr uint16_t BackgroundPictureSize = 64006;

void enterGraphicsMode(Program& program);
void enterTextMode(Program& program);
void setPalette(Program& program, const Palette& palette);
void blackPalette(Program& program);
void setPaletteEntry(Program& program, uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void fadeIn(Program& program, Palette palette, uint8_t steps, uint8_t delayMs);
void fadeOut(Program& program, Palette palette, uint8_t steps, uint8_t delayMs);

Surface displaySurface(Program& program);
// The current scene's surfaces; a scene allocates them with allocateSceneSurfaces.
Surface workSurface(Program& program);
Surface backgroundPixels(Program& program);
// The backgroundPicture block (64,006 bytes, with its 319 and 199 header words), then the workSurface.
void allocateSceneSurfaces(Program& program);
// The workSurface first, then the backgroundPicture.
void freeSceneSurfaces(Program& program);

void restoreBackground(Program& program);
void presentFrame(Program& program);

// The demo window of the attract loop: x 28..291, y 59..154 of the display.
inline constexpr int DemoWindowLeft = 28;
inline constexpr int DemoWindowRight = 291;
inline constexpr int DemoWindowTop = 59;
inline constexpr int DemoWindowBottom = 154;
// presentFrame's way while the program shows itself: only the demo window, opened by a wipe.
void presentDemoView(Program& program);

}  // namespace numora
