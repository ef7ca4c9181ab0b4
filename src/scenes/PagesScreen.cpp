/*
 * Two helpers for screen 9: one sets the page font's palette entry to grey, the other turns a
 * stretch of the button plank to its lit colours.
 */
#include "scenes/PagesScreen.h"

#include <algorithm>
#include <array>

#include "program/Program.h"
#include "scenes/Rectangles.h"

namespace numora {

namespace {
constexpr std::array<uint8_t, 3> PageInkGrey = {55, 55, 55};
constexpr uint8_t LitButtonEdge = 16;
constexpr uint8_t LitButtonFace = 17;
constexpr uint8_t UnlitButtonEdge = 18;
constexpr uint8_t UnlitButtonFace = 19;
}  // namespace

void setPageInkGrey(Program& program) {
    // Each palette entry takes three bytes, so entry 254 starts at byte 762.
    std::copy(PageInkGrey.begin(), PageInkGrey.end(), program.resident.gamePalette.begin() + 3 * PageFontInk);
}

void lightPageButton(Program& program, int16_t x1, int16_t x2) {
    // Each call swaps one unlit colour for its lit one, only within the rectangle.
    recolourRect(program, UnlitButtonEdge, LitButtonEdge, x1, PageButtonTop, x2, PageButtonBottom);
    recolourRect(program, UnlitButtonFace, LitButtonFace, x1, PageButtonTop, x2, PageButtonBottom);
}

}  // namespace numora
