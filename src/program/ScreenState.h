#pragma once
// The display as the program keeps it: palettes, surfaces, the presentation state of the attract
// loop and the previews, and the turning coin of an area.

#include <array>
#include <cstdint>
#include <span>

#include "platform/Platform.h"

namespace numora {

// 256 entries of red, green, blue, each a 6-bit DAC value.
using Palette = std::array<uint8_t, 768>;
// A 320x200 plane of palette indices, 320 bytes a row.
using Surface = std::span<uint8_t, ScreenBytes>;

struct Presentation {
    bool demoMode = false;
    bool previewMode = false;
    bool demoWipePending = false;
    uint16_t demoViewOffset = 0;
};

struct SparkleState {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t countdown = 0;
};

}  // namespace numora
