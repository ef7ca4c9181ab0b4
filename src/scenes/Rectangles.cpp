/*
 * Copies, fills and recolours rectangles of the 320-wide byte surfaces, each clipping its
 * inclusive corners to the screen before touching a pixel, since pixels are addressed as y *
 * ScreenWidth + x. The two-corner copyRect hands on to the full one with the target at the
 * source's own corner, and the Program overload of recolourRect hands on with the workSurface.
 */
#include "scenes/Rectangles.h"

#include <algorithm>

#include "graphics/Display.h"

namespace numora {

void copyRect(Surface from, Surface to, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    copyRect(from, to, x1, y1, x2, y2, x1, y1);
}

void copyRect(Surface from, Surface to, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t toX, int16_t toY) {
    // Clip the source and the target together, so that both stay inside their surfaces.
    int left = std::max({0, static_cast<int>(x1), x1 - toX});
    int top = std::max({0, static_cast<int>(y1), y1 - toY});
    int right = std::min({ScreenWidth - 1, static_cast<int>(x2), ScreenWidth - 1 + x1 - toX});
    int bottom = std::min({ScreenHeight - 1, static_cast<int>(y2), ScreenHeight - 1 + y1 - toY});
    // An empty column range returns at once; an empty row range simply runs the loop zero times.
    if (right < left) return;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* row = from.data() + y * ScreenWidth;
        // Each source column x goes to target column x - x1 + toX, and each row y to y - y1 + toY.
        std::copy(row + left, row + right + 1, to.data() + (y - y1 + toY) * ScreenWidth + (left - x1 + toX));
    }
}

void fillRect(Surface surface, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    // The bounds are clamped, not checked, so a rectangle wholly off the surface or with x2 < x1
    // writes nothing.
    for (int y = std::max<int>(y1, 0); y <= std::min<int>(y2, ScreenHeight - 1); ++y)
        for (int x = std::max<int>(x1, 0); x <= std::min<int>(x2, ScreenWidth - 1); ++x) surface[y * ScreenWidth + x] = colour;
}

void recolourRect(Surface surface, uint8_t from, uint8_t to, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    for (int y = std::max<int>(y1, 0); y <= std::min<int>(y2, ScreenHeight - 1); ++y)
        for (int x = std::max<int>(x1, 0); x <= std::min<int>(x2, ScreenWidth - 1); ++x) {
            uint8_t& pixel = surface[y * ScreenWidth + x];
            if (pixel == from) pixel = to;
        }
}

void recolourRect(Program& program, uint8_t from, uint8_t to, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    recolourRect(workSurface(program), from, to, x1, y1, x2, y2);
}

}  // namespace numora
